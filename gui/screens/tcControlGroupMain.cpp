/*
 * Runs the main screen: the status displays, navigation buttons, graph view switches, quick save
 * buttons, meters and analyser graph. Most clicks become Qt signals for the window or bench calls
 * that select a screen or the graph's source. View choices are kept as bits in m_view and pushed
 * to the bench. Status texts, link look, lock and quick save side are cached in members, and
 * refresh_screen re-applies them on every refresh. Each meter frame feeds the meters and the
 * graph, and also the band meters of the compressor or FM output screen when that screen is
 * current.
 */
#include "screens/tcControlGroupMain.h"

#include "screens/tcControlGroupCompressor.h"
#include "screens/tcControlGroupFMOut.h"

#include "link/tcMeterRecord.h"
#include "model/tcParamIds.h"
#include "model/tcParamModel.h"
#include "screens/tcRK5Bench.h"
#include "appcore/tcApConfig.h"
#include "skin/tcGuiButtons.h"
#include "skin/tcGuiGraph.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiMeter.h"
#include "skin/tcGuiSelect.h"

#include <QStringList>

#include <vector>

namespace {

// Navigation buttons and the screens they select.
const struct {
    // Local id of a navigation button.
    int id;
    // Bench screen index the button selects; refresh_nav_buttons also uses it to ask whether that
    // screen is visible.
    int screen;
} k_nav[] = {
    {tcControlGroupMain::ID_FLOW_INPUT, tcRK5Bench::SCREEN_INPUT},
    {tcControlGroupMain::ID_FLOW_PEQ, tcRK5Bench::SCREEN_PEQ},
    {tcControlGroupMain::ID_FLOW_COMP, tcRK5Bench::SCREEN_COMP},
    {tcControlGroupMain::ID_FLOW_FM_OUT, tcRK5Bench::SCREEN_FM_OUT},
    {tcControlGroupMain::ID_FLOW_FM_PLEX, tcRK5Bench::SCREEN_FM_PLEX},
    {tcControlGroupMain::ID_FLOW_SYSTEM, tcRK5Bench::SCREEN_SYSTEM},
    {tcControlGroupMain::ID_FLOW_TEST, tcRK5Bench::SCREEN_TEST},
    {tcControlGroupMain::ID_FLOW_TEST_B, tcRK5Bench::SCREEN_TEST_B},
    {tcControlGroupMain::ID_FLOW_TEST_C, tcRK5Bench::SCREEN_TEST_C},
};

// Treats the bench as a tcRK5Bench without a runtime check.
tcRK5Bench* rk5(tcAPBench* bench) { return static_cast<tcRK5Bench*>(bench); }

// Word, plate colour and text colour of each link look (skin colour names).
const struct {
    // Indexed by link look: word is the indicator's text, and plate and text are skin colour names
    // that set_link_look looks up.
    const char* word;
    const char* plate;
    const char* text;
} k_looks[tcControlGroupMain::LOOK_COUNT] = {
    {"ONLINE", "LINK_ONLINE", "LINK_TEXT_DARK"},           {"CONNECTING", "LINK_CONNECTING", "LINK_TEXT_DARK"},
    {"LOGGING IN", "LINK_LOGIN", "LINK_TEXT_DARK"},        {"STALLED", "LINK_STALLED", "LINK_TEXT_LIGHT"},
    {"OFFLINE", "LINK_OFFLINE", "LINK_TEXT_LIGHT"},        {"REJECTED", "LINK_REJECTED", "LINK_TEXT_LIGHT"},
    {"OFF-LINE MODE", "LINK_USER_OFF", "LINK_TEXT_LIGHT"}, {"NO METERS", "LINK_NO_METERS", "LINK_TEXT_DARK"},
};

// Graph view bits of the three view checkboxes.
const struct {
    // Local id of a view checkbox.
    int id;
    // Bit of m_view the box controls. The bits are independent; for example, m_view 3 checks the
    // controls and audio boxes but not the gain-reduction box.
    int bit;
} k_view_bits[] = {{tcControlGroupMain::ID_VIEW_AUDIO, 2},
                   {tcControlGroupMain::ID_VIEW_GR, 4},
                   {tcControlGroupMain::ID_VIEW_CNTRLS, 1}};

} // namespace

