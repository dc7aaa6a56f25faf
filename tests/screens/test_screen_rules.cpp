// The screens' own rules over the default skin without a processor: the
// pre-emphasis list, the source radio groups, the status lamps fed from
// meter records, the system buttons, the EQ axis, the hexadecimal phases of
// the third test screen, the factory test level, and that the bundled skin
// provides every name the screens know.
#include "common/app_sandbox.h"
#include "link/tcMeterRecord.h"
#include "model/tcParamIds.h"
#include "model/tcParamModel.h"
#include "screens/tcControlGroupInput.h"
#include "screens/tcControlGroupParametric.h"
#include "screens/tcControlGroupSystem.h"
#include "screens/tcControlGroupTest.h"
#include "screens/tcRK5Bench.h"
#include "appcore/tcApConfig.h"
#include "skin/tcGuiButtons.h"
#include "skin/tcGuiGraph.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiSelect.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <algorithm>
#include <array>
#include <cstring>

#include <gtest/gtest.h>

namespace {

using tsRecord = std::array<uint8_t, METER_RECORD_BYTES>;

// Builds a bench over the default skin inside an app sandbox, with a parameter model and a config
// made from a default command line. record is a meter record that tests fill field by field before
// feeding it.
class ScreenRules : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops before the config and bench are built if the sandbox failed.
        ASSERT_TRUE(sandbox.ok());
        config = std::make_unique<tcApConfig>(tsCommandLine{});
        bench = std::make_unique<tcRK5Bench>(QDir::toNativeSeparators(ZP90_SKINS_DIR "/default").toStdString());
        // The config is passed here because system buttons and test screens react to options the
        // tests set on it.
        bench->set_context(&model, config.get());
        ASSERT_EQ(bench->create_controls(), 0);
        // Every test starts from a record whose bytes are all zero.
        record.fill(0);
    }
    // Settings index 0 of the live model, the set every test reads and writes.
    SETTINGS* live() { return model.live().settings(0); }
    // Writes as the processor would, then notifies the bench, which passes the change on to its
    // screens; unlike the guard fixture, this goes through the bench rather than one group.
    void set(uint16_t id, uint32_t raw) {
        live()->set_raw(id, raw, teChangeSource::PROCESSOR);
        bench->on_setting_changed(id, 0);
    }
    // A null result is reported with the name as a non-fatal failure, so callers still ASSERT
    // before using the pointer.
    template <class T> T* object(const char* name) const {
        T* o = bench->find_as<T>(name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    tcControlGroup* screen(int index) const { return bench->screen_of(index); }
    // Screens act on every sixth record.
    void feed_six() {
        // Six frames in a row always include one that the screens act on, as the lamp test below
        // relies on.
        for (int i = 0; i < 6; ++i) bench->on_meter_frame(record.data());
    }
    // Copies the float's bytes at MOFS_TEMPERATURE in host byte order; memcpy avoids an unaligned,
    // type-punned store.
    void put_temperature(float t) { std::memcpy(record.data() + MOFS_TEMPERATURE, &t, sizeof t); }
    // Writes the four host bytes in the order given; for example, 127, 0, 0, 9 is shown as
    // 127.0.0.9.
    void put_host(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        const uint8_t host[4] = {a, b, c, d};
        std::memcpy(record.data() + MOFS_NET_HOST, host, 4);
    }

    // Declared first so it is set up before the config, model and bench, and torn down after them.
    tcAppSandbox sandbox{QStringLiteral(ZP90_SKINS_DIR)};
    std::unique_ptr<tcApConfig> config;
    tcParamModel model;
    std::unique_ptr<tcRK5Bench> bench;
    tsRecord record{};
};

// Names the default skin leaves out on purpose; each is named in a comment
// of the skin that says why.
const struct {
    const char* group;
    const char* name;
} k_left_out[] = {
    {"FLOW_COMP", "CNTRL_AGC_BKOFF_KNOB"},       {"FLOW_COMP", "CNTRL_AGC_BKOFF_DSPY"},
    {"FLOW_COMP", "CNTRL_COMP_STEREO_ENH_KNOB"}, {"FLOW_COMP", "CNTRL_COMP_STEREO_ENH_DSPY"},
    {"FLOW_COMP", "CNTRL_AGC_CPL_BAND2_KNOB"},   {"FLOW_COMP", "CNTRL_AGC_CPL_BAND2_DSPY"},
    {"FLOW_INP", "CNTRL_INPUT_HPFD_IN"},         {"FLOW_INP", "CNTRL_INPUT_HPFD_KNOB"},
    {"FLOW_INP", "CNTRL_INPUT_HPFD_DSPY"},
};

// A linear search over the table; a name counts as left out only within its own group.
bool left_out(const std::string& group, const std::string& name) {
    for (const auto& l : k_left_out)
        if (group == l.group && name == l.name) return true;
    return false;
}

// Every comment of the default skin's files, joined.
std::string skin_comments() {
    // Collects the text of every comment block in the skin's XML files, one per line. Files that
    // fail to open are skipped, and an unterminated block runs to the end of its file.
    std::string all;
    const QDir dir(QStringLiteral(ZP90_SKINS_DIR "/default"));
    for (const QString& f : dir.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const std::string text = file.readAll().toStdString();
        // Each search resumes four characters past the last opening marker, so the same block is
        // never found twice.
        for (size_t at = text.find("<!--"); at != std::string::npos; at = text.find("<!--", at + 4)) {
            const size_t end = text.find("-->", at);
            // The substring starts at the opening marker and stops before the closing one.
            all += text.substr(at, end == std::string::npos ? std::string::npos : end - at) + "\n";
        }
    }
    return all;
}

TEST_F(ScreenRules, DefaultSkinProvidesEveryNameOfEveryScreen) {
    // Every group the bench made, so screens added later are checked too.
    size_t checked = 0;
    // Each entry pairs an id with an object name. A left-out name must stay absent, so if it
    // returns to the skin, the test fails until the table is trimmed.
    for (const auto& group : bench->groups()) {
        for (const auto& entry : group->names()) {
            ++checked;
            if (left_out(group->group_name(), entry.second)) {
                EXPECT_EQ(group->find(entry.first), nullptr) << entry.second << " is in the skin again";
                continue;
            }
            EXPECT_NE(group->find(entry.first), nullptr)
                << group->group_name() << ": the default skin lacks " << entry.second;
        }
    }
    // The control screens of this branch alone know well over 200 names.
    EXPECT_GT(checked, 200u);
    // Each left-out name must appear somewhere in the skin's comments; which comment holds it is
    // not checked.
    const std::string comments = skin_comments();
    for (const auto& l : k_left_out)
        EXPECT_NE(comments.find(l.name), std::string::npos)
            << "no comment of the skin says why " << l.name << " is left out";
}

// An object bound to a row is of a kind that row drives: a knob row turns
// a knob, navigation knob, knombo or slider and writes a display; a switch
// row a check box or lamp; a list row a combo or list box; a text row a
// combo or display.
TEST_F(ScreenRules, EveryBoundObjectIsOfAKindItsRowDrives) {
    using tsKinds = std::vector<int>;
    // Combo appears in both lists and texts, and display in texts and knob displays, so one object
    // may satisfy more than one kind of row.
    const tsKinds turning = {GUI_KIND_KNOB, GUI_KIND_NAVKNOB, GUI_KIND_KNOMBO, GUI_KIND_NAVKNOMBO, GUI_KIND_SLIDER};
    const tsKinds display = {GUI_KIND_DISPLAY};
    const tsKinds switches = {GUI_KIND_CHECKBOX, GUI_KIND_LAMP};
    const tsKinds lists = {GUI_KIND_COMBO, GUI_KIND_LISTBOX};
    const tsKinds texts = {GUI_KIND_COMBO, GUI_KIND_DISPLAY};
    size_t checked = 0;
    for (const auto& group : bench->groups()) {
        // Objects missing from the skin are skipped and not counted; each one found must be of a
        // listed kind.
        auto expect_kind = [&](int id, const tsKinds& kinds, const char* row) {
            const tcGuiObject* o = group->find(id);
            if (!o) return; // left out: see above
            ++checked;
            EXPECT_NE(std::find(kinds.begin(), kinds.end(), o->kind()), kinds.end())
                << group->group_name() << ": " << o->name() << " is of kind " << o->kind() << ", not for a " << row;
        };
        for (const auto& e : group->switch_rows()) expect_kind(e.first, switches, "switch row");
        // A value row counts as a list row only in LIST mode; every other mode is checked as a
        // text row.
        for (const auto& e : group->value_rows())
            expect_kind(e.first, e.second.mode == teValueMode::LIST ? lists : texts,
                        e.second.mode == teValueMode::LIST ? "list row" : "text row");
        for (const auto& e : group->knob_rows()) {
            // Knob rows are also keyed by ids other than the knob's own, so only the entry keyed
            // by the knob id is checked, once per knob.
            if (e.first != e.second.knob_id) continue;
            expect_kind(e.second.knob_id, turning, "knob row");
            // A negative display id means the knob has no display.
            if (e.second.display_id >= 0) expect_kind(e.second.display_id, display, "knob row's display");
        }
    }
    // Guards against a loop that silently checked nothing.
    EXPECT_GT(checked, 150u);
}

TEST_F(ScreenRules, PreEmphasisListWritesTwoToFourAndShowsOnlyThose) {
    bench->select_control(tcRK5Bench::SCREEN_INPUT);
    auto* list = object<tcGuiCombo>("CNTRL_LIMITERS_PREEMPH_INPUT");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->items(), (QStringList{"FLAT", "pre 50uS", "pre 75uS"}));
    for (int item = 0; item < 3; ++item) {
        list->choose(item);
        // Item i writes i + 2; for example, "pre 75uS" at index 2 writes 4.
        EXPECT_EQ(live()->get_raw(VALUE_ID_FM_EMP), static_cast<uint32_t>(item + 2)) << item;
        EXPECT_EQ(list->current_index(), item);
    }
    const struct {
        uint32_t model;
        int item;
    } shown[] = {{0, -1}, {1, -1}, {2, 0}, {3, 1}, {4, 2}};
    for (const auto& c : shown) {
        set(VALUE_ID_FM_EMP, c.model);
        if (live()->get_raw(VALUE_ID_FM_EMP) != c.model) continue; // outside the parameter's range
        EXPECT_EQ(list->current_index(), c.item) << "model value " << c.model;
    }
}

