/*
 * Runs the multiband limiter and FM output screen on top of tcControlGroupMBLim. The constructor
 * installs four band kinds (threshold, attack, release, EQ), replaces the band dragger with one
 * that draws the limiter's gain reduction behind the sliders, then loads the rows, the
 * pre-emphasis list and the delay. The output delay is stored as a sample count at 48 kHz.
 * refresh_delay splits that count into seconds, milliseconds and microseconds for three knobs and
 * two displays. on_position and on_text rebuild a count from the controls and pass it to
 * write_delay, which clamps it to DELAY_MAX. on_setting_changed reacts only to changes in the live
 * set's current slot.
 */
#include "screens/tcControlGroupFMOut.h"

#include "os/tcCNumeric.h"
#include "model/tcParamIds.h"
#include "model/tcParamModel.h"
#include "screens/tcAPBench.h"
#include "screens/tcCompDragger.h"
#include "screens/tcPEQDragger.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiSelect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Raw pre-emphasis values 2, 3 and 4 map to combo items 0, 1 and 2; any other raw value leaves no
// item selected.
constexpr uint32_t PREEMPH_FIRST = 2; // "FLAT"

// The kinds are returned in the order of the header's KIND_THR, KIND_ATT, KIND_REL, KIND_EQ enum,
// so their positions must stay in step with it. The EQ kind has value id 0 and a tickless axis
// here; the constructor replaces that axis with m_eq_axis.
std::vector<tsBandKind> limiter_kinds() {
    std::vector<std::pair<double, const char*>> thr;
    static const char* const labels[] = {"-3", "-2", "-1", " 0", "+1", "+2", "+3"};
    // Ticks run from +3 down to -3, and each label is found at index v + 3: v = 3 takes labels[6]
    // "+3", and v = -3 takes labels[0] "-3".
    for (int v = 3; v >= -3; --v) thr.emplace_back(v, labels[v + 3]);
    tsGraphAxis thr_axis = band_axis_linear(-3, 3, thr);
    for (tsGraphTick& t : thr_axis.ticks)
        if (t.value == 0.0) t.flags = TICK_CENTRE;
    tsGraphAxis eq = band_axis_linear(-15, 15, {});
    return {
        {"Limiter Thresh", VALUE_ID_MB00_THR, thr_axis},
        {"Attack", VALUE_ID_MB00_ATT,
         band_axis_log(0.5, 50, {{50, "50"}, {20, "20"}, {10, "10"}, {5, "5"}, {2, "2"}, {1, "1"}, {0.5, "0.5"}})},
        {"Release", VALUE_ID_MB00_REL,
         band_axis_log(3, 300,
                       {{300, "300"},
                        {200, "200"},
                        {100, "100"},
                        {50, "50"},
                        {30, "30"},
                        {20, "20"},
                        {10, "10"},
                        {5, "5"},
                        {3, "3"}})},
        {"EQ", 0, eq},
    };
}

} // namespace