// Built once; the same static table supplies both the names and the rows.
const tcControlTable& tcControlGroupMain::controls() {
    static const tsControlRow rows[] = {
        ctl_name(ID_FREE_DRAW, "MAIN_FREE_DRAW"),
        ctl_name(ID_ABOUT, "SYS_ABOUT"),
        ctl_name(ID_MINIMIZE, "SYS_MINIMIZE"),
        ctl_name(ID_EXIT, "SYS_EXIT"),
        ctl_name(ID_STAT_ONLINE, "STAT_ONLINE"),
        ctl_name(ID_STAT_DEVICE, "STAT_DEVICE"),
        ctl_name(ID_STAT_PRESET, "STAT_PRESET"),
        ctl_name(ID_GRAPH, "MAIN_GRAPH"),
        ctl_name(ID_FLOW_INPUT, "FLOW_INPUT"),
        ctl_name(ID_FLOW_PEQ, "FLOW_PEQ"),
        ctl_name(ID_FLOW_COMP, "FLOW_COMP"),
        ctl_name(ID_FLOW_FM_OUT, "FLOW_FM_OUT"),
        ctl_name(ID_FLOW_FM_PLEX, "FLOW_FM_PLEX"),
        ctl_name(ID_FLOW_SYSTEM, "FLOW_SYSTEM"),
        ctl_name(ID_FLOW_TEST, "FLOW_TEST"),
        ctl_name(ID_FLOW_TEST_B, "FLOW_TEST_B"),
        ctl_name(ID_FLOW_TEST_C, "FLOW_TEST_C"),
        ctl_name(ID_GRAPH_INPUT, "GRAPH_INPUT"),
        ctl_name(ID_GRAPH_PDOUT, "GRAPH_PDOUT"),
        ctl_name(ID_VIEW_AUDIO, "GRAPH_VIEW_AUDIO"),
        ctl_name(ID_VIEW_GR, "GRAPH_VIEW_GR"),
        ctl_name(ID_VIEW_CNTRLS, "GRAPH_VIEW_CNTRLS"),
        ctl_name(ID_VIEW_LR, "GRAPH_VIEW_LR"),
        ctl_global_switch(ID_VIEW_OSCOPE, "GRAPH_VIEW_OSCOPE", GLOBAL_ID_OSCOPE),
        ctl_name(ID_SAVE, "SAVE"),
        ctl_name(ID_TAKE, "TAKE"),
        ctl_name(ID_QSAVEA, "QSAVEA"),
        ctl_name(ID_QSAVEB, "QSAVEB"),
        ctl_name(ID_QSAVEAB, "QSAVEAB"),
        ctl_name(ID_PRESETS, "PRESETS"),
        ctl_name(ID_DEVICES, "DEVICES"),
        ctl_name(ID_ONLINE, "ONLINE"),
        ctl_name(ID_METER_IN_RANGE, "METER_IN_RANGE"),
        ctl_name(ID_METER_IN, "METER_IN"),
        ctl_name(ID_METER_GR, "METER_GR"),
        ctl_name(ID_METER_BS412, "METER_BS412_LEV"),
        ctl_name(ID_METER_TX, "METER_TX"),
        ctl_name(ID_METER_AES, "METER_AES"),
        ctl_knob(ID_HDPN_KNOB, "HDPN_KNOB", GLOBAL_ID_HDPN_LEVEL, "dB"),
        ctl_global_value(ID_HDPN_SRC, "HDPN_SRC", GLOBAL_ID_HDPN_SRC, teValueMode::LIST, nullptr),
        ctl_name(ID_GR_CHOICE, "GR_CHOICE"),
        ctl_name(ID_METER_GR_LABEL_TITLE, "METER_GR_LABEL_TITLE"),
        ctl_name(ID_METER_GR_LABEL_LEFT, "METER_GR_LABEL_LEFT"),
        ctl_name(ID_METER_GR_LABEL_RIGHT, "METER_GR_LABEL_RIGHT"),
        ctl_name(ID_GR_LABEL_TITLE, "GR_LABEL_TITLE"),
        ctl_name(ID_GR_LABEL_LEFT, "GR_LABEL_LEFT"),
        ctl_name(ID_GR_LABEL_RIGHT, "GR_LABEL_RIGHT"),
        ctl_name(ID_GR_BS_LABEL_TITLE, "GR_BS_LABEL_TITLE"),
        ctl_name(ID_GR_BS_LABEL_LEFT, "GR_BS_LABEL_LEFT"),
        ctl_name(ID_GR_BS_LABEL_RIGHT, "GR_BS_LABEL_RIGHT"),
        ctl_name(ID_STAT_LOCK, "STAT_LOCK"),
    };
    static const tcControlTable table(rows);
    return table;
}