TEST_F(ScreenRules, SourceRadioGroupsFollowTheModelAndWriteOnlyChanges) {
    bench->select_control(tcRK5Bench::SCREEN_INPUT);
    auto* src = object<tcGuiRadioGroup>("CNTRL_INPUT_SRC");
    auto* dig = object<tcGuiRadioGroup>("CNTRL_INPUT_DIG");
    ASSERT_TRUE(src && dig);
    // Each group has two buttons whose index matches the raw value written.
    ASSERT_EQ(src->items().size(), 2u);
    ASSERT_EQ(dig->items().size(), 2u);
    EXPECT_TRUE(src->visible());
    EXPECT_TRUE(dig->items()[1]->visible());

    set(VALUE_ID_INPUT_SRC, 1);
    set(VALUE_ID_INPUT_DIG, 0);
    EXPECT_EQ(src->selected(), src->items()[1]);
    EXPECT_EQ(dig->selected(), dig->items()[0]);

    int edits = 0;
    // The hook is installed only after the set calls above, so only the selections below can count
    // as user edits.
    bench->set_user_edit_hook([&] { ++edits; });
    src->select(src->items()[0]);
    EXPECT_EQ(live()->get_raw(VALUE_ID_INPUT_SRC), 0u);
    EXPECT_EQ(edits, 1);
    dig->select(dig->items()[1]);
    EXPECT_EQ(live()->get_raw(VALUE_ID_INPUT_DIG), 1u);
    EXPECT_EQ(edits, 2);
}

