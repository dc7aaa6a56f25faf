// Answers modal dialogs for a test as a user would, for as long as it
// lives: each time another modal widget becomes the active one (a dialog
// opens, or comes back after a message box over it closed) it is handed to
// the answer function, and its title and text are kept in `seen`
// ("Title|Text" for message boxes, "Title" for other dialogs).
#pragma once

#include "common/qt_app.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class tcModalScript {
public:
    using tfAnswer = std::function<void(QWidget*)>;

    explicit tcModalScript(tfAnswer answer) : m_answer(std::move(answer)) {
        zp90_test_app(); // timers need the application
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start();
    }
    tcModalScript(const tcModalScript&) = delete;
    tcModalScript& operator=(const tcModalScript&) = delete;

    QStringList seen;
    // Whether a seen entry starts with this text.
    bool saw(const QString& prefix) const {
        for (const QString& s : seen)
            if (s.startsWith(prefix)) return true;
        return false;
    }

    // Presses a message box's button.
    static void press(QWidget* w, QMessageBox::StandardButton button) {
        if (auto* box = qobject_cast<QMessageBox*>(w))
            if (QAbstractButton* b = box->button(button)) b->click();
    }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last) return;
        m_last = modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            seen << box->windowTitle() + QLatin1Char('|') + box->text();
        else
            seen << modal->windowTitle();
        // Answered from a fresh event, not from inside this poll: an answer
        // that opens a message box must leave the poll free to see it.
        QPointer<QWidget> target(modal);
        QTimer::singleShot(0, &m_context, [this, target] {
            if (target && m_answer) m_answer(target);
        });
    }

    tfAnswer m_answer;
    QObject m_context; // answers pending when the script goes are dropped
    QTimer m_poll;
    QPointer<QWidget> m_last;
};
