// Access control of the whole window against the in-process simulator: the
// login password asked for, remembered and changed, the access code and
// the lock shared by two windows on one processor, and the front-panel
// password.
#include "common/app_sandbox.h"
#include "common/link_drop.h"
#include "common/sim_window.h"
#include "common/modal_script.h"
#include "dialogs/tcFpPasswdDlg.h"
#include "dialogs/tcGuiLockCheckDlg.h"
#include "dialogs/tcPasswordDlg.h"
#include "dialogs/tcPswdEntryDlg.h"
#include "link/tcIddApGui.h"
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

#include <vector>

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
        sim = zp90_start_sim(password);
        ASSERT_NE(sim, nullptr);
    }

    // A new window on the simulator (the same data folder for every one).
    RK5Widget* open_window() {
        auto w = zp90_sim_window(*sim);
        EXPECT_NE(w, nullptr);
        if (!w) return nullptr;
        EXPECT_NE(w->bench(), nullptr);
        windows.push_back(std::move(w));
        return windows.back().get();
    }
    // Online with the processor mirrored: the surface takes edits.
    static bool online(RK5Widget* w) {
        return zp90_wait_for([&] { return w->connection_state() == teConnState::ONLINE && w->surface_live(); });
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
// The prompt's notice is kept in `notice` when given.
tcModalScript::tfAnswer login_with(const char* password, QString* notice = nullptr) {
    return [password, notice](QWidget* w) {
        auto* dlg = qobject_cast<tcPswdEntryDlg*>(w);
        if (!dlg) return tcModalScript::press(w, QMessageBox::Ok);
        if (notice) *notice = dlg->notice();
        if (!password) return dlg->reject();
        QTest::keyClicks(dlg->password_field(), QString::fromLatin1(password));
        dlg->accept();
    };
}

TEST_F(AccessWindow, LoginPasswordIsAskedRememberedPrivatelyAndNotAskedAgain) {
    start_sim("secret");
    {
        QString notice;
        tcModalScript script(login_with("secret", &notice));
        RK5Widget* w = open_window();
        ASSERT_TRUE(online(w));
        EXPECT_TRUE(script.saw("Login Password"));
        const tcDevice* d = w->current_device_record();
        ASSERT_NE(d, nullptr);
        // The prompt says which processor refused the password.
        EXPECT_TRUE(notice.contains(QString::fromStdString(d->name()))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QString::fromStdString(d->address()))) << notice.toStdString();
        EXPECT_TRUE(notice.contains("refused")) << notice.toStdString();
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
        ASSERT_TRUE(zp90_drop_and_see_offline(w->connection(), [&] { sim->drop_all_links(); }));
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
    ASSERT_TRUE(zp90_wait_for([&] { return old->connection_state() == teConnState::REJECTED; }));
    EXPECT_TRUE(refused.saw("Login Password"));
}

// Sets the access code and the classes in the access dialog. The classes
// are copied into the answer (an initializer list's array would be gone by
// the time the dialog opens).
tcModalScript::tfAnswer set_access(const char* code, std::vector<uint32_t> bits) {
    return [code, bits](QWidget* m) {
        auto* dlg = qobject_cast<tcPasswordDlg*>(m);
        if (!dlg) return tcModalScript::press(m, QMessageBox::Ok);
        for (uint32_t b : {1u, 2u, 4u, 16u, 32u}) dlg->box(b)->setChecked(false);
        for (uint32_t b : bits) dlg->box(b)->setChecked(true);
        QTest::keyClicks(dlg->code_field(), QString::fromLatin1(code));
        QTest::keyClicks(dlg->verify_field(), QString::fromLatin1(code));
        dlg->accept();
    };
}

// Answers the lock's question with Yes, its code prompts with `code` and
// every other box with OK.
tcModalScript::tfAnswer lock_answers(const char* code) {
    return [code](QWidget* m) {
        if (auto* d = qobject_cast<tcGuiLockCheckDlg*>(m)) {
            QTest::keyClicks(d->code_field(), QString::fromLatin1(code));
            return d->accept();
        }
        auto* box = qobject_cast<QMessageBox*>(m);
        if (box && box->button(QMessageBox::Yes)) return tcModalScript::press(m, QMessageBox::Yes);
        tcModalScript::press(m, QMessageBox::Ok);
    };
}

TEST_F(AccessWindow, LockSetInOneWindowReachesAnotherOnTheSameProcessor) {
    start_sim();
    RK5Widget* a = open_window();
    RK5Widget* b = open_window();
    ASSERT_TRUE(online(a));
    ASSERT_TRUE(online(b));
    tcRK5Bench* bench_a = a->rk5_bench();
    tcRK5Bench* bench_b = b->rk5_bench();

    // No code yet: the lock button of any screen is refused.
    {
        tcModalScript script(set_access("", {1}));
        a->access_actions()->slot_gui_access();
    }
    ASSERT_TRUE(zp90_wait_for([&] { return sim->global_int(GLOBAL_ID_UFLAGS) == 1; }));
    EXPECT_EQ(sim->global_int(GLOBAL_ID_UCRC), 0u);
    {
        tcModalScript script(lock_answers("1"));
        emit bench_a->groups().back()->sig_gui_lock();
        ASSERT_TRUE(zp90_wait_for([&] { return !script.seen.isEmpty(); }));
        EXPECT_EQ(script.seen.front(),
                  "GUI Lock|No password, the GUI will not be locked.\nSet a GUI access password first.");
    }
    EXPECT_FALSE(bench_a->gui_locked());

    // A code with settings, screens and meter views.
    {
        tcModalScript script(set_access("2468", {1, 16, 32}));
        a->access_actions()->slot_gui_access();
    }
    ASSERT_TRUE(zp90_wait_for([&] { return sim->global_int(GLOBAL_ID_UCRC) == crc("2468"); }));
    EXPECT_EQ(sim->global_int(GLOBAL_ID_UFLAGS), 0x31u);
    ASSERT_TRUE(zp90_wait_for([&] { return bench_b->lock_code_crc() == crc("2468"); }));
    EXPECT_FALSE(bench_b->gui_locked());

    // A wrong code does not lock; the right one locks both windows and
    // shows the system screen.
    bench_a->select_control(tcRK5Bench::SCREEN_PEQ);
    bench_b->select_control(tcRK5Bench::SCREEN_PEQ);
    {
        tcModalScript script(lock_answers("1111"));
        a->access_actions()->slot_gui_lock();
        EXPECT_TRUE(script.saw("GUI Lock|Incorrect access code, the GUI will not be locked."));
    }
    EXPECT_FALSE(bench_a->gui_locked());
    {
        tcModalScript script(lock_answers("2468"));
        a->access_actions()->slot_gui_lock();
        EXPECT_TRUE(script.saw("GUI Lock|Are you sure you want to lock this GUI interface?"));
        EXPECT_TRUE(script.saw("Enter Lock Access Code"));
        EXPECT_TRUE(script.saw("GUI Lock|This GUI interface is now locked."));
    }
    EXPECT_TRUE(bench_a->gui_locked());
    EXPECT_TRUE(a->current_device_record()->ulck());
    ASSERT_TRUE(zp90_wait_for([&] { return bench_b->gui_locked(); }));
    EXPECT_EQ(bench_b->current_control(), tcRK5Bench::SCREEN_SYSTEM);
    EXPECT_TRUE(zp90_wait_for([&] { return bench_a->current_control() == tcRK5Bench::SCREEN_SYSTEM; }));

    // A lost link keeps both locks and their code.
    ASSERT_TRUE(zp90_drop_and_see_offline(a->connection(), [&] { sim->drop_all_links(); }));
    ASSERT_TRUE(online(a));
    ASSERT_TRUE(online(b));
    QTest::qWait(200);
    for (tcRK5Bench* bench : {bench_a, bench_b}) {
        EXPECT_TRUE(bench->gui_locked());
        EXPECT_EQ(bench->lock_code_crc(), crc("2468"));
    }

    // The second window's code prompt unlocks it, and the first follows.
    const uint64_t globals_sent = sim->frames_received(tcIddApGui::GLOBALS_MSG);
    {
        tcModalScript script(lock_answers("2468"));
        turn(b, "HDPN_KNOB");
        EXPECT_TRUE(script.saw("Restricted Access Code Required"));
        EXPECT_TRUE(script.saw("GUI Lock|This GUI interface is now unlocked."));
    }
    EXPECT_FALSE(bench_b->gui_locked());
    ASSERT_TRUE(zp90_wait_for([&] { return !bench_a->gui_locked(); }));
    EXPECT_FALSE(a->current_device_record()->ulck());
    EXPECT_EQ(sim->global_int(GLOBAL_ID_UFLAGS) & tcAccessActions::UFLAGS_LOCKED, 0u);
    // The unlocked turn itself went out too.
    EXPECT_TRUE(zp90_wait_for([&] { return sim->frames_received(tcIddApGui::GLOBALS_MSG) >= globals_sent + 2; }));
}

TEST_F(AccessWindow, LockedWindowAsksForTheCodeBeforeItsMenu) {
    start_sim();
    RK5Widget* w = open_window();
    ASSERT_TRUE(online(w));
    w->rk5_bench()->set_lock(crc("77"), 1, true);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    {
        tcModalScript script([](QWidget* m) {
            if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
        });
        // A right press where no skin object is.
        QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, QPoint(1, 1));
        ASSERT_TRUE(zp90_wait_for([&] { return !script.seen.isEmpty(); }, 3000));
        EXPECT_EQ(script.seen.front(), "Restricted Access Code Required");
    }
    EXPECT_FALSE(w->main_menu()->isVisible());
    EXPECT_TRUE(w->rk5_bench()->gui_locked());
}

