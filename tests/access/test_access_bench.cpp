// The GUI lock on the bench of the default skin, without a processor: which
// actions ask for the code, what a wrong, a right or no code does, and that
// a refused action writes nothing.
#include "common/modal_script.h"
#include "common/qt_app.h"
#include "dialogs/tcGuiLockCheckDlg.h"
#include "dialogs/tcPswdEntryDlg.h"
#include "model/tcParamIds.h"
#include "model/tcParamModel.h"
#include "screens/tcControlGroupMain.h"
#include "screens/tcRK5Bench.h"
#include "skin/tcGuiObject.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <vector>

#include <gtest/gtest.h>

namespace {

const char* const k_prompt = "Restricted Access Code Required";

uint32_t crc(const char* text) { return tcPswdEntryDlg::password_crc(QString::fromLatin1(text)); }

class AccessBench : public ::testing::Test {
protected:
    void SetUp() override {
        zp90_test_app();
        bench = std::make_unique<tcRK5Bench>(
            QDir::toNativeSeparators(QStringLiteral(ZP90_SKINS_DIR "/default")).toStdString());
        bench->set_context(&model, nullptr);
        ASSERT_EQ(bench->create_controls(), 0);
        bench->set_unlock_listener([this] { ++unlocks; });
        bench->set_access_prompt(&prompt);
        bench->set_clock([this] { return now_ms; });
        // What creating the controls wrote is not the test's business.
        for (uint16_t id : model.map_globals_dirty().ids()) model.map_globals_dirty().clear(id);
    }

