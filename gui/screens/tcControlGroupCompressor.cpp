/*
 * Builds the compressor and leveller screen on top of tcControlGroupMBLim. A static control table
 * binds its switches, values and knobs to compressor, AGC and input-AGC parameters, and a list of
 * band kinds gives the graph an axis for each band parameter that the type radio can select. The
 * constructor swaps the base dragger for a tcCompDragger, whose trace visibility is read from the
 * config's AGCCOMP section and written back by the destructor. Model changes in the current slot
 * drive the screen's own refreshes: the freeze-mode radios, the key-band check box and coupling
 * entries, the input-AGC controls and the mix mute marks. Radio and toggle edits write those
 * parameters with the GUI source and then refresh.
 */
#include "screens/tcControlGroupCompressor.h"

#include "model/tcParamIds.h"
#include "model/tcParamModel.h"
#include "screens/tcAPBench.h"
#include "screens/tcCompDragger.h"
#include "appcore/tcApConfig.h"
#include "skin/tcGuiButtons.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiSelect.h"

namespace {

// Every 1 dB from +6 down to -6, limited to [min, max].
std::vector<std::pair<double, const char*>> every_db(double min, double max) {
    // Labels are indexed by v + 6, so v = -6 takes labels[0] and v = +6 takes labels[12]. The
    // ticks run from +6 down, and only values inside [min, max] are kept; every_db(0, 6), for
    // example, yields the seven ticks +6 down to 0.
    static const char* const labels[] = {"-6", "-5", "-4", "-3", "-2", "-1", " 0", "+1", "+2", "+3", "+4", "+5", "+6"};
    std::vector<std::pair<double, const char*>> ticks;
    for (int v = 6; v >= -6; --v)
        if (v >= min && v <= max) ticks.emplace_back(v, labels[v + 6]);
    return ticks;
}

// The axis is taken by value and a modified copy is returned. Only the tick at 0 gets TICK_CENTRE,
// and only when the axis spans both sides of zero, so on a 0..6 axis the 0 tick would keep its
// flags.
tsGraphAxis with_centre(tsGraphAxis axis) {
    for (tsGraphTick& t : axis.ticks)
        if (t.value == 0.0 && axis.min < 0.0 && axis.max > 0.0) t.flags = TICK_CENTRE;
    return axis;
}

// Each entry holds a display name, the band parameter and its graph axis. Times and the ratio use
// log axes; the dB values use linear axes.
std::vector<tsBandKind> compressor_kinds() {
    std::vector<std::pair<double, const char*>> thresh;
    // The threshold gets a tick every 1 dB but labels only the even ones: v = 2 takes even[(2 + 6)
    // / 2] = "+2", while v = -3 gives -3 % 2 = -1 and so an empty label.
    for (int v = 6; v >= -6; --v) {
        static const char* const even[] = {"-6", "-4", "-2", " 0", "+2", "+4", "+6"};
        thresh.emplace_back(v, v % 2 == 0 ? even[(v + 6) / 2] : "");
    }
    // The stereo enhancement axis runs one step below -6, to -7, and labels that end "Off".
    return {
        {"Leveller Attack", VALUE_ID_AGC00_ATT,
         band_axis_log(100, 1000,
                       {{1000, "1000"}, {500, "500"}, {300, "300"}, {200, "200"}, {140, "140"}, {100, "100"}})},
        {"Leveller Release", VALUE_ID_AGC00_REL,
         band_axis_log(
             1000, 7000,
             {{7000, "7000"}, {5000, "5000"}, {3000, "3000"}, {2000, "2000"}, {1400, "1400"}, {1000, "1000"}})},
        {"AGC Freeze Offset", VALUE_ID_AGC00_FRZOFF, with_centre(band_axis_linear(-6, 6, every_db(-6, 6)))},
        {"Density", VALUE_ID_AGC00_BKOFF, band_axis_linear(0, 6, every_db(0, 6))},
        {"Thresh", VALUE_ID_COMP00_THR, with_centre(band_axis_linear(-6, 6, thresh))},
        {"Comp Attack", VALUE_ID_COMP00_ATT,
         band_axis_log(10, 50, {{50, "50"}, {40, "40"}, {30, "30"}, {20, "20"}, {10, "10"}})},
        {"Comp Release", VALUE_ID_COMP00_REL,
         band_axis_log(50, 1000,
                       {{1000, "1000"},
                        {700, "700"},
                        {500, "500"},
                        {300, "300"},
                        {200, "200"},
                        {140, "140"},
                        {100, "100"},
                        {70, "70"},
                        {50, "50"}})},
        {"Comp Ratio", VALUE_ID_COMP00_RAT,
         band_axis_log(2, 6, {{6, "  6:1"}, {5, "  5:1"}, {4, "  4:1"}, {3, "  3:1"}, {2, "  2:1"}})},
        {"AGC Mix", VALUE_ID_COMP00_MIX, with_centre(band_axis_linear(-6, 6, every_db(-6, 6)))},
        {"St Enh", VALUE_ID_COMP00_WIDTH,
         with_centre(band_axis_linear(
             -7, 6, {{6, "+6"}, {4, "+4"}, {2, "+2"}, {0, " 0"}, {-2, "-2"}, {-4, "-4"}, {-6, "-6"}, {-7, "Off"}}))},
    };
}

// The ini keys under AGCCOMP, indexed by trace number; the constructor reads them and the
// destructor writes them.
const char* const k_options[] = {"show_agc", "show_cmp", "show_cgc"};

} // namespace