TEST_F(ScreenRules, InputStatusLampsActOnEverySixthRecord) {
    bench->select_control(tcRK5Bench::SCREEN_INPUT);
    auto* ana = object<tcGuiLamp>("CNTRL_INPUT_ANA_FAIL");
    auto* dig = object<tcGuiLamp>("CNTRL_INPUT_DIG_FAIL");
    ASSERT_TRUE(ana && dig);
    // Clearing the meters shows both lamps with plain text at state 2 before any record arrives.
    bench->on_meters_cleared();
    EXPECT_EQ(ana->text(), "Analog");
    EXPECT_EQ(ana->lamp_state(), 2);
    EXPECT_EQ(dig->text(), "Digital");
    EXPECT_EQ(dig->lamp_state(), 2);

    // For statuses 0 to 3, odd values drop "(active)", 0 and 1 give state 1, and 2 and 3 give
    // state 0. Any status above 3 gives plain text at state 2.
    const struct {
        uint8_t status;
        const char* ana_text;
        int state;
    } cases[] = {{0, "Analog (active)", 1}, {1, "Analog", 1}, {2, "Analog (active)", 0},
                 {3, "Analog", 0},          {4, "Analog", 2}, {255, "Analog", 2}};
    for (const auto& c : cases) {
        record[MOFS_ANA_STATUS] = c.status;
        record[MOFS_DIG_STATUS] = c.status;
        feed_six();
        EXPECT_EQ(ana->text().toStdString(), c.ana_text) << int(c.status);
        EXPECT_EQ(ana->lamp_state(), c.state) << int(c.status);
        // The digital lamp follows the same pattern from its own byte, with Digital in place of
        // Analog.
        EXPECT_EQ(dig->text(), QString::fromLatin1(c.ana_text).replace("Analog", "Digital")) << int(c.status);
        EXPECT_EQ(dig->lamp_state(), c.state) << int(c.status);
    }
    // Five more records change nothing; the sixth does.
    record[MOFS_ANA_STATUS] = 0;
    for (int i = 0; i < 5; ++i) bench->on_meter_frame(record.data());
    // State 2 from the last case (255) is still shown.
    EXPECT_EQ(ana->lamp_state(), 2);
    bench->on_meter_frame(record.data());
    // The sixth record applies status 0: state 1.
    EXPECT_EQ(ana->lamp_state(), 1);
}