// The rows are built once into a function-local static table. The constructor passes the table's
// names to the base class and then registers the same rows. The type, delay and pre-emphasis rows
// are name-only, so their behaviour comes from this class's handlers and not from a bound value.
const tcControlTable& tcControlGroupFMOut::controls() {
    static const tsControlRow rows[] = {
        ctl_name(ID_FREE_DRAW, "CNTRL_LIMITERS_FREE_DRAW"),
        ctl_switch(ID_MB_IN, "CNTRL_LIMITERS_MB_IN", VALUE_ID_MB_IN),
        ctl_value(ID_KNEE, "CNTRL_LIMITERS_KNEE", VALUE_ID_MB_KNEE, teValueMode::LIST, nullptr),
        ctl_name(ID_PREEMPH, "CNTRL_LIMITERS_PREEMPH"), // the screen's list: its items stand for 2, 3 and 4
        ctl_knob(ID_BASS_ENH_KNOB, "CNTRL_LIMITERS_BASS_ENH_KNOB", ID_BASS_ENH_DSPY, "CNTRL_LIMITERS_BASS_ENH_DSPY",
                 VALUE_ID_BASS_ENH_OUT, "dB"),
        ctl_switch(ID_LFE_1_2, "CNTRL_LIMITERS_LFE_1_2", VALUE_ID_LFE_1_2),
        ctl_switch(ID_LFE_ENABLE, "CNTRL_LIMITERS_LFE_ENABLE", VALUE_ID_LFE_ENABLE),
        ctl_knob(ID_MB_DRIVE_KNOB, "CNTRL_LIMITERS_MB_DRIVE_KNOB", ID_MB_DRIVE_DSPY, "CNTRL_LIMITERS_MB_DRIVE_DSPY",
                 VALUE_ID_COMP_MSTR, "dB"),
        ctl_knob(ID_MB_CLIP_KNOB, "CNTRL_LIMITERS_MB_CLIP_KNOB", ID_MB_CLIP_DSPY, "CNTRL_LIMITERS_MB_CLIP_DSPY",
                 VALUE_ID_OUT_LIM_DRV, "dB"),
        ctl_name(ID_TYPE, "CNTRL_LIMITERS_MBLIM_TYPE"),
        ctl_name(ID_TYPE_ATT, "CNTRL_LIMITERS_MBLIM_TYPE_ATT"),
        ctl_name(ID_TYPE_REL, "CNTRL_LIMITERS_MBLIM_TYPE_REL"),
        ctl_name(ID_TYPE_THR, "CNTRL_LIMITERS_MBLIM_TYPE_THR"),
        ctl_name(ID_DELAY_S_KNOB, "CNTRL_LIMITERS_DELAY_S_KNOB"),
        ctl_name(ID_DELAY_MS_KNOB, "CNTRL_LIMITERS_DELAY_MS_KNOB"),
        ctl_name(ID_DELAY_US_KNOB, "CNTRL_LIMITERS_DELAY_US_KNOB"),
        ctl_name(ID_DELAY_DSPY, "CNTRL_LIMITERS_DELAY_DSPY"),
        ctl_name(ID_DELAY_SAMPLES_DSPY, "CNTRL_LIMITERS_DELAY_SAMPLES_DSPY"),
        ctl_name(ID_DELAY_GROUP, "CNTRL_LIMITERS_DELAY_GROUP"),
        ctl_name(ID_DELAY_DSPY_LABEL, "CNTRL_LIMITERS_DELAY_DSPY_LABEL"),
        ctl_name(ID_DELAY_SAMPLES_DSPY_LABEL, "CNTRL_LIMITERS_DELAY_SAMPLES_DSPY_LABEL"),
    };
    static const tcControlTable table(rows);
    return table;
}