// The table is built once, on the first call, and every later call returns the same static object.
// The constructor uses it twice: its names go to the base constructor and its rows go to
// register_rows. ctl_name rows only name an object for the screen code; the KEYBAND2 switch has no
// parameter because on_toggle writes it.
const tcControlTable& tcControlGroupCompressor::controls() {
    static const tsControlRow rows[] = {
        ctl_name(ID_FREE_DRAW, "CNTRL_COMP_FREE_DRAW"),
        ctl_switch(ID_AGC_ENABLE, "CNTRL_COMP_AGC_ENABLE", VALUE_ID_AGC_IN),
        ctl_switch(ID_COMP_ENABLE, "CNTRL_COMP_COMP_ENABLE", VALUE_ID_COMP_IN),
        ctl_knob(ID_DRV_KNOB, "CNTRL_COMP_DRV_KNOB", ID_DRV_DSPY, "CNTRL_COMP_DRV_DSPY", VALUE_ID_COMP_DRV, "dB"),
        ctl_value(ID_DMSTR, "CNTRL_COMP_DMSTR", VALUE_ID_COMP_WMSTR, teValueMode::TEXT, "dB"),
        ctl_name(ID_COUPLING, "CNTRL_AGC_COUPLING"),
        ctl_value(ID_FRZ_THR, "CNTRL_AGC_FRZ_THR", VALUE_ID_AGC_FRZLVL, teValueMode::TEXT, "dB"),
        ctl_knob(ID_FRZDLY_KNOB, "CNTRL_AGC_FRZDLY_KNOB", ID_FRZDLY_DSPY, "CNTRL_AGC_FRZDLY_DSPY", VALUE_ID_AGC_FRZDLY,
                 "mS"),
        ctl_name(ID_FRZMOD, "CNTRL_AGC_FRZMOD"),
        ctl_name(ID_FRZMOD_OOZE, "CNTRL_AGC_FRZMOD_OOZE"),
        ctl_name(ID_FRZMOD_GATE, "CNTRL_AGC_FRZMOD_GATE"),
        ctl_name(ID_BKOFF_KNOB, "CNTRL_AGC_BKOFF_KNOB"),
        ctl_name(ID_BKOFF_DSPY, "CNTRL_AGC_BKOFF_DSPY"),
        ctl_switch(ID_CPL_KEYBAND, "CNTRL_AGC_CPL_KEYBAND", VALUE_ID_AGC_CPL_KEYBAND),
        ctl_switch(ID_CPL_KEYBAND2, "CNTRL_AGC_CPL_KEYBAND2", 0), // the key band negated (screen code)
        ctl_value(ID_CPL_BAND1, "CNTRL_AGC_CPL_BAND1", VALUE_ID_AGC_CPL_BAND1, teValueMode::TEXT, "dB"),
        ctl_value(ID_CPL_BAND2, "CNTRL_AGC_CPL_BAND2", VALUE_ID_AGC_CPL_BAND2, teValueMode::TEXT, "dB"),
        ctl_name(ID_CPL_BAND2KEY, "CNTRL_AGC_CPL_BAND2KEY"),
        ctl_name(ID_CPL_BAND3KEY, "CNTRL_AGC_CPL_BAND3KEY"),
        ctl_value(ID_CPL_BAND3, "CNTRL_AGC_CPL_BAND3", VALUE_ID_AGC_CPL_BAND3, teValueMode::TEXT, "dB"),
        ctl_value(ID_CPL_BAND4, "CNTRL_AGC_CPL_BAND4", VALUE_ID_AGC_CPL_BAND4, teValueMode::TEXT, "dB"),
        ctl_value(ID_CPL_BAND5, "CNTRL_AGC_CPL_BAND5", VALUE_ID_AGC_CPL_BAND5, teValueMode::TEXT, "dB"),
        ctl_value(ID_XFR1, "CNTRL_COMP_XFR1", VALUE_ID_COMP_XFR1, teValueMode::TEXT, "Hz"),
        ctl_value(ID_XFR2, "CNTRL_COMP_XFR2", VALUE_ID_COMP_XFR2, teValueMode::TEXT, "Hz"),
        ctl_value(ID_XFR3, "CNTRL_COMP_XFR3", VALUE_ID_COMP_XFR3, teValueMode::TEXT, "Hz"),
        ctl_value(ID_XFR4, "CNTRL_COMP_XFR4", VALUE_ID_COMP_XFR4, teValueMode::TEXT, "Hz"),
        ctl_name(ID_TYPE, "CNTRL_COMP_TYPE"),
        ctl_name(ID_TYPE_A_ATT, "CNTRL_COMP_TYPE_A_ATT"),
        ctl_name(ID_TYPE_A_REL, "CNTRL_COMP_TYPE_A_REL"),
        ctl_name(ID_TYPE_A_FRZ, "CNTRL_COMP_TYPE_A_FRZ"),
        ctl_name(ID_TYPE_A_BK, "CNTRL_COMP_TYPE_A_BK"),
        ctl_name(ID_TYPE_C_THR, "CNTRL_COMP_TYPE_C_THR"),
        ctl_name(ID_TYPE_C_ATT, "CNTRL_COMP_TYPE_C_ATT"),
        ctl_name(ID_TYPE_C_REL, "CNTRL_COMP_TYPE_C_REL"),
        ctl_name(ID_TYPE_C_RAT, "CNTRL_COMP_TYPE_C_RAT"),
        ctl_name(ID_TYPE_C_MIX, "CNTRL_COMP_TYPE_C_MIX"),
        ctl_name(ID_TYPE_C_WIDTH, "CNTRL_COMP_TYPE_C_WIDTH"),
        ctl_switch(ID_IAGC_ENABLE, "CNTRL_COMP_IAGC_ENABLE", VALUE_ID_IAGC_IN),
        ctl_name(ID_IAGC_LABEL1, "CNTRL_COMP_IAGC_ENABLE_LABEL1"),
        ctl_name(ID_IAGC_LABEL2, "CNTRL_COMP_IAGC_ENABLE_LABEL2"),
        ctl_switch(ID_IAGC_CREEP_ENABLE, "CNTRL_COMP_IAGC_CREEP_ENABLE", VALUE_ID_IAGC_CREEP_IN),
        ctl_name(ID_IAGC_FRZMOD, "CNTRL_IAGC_FRZMOD"),
        ctl_name(ID_IAGC_FRZMOD_OOZE, "CNTRL_IAGC_FRZMOD_OOZE"),
        ctl_name(ID_IAGC_FRZMOD_GATE, "CNTRL_IAGC_FRZMOD_GATE"),
        ctl_value(ID_IAGC_GATE_THR, "CNTRL_IAGC_GATE_THR", VALUE_ID_IAGC_GATE_THR, teValueMode::TEXT, "dB"),
        // The input AGC's speed and creep times carry their own unit in their text.
        ctl_value(ID_IAGC_SPEED_ATT, "CNTRL_IAGC_SPEED_ATT", VALUE_ID_IAGC_SPEED_ATK, teValueMode::TEXT, nullptr),
        ctl_value(ID_IAGC_SPEED_REL, "CNTRL_IAGC_SPEED_REL", VALUE_ID_IAGC_SPEED_RLS, teValueMode::TEXT, nullptr),
        ctl_value(ID_IAGC_CREEPUP, "CNTRL_IAGC_CREEPUP", VALUE_ID_IAGC_CREEP_UP, teValueMode::TEXT, nullptr),
        ctl_value(ID_IAGC_CREEPDN, "CNTRL_IAGC_CREEPDN", VALUE_ID_IAGC_CREEP_DN, teValueMode::TEXT, nullptr),
        ctl_value(ID_STEREO_ENH, "CNTRL_COMP_STEREO_ENH", VALUE_ID_COMP00_WIDTH, teValueMode::TEXT, "dB"),
        ctl_knob(ID_STEREO_ENH_KNOB, "CNTRL_COMP_STEREO_ENH_KNOB", ID_STEREO_ENH_DSPY, "CNTRL_COMP_STEREO_ENH_DSPY",
                 VALUE_ID_COMP00_WIDTH, "dB"),
        ctl_knob(ID_CPL_BAND2_KNOB, "CNTRL_AGC_CPL_BAND2_KNOB", ID_CPL_BAND2_DSPY, "CNTRL_AGC_CPL_BAND2_DSPY",
                 VALUE_ID_AGC_CPL_BAND2, "dB"),
    };
    // Being static, the table outlives every group that registered its rows, and it already exists
    // when its names() is passed to the base constructor before this object is built.
    static const tcControlTable table(rows);
    return table;
}

