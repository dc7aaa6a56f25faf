// What a test of the whole window needs around it: one QApplication, a
// temporary home (the data folder lives below it), a temporary working
// folder holding the bundled skins in gp_skins, and an event-loop wait.
// HOME, XDG_DOCUMENTS_DIR and the working folder come back when it goes.
#pragma once

#include "common/qt_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <unistd.h>

// Runs the event loop until pred holds or timeout_ms passes.
inline bool zp90_wait_for(const std::function<bool()>& pred, int timeout_ms = 15000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeout_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        usleep(2000);
    }
    return true;
}

inline void zp90_copy_tree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + src.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(dst);
        else
            QFile::copy(src, dst);
    }
}

// The entry of a menu (or of its submenus) with this text, or null.
inline QAction* zp90_find_action(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions()) {
        if (a->text() == text) return a;
        if (a->menu())
            if (QAction* found = zp90_find_action(a->menu(), text)) return found;
    }
    return nullptr;
}

// Runs `fn` on the next modal dialog of type T once it is shown.
template <typename T> void zp90_on_modal(const std::function<void(T*)>& fn) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            fn(d);
        }
    });
    timer->start();
}

class tcAppSandbox {
public:
    // skins: the folder whose contents become gp_skins.
    explicit tcAppSandbox(const QString& skins) {
        zp90_test_app();
        m_cwd = QDir::currentPath();
        m_had_home = qEnvironmentVariableIsSet("HOME");
        m_had_docs = qEnvironmentVariableIsSet("XDG_DOCUMENTS_DIR");
        m_old_home = qgetenv("HOME");
        m_old_docs = qgetenv("XDG_DOCUMENTS_DIR");
        qputenv("HOME", m_home.path().toLocal8Bit());
        qunsetenv("XDG_DOCUMENTS_DIR");
        zp90_copy_tree(skins, m_work.path() + "/gp_skins");
        QDir::setCurrent(m_work.path());
    }
    ~tcAppSandbox() {
        QDir::setCurrent(m_cwd);
        if (m_had_home)
            qputenv("HOME", m_old_home);
        else
            qunsetenv("HOME");
        if (m_had_docs) qputenv("XDG_DOCUMENTS_DIR", m_old_docs);
    }
    tcAppSandbox(const tcAppSandbox&) = delete;
    tcAppSandbox& operator=(const tcAppSandbox&) = delete;

    bool ok() const { return m_home.isValid() && m_work.isValid(); }
    QString home() const { return m_home.path(); }
    QString work() const { return m_work.path(); }

private:
    QTemporaryDir m_home, m_work;
    QString m_cwd;
    QByteArray m_old_home, m_old_docs;
    bool m_had_home = false, m_had_docs = false;
};