tcControlGroupFMOut::tcControlGroupFMOut(tcAPBench* bench)
    : tcControlGroupMBLim(bench, controls().names(), "FLOW_LIM") {
    set_kinds(limiter_kinds());
    // Threshold is the starting kind, which matches the radio selection of ID_TYPE_THR at the end
    // of the constructor.
    m_kind = KIND_THR;
    // The limiter EQ's axis: -15 to +15 dB, every 3 dB, 0 dB the centre line.
    std::vector<std::pair<double, const char*>> eq_ticks;
    static const char* const eq_labels[] = {"+15", "+12", "+9", "+6", "+3", " 0", "-3", "-6", "-9", "-12", "-15"};
    // Each step is 3 dB: k = 0 gives 15 ("+15"), k = 5 gives 0 (" 0"), and k = 10 gives -15
    // ("-15").
    for (int k = 0; k <= 10; ++k) eq_ticks.emplace_back(15 - 3 * k, eq_labels[k]);
    m_eq_axis = band_axis_linear(-15, 15, eq_ticks);
    m_eq_axis.title = QStringLiteral("Filter Boost / Cut dB");
    for (tsGraphTick& t : m_eq_axis.ticks)
        if (t.value == 0.0) t.flags = TICK_CENTRE;
    m_kinds[KIND_EQ].axis = m_eq_axis;
    // The EQ editor exists only when the skin has a MAIN_GRAPH object, so m_eq may stay null;
    // load_graph and the destructor both check for that.
    if (bench->find_object("MAIN_GRAPH")) m_eq = std::make_unique<tcPEQDragger>(this);
    // The dragger is replaced only when the base class created one, so a screen without a dragger
    // keeps none. set_band_meters relies on the replacement being a tcCompDragger.
    if (m_dragger) {
        // The band sliders show the limiter's gain reduction behind them.
        auto bands = std::make_unique<tcCompDragger>(this);
        for (int t = 0; t < tcCompDragger::TRACES; ++t) {
            // Only LIMITER_TRACE is shown and given a menu entry; every other trace is hidden and
            // gets an empty entry.
            bands->set_trace_shown(t, t == LIMITER_TRACE);
            bands->set_trace_entry(t, t == LIMITER_TRACE ? QStringLiteral("Show Limiter Reduction") : QString());
        }
        m_dragger = std::move(bands);
    }

    // These ranges match the split in refresh_delay: 0 to 10 seconds (DELAY_MAX is 10 s of
    // samples), and 0 to 999 for milliseconds and for microseconds.
    if (auto* k = dynamic_cast<tcGuiKnob*>(find_typed(ID_DELAY_S_KNOB, GUI_KIND_KNOB))) k->set_range(0, 10);
    if (auto* k = dynamic_cast<tcGuiKnob*>(find_typed(ID_DELAY_MS_KNOB, GUI_KIND_KNOB))) k->set_range(0, 999);
    if (auto* k = dynamic_cast<tcGuiKnob*>(find_typed(ID_DELAY_US_KNOB, GUI_KIND_KNOB))) k->set_range(0, 999);
    register_rows(controls());
    refresh_rows();
    refresh_preemphasis();
    refresh_delay();
    if (auto* radio = dynamic_cast<tcGuiRadioGroup*>(find_typed(ID_TYPE, GUI_KIND_RADIOGROUP)))
        radio->set_selection(radio_item(*this, ID_TYPE_THR));
}

// The EQ editor is detached only if it is the one attached to the graph, so the graph is not left
// pointing at the dragger that is destroyed with m_eq.
tcControlGroupFMOut::~tcControlGroupFMOut() {
    if (m_eq && m_graph && m_graph->editor() == m_eq.get()) m_graph->detach_editor();
}

// Negative parts count as 0. The total in microseconds is multiplied by 48 and divided by 1000,
// truncating. For example, 1 s, 250 ms and 0 us gives 1250000 us and 60000 samples, while 10 s and
// 999 ms gives 527952, which is clamped to 480000. The long long arithmetic keeps large second
// counts from overflowing.
uint32_t tcControlGroupFMOut::delay_samples(int seconds, int milliseconds, int microseconds) {
    const long long us = static_cast<long long>(std::max(seconds, 0)) * 1000000LL +
                         static_cast<long long>(std::max(milliseconds, 0)) * 1000LL + std::max(microseconds, 0);
    return static_cast<uint32_t>(std::min<long long>(us * 48 / 1000, DELAY_MAX));
}

void tcControlGroupFMOut::set_band_meters(const uint8_t* bands, uint8_t status) {
    auto* d = static_cast<tcCompDragger*>(m_dragger.get());
    // When there is no dragger or no band data, the frame is ignored.
    if (!d || !bands) return;
    // Status bit 0: the multiband limiter is in; while it is out it
    // reduces nothing.
    static const uint8_t none[5] = {};
    // While status bit 0 is clear, five zero bytes are fed in place of the frame's band bytes.
    d->set_band_meters(LIMITER_TRACE, (status & 1) ? bands : none);
}

void tcControlGroupFMOut::load_graph() {
    // Every kind except EQ is drawn by the base class. The EQ kind uses this screen's own axis and
    // attaches the PEQ editor when there is one.
    if (m_kind != KIND_EQ || !m_graph) {
        tcControlGroupMBLim::load_graph();
        return;
    }
    m_graph->set_caller_axis(m_eq_axis);
    m_graph->set_title_part(QStringLiteral("EQ"));
    if (m_eq) m_eq->attach(m_graph);
    m_graph->mark_dirty();
}