// The base constructor attaches the table's named objects first. After that, the kinds are
// installed and the threshold is made the initial kind.
tcControlGroupCompressor::tcControlGroupCompressor(tcAPBench* bench)
    : tcControlGroupMBLim(bench, controls().names(), "FLOW_COMP") {
    set_kinds(compressor_kinds());
    m_kind = KIND_THRESH;
    // A dragger is replaced only if the base created one. A missing ini key reads as 0, which
    // hides that trace.
    if (m_dragger) {
        auto comp = std::make_unique<tcCompDragger>(this);
        if (tcApConfig* config = bench->config())
            for (int t = 0; t < tcCompDragger::TRACES; ++t)
                comp->set_trace_shown(t, config->ini().get_int("AGCCOMP", k_options[t], 0) != 0);
        m_dragger = std::move(comp);
    }
    // Rows are registered only after the dragger swap. refresh_rows then fills the lists (through
    // this class's fill_lists) and puts each row's value on its control.
    register_rows(controls());
    refresh_rows();
    // Selects the radio item of the initial kind, ID_TYPE_FIRST + m_kind, so the radio matches the
    // graph from the start.
    if (auto* radio = dynamic_cast<tcGuiRadioGroup*>(find_typed(ID_TYPE, GUI_KIND_RADIOGROUP)))
        radio->set_selection(radio_item(*this, ID_TYPE_FIRST + m_kind));
    refresh_freeze_modes();
}

