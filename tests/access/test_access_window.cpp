// Access control of the whole window against the in-process simulator: the
// login password asked for, remembered and changed, the access code and
// the lock shared by two windows on one processor, and the front-panel
// password.
#include "common/app_sandbox.h"
#include "common/modal_script.h"
#include "dialogs/tcFpPasswdDlg.h"
#include "dialogs/tcGuiLockCheckDlg.h"
#include "dialogs/tcPasswordDlg.h"
#include "dialogs/tcPswdEntryDlg.h"
#include "locator/tcDevice.h"
#include "model/tcParamIds.h"
#include "screens/tcControlGroup.h"
#include "screens/tcRK5Bench.h"
#include "shell/tcAccessActions.h"
#include "shell/tcApWidget.h"
#include "sim/tcSimServer.h"
#include "skin/tcGuiObject.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

uint32_t crc(const char* text) { return tcPswdEntryDlg::password_crc(QString::fromLatin1(text)); }

class AccessWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sandbox.ok()); }
    void TearDown() override {
        windows.clear();
        if (sim) sim->stop();
    }

    void start_sim(const std::string& password = std::string()) {
        zp90sim::tsSimOptions o;
        o.locator_port = -1;
        o.password = password;
        o.log = [](const std::string&) {};
        sim = std::make_unique<zp90sim::tcSimServer>(o);
        ASSERT_EQ(sim->start(), 0);
    }

    // A new window on the simulator (the same data folder for every one).
    RK5Widget* open_window() {
        auto w = std::make_unique<RK5Widget>();
        w->set_device_port(sim->tcp_port());
        w->set_meter_base_port(0);
        EXPECT_EQ(w->setup_with({"zp90pro", "-devname", "Sim", "-devip", "127.0.0.1"}), 0);
        EXPECT_NE(w->bench(), nullptr);
        windows.push_back(std::move(w));
        return windows.back().get();
    }
    static bool online(RK5Widget* w) {
        return zp90_wait_for([&] { return w->connection_state() == CONN_ONLINE; });
    }
    static void menu(RK5Widget* w, const char* entry) {
        QAction* a = zp90_find_action(w->main_menu(), QString::fromLatin1(entry));
        ASSERT_NE(a, nullptr) << entry;
        a->trigger();
    }
    static void turn(RK5Widget* w, const char* name) {
        const tcGuiObject* o = w->bench()->find_object(name);
        ASSERT_NE(o, nullptr);
        w->bench()->wheel(o->bounds().center().x(), o->bounds().center().y(), 1, 0);
    }

    tcAppSandbox sandbox{QStringLiteral(ZP90_SKINS_DIR)};
    std::unique_ptr<zp90sim::tcSimServer> sim;
    std::vector<std::unique_ptr<RK5Widget>> windows;
};

// Types `password` into the login prompt (cancels it when null).
tcModalScript::tfAnswer login_with(const char* password) {
    return [password](QWidget* w) {
        auto* dlg = qobject_cast<tcPswdEntryDlg*>(w);
        if (!dlg) return tcModalScript::press(w, QMessageBox::Ok);
        if (!password) return dlg->reject();
        QTest::keyClicks(dlg->password_field(), QString::fromLatin1(password));
        dlg->accept();
    };
}

TEST_F(AccessWindow, LoginPasswordIsAskedRememberedPrivatelyAndNotAskedAgain) {
    start_sim("secret");
    {
        tcModalScript script(login_with("secret"));
        RK5Widget* w = open_window();
        ASSERT_TRUE(online(w));
        EXPECT_TRUE(script.saw("Login Password"));
        const tcDevice* d = w->current_device_record();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->rcrc(), crc("secret"));
        struct stat st {};
        ASSERT_EQ(stat(d->file_path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 077, 0u) << "device file readable by others";
    }
    windows.clear();
    // The next start logs in with the kept value.
    tcModalScript none(login_with(nullptr));
    RK5Widget* again = open_window();
    ASSERT_TRUE(online(again));
    EXPECT_TRUE(none.seen.isEmpty());
}

TEST_F(AccessWindow, ChangedLoginPasswordIsTheOnlyOneTheProcessorAccepts) {
    start_sim("secret");
    RK5Widget* w = nullptr;
    {
        tcModalScript login(login_with("secret"));
        w = open_window();
        ASSERT_TRUE(online(w));
    }
    const uint64_t globals_before = sim->frames_received(tcIddApGui::GLOBALS_MSG);

    // A wrong current password: refused, the dialog cancelled, nothing sent.
    {
        int shown = 0;
        tcModalScript script([&](QWidget* m) {
            auto* dlg = qobject_cast<tcPswdEntryDlg*>(m);
            if (!dlg) return tcModalScript::press(m, QMessageBox::Ok);
            if (++shown > 1) return dlg->reject();
            EXPECT_EQ(dlg->mode(), tcPswdEntryDlg::MODE_CHANGE);
            dlg->password_field()->setText(QStringLiteral("guess"));
            dlg->new_field()->setText(QStringLiteral("fresh"));
            dlg->verify_field()->setText(QStringLiteral("fresh"));
            dlg->accept();
        });
        menu(w, "Login Password...");
        EXPECT_TRUE(script.saw("Incorrect Password|Incorrect current password."));
    }
    QTest::qWait(200);
    EXPECT_EQ(sim->global_int(GLOBAL_ID_RCRC), crc("secret"));
    EXPECT_EQ(w->model()->globals().get_raw(GLOBAL_ID_RCRC), crc("secret"));
    EXPECT_EQ(sim->frames_received(tcIddApGui::GLOBALS_MSG), globals_before);

    // The right one changes it.
    {
        tcModalScript script([](QWidget* m) {
            auto* dlg = qobject_cast<tcPswdEntryDlg*>(m);
            if (!dlg) return tcModalScript::press(m, QMessageBox::Ok);
            dlg->password_field()->setText(QStringLiteral("secret"));
            dlg->new_field()->setText(QStringLiteral("fresh"));
            dlg->verify_field()->setText(QStringLiteral("fresh"));
            dlg->accept();
        });
        menu(w, "Login Password...");
    }
    ASSERT_TRUE(zp90_wait_for([&] { return sim->global_int(GLOBAL_ID_RCRC) == crc("fresh"); }));
    EXPECT_EQ(w->current_device_record()->rcrc(), crc("fresh"));

    // A lost link logs in again with the new password, unasked.
    {
        tcModalScript unasked(login_with(nullptr));
        sim->drop_all_links();
        ASSERT_TRUE(zp90_wait_for([&] { return w->connection_state() != CONN_ONLINE; }));
        ASSERT_TRUE(online(w));
        EXPECT_TRUE(unasked.seen.isEmpty());
    }

    // A program that still has the old password is refused.
    const std::string maps = w->config()->maps_folder().toStdString();
    windows.clear();
    {
        tcDevice stale(maps, "Sim");
        ASSERT_EQ(stale.set_login(crc("secret")), 0);
    }
    tcModalScript refused(login_with(nullptr));
    RK5Widget* old = open_window();
    ASSERT_TRUE(zp90_wait_for([&] { return old->connection_state() == CONN_REJECTED; }));
    EXPECT_TRUE(refused.saw("Login Password"));
}

} // namespace