TEST_F(ScreenRules, TemperatureLampWarnsOnlyAboveFifty) {
    auto* temp = object<tcGuiLamp>("CNTRL_STATUS_TEMP");
    ASSERT_NE(temp, nullptr);
    bench->on_meters_cleared();
    // Before any temperature arrives, the lamp shows question marks.
    EXPECT_EQ(temp->text(), "Temp. ????");
    // The lamp warns only strictly above fifty, so 50.0 stays at state 0; the text always shows
    // one decimal.
    const struct {
        float t;
        const char* text;
        int state;
    } cases[] = {
        {43.5f, "Temp. 43.5 C", 0}, {50.0f, "Temp. 50.0 C", 0}, {50.1f, "Temp. 50.1 C", 1}, {71.0f, "Temp. 71.0 C", 1}};
    for (const auto& c : cases) {
        put_temperature(c.t);
        feed_six();
        EXPECT_EQ(temp->text().toStdString(), c.text);
        EXPECT_EQ(temp->lamp_state(), c.state) << c.t;
    }
}

TEST_F(ScreenRules, RateLampsAndOutputRateText) {
    auto* r44 = object<tcGuiLamp>("CNTRL_SYS_AES_RATE_44");
    auto* r48 = object<tcGuiLamp>("CNTRL_SYS_AES_RATE_48");
    auto* host = object<tcGuiLamp>("CNTRL_SYS_TLNK_HOST");
    auto* out = object<tcGuiLamp>("CNTRL_SYS_DIGOUT_RATE");
    ASSERT_TRUE(r44 && r48 && host && out);

    // Bit 0 of the AES byte puts the 44.1 lamp at 0 and bit 1 puts the 48 lamp at 0; a value of 4
    // puts both at 2.
    const struct {
        uint8_t aes;
        int s44, s48;
    } aes[] = {{0, 1, 1}, {1, 0, 1}, {2, 1, 0}, {3, 0, 0}, {4, 2, 2}};
    for (const auto& c : aes) {
        record[MOFS_AES_RATE] = c.aes;
        feed_six();
        EXPECT_EQ(r44->lamp_state(), c.s44) << int(c.aes);
        EXPECT_EQ(r48->lamp_state(), c.s48) << int(c.aes);
    }

    // With FM digital at 1, the output text names baseband 192 whatever the rate. With 0, it names
    // TLNK while a host is set, and otherwise AES at the rate from VALUE_ID_DIGITAL_OUTPUT_RATE (0
    // is 44.1, 1 is 48). A host of all zeros reads as not connected, at state 1.
    const struct {
        uint32_t fm_digital, out_rate;
        bool host;
        uint8_t net_rate;
        const char* host_text;
        int host_state;
        const char* out_text;
    } rates[] = {
        {1, 0, true, 48, "TLNK (host: 127.0.0.9, rate: 48 kHz)", 0, "Digital Output Rate (baseband 192)"},
        {1, 1, false, 44, "TLNK (not connected)", 1, "Digital Output Rate (baseband 192)"},
        {0, 0, true, 44, "TLNK (host: 127.0.0.9, rate: 44.1 kHz)", 0, "Digital Output Rate (TLNK: 44.1 kHz)"},
        {0, 1, false, 44, "TLNK (not connected)", 1, "Digital Output Rate (AES: 48 kHz)"},
        {0, 0, false, 48, "TLNK (not connected)", 1, "Digital Output Rate (AES: 44.1 kHz)"},
    };
    for (const auto& c : rates) {
        set(VALUE_ID_FM_DIGITAL, c.fm_digital);
        set(VALUE_ID_DIGITAL_OUTPUT_RATE, c.out_rate);
        // Stops if the parameter did not take the value, since every later check in the row
        // depends on it.
        ASSERT_EQ(live()->get_raw(VALUE_ID_FM_DIGITAL), c.fm_digital);
        if (c.host)
            put_host(127, 0, 0, 9);
        else
            put_host(0, 0, 0, 0);
        record[MOFS_NET_RATE] = c.net_rate;
        feed_six();
        EXPECT_EQ(host->text().toStdString(), c.host_text);
        EXPECT_EQ(host->lamp_state(), c.host_state);
        EXPECT_EQ(out->text().toStdString(), c.out_text);
        // The output lamp stays at state 0 in every case.
        EXPECT_EQ(out->lamp_state(), 0);
    }
}