// The gain-reduction choice and the graph view come from the config, and the view falls back to
// GRAPH_VIEW_DEFAULT when there is none. Each view box is checked when its bit is set, the cached
// status and link look are shown, the lists are filled, and the view is pushed to the bench, all
// before the first refresh.
tcControlGroupMain::tcControlGroupMain(tcAPBench* bench) : tcControlGroup(bench, controls().names(), "FLOW_MAIN") {
    register_rows(controls());
    if (tcApConfig* config = bench->config()) m_gr_choice = config->gr_choice();
    m_view = bench->config() ? bench->config()->graph_view() : tcApConfig::GRAPH_VIEW_DEFAULT;
    for (const auto& v : k_view_bits)
        if (auto* box = dynamic_cast<tcGuiCheckBox*>(find_typed(v.id, GUI_KIND_CHECKBOX)))
            box->set_checked((m_view & v.bit) != 0);
    set_display(ID_STAT_ONLINE, m_online_text, 0);
    set_display(ID_STAT_DEVICE, m_device_text, 0);
    set_link_look(m_link_look);
    fill_lists();
    rk5(bench)->set_graph_view(m_view);
    refresh_screen();
    // The oscilloscope box shows the processor's switch and writes it back
    // as it shows it (a write of an unchanged value sends nothing).
    if (auto* scope = dynamic_cast<tcGuiCheckBox*>(find_typed(ID_VIEW_OSCOPE, GUI_KIND_CHECKBOX)))
        set_control_value(ID_VIEW_OSCOPE, scope->checked() ? 1 : 0);
    // The input meter's range: 0 to -30 dBFS, or 0 to -60 when wide.
    if (auto* box = dynamic_cast<tcGuiCheckBox*>(find_typed(ID_METER_IN_RANGE, GUI_KIND_CHECKBOX))) {
        // Without a config the range is 0, the narrow scale. set_in_meter_range also writes the
        // range back to the config.
        const int range = bench->config() ? bench->config()->in_meter_range() : 0;
        box->set_checked(range != 0);
        set_in_meter_range(range != 0);
    }
    // The output and AES meters always use the 30 dB scale; only the input meter switches between
    // scales.
    for (int id : {ID_METER_TX, ID_METER_AES})
        if (auto* m = dynamic_cast<tcGuiMeter*>(find_typed(id, GUI_KIND_METER))) m->set_mode_flag(VUFS30);
}

// Wide selects VUFS60 and narrow selects VUFS30. The choice is stored in the config as 1 or 0,
// which is what the constructor reads back.
void tcControlGroupMain::set_in_meter_range(bool wide) {
    if (auto* m = dynamic_cast<tcGuiMeter*>(find_typed(ID_METER_IN, GUI_KIND_METER)))
        m->set_mode_flag(wide ? VUFS60 : VUFS30);
    if (tcApConfig* config = m_bench->config()) config->set_in_meter_range(wide ? 1 : 0);
}

// Sets or clears one bit and pushes the whole view; for example, m_view 5 with bit 4 cleared
// becomes 1.
void tcControlGroupMain::set_graph_view_bit(int bit, bool on) {
    m_view = on ? (m_view | bit) : (m_view & ~bit);
    rk5(m_bench)->set_graph_view(m_view);
}

