// Helpers of the maintenance tests: a watcher that answers the modal boxes
// and dialogs a command opens (with real mouse clicks), and a window
// connected to an in-process simulator.
#pragma once

#include "common/app_sandbox.h"
#include "shell/tcApWidget.h"
#include "shell/tcMaintenanceActions.h"
#include "sim/tcSimServer.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace maint_test {

inline bool wait_for(const std::function<bool()>& pred, int timeout_ms = 15000) {
    return zp90_wait_for(pred, timeout_ms);
}

struct tsBox {
    QString title;
    QString text;
};

// Every 20 ms looks at the visible top-level windows: a message box is
// recorded and answered (Yes to questions unless told otherwise, OK to the
// rest); any other dialog goes to on_dialog, which may close it.
class tcModalWatcher : public QObject {
public:
    tcModalWatcher() {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    std::vector<tsBox> boxes;
    bool answer_yes = true;
    std::function<void(tsBox&)> on_box; // called before the box is answered
    std::function<void(QDialog*)> on_dialog;

    bool saw(const QString& title) const {
        for (const auto& b : boxes)
            if (b.title == title) return true;
        return false;
    }
    QString text_of(const QString& title) const {
        for (const auto& b : boxes)
            if (b.title == title) return b.text;
        return QString();
    }

private:
    void poll() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                tsBox b{box->windowTitle(), box->text()};
                if (on_box) on_box(b);
                boxes.push_back(b);
                QAbstractButton* button = box->button(QMessageBox::Ok);
                if (box->button(QMessageBox::Yes))
                    button = box->button(answer_yes ? QMessageBox::Yes : QMessageBox::No);
                if (button)
                    QTest::mouseClick(button, Qt::LeftButton);
                else
                    box->done(0);
                return;
            }
            if (auto* dlg = qobject_cast<QDialog*>(w)) {
                if (on_dialog) on_dialog(dlg);
            }
        }
    }
    QTimer m_timer;
};

// A temporary home and working folder with the default skin, a simulator
// on ephemeral ports and a window that connects to it.
class MaintenanceWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sandbox.ok()); }
    void TearDown() override {
        window.reset();
        if (sim) sim->stop();
    }

    void start_sim(const zp90sim::tsSimMisbehaviour& m = {}) {
        zp90sim::tsSimOptions o;
        o.locator_port = -1;
        o.log = [](const std::string&) {};
        o.flash_ms = 300;
        o.reboot_refuse_ms = 700;
        o.misbehaviour = m;
        sim = std::make_unique<zp90sim::tcSimServer>(o);
        ASSERT_EQ(sim->start(), 0);
    }

    // With a simulator: connects and waits until online.
    void open_window(bool connect = true) {
        window = std::make_unique<RK5Widget>();
        QStringList args{"zp90pro"};
        if (connect) {
            window->set_device_port(sim->tcp_port());
            args << "-devname"
                 << "Sim"
                 << "-devip"
                 << "127.0.0.1";
        }
        window->set_meter_base_port(0); // a port from the kernel
        ASSERT_EQ(window->setup_with(args), 0);
        if (connect) {
            ASSERT_TRUE(wait_for([&] { return window->connection_state() == teConnState::ONLINE; }));
        }
        // Short time-outs: a tick of 50 ms.
        tsDownloadSettings& d = window->maintenance()->download_defaults();
        d.tick_ms = 50;
        d.block_timeout = 10;
        d.flash_timeout = 60;
    }

    QString write_file(const QString& name, const QByteArray& bytes) {
        const QString path = sandbox.work() + "/" + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return QString();
        return path;
    }

    tcAppSandbox sandbox{QStringLiteral(ZP90_SKINS_DIR)};
    std::unique_ptr<zp90sim::tcSimServer> sim;
    std::unique_ptr<RK5Widget> window;
};

} // namespace maint_test