TEST_F(ScreenRules, SystemButtonsAndMeterTransport) {
    bench->select_control(tcRK5Bench::SCREEN_SYSTEM);
    tcControlGroupSystem* system = bench->system_screen();
    ASSERT_NE(system, nullptr);
    const struct {
        const char* button;
        void (tcControlGroup::*signal)();
    } buttons[] = {{"CNTRL_PASSWORDS", &tcControlGroup::sig_password},
                   {"CNTRL_FPPASSWD", &tcControlGroup::sig_fppasswd},
                   {"CNTRL_GUIACCESS", &tcControlGroup::sig_gui_access},
                   {"CNTRL_GUILOCK", &tcControlGroup::sig_gui_lock},
                   {"CNTRL_SKIN", &tcControlGroup::sig_choose_skin}};
    // Each button is pressed and released at its centre through the bench, as a mouse would, and
    // must emit its signal exactly once.
    for (const auto& b : buttons) {
        // A fresh spy for each button, so an earlier button's signal cannot be counted again.
        QSignalSpy spy(system, b.signal);
        const tcGuiObject* o = bench->find_object(b.button);
        ASSERT_NE(o, nullptr) << b.button;
        const QPoint c = o->bounds().center();
        bench->left_press(c.x(), c.y());
        bench->left_release(c.x(), c.y());
        EXPECT_EQ(spy.count(), 1) << b.button;
    }

    auto* tcp = object<tcGuiCheckBox>("CNTRL_TCP_METERS");
    ASSERT_NE(tcp, nullptr);
    EXPECT_FALSE(tcp->checked());
    QSignalSpy transport(system, &tcControlGroupSystem::sig_tcp_meters);
    const QPoint c = tcp->bounds().center();
    bench->left_press(c.x(), c.y());
    bench->left_release(c.x(), c.y());
    ASSERT_EQ(transport.count(), 1);
    // The single argument asks for TCP meters to be turned on.
    EXPECT_TRUE(transport.at(0).at(0).toBool());
    // Once the window has switched, the box shows the stored option; the
    // same state again asks for nothing.
    config->set_tcp_meters(true);
    system->refresh_screen();
    EXPECT_TRUE(tcp->checked());
    // Toggling to the state already stored emits nothing more.
    system->on_toggle(tcControlGroupSystem::ID_TCP_METERS, 1);
    EXPECT_EQ(transport.count(), 1);
}