// A display gets the text plus an alarm from kind: 1 is error, 2 is warning and anything else is
// normal. A lamp takes kind directly as its lamp state, and any other object takes only the text.
// A missing object is ignored.
void tcControlGroupMain::set_display(int id, const QString& text, int kind) {
    tcGuiObject* o = find(id);
    if (!o) return;
    if (auto* d = dynamic_cast<tcGuiDisplay*>(o)) {
        d->set_value_text(text);
        d->set_alarm(kind == 1 ? tcGuiDisplay::ERROR : kind == 2 ? tcGuiDisplay::WARNING : tcGuiDisplay::NORMAL);
    } else if (auto* lamp = dynamic_cast<tcGuiLamp*>(o)) {
        lamp->set_lamp_state(kind);
        lamp->set_text(text);
    } else {
        o->set_text(text);
    }
    // Each setter repaints what it changed; the status comes again every
    // second and mostly says what it said before.
}

void tcControlGroupMain::set_status_online(const QString& text, int kind) {
    // Cached so that refresh_screen can apply it again.
    m_online_text = text;
    m_online_kind = kind;
    // The indicator wears its look's plate; the text and kind are what a
    // skin without the link colours shows.
    const auto* d = dynamic_cast<tcGuiDisplay*>(find_typed(ID_STAT_ONLINE, GUI_KIND_DISPLAY));
    if (!d || !d->has_plate()) set_display(ID_STAT_ONLINE, text, kind);
}

// Each look lookup returns an empty string for a look outside 0..LOOK_COUNT-1.
const char* tcControlGroupMain::look_word(int look) { return look >= 0 && look < LOOK_COUNT ? k_looks[look].word : ""; }
const char* tcControlGroupMain::look_colour(int look) {
    return look >= 0 && look < LOOK_COUNT ? k_looks[look].plate : "";
}
const char* tcControlGroupMain::look_text_colour(int look) {
    return look >= 0 && look < LOOK_COUNT ? k_looks[look].text : "";
}

// An out-of-range look is ignored and the previous one kept. A valid look is cached even when the
// display is missing, so a later refresh still applies it.
void tcControlGroupMain::set_link_look(int look) {
    if (look < 0 || look >= LOOK_COUNT) return;
    m_link_look = look;
    auto* d = dynamic_cast<tcGuiDisplay*>(find_typed(ID_STAT_ONLINE, GUI_KIND_DISPLAY));
    if (!d) return;
    const QColor* plate = m_bench->find_colour(look_colour(look));
    const QColor* text = m_bench->find_colour(look_text_colour(look));
    // A skin without the link colours keeps its display's own colours.
    if (plate && text)
        d->set_plate(*plate, *text);
    else
        d->clear_plate();
    // The look's word replaces whatever status text was shown, whether or not a plate was set.
    d->set_value_text(QString::fromLatin1(look_word(look)));
}

// The lock state is cached first so refresh_screen can re-apply it. The mark shows only while
// locked and while this screen is visible, and its plate is set only when both skin colours exist.
void tcControlGroupMain::on_lock_changed(bool locked) {
    m_locked = locked;
    tcGuiObject* mark = find(ID_STAT_LOCK);
    if (!mark) return;
    if (auto* d = dynamic_cast<tcGuiDisplay*>(mark)) {
        const QColor* plate = m_bench->find_colour("LOCK_MARK");
        const QColor* text = m_bench->find_colour("LINK_TEXT_DARK");
        if (plate && text) d->set_plate(*plate, *text);
        d->set_value_text(QStringLiteral("LOCKED"));
    }
    mark->request_repaint();
    mark->set_visible(locked && m_visible);
    mark->request_repaint();
}

// Bound rows count as mirrored, and so does every analyser graph object, whatever its id.
bool tcControlGroupMain::mirrors(int local_id, const tcGuiObject& object) const {
    return is_bound(local_id) || object.kind() == GUI_KIND_APGRAPH;
}

// Clearing comes first so the meters are at rest when flagged. Every id from ID_METER_IN through
// ID_METER_AES is treated as a meter, and the graph gets the same flag.
void tcControlGroupMain::set_meters_no_data(bool no_data) {
    if (no_data) on_meters_cleared();
    for (int id = ID_METER_IN; id <= ID_METER_AES; ++id)
        if (tcGuiObject* m = find_typed(id, GUI_KIND_METER)) m->set_no_data(no_data);
    if (tcGuiObject* g = find_typed(ID_GRAPH, GUI_KIND_APGRAPH)) g->set_no_data(no_data);
}