    QPoint centre(const char* name) {
        const tcGuiObject* o = bench->find_object(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->bounds().center() : QPoint();
    }
    void turn(const char* name, int step = 1) {
        const QPoint c = centre(name);
        bench->wheel(c.x(), c.y(), step, 0);
    }
    void click(const char* name) {
        const QPoint c = centre(name);
        bench->left_press(c.x(), c.y());
        bench->left_release(c.x(), c.y());
    }
    uint32_t headphone_level() { return model.globals().get_raw(GLOBAL_ID_HDPN_LEVEL); }
    size_t globals_to_send() { return model.map_globals_dirty().dirty_count(); }

    // Answers code prompts with the next code of `codes` (cancels when none
    // is left) and message boxes with OK.
    std::unique_ptr<tcModalScript> answer(QStringList codes) {
        return std::make_unique<tcModalScript>([codes](QWidget* w) mutable {
            if (auto* d = qobject_cast<tcGuiLockCheckDlg*>(w)) {
                if (codes.isEmpty()) {
                    d->reject();
                    return;
                }
                QTest::keyClicks(d->code_field(), codes.takeFirst());
                d->accept();
            } else {
                tcModalScript::press(w, QMessageBox::Ok);
            }
        });
    }

    tcParamModel model;
    tcGuiLockPrompt prompt;
    std::unique_ptr<tcRK5Bench> bench;
    int unlocks = 0;
    // The bench's clock: the tests move it past the quiet time at will.
    int64_t now_ms = 1000000;
};

TEST_F(AccessBench, EveryClassIsGuardedOnlyByItsOwnMaskBits) {
    auto script = answer({}); // every prompt cancelled
    const struct {
        int id;
        uint32_t cls;
    } objects[] = {
        {1002, 0},  {1028, 0},  {9006, 0},   {9007, 0}, // never guarded
        {1007, 6},  {1026, 6},                          // presets
        {1008, 32}, {1022, 32}, {1035, 32},             // meter views
        {1015, 16}, {1020, 16}, {1040, 16},             // screens
        {1024, 4},  {1025, 2},  {9003, 255}, {9005, 255},
        {1036, 1},  {1029, 1},  {6022, 1},   {10001, 1}, // settings and skin-declared controls
    };
    for (uint32_t mask : {1u, 2u, 4u, 16u, 32u}) {
        bench->set_lock(crc("1234"), mask, true);
        for (const auto& o : objects) {
            SCOPED_TRACE(testing::Message() << "id " << o.id << " mask " << mask);
            EXPECT_EQ(bench->access_state(o.id), (o.cls & mask) ? 1 : 0);
        }
    }
    EXPECT_TRUE(bench->gui_locked());
    EXPECT_EQ(unlocks, 0);
}

TEST_F(AccessBench, LockedKnobAsksForTheCodeAndANavigationButtonDoesNot) {
    auto script = answer({});
    bench->set_lock(crc("1234"), 1, true);
    const uint32_t before = headphone_level();
    turn("HDPN_KNOB");
    ASSERT_EQ(script->seen.size(), 1);
    EXPECT_EQ(script->seen.front(), k_prompt);
    EXPECT_EQ(headphone_level(), before);
    EXPECT_EQ(globals_to_send(), 0u);

    bench->select_control(tcRK5Bench::SCREEN_SYSTEM);
    click("FLOW_PEQ");
    EXPECT_EQ(script->seen.size(), 1);
    EXPECT_EQ(bench->current_control(), tcRK5Bench::SCREEN_PEQ);
    EXPECT_TRUE(bench->gui_locked());
}

TEST_F(AccessBench, WrongCodeRefusesAndTheRightOneUnlocksAndActs) {
    auto script = answer({"9999", "1234"});
    bench->set_lock(crc("1234"), 0x11, true);
    const uint32_t before = headphone_level();
    turn("HDPN_KNOB");
    EXPECT_TRUE(script->saw("GUI Lock|Wrong access code! This GUI interface remains locked.\n"));
    EXPECT_TRUE(bench->gui_locked());
    EXPECT_EQ(headphone_level(), before);
    EXPECT_EQ(globals_to_send(), 0u);
    EXPECT_EQ(unlocks, 0);

    now_ms += tcAPBench::QUIET_AFTER_REFUSAL_MS; // a new attempt, not the same turn
    turn("HDPN_KNOB");
    EXPECT_TRUE(script->saw("GUI Lock|This GUI interface is now unlocked."));
    EXPECT_FALSE(bench->gui_locked());
    EXPECT_EQ(unlocks, 1);
    EXPECT_NE(headphone_level(), before);
    EXPECT_EQ(globals_to_send(), 1u);
    // Unlocked, nothing asks any more.
    const int prompts = script->seen.size();
    click("FLOW_PEQ");
    turn("HDPN_KNOB");
    EXPECT_EQ(script->seen.size(), prompts);
}

TEST_F(AccessBench, ARefusedWheelTurnAsksOnce) {
    auto script = answer({});
    bench->set_lock(crc("1234"), 1, true);
    for (int i = 0; i < 5; ++i) turn("HDPN_KNOB");
    EXPECT_EQ(script->seen.size(), 1);
    now_ms += tcAPBench::QUIET_AFTER_REFUSAL_MS - 1;
    turn("HDPN_KNOB");
    EXPECT_EQ(script->seen.size(), 1) << "still the same turn";
    now_ms += 1;
    turn("HDPN_KNOB");
    EXPECT_EQ(script->seen.size(), 2);
    EXPECT_EQ(globals_to_send(), 0u);
}

TEST_F(AccessBench, LockWithoutACodeIsReleasedWithoutAsking) {
    auto script = answer({});
    bench->set_lock(0, 1, true);
    const uint32_t before = headphone_level();
    turn("HDPN_KNOB");
    EXPECT_TRUE(script->seen.isEmpty());
    EXPECT_FALSE(bench->gui_locked());
    EXPECT_EQ(unlocks, 1);
    EXPECT_NE(headphone_level(), before);
}

} // namespace

// The band editor on the analyser writes settings: a locked settings class
// asks for the code there too, and a refusal leaves every band as it was.
TEST_F(AccessBench, BandEditorOnTheAnalyserIsASettingsControl) {
    bench->select_control(tcRK5Bench::SCREEN_COMP);
    auto bands = [&] {
        std::vector<uint32_t> v;
        for (uint16_t id = VALUE_ID_COMP00_THR; id <= VALUE_ID_COMP00_THR + 4; ++id)
            v.push_back(model.live().settings(0)->get_raw(id));
        return v;
    };
    const std::vector<uint32_t> before = bands();
    auto script = answer({});
    bench->set_lock(crc("1234"), 1, true);
    turn("MAIN_GRAPH", 16); // 16 pixels: more than one snapped step
    ASSERT_EQ(script->seen.size(), 1);
    EXPECT_EQ(script->seen.front(), k_prompt);
    EXPECT_EQ(bands(), before);
    // Unlocked, the same turn moves a band.
    bench->set_locked(false);
    turn("MAIN_GRAPH", 16); // 16 pixels: more than one snapped step
    EXPECT_NE(bands(), before);
    EXPECT_EQ(script->seen.size(), 1);
}