TEST_F(ScreenRules, ParametricScreenPutsItsAxisAndTitleOnTheGraph) {
    auto* graph = object<tcGuiApGraph>("MAIN_GRAPH");
    ASSERT_NE(graph, nullptr);
    bench->select_control(tcRK5Bench::SCREEN_PEQ);
    auto* peq = dynamic_cast<tcControlGroupParametric*>(screen(tcRK5Bench::SCREEN_PEQ));
    ASSERT_NE(peq, nullptr);
    const tsGraphAxis& axis = graph->left_axis();
    EXPECT_EQ(axis.title, "Filter Boost / Cut dB");
    EXPECT_EQ(axis.min, -15.0);
    EXPECT_EQ(axis.max, 15.0);
    // The axis spans the full height of the plot.
    EXPECT_EQ(axis.length, graph->plot_rect().height());
    QStringList labels;
    for (const tsGraphTick& t : axis.ticks) labels << t.label;
    // Ticks every 3 dB from -15 to +15, with an explicit plus sign on positive values.
    EXPECT_EQ(labels, (QStringList{"-15", "-12", "-9", "-6", "-3", "0", "+3", "+6", "+9", "+12", "+15"}));
    EXPECT_TRUE(graph->title().contains("Parametric EQ Response")) << graph->title().toStdString();
    // Another screen takes the graph back.
    bench->select_control(tcRK5Bench::SCREEN_INPUT);
    EXPECT_FALSE(graph->title().contains("Parametric EQ Response"));
    EXPECT_NE(graph->left_axis().title, "Filter Boost / Cut dB");
}

TEST_F(ScreenRules, HpfKnobCarriesItsCaptionAndWritesTheFrequency) {
    bench->select_control(tcRK5Bench::SCREEN_INPUT);
    auto* knob = object<tcGuiKnob>("CNTRL_INPUT_HPFS_KNOB");
    auto* display = object<tcGuiDisplay>("CNTRL_INPUT_HPFS_DSPY");
    ASSERT_TRUE(knob && display);
    EXPECT_EQ(knob->text(), "SUM FREQ.");
    // One raw step above the current value.
    const uint32_t next = live()->get_raw(VALUE_ID_FILTER_HPFS_F) + 1;
    screen(tcRK5Bench::SCREEN_INPUT)->on_position(tcControlGroupInput::ID_HPFS_KNOB, static_cast<int>(next));
    EXPECT_EQ(live()->get_raw(VALUE_ID_FILTER_HPFS_F), next);
    // The display starts with the model's own text for the value, trimmed, and ends in Hz.
    EXPECT_TRUE(display->value_text().startsWith(
        QString::fromStdString(live()->current_text(VALUE_ID_FILTER_HPFS_F)).trimmed()));
    EXPECT_TRUE(display->value_text().endsWith("Hz")) << display->value_text().toStdString();
}

TEST_F(ScreenRules, TestScreensNeedTheFactoryLevel) {
    const char* frames[] = {"CNTRL_TEST_FREE_DRAW", "CNTRL_TESTB_FREE_DRAW", "CNTRL_TESTC_FREE_DRAW"};
    const int indexes[] = {tcRK5Bench::SCREEN_TEST, tcRK5Bench::SCREEN_TEST_B, tcRK5Bench::SCREEN_TEST_C};
    auto* nav = object<tcGuiNavButton>("FLOW_TEST");
    ASSERT_NE(nav, nullptr);
    for (int i = 0; i < 3; ++i) {
        bench->select_control(indexes[i]);
        // Without the factory level, the selection falls back to the system screen.
        EXPECT_EQ(bench->current_control(), tcRK5Bench::SCREEN_SYSTEM) << i;
        // Even asked directly, a test screen stays hidden.
        screen(indexes[i])->set_visible(true);
        EXPECT_FALSE(screen(indexes[i])->is_visible()) << i;
        EXPECT_FALSE(bench->find_object(frames[i])->visible()) << i;
    }
    EXPECT_FALSE(nav->visible());

    // With the service level at 1, each test screen can be selected and shows its frame, and the
    // test navigation button appears.
    config->set_service_kxrta71(1);
    for (int i = 0; i < 3; ++i) {
        bench->select_control(indexes[i]);
        EXPECT_EQ(bench->current_control(), indexes[i]) << i;
        EXPECT_TRUE(screen(indexes[i])->is_visible()) << i;
        EXPECT_TRUE(bench->find_object(frames[i])->visible()) << i;
        EXPECT_TRUE(nav->visible());
    }
}