// Cached; refresh_screen shows the cached text again.
void tcControlGroupMain::set_status_device(const QString& text) {
    m_device_text = text;
    set_display(ID_STAT_DEVICE, text, 0);
}

// kind selects the display's alarm as in set_display.
void tcControlGroupMain::set_status_preset(const QString& text, int kind) {
    m_preset_text = text;
    m_preset_kind = kind;
    set_display(ID_STAT_PRESET, text, kind);
}

// Only the checkbox is set here; no signal is emitted.
void tcControlGroupMain::set_online_mode(bool on) {
    if (auto* box = dynamic_cast<tcGuiCheckBox*>(find_typed(ID_ONLINE, GUI_KIND_CHECKBOX))) box->set_checked(on);
}

// The headphone source list is filled only while it is empty, and with index -1, so a filled list
// keeps its selection. The gain-reduction list is refilled on every call with m_gr_choice
// selected.
void tcControlGroupMain::fill_lists() {
    if (auto* combo = dynamic_cast<tcGuiCombo*>(find_typed(ID_HDPN_SRC, GUI_KIND_COMBO));
        combo && combo->items().isEmpty())
        combo->set_items({QStringLiteral("Input   "), QStringLiteral("Ana Inp "), QStringLiteral("Dig Inp "),
                          QStringLiteral("FM Out  ")},
                         -1);
    if (auto* combo = dynamic_cast<tcGuiCombo*>(find_typed(ID_GR_CHOICE, GUI_KIND_COMBO)))
        combo->set_items({QStringLiteral("Context"), QStringLiteral("Look-ahead"), QStringLiteral("MPX Lim"),
                          QStringLiteral("Compressor")},
                         m_gr_choice);
}

// The default state is 3 when the button's screen is shown and 2 otherwise. Processing buttons add
// 1 when shown to a base of 2 when switched off or 0 when on. For example, the compressor with AGC
// and COMP both at raw 0 and hidden gives 2, and PEQ on and shown gives 1. FM_PLEX gives just 1 or
// 0.
void tcControlGroupMain::refresh_nav_buttons() {
    tcRK5Bench* b = rk5(m_bench);
    tcParamSet* live = live_set();
    // Raw 0 counts as off; with no live set nothing counts as off.
    auto bypassed = [&](uint16_t id) { return live && live->get_raw(id) == 0; };
    for (const auto& n : k_nav) {
        auto* button = dynamic_cast<tcGuiNavButton*>(find_typed(n.id, GUI_KIND_NAVBUTTON));
        if (!button) continue;
        tcControlGroup* screen = b->screen_of(n.screen);
        const bool shown = screen && screen->is_visible();
        int state = shown ? 3 : 2;
        if (n.id == ID_FLOW_PEQ) state = (bypassed(VALUE_ID_PEQ_MSTR_IN) ? 2 : 0) + (shown ? 1 : 0);
        if (n.id == ID_FLOW_COMP)
            state = (bypassed(VALUE_ID_AGC_IN) && bypassed(VALUE_ID_COMP_IN) ? 2 : 0) + (shown ? 1 : 0);
        if (n.id == ID_FLOW_FM_OUT) state = (bypassed(VALUE_ID_OUT_LIM_ENABLE) ? 2 : 0) + (shown ? 1 : 0);
        if (n.id == ID_FLOW_FM_PLEX) state = shown ? 1 : 0;
        // Every id from ID_FLOW_TEST through ID_FLOW_TEST_C is treated as a test button.
        const bool test = n.id >= ID_FLOW_TEST && n.id <= ID_FLOW_TEST_C;
        // The test buttons appear only at the factory test level.
        button->set_visible(m_visible && (!test || b->factory_test_enabled()));
        button->set_display_state(state);
    }
}