// Saves each trace's shown flag as 1 or 0. Nothing is saved without a config or a dragger.
tcControlGroupCompressor::~tcControlGroupCompressor() {
    tcApConfig* config = m_bench->config();
    if (config && comp_dragger())
        for (int t = 0; t < tcCompDragger::TRACES; ++t)
            config->ini().set_int("AGCCOMP", k_options[t], comp_dragger()->trace_shown(t) ? 1 : 0);
}

// The cast assumes m_dragger holds the tcCompDragger the constructor installed; the result is null
// when there is no dragger.
tcCompDragger* tcControlGroupCompressor::comp_dragger() const { return static_cast<tcCompDragger*>(m_dragger.get()); }

void tcControlGroupCompressor::load_graph() {
    // After the base loads the graph, mute marks are shown only for the mix kind, and
    // refresh_mutes copies the current mute parameters onto them.
    tcControlGroupMBLim::load_graph();
    if (tcCompDragger* d = comp_dragger()) {
        d->set_show_mute(m_kind == KIND_MIX);
        refresh_mutes();
    }
}

void tcControlGroupCompressor::set_band_meters(const uint8_t* bands1, const uint8_t* bands2, const uint8_t* bands3,
                                               uint8_t) {
    // The status byte carries nothing the band display shows.
    tcCompDragger* d = comp_dragger();
    // Without a dragger the frame is dropped.
    if (!d) return;
    // The frame's three band sets: compressor, leveller (AGC) and the
    // bands' combined gain control.
    d->set_band_meters(tcCompDragger::TRACE_CMP, bands1);
    d->set_band_meters(tcCompDragger::TRACE_AGC, bands2);
    d->set_band_meters(tcCompDragger::TRACE_CGC, bands3);
}

void tcControlGroupCompressor::on_meters_cleared() {
    if (tcCompDragger* d = comp_dragger()) d->clear_meters();
}