TEST_F(ScreenRules, OscillatorPhasesAreHexadecimal) {
    config->set_service_kxrta71(1);
    bench->select_control(tcRK5Bench::SCREEN_TEST_C);
    tcControlGroup* c = screen(tcRK5Bench::SCREEN_TEST_C);
    auto* phase = object<tcGuiCombo>("CNTRL_TESTC_DSB_OSC_PHASE");
    ASSERT_NE(phase, nullptr);
    const uint16_t id = VALUE_ID_DSB_OSC_PHASE;
    // The range must reach 0x1A, or the write below would not be kept.
    ASSERT_GT(live()->max_raw(id), 0x1Au);
    // Lower-case input is accepted and shown in upper case.
    c->on_combo_text(tcControlGroupTest_c::ID_DSB_OSC_PHASE, "1a");
    EXPECT_EQ(live()->get_raw(id), 0x1Au);
    EXPECT_EQ(phase->user_text(), "1A");
    c->on_combo_text(tcControlGroupTest_c::ID_DSB_OSC_PHASE, "zz"); // not hexadecimal: unchanged
    EXPECT_EQ(live()->get_raw(id), 0x1Au);
    EXPECT_EQ(phase->user_text(), "1A");
    // Steps add to the raw value: 0x1A + 6 = 0x20.
    c->on_step(tcControlGroupTest_c::ID_DSB_OSC_PHASE, 6);
    EXPECT_EQ(live()->get_raw(id), 0x20u);
    EXPECT_EQ(phase->user_text(), "20");
    // Down from zero stays at zero; up from zero counts.
    set(id, 0);
    EXPECT_EQ(phase->user_text(), "0");
    c->on_step(tcControlGroupTest_c::ID_DSB_OSC_PHASE, -1);
    EXPECT_EQ(live()->get_raw(id), 0u);
    c->on_step(tcControlGroupTest_c::ID_DSB_OSC_PHASE, 1);
    EXPECT_EQ(live()->get_raw(id), 1u);
    // A processor change shows in hexadecimal.
    set(id, 0xABC <= live()->max_raw(id) ? 0xABC : live()->max_raw(id));
    EXPECT_EQ(phase->user_text(), QString::number(live()->get_raw(id), 16).toUpper());
}

// The gain-reduction meter's labels follow the BS.412 limiter: its own
// set while it is on, the plain one otherwise.
TEST_F(ScreenRules, GainReductionLabelsFollowTheBs412Limiter) {
    const struct {
        uint32_t bs412;
        const char* from[3];
    } cases[] = {{1, {"GR_BS_LABEL_TITLE", "GR_BS_LABEL_LEFT", "GR_BS_LABEL_RIGHT"}},
                 {0, {"GR_LABEL_TITLE", "GR_LABEL_LEFT", "GR_LABEL_RIGHT"}}};
    const char* const shown[3] = {"METER_GR_LABEL_TITLE", "METER_GR_LABEL_LEFT", "METER_GR_LABEL_RIGHT"};
    // The two label sets differ, so the checks below can tell which set was copied.
    EXPECT_NE(object<tcGuiObject>("GR_BS_LABEL_TITLE")->text(), object<tcGuiObject>("GR_LABEL_TITLE")->text());
    for (const auto& c : cases) {
        set(VALUE_ID_FM_BS412_I, c.bs412);
        for (int i = 0; i < 3; ++i) {
            auto* from = object<tcGuiObject>(c.from[i]);
            auto* to = object<tcGuiObject>(shown[i]);
            ASSERT_TRUE(from && to);
            // Each shown label must carry the text of the set chosen by the BS.412 switch.
            EXPECT_EQ(to->text(), from->text()) << shown[i] << " with BS.412 " << c.bs412;
        }
    }
}