TEST_F(AccessWindow, FrontPanelPasswordNeedsTheLinkAndReachesTheProcessor) {
    start_sim();
    RK5Widget* w = open_window();
    ASSERT_TRUE(online(w));
    ASSERT_EQ(sim->global_int(GLOBAL_ID_FP_PASSWORD), 10000u);
    {
        tcModalScript script([](QWidget* m) {
            auto* dlg = qobject_cast<tcFpPasswdDlg*>(m);
            if (!dlg) return tcModalScript::press(m, QMessageBox::Ok);
            EXPECT_TRUE(dlg->open_choice()->isChecked());
            dlg->password_choice()->setChecked(true);
            dlg->password_field()->setCursorPosition(0);
            QTest::keyClicks(dlg->password_field(), QStringLiteral("0007"));
            dlg->accept();
        });
        // The system screen's button reaches the same dialog.
        emit w->rk5_bench()->groups().front()->sig_fppasswd();
        ASSERT_TRUE(zp90_wait_for([&] { return sim->global_int(GLOBAL_ID_FP_PASSWORD) == 7u; }));
    }
    // A cancelled dialog writes nothing.
    const uint64_t sent = sim->frames_received(tcIddApGui::GLOBALS_MSG);
    {
        tcModalScript script([](QWidget* m) {
            if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
        });
        menu(w, "Front Panel Password...");
        EXPECT_TRUE(script.saw("Front Panel Password"));
    }
    QTest::qWait(100);
    EXPECT_EQ(sim->frames_received(tcIddApGui::GLOBALS_MSG), sent);

    w->set_online(false);
    for (const char* entry : {"Front Panel Password...", "Login Password..."}) {
        SCOPED_TRACE(entry);
        tcModalScript script([](QWidget* m) { tcModalScript::press(m, QMessageBox::Ok); });
        menu(w, entry);
        ASSERT_EQ(script.seen.size(), 1);
        EXPECT_TRUE(script.seen.front().endsWith("|You must be online to perform this action."));
    }
}