// Only empty combos are filled, so repeated calls keep the items. The pre-emphasis items are in
// the same order as raw values 2, 3 and 4.
void tcControlGroupFMOut::fill_lists() {
    if (auto* knee = dynamic_cast<tcGuiCombo*>(find_typed(ID_KNEE, GUI_KIND_COMBO)))
        if (knee->items().isEmpty()) knee->set_items({QStringLiteral("Soft"), QStringLiteral("Hard")}, -1);
    if (auto* emp = dynamic_cast<tcGuiCombo*>(find_typed(ID_PREEMPH, GUI_KIND_COMBO)))
        if (emp->items().isEmpty())
            emp->set_items({QStringLiteral("FLAT"), QStringLiteral("pre 50uS"), QStringLiteral("pre 75uS")}, -1);
}

// The base class refreshes the bound rows first; the pre-emphasis list and the delay are not bound
// rows, so they are refreshed here.
void tcControlGroupFMOut::refresh_screen() {
    tcControlGroupMBLim::refresh_screen();
    refresh_preemphasis();
    refresh_delay();
}

void tcControlGroupFMOut::refresh_preemphasis() {
    tcParamSet* live = live_set();
    auto* emp = dynamic_cast<tcGuiCombo*>(find_typed(ID_PREEMPH, GUI_KIND_COMBO));
    if (!live || !emp) return;
    const uint32_t v = live->get_raw(VALUE_ID_FM_EMP);
    // The existing items are passed back so that only the selection changes. For example, raw 3
    // selects item 1, and raw 0 selects none (-1).
    emp->set_items(emp->items(),
                   v >= PREEMPH_FIRST && v <= PREEMPH_FIRST + 2 ? static_cast<int>(v - PREEMPH_FIRST) : -1);
}

void tcControlGroupFMOut::refresh_delay() {
    tcParamSet* live = live_set();
    if (!live) return;
    const uint32_t samples = live->get_raw(VALUE_ID_DELAY);
    // Worked example: 60000 samples gives d = 1250000 us, s = 1, ms = 250 and us = 0. The seconds
    // display then reads "1.250000 s".
    const uint64_t d = static_cast<uint64_t>(samples) * 1000 / 48; // microseconds
    const int s = static_cast<int>(static_cast<uint64_t>(samples) * 1000 / 48000000);
    const int ms = static_cast<int>((d % 1000000) / 1000), us = static_cast<int>(d % 1000);
    if (auto* k = dynamic_cast<tcGuiKnob*>(find_typed(ID_DELAY_S_KNOB, GUI_KIND_KNOB))) k->set_value(s);
    if (auto* k = dynamic_cast<tcGuiKnob*>(find_typed(ID_DELAY_MS_KNOB, GUI_KIND_KNOB))) k->set_value(ms);
    if (auto* k = dynamic_cast<tcGuiKnob*>(find_typed(ID_DELAY_US_KNOB, GUI_KIND_KNOB))) k->set_value(us);
    char text[32];
    c_snprintf(text, sizeof text, "%8.6f", samples / 48000.0);
    if (auto* dsp = dynamic_cast<tcGuiDisplay*>(find_typed(ID_DELAY_DSPY, GUI_KIND_DISPLAY)))
        dsp->set_value_text(QString::fromLatin1(text).trimmed() + QStringLiteral(" s"));
    if (auto* dsp = dynamic_cast<tcGuiDisplay*>(find_typed(ID_DELAY_SAMPLES_DSPY, GUI_KIND_DISPLAY)))
        dsp->set_value_text(QString::fromStdString(live->current_text(VALUE_ID_DELAY)).trimmed());
}

// refresh_after_edit runs only when set_raw reports a change. refresh_delay always runs, so the
// knobs snap to what is stored. For example, 0 ms and 1 us truncates to 0 samples, so the
// microsecond knob is reset to 0.
void tcControlGroupFMOut::write_delay(uint32_t samples) {
    tcParamSet* live = live_set();
    if (!live) return;
    samples = std::min(samples, DELAY_MAX);
    if (live->set_raw(VALUE_ID_DELAY, samples, teChangeSource::GUI))
        refresh_after_edit(tsParamRef{live, VALUE_ID_DELAY, false});
    refresh_delay();
}