// The third test screen binds every raw editor the skin draws for it: a
// switch follows its parameter and writes it back, a global switch writes
// the global, and each list and knob has its row.
TEST_F(ScreenRules, ThirdTestScreenBindsEveryRawEditor) {
    config->set_service_kxrta71(1);
    bench->select_control(tcRK5Bench::SCREEN_TEST_C);
    tcControlGroup* c = screen(tcRK5Bench::SCREEN_TEST_C);
    const char* const bound[] = {"CNTRL_TESTC_DSPC_STAT_PILOT_ONLY",
                                 "CNTRL_TESTC_DSPC_STAT_FM_AES_DEEMPH",
                                 "CNTRL_TESTC_DSPC_STAT_FM_AES_PDLY",
                                 "CNTRL_TESTC_DSPC_STAT_FM_BS412_I",
                                 "CNTRL_TESTC_DSPC_STAT_FM_ANALOG_DEEMPH",
                                 "CNTRL_TESTC_DSPC_STAT_FM_ANALOG_PDLY",
                                 "CNTRL_TESTC_DSPC_STAT_FM_TEST_OSC",
                                 "CNTRL_TESTC_FM_MPLEX",
                                 "CNTRL_TESTC_FM_TX1",
                                 "CNTRL_TESTC_FM_TX2",
                                 "CNTRL_TESTC_FM_PILOT",
                                 "CNTRL_TESTC_FM_SCA1",
                                 "CNTRL_TESTC_FM_SCA2",
                                 "CNTRL_TESTC_FM_PILOT_PHASE",
                                 "CNTRL_TESTC_FM_MPXPROC",
                                 "CNTRL_TESTC_FM_DRIVE",
                                 "CNTRL_TESTC_FM_ANALOG_GAIN",
                                 "CNTRL_TESTC_FM_DIGITAL_GAIN",
                                 "CNTRL_TESTC_FM_BS412_L",
                                 "CNTRL_TESTC_FM_EMP",
                                 "CNTRL_TESTC_DSB_OSC_PHASE",
                                 "CNTRL_TESTC_SSB_OSC_PHASE",
                                 "CNTRL_TESTC_FM_TEST_OSC_FREQ_KNOB",
                                 "CNTRL_TESTC_FM_TEST_OSC_FREQ_DSPY",
                                 "CNTRL_TESTC_FM_TEST_OSC_LEV_KNOB",
                                 "CNTRL_TESTC_FM_TEST_OSC_LEV_DSPY"};
    for (const char* name : bound) {
        ASSERT_NE(bench->find_object(name), nullptr) << name;
        // Each name must exist in the skin and resolve to an id that the screen has a row for.
        EXPECT_TRUE(c->is_bound(c->id_of(name))) << name;
    }

    auto* pilot = object<tcGuiCheckBox>("CNTRL_TESTC_DSPC_STAT_PILOT_ONLY");
    ASSERT_NE(pilot, nullptr);
    set(VALUE_ID_PILOT_ONLY, 1);
    EXPECT_TRUE(pilot->checked());
    // Toggling the switch off writes 0 back to the parameter.
    c->on_toggle(c->id_of("CNTRL_TESTC_DSPC_STAT_PILOT_ONLY"), 0);
    EXPECT_EQ(live()->get_raw(VALUE_ID_PILOT_ONLY), 0u);

    GLOBALS& globals = model.globals();
    const uint32_t before = globals.get_raw(GLOBAL_ID_TEST_ENABLED);
    // Flips the test oscillator switch from whatever the global holds, so the check works from
    // either starting state; this switch writes GLOBAL_ID_TEST_ENABLED rather than a setting.
    c->on_toggle(c->id_of("CNTRL_TESTC_DSPC_STAT_FM_TEST_OSC"), before ? 0 : 1);
    EXPECT_EQ(globals.get_raw(GLOBAL_ID_TEST_ENABLED), before ? 0u : 1u);
}

} // namespace