// Map source 0 lights the input button, and any other source lights the processed output button.
// The L/R box follows bit 0 of GLOBAL_ID_MAP_STREAM and is unchecked when there are no globals.
void tcControlGroupMain::refresh_graph_buttons() {
    const int source = rk5(m_bench)->map_source();
    if (auto* b = dynamic_cast<tcGuiButton*>(find_typed(ID_GRAPH_INPUT, GUI_KIND_BUTTON)))
        b->set_display_state(source == 0 ? 1 : 0);
    if (auto* b = dynamic_cast<tcGuiButton*>(find_typed(ID_GRAPH_PDOUT, GUI_KIND_BUTTON)))
        b->set_display_state(source == 0 ? 0 : 1);
    if (auto* box = dynamic_cast<tcGuiCheckBox*>(find_typed(ID_VIEW_LR, GUI_KIND_CHECKBOX))) {
        tcParamSet* g = globals();
        box->set_checked(g && (g->get_raw(GLOBAL_ID_MAP_STREAM) & 1u) != 0);
    }
}

void tcControlGroupMain::refresh_gr_labels() {
    tcParamSet* live = live_set();
    // A nonzero raw BS412 switch selects the BS412 label set; with no live set it counts as off.
    const bool bs412 = live && live->get_raw(VALUE_ID_FM_BS412_I) != 0;
    // The meter's title, left and right labels, from the BS.412 set or the
    // plain one.
    static const int plain[3] = {ID_GR_LABEL_TITLE, ID_GR_LABEL_LEFT, ID_GR_LABEL_RIGHT};
    static const int limited[3] = {ID_GR_BS_LABEL_TITLE, ID_GR_BS_LABEL_LEFT, ID_GR_BS_LABEL_RIGHT};
    static const int shown[3] = {ID_METER_GR_LABEL_TITLE, ID_METER_GR_LABEL_LEFT, ID_METER_GR_LABEL_RIGHT};
    // Each shown label copies the text of the chosen source object. A pair with either object
    // missing is skipped.
    for (int i = 0; i < 3; ++i) {
        tcGuiObject* src = find(bs412 ? limited[i] : plain[i]);
        tcGuiObject* dst = find(shown[i]);
        if (src && dst) {
            dst->set_text(src->text());
            dst->request_repaint();
        }
    }
    // The BS412 level meter shows only when BS412 is on and this screen is visible.
    if (tcGuiObject* level = find(ID_METER_BS412)) level->set_visible(bs412 && m_visible);
}

void tcControlGroupMain::show_quick_save(int active_side) {
    // Cached for refresh_screen. Any side other than 1 makes A the active side.
    m_quick_side = active_side;
    // The flag is set while B is the active side: the active button wears
    // "QSaveColor1" and shows itself pressed, the other "QSaveColor2"; the
    // copy button names the direction of the copy.
    const bool flag = active_side == 1;
    const QColor* on = m_bench->find_colour("QSaveColor1");
    const QColor* off = m_bench->find_colour("QSaveColor2");
    const struct {
        int id;
        bool active;
    } sides[] = {{ID_QSAVEA, !flag}, {ID_QSAVEB, flag}};
    for (const auto& side : sides)
        if (auto* b = dynamic_cast<tcGuiButton*>(find_typed(side.id, GUI_KIND_BUTTON))) {
            // A missing skin colour leaves the button's text colour as it was, but its state is
            // still set.
            if (const QColor* c = side.active ? on : off) b->set_text_colour(*c);
            b->set_display_state(side.active ? 1 : 0);
            b->request_repaint();
        }
    if (tcGuiObject* both = find(ID_QSAVEAB)) {
        both->set_text(flag ? QStringLiteral("A = B") : QStringLiteral("B = A"));
        both->request_repaint();
    }
}

void tcControlGroupMain::refresh_screen() {
    // The meter records carry no waveform for an oscilloscope to draw, so
    // the box is not offered; the processor's switch stays mirrored.
    if (tcGuiObject* scope = find(ID_VIEW_OSCOPE); scope && scope->visible()) {
        scope->set_visible(false);
        scope->request_repaint();
    }
    // Quick save and graph buttons are set before the base refresh. The cached status texts, link
    // look, lock mark, navigation buttons and labels come after it, so they are the last to be
    // set.
    show_quick_save(m_quick_side);
    refresh_graph_buttons();
    tcControlGroup::refresh_screen();
    set_display(ID_STAT_DEVICE, m_device_text, 0);
    set_status_online(m_online_text, m_online_kind);
    set_link_look(m_link_look);
    on_lock_changed(m_locked);
    refresh_nav_buttons();
    refresh_gr_labels();
}

