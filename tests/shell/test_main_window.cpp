// The main window against the in-process simulator: start-up connect,
// login, mirroring, changes both ways, meters, refusal and close.
#include "common/app_sandbox.h"
#include "common/link_drop.h"
#include "common/sim_window.h"
#include "common/modal_script.h"
#include "common/sim_mirror.h"
#include "dialogs/tcPswdEntryDlg.h"
#include "locator/tcDevice.h"
#include "link/tcApIface.h"
#include "link/tcMeterIface.h"
#include "model/tcParamIds.h"
#include "presets/tcPresetPackage.h"
#include "appcore/tcApConfig.h"
#include "shell/tcApWidget.h"
#include "sim/tcSimServer.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

bool wait_for(const std::function<bool()>& pred, int timeout_ms = 15000) { return zp90_wait_for(pred, timeout_ms); }

// A temporary home (data folder) and a temporary working folder holding the
// default skin in gp_skins, a simulator on ephemeral ports, and a window.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sandbox.ok()); }
    void TearDown() override {
        window.reset();
        if (sim) sim->stop();
    }

    void start_sim(const std::string& password = std::string()) {
        sim = zp90_start_sim(password);
        ASSERT_NE(sim, nullptr);
    }

    void open_window(const QStringList& extra = {"-devname", "Sim", "-devip", "127.0.0.1"}) {
        window = zp90_sim_window(*sim, extra);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->bench(), nullptr) << "default skin not loaded";
    }

    // Every live value of the window equals the simulator's.
    bool mirrored() { return zp90_live_mirrored(*window->model(), *sim); }

    tcAppSandbox sandbox{QStringLiteral(ZP90_SKINS_DIR)};
    std::unique_ptr<zp90sim::tcSimServer> sim;
    std::unique_ptr<RK5Widget> window;
};

TEST_F(MainWindow, ConnectsLogsInAndMirrorsTheProcessor) {
    start_sim();
    open_window();
    EXPECT_EQ(window->device_name(), "Sim");
    EXPECT_TRUE(window->online_mode());
    ASSERT_TRUE(wait_for([&] { return window->connection_state() == teConnState::ONLINE; }));
    // "Online" once the processor's state is all in.
    ASSERT_TRUE(wait_for([&] { return window->connection_status() == "Online"; }));
    EXPECT_TRUE(mirrored());
    // The modified-preset check shows the live preset's name, unchanged.
    const QString name = QString::fromStdString(sim->live_summary().name_text());
    // (A check made while the values were still arriving may show it as
    // modified for a moment; the next one, a second later, must not.)
    EXPECT_TRUE(wait_for([&] { return window->running_preset() == name && window->running_preset_kind() == 0; }));
    // Meters were requested and reach the surface.
    ASSERT_TRUE(wait_for([&] { return window->meter_records_shown() > 2; }));
    EXPECT_EQ(sim->last_meter_request().udp_port, window->meters()->port());
}

TEST_F(MainWindow, ChangesTravelBothWays) {
    start_sim();
    open_window();
    ASSERT_TRUE(wait_for([&] { return window->connection_state() == teConnState::ONLINE && mirrored(); }));
    SETTINGS* live = window->model()->live().settings(0);

    // A local edit is sent and applied by the processor.
    const uint16_t id = VALUE_ID_COMP_DRV; // in the main checksum
    const uint32_t target = live->get_raw(id) == live->min_raw(id) ? live->min_raw(id) + 3 : live->min_raw(id);
    live->set_raw(id, target, teChangeSource::GUI);
    const float sent = live->get_float(id);
    ASSERT_TRUE(wait_for([&] { return sim->live_float(id) == sent; }));
    // ...and now differs from the stored preset: the running preset is
    // shown as modified.
    ASSERT_TRUE(wait_for([&] { return window->running_preset_kind() == 1; }));

    // A front-panel change arrives and lands in the model.
    const uint16_t other = VALUE_ID_INPUT_DIG_GAIN;
    const float before = live->get_float(other);
    const float wanted = live->position_to_value(
        other, live->get_raw(other) == live->max_raw(other) ? live->min_raw(other) : live->max_raw(other));
    ASSERT_NE(before, wanted);
    ASSERT_EQ(sim->set_live_float(other, wanted), 0);
    ASSERT_TRUE(wait_for([&] { return live->get_float(other) == wanted; }));
    // A processor change is not sent back.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->model()->map_dirty().entry(0)->dirty_count(), 0u);
}