// A new access code is typed twice; two different entries change nothing.
// A locked window shows the lock mark in its title strip, and its LOCK
// button offers the unlock, which takes the code.
TEST_F(AccessWindow, LockIsShownAndItsButtonUnlocksWithTheCodeTypedTwice) {
    start_sim();
    RK5Widget* w = open_window();
    ASSERT_TRUE(online(w));
    w->show();
    tcRK5Bench* bench = w->rk5_bench();
    int64_t now_ms = 1000000;
    bench->set_clock([&now_ms] { return now_ms; });
    const uint64_t sent = sim->frames_received(tcIddApGui::GLOBALS_MSG);
    {
        QString verify_title;
        tcModalScript script([&](QWidget* m) {
            auto* dlg = qobject_cast<tcPasswordDlg*>(m);
            if (!dlg) return tcModalScript::press(m, QMessageBox::Ok);
            // The first OK has two different entries; the dialog stays.
            if (verify_title.isEmpty()) {
                verify_title = dlg->windowTitle();
                QTest::keyClicks(dlg->code_field(), QStringLiteral("2468"));
                QTest::keyClicks(dlg->verify_field(), QStringLiteral("2469"));
                dlg->accept();
                return;
            }
            dlg->reject();
        });
        w->access_actions()->slot_gui_access();
        EXPECT_TRUE(script.saw("GUI Access Code|The access code and its verification differ."));
    }
    zp90_wait_for([] { return false; }, 200);
    EXPECT_EQ(sim->frames_received(tcIddApGui::GLOBALS_MSG), sent) << "a mismatch writes nothing";
    EXPECT_EQ(sim->global_int(GLOBAL_ID_UCRC), 0u);
    {
        tcModalScript script(set_access("2468", {1}));
        w->access_actions()->slot_gui_access();
    }
    ASSERT_TRUE(zp90_wait_for([&] { return sim->global_int(GLOBAL_ID_UCRC) == crc("2468"); }));

    tcGuiObject* mark = bench->find_object("STAT_LOCK");
    tcGuiObject* button = bench->find_object("CNTRL_GUILOCK");
    ASSERT_TRUE(mark && button);
    EXPECT_FALSE(mark->visible());
    EXPECT_EQ(button->text(), QStringLiteral("LOCK"));
    {
        tcModalScript script(lock_answers("2468"));
        bench->select_control(tcRK5Bench::SCREEN_SYSTEM);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, button->bounds().center());
        ASSERT_TRUE(zp90_wait_for([&] { return bench->gui_locked(); }));
    }
    EXPECT_TRUE(mark->visible());
    EXPECT_EQ(button->text(), QStringLiteral("UNLOCK"));

    // A wrong code names the access code and keeps the lock.
    {
        tcModalScript script(lock_answers("1111"));
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, button->bounds().center());
        ASSERT_TRUE(zp90_wait_for([&] { return script.seen.size() >= 2; }));
        EXPECT_TRUE(script.saw("Restricted Access Code Required"));
        EXPECT_TRUE(script.saw("GUI Lock|Wrong access code! This GUI interface remains locked."));
    }
    EXPECT_TRUE(bench->gui_locked());
    now_ms += tcAPBench::QUIET_AFTER_REFUSAL_MS; // a new attempt, not the same click
    {
        tcModalScript script(lock_answers("2468"));
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, button->bounds().center());
        ASSERT_TRUE(zp90_wait_for([&] { return !bench->gui_locked(); }));
        EXPECT_TRUE(script.saw("GUI Lock|This GUI interface is now unlocked."));
    }
    EXPECT_FALSE(mark->visible());
    EXPECT_EQ(button->text(), QStringLiteral("LOCK"));
}

} // namespace