// Unlike the band screens, there is no slot filter here: any change to these ids refreshes the
// labels or the navigation buttons.
void tcControlGroupMain::on_setting_changed(uint16_t id, uint16_t slot) {
    tcControlGroup::on_setting_changed(id, slot);
    if (id == VALUE_ID_FM_BS412_I) refresh_gr_labels();
    if (id == VALUE_ID_PEQ_MSTR_IN || id == VALUE_ID_AGC_IN || id == VALUE_ID_COMP_IN || id == VALUE_ID_OUT_LIM_ENABLE)
        refresh_nav_buttons();
}

// Fixed buttons emit a signal for the window and return. Ids not in the switch are matched against
// k_nav, and an id in neither does nothing.
void tcControlGroupMain::on_click(int id) {
    switch (id) {
    case ID_ABOUT: emit sig_about(); return;
    case ID_MINIMIZE: emit sig_minimize(); return;
    case ID_EXIT: emit sig_exit_app(); return;
    case ID_SAVE: emit sig_pset_save(); return;
    case ID_TAKE: emit sig_pset_take(); return;
    case ID_PRESETS: emit sig_pset_dlg(); return;
    case ID_QSAVEA: emit sig_quick_save(QUICK_A); return;
    case ID_QSAVEB: emit sig_quick_save(QUICK_B); return;
    case ID_QSAVEAB: emit sig_quick_save(QUICK_BOTH); return;
    case ID_DEVICES: emit sig_device_dlg(); return;
    // Both source buttons keep the current L/R stream bit and change only the source: 0 for input,
    // 1 for processed output.
    case ID_GRAPH_INPUT:
    case ID_GRAPH_PDOUT: {
        tcParamSet* g = globals();
        const bool lr = g && (g->get_raw(GLOBAL_ID_MAP_STREAM) & 1u) != 0;
        rk5(m_bench)->set_map_source(id == ID_GRAPH_INPUT ? 0 : 1, lr);
        refresh_graph_buttons();
        return;
    }
    default: break;
    }
    for (const auto& n : k_nav)
        if (n.id == id) {
            m_bench->select_control(n.screen);
            return;
        }
}

void tcControlGroupMain::on_toggle(int id, int state) {
    switch (id) {
    case ID_ONLINE:
        // The window switches the mode and shows it back on the checkbox.
        set_online_mode(!state);
        // The box was just set to the opposite of the reported state, so a toggle reported as 1
        // leaves it unchecked until the window sets it.
        emit sig_online();
        return;
    case ID_VIEW_LR:
        // Keeps the current source and changes only the L/R choice.
        rk5(m_bench)->set_map_source(rk5(m_bench)->map_source(), state != 0);
        refresh_graph_buttons();
        return;
    case ID_METER_IN_RANGE:
        set_in_meter_range(state != 0);
        // The whole screen is refreshed after the range change.
        refresh_screen();
        return;
    default: break;
    }
    // View boxes change only m_view and never reach the base. Any other id, such as the
    // oscilloscope switch, goes to the base.
    for (const auto& v : k_view_bits)
        if (v.id == id) {
            set_graph_view_bit(v.bit, state != 0);
            return;
        }
    tcControlGroup::on_toggle(id, state);
}

// The gain-reduction choice is kept only in the member and the config. No parameter is written,
// and the base never sees this id.
void tcControlGroupMain::on_step(int id, int value) {
    if (id == ID_GR_CHOICE) {
        m_gr_choice = value;
        if (tcApConfig* config = m_bench->config()) config->set_gr_choice(value);
        return;
    }
    tcControlGroup::on_step(id, value);
}

// Only the device status reacts to a reset, by opening the device dialog. Other resets are ignored
// and not passed on.
void tcControlGroupMain::on_reset(int id) {
    if (id == ID_STAT_DEVICE) emit sig_device_dlg();
}