// Answers the login password dialog once it is open: types `password`
// and presses OK, or cancels when `password` is null. Returns whether a
// dialog was answered.
bool answer_password_dialog(const char* password, int timeout_ms = 15000) {
    bool answered = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The open dialog itself, not the active modal widget: which window
        // is active is up to the platform and lags behind a dialog that has
        // just opened.
        tcPswdEntryDlg* dlg = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<tcPswdEntryDlg*>(w); d && d->isVisible()) dlg = d;
        if (!dlg || answered) return;
        answered = true;
        if (password) {
            QTest::keyClicks(dlg->password_field(), QString::fromLatin1(password));
            QTest::keyClick(dlg->password_field(), Qt::Key_Return);
        } else {
            QTest::keyClick(dlg, Qt::Key_Escape);
        }
    });
    poll.start();
    wait_for([&] { return answered; }, timeout_ms);
    return answered;
}

TEST_F(MainWindow, RefusedLoginCancelledEndsOnLineMode) {
    start_sim("secret");
    open_window();
    ASSERT_TRUE(answer_password_dialog(nullptr));
    ASSERT_TRUE(wait_for([&] { return window->connection_state() == teConnState::REJECTED; }));
    EXPECT_EQ(window->connection_status(), "Rejected");
    EXPECT_EQ(window->connection_status_kind(), 1);
    EXPECT_FALSE(window->online_mode());
    EXPECT_EQ(window->device_interface(), nullptr);
    EXPECT_FALSE(window->config()->online());
}

TEST_F(MainWindow, RefusedLoginAsksForThePasswordAndTheRightOneLogsIn) {
    start_sim("secret");
    open_window();
    // A wrong password is refused again and asked for again. (One script
    // answers both prompts: the second may open before a helper waiting
    // for the first has returned.)
    QStringList typed{QStringLiteral("guess"), QStringLiteral("secret")};
    tcModalScript script([&typed](QWidget* w) {
        auto* dlg = qobject_cast<tcPswdEntryDlg*>(w);
        if (!dlg || typed.isEmpty()) return;
        QTest::keyClicks(dlg->password_field(), typed.takeFirst());
        QTest::keyClick(dlg->password_field(), Qt::Key_Return);
    });
    ASSERT_TRUE(wait_for([&] { return window->connection_state() == teConnState::ONLINE; }));
    EXPECT_TRUE(typed.isEmpty());
    EXPECT_TRUE(wait_for([&] { return window->connection_status() == "Online"; }));
    EXPECT_EQ(sim->logged_in_count(), 1);
    // The device keeps the accepted value for the next connect.
    ASSERT_NE(window->current_device_record(), nullptr);
    EXPECT_EQ(window->current_device_record()->rcrc(), tcPswdEntryDlg::password_crc(QStringLiteral("secret")));
}

TEST_F(MainWindow, LostLinkGoesOfflineAndReconnects) {
    start_sim();
    open_window();
    ASSERT_TRUE(wait_for([&] { return window->connection_state() == teConnState::ONLINE; }));
    ASSERT_TRUE(zp90_drop_and_see_offline(window->connection(), [&] { sim->drop_all_links(); }));
    ASSERT_TRUE(wait_for([&] { return window->connection_state() == teConnState::ONLINE; }));
    EXPECT_EQ(sim->logged_in_count(), 1);
}

TEST_F(MainWindow, WithoutADeviceNothingConnects) {
    start_sim();
    open_window({});
    QCoreApplication::processEvents();
    EXPECT_EQ(window->current_device(), nullptr);
    EXPECT_EQ(window->device_interface(), nullptr);
    EXPECT_EQ(window->connection_status(), "Off-line mode");
    EXPECT_EQ(window->device_name(), "????????");
}

TEST_F(MainWindow, OnLineModeOffDestroysTheInterface) {
    start_sim();
    open_window();
    ASSERT_TRUE(wait_for([&] { return window->connection_state() == teConnState::ONLINE; }));
    window->set_online(false);
    EXPECT_EQ(window->device_interface(), nullptr);
    ASSERT_TRUE(wait_for([&] { return window->connection_state() == teConnState::OFFLINE; }));
    EXPECT_EQ(window->connection_status_kind(), 0);
    EXPECT_TRUE(wait_for([&] { return sim->client_count() == 0; }));
}