void tcControlGroupCompressor::fill_lists() {
    // The two key entries name the key band; they have no value.
    for (int id : {ID_CPL_BAND2KEY, ID_CPL_BAND3KEY}) {
        // Works with whichever type the skin gives the key entry: a combo gets the single item
        // "Key" selected, a display gets it as its value text, and any other object gets it as
        // plain text. An absent object is skipped.
        tcGuiObject* o = find(id);
        if (auto* combo = dynamic_cast<tcGuiCombo*>(o))
            combo->set_items(QStringList{QStringLiteral("Key")}, 0);
        else if (auto* display = dynamic_cast<tcGuiDisplay*>(o))
            display->set_value_text(QStringLiteral("Key"));
        else if (o)
            o->set_text(QStringLiteral("Key"));
    }
}

void tcControlGroupCompressor::refresh_screen() {
    // The base refresh comes first, then the three parts only this screen derives from the model.
    tcControlGroupMBLim::refresh_screen();
    refresh_freeze_modes();
    refresh_key_band();
    refresh_iagc();
}

void tcControlGroupCompressor::set_visible(bool visible) {
    // The base call must come first so that m_visible is already updated, because refresh_key_band
    // and refresh_iagc both read it. Hiding needs nothing more here.
    tcControlGroupMBLim::set_visible(visible);
    if (visible) {
        refresh_key_band();
        refresh_iagc();
    }
}

// A raw value of 1 selects the gate item; any other value selects ooze. The same rule serves the
// AGC and the input-AGC radios.
void tcControlGroupCompressor::refresh_freeze_modes() {
    tcParamSet* live = live_set();
    if (!live) return;
    const struct {
        int radio, ooze, gate;
        uint16_t param;
    } modes[] = {{ID_FRZMOD, ID_FRZMOD_OOZE, ID_FRZMOD_GATE, VALUE_ID_AGC_FRZMOD},
                 {ID_IAGC_FRZMOD, ID_IAGC_FRZMOD_OOZE, ID_IAGC_FRZMOD_GATE, VALUE_ID_IAGC_FRZMOD}};
    for (const auto& m : modes) {
        auto* radio = dynamic_cast<tcGuiRadioGroup*>(find_typed(m.radio, GUI_KIND_RADIOGROUP));
        if (radio) radio->set_selection(radio_item(*this, live->get_raw(m.param) == 1 ? m.gate : m.ooze));
    }
}

void tcControlGroupCompressor::refresh_key_band() {
    tcParamSet* live = live_set();
    if (!live) return;
    // A raw key band of 0 means band 2 is the key, so the check box shows the parameter negated.
    // With raw 0, the box is checked, the band 2 value and band 3 key entry are hidden, and the
    // band 2 key entry and band 3 value are shown; raw 1 swaps them. Visibility changes only while
    // the screen is shown.
    const bool band2_key = live->get_raw(VALUE_ID_AGC_CPL_KEYBAND) == 0;
    if (auto* box = dynamic_cast<tcGuiCheckBox*>(find_typed(ID_CPL_KEYBAND2, GUI_KIND_CHECKBOX)))
        box->set_checked(band2_key);
    if (!m_visible) return;
    show_object(ID_CPL_BAND2, !band2_key);
    show_object(ID_CPL_BAND3KEY, !band2_key);
    show_object(ID_CPL_BAND2KEY, band2_key);
    show_object(ID_CPL_BAND3, band2_key);
}

void tcControlGroupCompressor::refresh_iagc() {
    tcParamSet* live = live_set();
    const bool agc = live && live->get_raw(VALUE_ID_AGC_IN) != 0;
    // The input-AGC switch and its labels show only while the AGC is on and the screen is visible.
    // Without a live set, or while hidden, they are hidden.
    for (int id : {ID_IAGC_ENABLE, ID_IAGC_LABEL1, ID_IAGC_LABEL2}) show_object(id, agc && m_visible);
}

// The five band mutes are consecutive ids from VALUE_ID_COMP00_MIX_MUTE, one per band b from 0 to
// 4.
void tcControlGroupCompressor::refresh_mutes() {
    tcCompDragger* d = comp_dragger();
    tcParamSet* live = live_set();
    if (!d || !live) return;
    for (int b = 0; b < 5; ++b)
        d->set_muted(b, live->get_raw(static_cast<uint16_t>(VALUE_ID_COMP00_MIX_MUTE + b)) != 0);
}