void tcControlGroupFMOut::on_position(int id, int position) {
    // The three delay knob ids are contiguous (11017 to 11019), so this range test selects exactly
    // those three knobs.
    if (id < ID_DELAY_S_KNOB || id > ID_DELAY_US_KNOB) {
        tcControlGroupMBLim::on_position(id, position);
        return;
    }
    // The knob being moved supplies its new position, and the other two are read back from their
    // knobs; a knob that is missing counts as 0.
    auto knob_value = [&](int knob) {
        if (knob == id) return position;
        auto* k = dynamic_cast<tcGuiKnob*>(find_typed(knob, GUI_KIND_KNOB));
        return k ? k->value() : 0;
    };
    write_delay(delay_samples(knob_value(ID_DELAY_S_KNOB), knob_value(ID_DELAY_MS_KNOB), knob_value(ID_DELAY_US_KNOB)));
}

void tcControlGroupFMOut::on_text(int id, const QString& text) {
    if (id != ID_DELAY_DSPY && id != ID_DELAY_SAMPLES_DSPY) {
        tcControlGroupMBLim::on_text(id, text);
        return;
    }
    // The seconds display takes seconds, the samples display samples.
    bool ok = false;
    // Only the first space-separated token is parsed, so both "1.25 s" and "1.25" give 1.25.
    const double v = text.trimmed().split(QLatin1Char(' ')).value(0).toDouble(&ok);
    // Text that does not parse, or that gives an infinite or negative value, is rejected and the
    // display is restored from the stored delay.
    if (!ok || !std::isfinite(v) || v < 0.0) {
        refresh_delay();
        return;
    }
    const double samples = id == ID_DELAY_DSPY ? v * 48000.0 : v;
    // Seconds are converted at 48000 samples per second and rounded to the nearest sample, then
    // clamped before the cast to uint32_t. For example, "0.5" typed in the seconds display becomes
    // 24000 samples.
    write_delay(static_cast<uint32_t>(std::min(std::floor(samples + 0.5), static_cast<double>(DELAY_MAX))));
}

void tcControlGroupFMOut::on_step(int id, int value) {
    if (id != ID_PREEMPH) {
        tcControlGroupMBLim::on_step(id, value);
        return;
    }
    tcParamSet* live = live_set();
    // Only items 0 to 2 are accepted; they are written as raw values 2 to 4. Any other index
    // returns without a refresh.
    if (!live || value < 0 || value > 2) return;
    if (live->set_raw(VALUE_ID_FM_EMP, PREEMPH_FIRST + static_cast<uint32_t>(value), teChangeSource::GUI))
        refresh_after_edit(tsParamRef{live, VALUE_ID_FM_EMP, false});
    refresh_preemphasis();
}

void tcControlGroupFMOut::on_radio(int id, int item_id) {
    // Radio groups other than ID_TYPE, and items other than the four kind items, are ignored.
    if (id != ID_TYPE) return;
    switch (item_id) {
    case ID_TYPE_ATT: select_kind(KIND_ATT); break;
    case ID_TYPE_REL: select_kind(KIND_REL); break;
    case ID_TYPE_THR: select_kind(KIND_THR); break;
    case ID_TYPE_EQ: select_kind(KIND_EQ); break;
    default: break;
    }
}

void tcControlGroupFMOut::on_setting_changed(uint16_t id, uint16_t slot) {
    tcControlGroupMBLim::on_setting_changed(id, slot);
    tcParamModel* model = m_bench->model();
    // After the base class handles the change, this screen acts only on changes to the live set's
    // current slot.
    if (!model || slot != model->live().current_slot()) return;
    if (id == VALUE_ID_DELAY) refresh_delay();
    if (id == VALUE_ID_FM_EMP) refresh_preemphasis();
    if (id == VALUE_ID_OUT_LIM_ENABLE) refresh_navigation();
}