// The meter stream is the processor's heartbeat. Times shortened: re-request
// after 300 ms of silence, "Stalled" after 800 ms, dropped after 1500 ms.
TEST_F(MainWindow, SilentProcessorIsShownStalledThenDroppedAndRejoined) {
    start_sim();
    open_window();
    window->connection().set_heartbeat({300, 800, 1500});
    ASSERT_TRUE(wait_for([&] { return window->connection_state() == teConnState::ONLINE; }));
    ASSERT_TRUE(wait_for([&] { return window->meter_records_shown() > 2; }));

    zp90sim::tsSimMisbehaviour m;
    m.frozen = true;
    sim->set_misbehaviour(m);
    ASSERT_TRUE(wait_for([&] { return window->connection_status() == "Stalled"; }, 5000));
    EXPECT_EQ(window->connection_state(), teConnState::ONLINE);
    EXPECT_EQ(window->connection_status_kind(), 1);
    ASSERT_TRUE(wait_for([&] { return window->connection_state() != teConnState::ONLINE; }, 5000));

    // Thawed, the processor takes the new link, and meters flow again.
    sim->set_misbehaviour(zp90sim::tsSimMisbehaviour());
    ASSERT_TRUE(wait_for([&] { return window->connection_state() == teConnState::ONLINE; }));
    const int shown = window->meter_records_shown();
    ASSERT_TRUE(wait_for([&] { return window->meter_records_shown() > shown + 2; }));
    EXPECT_TRUE(wait_for([&] { return window->connection_status() == "Online"; }));
}

// Meters that never arrive (a firewall) are reported, and the link is kept.
TEST_F(MainWindow, MissingMetersAreShownButNeverDropTheLink) {
    start_sim();
    zp90sim::tsSimMisbehaviour m;
    m.mute_meters = true;
    sim->set_misbehaviour(m);
    open_window();
    const tcApConnection::tsHeartbeat hb{100, 150, 200};
    window->connection().set_heartbeat(hb);
    ASSERT_TRUE(wait_for([&] { return window->connection_state() == teConnState::ONLINE; }));
    ASSERT_TRUE(wait_for([&] { return window->connection_status() == "No meters"; }, 5000));
    tcApIface* iface = window->device_interface();
    // Twice the drop time later (several watchdog checks past it) the same link
    // is still up.
    QElapsedTimer t;
    t.start();
    wait_for([&] { return t.elapsed() > 2 * hb.drop_ms; });
    EXPECT_EQ(window->connection_state(), teConnState::ONLINE);
    EXPECT_EQ(window->device_interface(), iface);
    EXPECT_EQ(sim->logged_in_count(), 1);
}

} // namespace

// ---- start-up -------------------------------------------------------------------

// Packages dropped into presets/autoload are installed at start-up and then
// removed; a broken one is refused with the installer's message and removed
// all the same, so it is not offered again at every start.
TEST_F(MainWindow, AutoloadPackagesAreInstalledAtStartUpAndRemoved) {
    const QString presets = sandbox.home() + "/Documents/Kestravine/zp90/presets";
    const QString autoload = presets + "/autoload";
    ASSERT_TRUE(QDir().mkpath(autoload));
    QTemporaryDir src;
    ASSERT_TRUE(QDir().mkpath(src.path() + "/Station"));
    QFile preset(src.path() + "/Station/Talk.zp90");
    ASSERT_TRUE(preset.open(QIODevice::WriteOnly));
    preset.close();
    ASSERT_EQ(build_preset_package((src.path() + "/Station").toStdString(), (autoload + "/Station.pkg").toStdString()),
              PACKAGE_OK);
    QFile broken(autoload + "/Broken.pkg");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a package at all");
    broken.close();

    QString refused;
    zp90_on_modal<QMessageBox>([&](QMessageBox* box) {
        refused = box->windowTitle() + "|" + box->text();
        box->accept();
    });
    start_sim();
    open_window();
    ASSERT_TRUE(wait_for([&] { return !QFile::exists(autoload + "/Station.pkg") && !refused.isEmpty(); }));
    EXPECT_EQ(refused, "Error|Unable to install preset package");
    EXPECT_FALSE(QFile::exists(autoload + "/Broken.pkg"));
    EXPECT_TRUE(QFile::exists(window->config()->favorites_folder() + "/Station/Talk.zp90"));
    EXPECT_EQ(window->config()->preset_packages(), "Station");
}
