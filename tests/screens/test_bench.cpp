// The bench and its screens over the default skin without a processor:
// creation, screen selection, the live-slot filter, the GUI lock's
// permission classes and a skin that leaves out objects.
#include "common/modal_script.h"
#include "common/qt_app.h"
#include "model/tcParamIds.h"
#include "model/tcParamModel.h"
#include "screens/tcControlGroupMain.h"
#include "screens/tcRK5Bench.h"
#include "skin/tcGuiButtons.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiSelect.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A bench that keeps its messages.
class tcTestBench : public tcRK5Bench {
public:
    using tcRK5Bench::tcRK5Bench;
    // Keeps each reported line in order, so a test can check the last one.
    void message(const std::string& line) override { messages.push_back(line); }
    std::vector<std::string> messages;
};

class Bench : public ::testing::Test {
protected:
    void SetUp() override { zp90_test_app(); }

    // Builds a bench on the folder without creating its controls, so a caller can check what
    // create_controls returns.
    std::unique_ptr<tcTestBench> make(const QString& folder) {
        auto b = std::make_unique<tcTestBench>(QDir::toNativeSeparators(folder).toStdString());
        b->set_context(&model, nullptr);
        return b;
    }
    std::unique_ptr<tcTestBench> make_default() {
        auto b = make(QStringLiteral(ZP90_SKINS_DIR "/default"));
        EXPECT_EQ(b->create_controls(), 0);
        return b;
    }
    // A copy of the default skin with `edit` applied to one of its files.
    QString edited_skin(const std::function<void(QByteArray&)>& edit, const char* file_name = "skin.xml") {
        const QString src = QStringLiteral(ZP90_SKINS_DIR "/default");
        // Only the top-level files of the default skin are copied into the fixture's temporary
        // folder, so an edit never touches the source skin.
        for (const QString& f : QDir(src).entryList(QDir::Files)) QFile::copy(src + "/" + f, tmp.filePath(f));
        QFile file(tmp.filePath(file_name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray xml = file.readAll();
        file.close();
        edit(xml);
        // Truncate drops the old contents, so a shorter edited text leaves no tail. The file
        // closes when `file` goes out of scope.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml);
        return tmp.path();
    }
    // A click on an object through the bench's own pointer routing.
    static void click(tcBench& b, const char* name) {
        const tcGuiObject* o = b.find_object(name);
        ASSERT_NE(o, nullptr) << name;
        const QPoint c = o->bounds().center();
        // Press and release at the object's centre go through the bench's own hit testing, the
        // same path a mouse click takes.
        b.left_press(c.x(), c.y());
        b.left_release(c.x(), c.y());
    }

    tcParamModel model;
    QTemporaryDir tmp;
};

TEST_F(Bench, SkinWithoutBackgroundIsRefusedAndBuildsNoScreen) {
    const QString folder = edited_skin([](QByteArray& xml) {
        // The replaced text must match the skin line exactly. If it does not, nothing is removed
        // and the create_controls check fails.
        xml.replace("<image id=\"BKGRND\" file=\"bkgrnd.png\" painter=\"panel\" width=\"WIDTH\" height=\"HEIGHT\"/>",
                    "");
    });
    auto b = make(folder);
    EXPECT_EQ(b->create_controls(), -1);
    EXPECT_TRUE(b->groups().empty());
    ASSERT_FALSE(b->messages.empty());
    EXPECT_EQ(b->messages.back(), "ERROR: Loading the skin file, no BKGRND image found");
}

TEST_F(Bench, CreatesTheScreensAndShowsTheBackgroundSize) {
    auto b = make_default();
    // The default skin builds 10 groups.
    EXPECT_EQ(b->groups().size(), 10u);
    ASSERT_NE(b->main_screen(), nullptr);
    EXPECT_EQ(b->main_screen()->group_name(), "FLOW_MAIN");
    EXPECT_TRUE(b->main_screen()->is_visible());
    EXPECT_EQ(b->base_width(), 1200);
    EXPECT_EQ(b->base_height(), 720);
    // Without a stored choice the system screen is shown.
    EXPECT_EQ(b->current_control(), tcRK5Bench::SCREEN_SYSTEM);
    EXPECT_TRUE(b->screen_of(tcRK5Bench::SCREEN_SYSTEM)->is_visible());
}

TEST_F(Bench, UnknownAndHiddenScreenIndexesShowTheSystemScreen) {
    auto b = make_default();
    // Indexes 3, 7, 8 and 9 are hidden screens, and 42 and -1 are out of range. Each falls back to
    // index 0. The input screen is selected first, so every fallback is a real switch away from a
    // visible screen.
    for (int index : {3, 7, 8, 9, 42, -1}) {
        b->select_control(tcRK5Bench::SCREEN_INPUT);
        b->select_control(index);
        EXPECT_EQ(b->current_control(), 0) << index;
        EXPECT_TRUE(b->screen_of(0)->is_visible()) << index;
        EXPECT_FALSE(b->screen_of(tcRK5Bench::SCREEN_INPUT)->is_visible()) << index;
    }
}

TEST_F(Bench, OnlyTheLiveSlotReachesTheControls) {
    auto b = make_default();
    b->select_control(tcRK5Bench::SCREEN_INPUT);
    auto* knob = b->find_as<tcGuiKnob>("CNTRL_INPUT_ANA_GAIN_KNOB");
    ASSERT_NE(knob, nullptr);
    const int before = knob->value();
    // other = before + 7, so the knob's value changes visibly only if the change reaches it.
    const uint32_t other = static_cast<uint32_t>(before + 7);
    // Both slots hold the new value, so a knob left unchanged by the slot 1 notice shows the
    // filter is on the slot number, not on the value stored.
    model.live().settings(1)->set_raw(VALUE_ID_INPUT_ANA_GAIN, other, teChangeSource::PROCESSOR);
    model.live().settings(0)->set_raw(VALUE_ID_INPUT_ANA_GAIN, other, teChangeSource::PROCESSOR);
    b->on_setting_changed(VALUE_ID_INPUT_ANA_GAIN, 1);
    EXPECT_EQ(knob->value(), before);
    b->on_setting_changed(VALUE_ID_INPUT_ANA_GAIN, 0);
    EXPECT_EQ(knob->value(), static_cast<int>(other));
}

TEST_F(Bench, LockRefusesOnlyTheClassesOfItsMask) {
    auto b = make_default();
    // Every code prompt is cancelled: the locked action stays refused.
    tcModalScript cancel([](QWidget* w) {
        // Each dialog is rejected, so no code is ever entered.
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    });
    struct {
        uint32_t mask;
        bool nav_refused, knob_refused, about_refused;
    } cases[] = {
        {0x10, true, false, false}, // screen changes only
        {0x11, true, true, false},  // and setting changes
        {0x01, false, true, false}, // setting changes only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        b->set_lock(0x1234, c.mask, true);
        // While locked, the mask reads back with the top bit set: 0x11 gives 0x80000011.
        EXPECT_EQ(b->lock_mask(), c.mask | 0x80000000u);
        // access_state is 1 when the class is refused and 0 when allowed. About is refused under
        // none of these masks.
        EXPECT_EQ(b->access_state(tcControlGroupMain::ID_FLOW_PEQ), c.nav_refused ? 1 : 0);
        EXPECT_EQ(b->access_state(tcControlGroupMain::ID_HDPN_KNOB), c.knob_refused ? 1 : 0);
        EXPECT_EQ(b->access_state(tcControlGroupMain::ID_ABOUT), c.about_refused ? 1 : 0);
    }
    // A refused navigation button does not switch.
    b->set_lock(0x1234, 0x10, true);
    b->select_control(tcRK5Bench::SCREEN_SYSTEM);
    click(*b, "FLOW_PEQ");
    EXPECT_EQ(b->current_control(), tcRK5Bench::SCREEN_SYSTEM);
    // Unlocking lifts the refusal, so the same click now switches to the PEQ screen.
    b->set_locked(false);
    click(*b, "FLOW_PEQ");
    EXPECT_EQ(b->current_control(), tcRK5Bench::SCREEN_PEQ);
}

// A group that takes over a button and goes before the bench leaves the
// button unbound: a later click reaches nothing (under AddressSanitizer a
// call into the freed group would be reported).
TEST_F(Bench, AClickAfterItsGroupWentReachesNothing) {
    auto b = make_default();
    b->select_control(tcRK5Bench::SCREEN_SYSTEM);
    // The row {-1, nullptr} ends the table. Id 1 is bound to FLOW_PEQ.
    static const tsNameRow names[] = {{1, "FLOW_PEQ"}, {-1, nullptr}};
    auto group = std::make_unique<tcControlGroup>(b.get(), names, "Probe");
    const tcGuiObject* button = b->find_object("FLOW_PEQ");
    ASSERT_NE(button, nullptr);
    // Building the group takes over the button from the screen that held it.
    EXPECT_EQ(button->binding_owner(), group.get());
    // Destroying the group clears the button's binding owner.
    group.reset();
    EXPECT_EQ(button->binding_owner(), nullptr);
    click(*b, "FLOW_PEQ");
    EXPECT_EQ(b->current_control(), tcRK5Bench::SCREEN_SYSTEM);
}

TEST_F(Bench, ScreenWorksWhenTheSkinLeavesOutAnObject) {
    const QString folder = edited_skin(
        [](QByteArray& xml) {
            // The removal spans from the checkbox's opening tag to the end of its closing tag. An
            // ASSERT inside the lambda only returns from the lambda.
            const int from = xml.indexOf("<checkbox id=\"CNTRL_PEQ_ENABLE\"");
            const int to = xml.indexOf("</checkbox>", from) + int(strlen("</checkbox>"));
            ASSERT_GT(from, 0);
            xml.remove(from, to - from);
        },
        "parametric.xml");
    auto b = make(folder);
    ASSERT_EQ(b->create_controls(), 0);
    EXPECT_EQ(b->find_object("CNTRL_PEQ_ENABLE"), nullptr);
    b->select_control(tcRK5Bench::SCREEN_PEQ);
    tcControlGroup* peq = b->screen_of(tcRK5Bench::SCREEN_PEQ);
    // Setting a value bound to the missing object is expected to do nothing, and the screen must
    // still work afterwards.
    peq->set_control_value(6022, 0); // bound to the missing object: nothing
    auto* knob = b->find_as<tcGuiKnob>("CNTRL_PEQ1_F_KNOB");
    ASSERT_NE(knob, nullptr);
    // Three steps on the frequency knob must write the knob's new position to live slot 0.
    knob->step(3);
    EXPECT_EQ(model.live().settings(0)->get_raw(VALUE_ID_PEQ1_F), static_cast<uint32_t>(knob->value()));
    auto* display = b->find_as<tcGuiDisplay>("CNTRL_PEQ1_F_DSPY");
    ASSERT_NE(display, nullptr);
    // The display still shows its value with the unit.
    EXPECT_TRUE(display->value_text().endsWith(QStringLiteral("Hz"))) << display->value_text().toStdString();
}

} // namespace