void tcControlGroupMain::on_meters_cleared() {
    // At rest the input meter holds the pair -1/0: no peak marker (index
    // 255 draws none) over an empty bar; the others hold 0.
    static const unsigned char no_peak[2] = {255, 255};
    static const unsigned char off[2] = {0, 0};
    // Meters with more than two channels are skipped, since each array here holds two entries.
    for (int id = ID_METER_IN; id <= ID_METER_AES; ++id)
        if (auto* m = dynamic_cast<tcGuiMeter*>(find_typed(id, GUI_KIND_METER)); m && m->channels() <= 2) {
            m->set_levels(off, off, off);
            m->set_peaks(id == ID_METER_IN ? no_peak : off);
        }
    if (auto* g = dynamic_cast<tcGuiApGraph*>(find_typed(ID_GRAPH, GUI_KIND_APGRAPH))) {
        // An all-zero spectrum of the record's size and an empty gain-reduction list clear the
        // graph.
        const unsigned char silence[METER_SPECTRUM_SIZE] = {};
        g->set_spectrum(silence, static_cast<int>(METER_SPECTRUM_SIZE));
        g->set_gain_reduction({});
    }
}

void tcControlGroupMain::on_meter_frame(const uint8_t* record) {
    if (!record) return;
    static const unsigned char on[2] = {1, 1};
    static const unsigned char none[2] = {0, 0};
    // Skips missing meters and meters with more than two channels, since every array passed in
    // holds two entries.
    auto feed = [&](int id, const unsigned char* levels, const unsigned char* peaks) {
        auto* m = dynamic_cast<tcGuiMeter*>(find_typed(id, GUI_KIND_METER));
        if (!m || m->channels() > 2) return;
        m->set_levels(levels, on, none);
        if (peaks) m->set_peaks(peaks);
    };
    feed(ID_METER_IN, record + MOFS_IN_LEVEL, record + MOFS_IN_PEAK);
    tcParamSet* live = live_set();
    const bool bs412 = live && live->get_raw(VALUE_ID_FM_BS412_I) != 0;
    // With BS412 on, the GR meter shows the BS412 reduction with 255 as its second entry.
    // Otherwise it shows GR1 and GR2.
    const unsigned char gr[2] = {bs412 ? record[MOFS_BS412_GR] : record[MOFS_GR1],
                                 bs412 ? static_cast<unsigned char>(255) : record[MOFS_GR2]};
    feed(ID_METER_GR, gr, nullptr);
    // The BS412 level is fed as 0 while BS412 is off.
    const unsigned char level[2] = {bs412 ? record[MOFS_BS412_LEVEL] : static_cast<unsigned char>(0), 0};
    feed(ID_METER_BS412, level, nullptr);
    feed(ID_METER_TX, record + MOFS_OUT_LEVEL, record + MOFS_OUT_PEAK);
    feed(ID_METER_AES, record + MOFS_AES_LEVEL, record + MOFS_AES_PEAK);
    // The band displays of the compressor and limiter screens, while shown.
    tcRK5Bench* b = rk5(m_bench);
    // Only the current screen gets band meters, and only if it is a compressor or FM output
    // screen.
    if (auto* comp = dynamic_cast<tcControlGroupCompressor*>(b->screen_of(b->current_control())))
        comp->set_band_meters(record + MOFS_BANDS1, record + MOFS_BANDS2, record + MOFS_BANDS3,
                              record[MOFS_BAND_EXTRA]);
    if (auto* lim = dynamic_cast<tcControlGroupFMOut*>(b->screen_of(b->current_control())))
        lim->set_band_meters(record + MOFS_BANDS3, record[MOFS_BAND_EXTRA]);
    // The analyser draws what its view flags ask for: the spectrum of the
    // chosen source and the five bands' gain reduction (quarter dB steps).
    if (auto* g = dynamic_cast<tcGuiApGraph*>(find_typed(ID_GRAPH, GUI_KIND_APGRAPH))) {
        g->set_spectrum(record + MOFS_SPECTRUM, static_cast<int>(METER_SPECTRUM_SIZE));
        std::vector<double> reduction(5);
        // Each band byte counts quarter dB; for example, 10 gives 2.5 dB.
        for (size_t band = 0; band < reduction.size(); ++band) reduction[band] = record[MOFS_BANDS1 + band] / 4.0;
        g->set_gain_reduction(reduction);
    }
}