void tcControlGroupCompressor::on_setting_changed(uint16_t id, uint16_t slot) {
    tcControlGroupMBLim::on_setting_changed(id, slot);
    tcParamModel* model = m_bench->model();
    // Only changes in the live set's current slot concern this screen; changes in other slots stop
    // after the base handling.
    if (!model || slot != model->live().current_slot()) return;
    switch (id) {
    case VALUE_ID_AGC_FRZMOD:
    case VALUE_ID_IAGC_FRZMOD: refresh_freeze_modes(); break;
    case VALUE_ID_AGC_CPL_KEYBAND: refresh_key_band(); break;
    case VALUE_ID_AGC_IN:
        refresh_iagc();
        refresh_navigation();
        break;
    case VALUE_ID_COMP_IN: refresh_navigation(); break;
    default:
        // Any of the five mute ids refreshes the marks, and the graph is redrawn only when it is
        // shown with the mix kind.
        if (id >= VALUE_ID_COMP00_MIX_MUTE && id < VALUE_ID_COMP00_MIX_MUTE + 5) {
            refresh_mutes();
            if (m_graph && m_visible && m_kind == KIND_MIX) m_graph->editor_changed();
        }
        break;
    }
}

void tcControlGroupCompressor::on_radio(int id, int item_id) {
    tcParamSet* live = live_set();
    switch (id) {
    case ID_TYPE:
        // Items outside ID_TYPE_FIRST..ID_TYPE_LAST are ignored; an item inside that range selects
        // kind item_id - ID_TYPE_FIRST.
        if (item_id >= ID_TYPE_FIRST && item_id <= ID_TYPE_LAST) select_kind(item_id - ID_TYPE_FIRST);
        break;
    case ID_FRZMOD:
        // Gate writes 1 and ooze writes 0, the inverse of refresh_freeze_modes. The rows refresh
        // only when set_raw returns true.
        if (live && (item_id == ID_FRZMOD_GATE || item_id == ID_FRZMOD_OOZE))
            if (live->set_raw(VALUE_ID_AGC_FRZMOD, item_id == ID_FRZMOD_GATE ? 1 : 0, teChangeSource::GUI))
                refresh_after_edit(tsParamRef{live, VALUE_ID_AGC_FRZMOD, false});
        break;
    case ID_IAGC_FRZMOD:
        if (live && (item_id == ID_IAGC_FRZMOD_GATE || item_id == ID_IAGC_FRZMOD_OOZE))
            if (live->set_raw(VALUE_ID_IAGC_FRZMOD, item_id == ID_IAGC_FRZMOD_GATE ? 1 : 0, teChangeSource::GUI))
                refresh_after_edit(tsParamRef{live, VALUE_ID_IAGC_FRZMOD, false});
        break;
    default: break;
    }
}

void tcControlGroupCompressor::on_toggle(int id, int state) {
    tcParamSet* live = live_set();
    switch (id) {
    case ID_CPL_KEYBAND2:
        // Shows the key band negated, and writes it so.
        if (live && live->set_raw(VALUE_ID_AGC_CPL_KEYBAND, state ? 0 : 1, teChangeSource::GUI))
            refresh_after_edit(tsParamRef{live, VALUE_ID_AGC_CPL_KEYBAND, false});
        // Runs whether or not the write succeeded, so the box and the entries are set again from
        // the live value.
        refresh_switches();
        refresh_key_band();
        return;
    case ID_AGC_ENABLE:
    case ID_COMP_ENABLE:
        // Writes through the shared binding, then updates the input-AGC controls and navigation,
        // which depend on these switches.
        set_control_value(id, state);
        refresh_iagc();
        refresh_navigation();
        return;
    default: tcControlGroupMBLim::on_toggle(id, state);
    }
}

// Displays get the warning alarm and buttons get display state 2, and both return to normal when
// the flag is false. Other kinds are skipped. Only visible objects are repainted.
void tcControlGroupCompressor::set_highlight(bool flag) {
    static const int ids[] = {ID_DRV_KNOB, ID_DMSTR,      ID_DRV_DSPY,    ID_FRZDLY_KNOB, ID_FRZ_THR,
                              ID_COUPLING, ID_BKOFF_KNOB, ID_FRZDLY_DSPY, ID_BKOFF_DSPY,  ID_XFR1,
                              ID_XFR2,     ID_XFR3,       ID_AGC_ENABLE,  ID_COMP_ENABLE};
    for (int id : ids) {
        tcGuiObject* o = find(id);
        if (!o) continue;
        if (auto* display = dynamic_cast<tcGuiDisplay*>(o))
            display->set_alarm(flag ? tcGuiDisplay::WARNING : tcGuiDisplay::NORMAL);
        else if (auto* button = dynamic_cast<tcGuiButton*>(o))
            button->set_display_state(flag ? 2 : 0);
        else
            continue; // knobs and check boxes have no highlighted look
        if (o->visible()) o->request_repaint();
    }
}
