/*
 * Runs the FM multiplex output screen as a plain tcControlGroup. Most controls are bound rows in
 * the static table. A guard table swaps the composite drive knob and its display for a locked
 * label while the BS.412 setting is on. The digital output mode is kept in VALUE_ID_FM_DIGITAL (1
 * for 192 kHz baseband, 0 for AES) and mirrored by a radio group. refresh_output_mode selects the
 * matching item and, while the screen is visible, shows only that mode's controls. While BS.412 is
 * off, edits to its level are refused by restoring the shown values. Setting changes act only when
 * they come from the live set's current slot.
 */
#include "screens/tcControlGroupFMPlex.h"

#include "model/tcParamIds.h"
#include "model/tcParamModel.h"
#include "screens/tcAPBench.h"
#include "screens/tcControlGroupMBLim.h"
#include "screens/tcControlGroupMain.h"
#include "screens/tcControlGuard.h"
#include "screens/tcRK5Bench.h"
#include "skin/tcGuiButtons.h"
#include "skin/tcGuiSelect.h"

namespace {

// The composite drive is locked while the BS.412 limiter sets it.
const tcControlGuardSettingBool k_bs412_on(VALUE_ID_FM_BS412_I, 1);
// This guard is the negation of k_bs412_on, so the drive controls and the locked label are never
// shown together.
const tcControlGuardLogicalNot k_bs412_off(&k_bs412_on);
// The table ends with a row of -1 and nullptr.
const tsGuardRow k_visibility[] = {{tcControlGroupFMPlex::ID_DRIVE_KNOB, &k_bs412_off},
                                   {tcControlGroupFMPlex::ID_DRIVE_DSPY, &k_bs412_off},
                                   {tcControlGroupFMPlex::ID_DRIVE_LOCKED_LABEL, &k_bs412_on},
                                   {-1, nullptr}};

} // namespace

// The AES, analog and test-oscillator switches and knobs are bound to GLOBAL_ID values and not to
// per-slot VALUE_ID values.
const tcControlTable& tcControlGroupFMPlex::controls() {
    static const tsControlRow rows[] = {
        ctl_name(ID_FREE_DRAW, "CNTRL_FMP_FREE_DRAW"),
        ctl_knob(ID_DRIVE_KNOB, "CNTRL_FMP_DRIVE_KNOB", ID_DRIVE_DSPY, "CNTRL_FMP_DRIVE_DSPY", VALUE_ID_FM_DRIVE, "dB"),
        ctl_knob(ID_PILOT_KNOB, "CNTRL_FMP_PILOT_KNOB", ID_PILOT_DSPY, "CNTRL_FMP_PILOT_DSPY", VALUE_ID_FM_PILOT, "%"),
        ctl_knob(ID_SCA1_KNOB, "CNTRL_FMP_SCA1_KNOB", ID_SCA1_DSPY, "CNTRL_FMP_SCA1_DSPY", VALUE_ID_FM_SCA1, "dB"),
        ctl_knob(ID_SCA2_KNOB, "CNTRL_FMP_SCA2_KNOB", ID_SCA2_DSPY, "CNTRL_FMP_SCA2_DSPY", VALUE_ID_FM_SCA2, "dB"),
        ctl_knob(ID_TX1_KNOB, "CNTRL_FMP_TX1_KNOB", ID_TX1_DSPY, "CNTRL_FMP_TX1_DSPY", VALUE_ID_FM_TX1, "dB"),
        ctl_knob(ID_TX2_KNOB, "CNTRL_FMP_TX2_KNOB", ID_TX2_DSPY, "CNTRL_FMP_TX2_DSPY", VALUE_ID_FM_TX2, "dB"),
        ctl_value(ID_MB_DRIVE, "CNTRL_FMP_MB_DRIVE", VALUE_ID_FM_STW_LIM, teValueMode::TEXT, "dB"),
        ctl_value(ID_PILOT_PHASE, "CNTRL_FMP_PILOT_PHASE", VALUE_ID_FM_PILOT_PHASE, teValueMode::TEXT, "%"),
        ctl_value(ID_MPX_MODE, "CNTRL_FMP_MPX_MODE", VALUE_ID_FM_MPLEX, teValueMode::LIST, nullptr),
        ctl_value(ID_BS412_LEVEL, "CNTRL_FMP_BS412_LEVEL", VALUE_ID_FM_BS412_L, teValueMode::TEXT, "dB"),
        ctl_switch(ID_BS412_ENABLE, "CNTRL_FMP_BS412_ENABLE", VALUE_ID_FM_BS412_I),
        ctl_switch(ID_PILOT_ONLY, "CNTRL_FMP_PILOT_ONLY", VALUE_ID_PILOT_ONLY),
        ctl_global_switch(ID_AES_DEEMPH, "CNTRL_FMP_AES_DEEMPH", GLOBAL_ID_FM_AES_DEEMPH),
        ctl_global_switch(ID_AES_PDLY, "CNTRL_FMP_AES_PDLY", GLOBAL_ID_FM_AES_PDLY),
        ctl_knob(ID_DIGITAL_GAIN_KNOB, "CNTRL_FMP_DIGITAL_GAIN_KNOB", ID_DIGITAL_GAIN_DSPY,
                 "CNTRL_FMP_DIGITAL_GAIN_DSPY", VALUE_ID_FM_DIGITAL_GAIN, "dB"),
        ctl_knob(ID_DIGITAL_GAIN_192_KNOB, "CNTRL_FMP_DIGITAL_GAIN_192_KNOB", ID_DIGITAL_GAIN_192_DSPY,
                 "CNTRL_FMP_DIGITAL_GAIN_192_DSPY", VALUE_ID_FM_DIGITAL_GAIN_192, "dB"),
        ctl_value(ID_DIGITAL_OUTPUT_RATE, "CNTRL_FMP_DIGITAL_OUTPUT_RATE", VALUE_ID_DIGITAL_OUTPUT_RATE,
                  teValueMode::LIST, "kHz"),
        ctl_global_switch(ID_ANALOG_DEEMPH, "CNTRL_FMP_ANALOG_DEEMPH", GLOBAL_ID_FM_ANALOG_DEEMPH),
        ctl_global_switch(ID_ANALOG_PDLY, "CNTRL_FMP_ANALOG_PDLY", GLOBAL_ID_FM_ANALOG_PDLY),
        ctl_knob(ID_ANALOG_GAIN_KNOB, "CNTRL_FMP_ANALOG_GAIN_KNOB", ID_ANALOG_GAIN_DSPY, "CNTRL_FMP_ANALOG_GAIN_DSPY",
                 VALUE_ID_FM_ANALOG_GAIN, "dB"),
        ctl_name(ID_DIGITAL, "CNTRL_FMP_DIGITAL"),
        ctl_name(ID_DIGITAL_BASEBAND192, "CNTRL_FMP_DIGITAL_BASEBAND192"),
        ctl_name(ID_DIGITAL_AES, "CNTRL_FMP_DIGITAL_AES"),
        ctl_knob(ID_FM_TEST_OSC_FREQ_KNOB, "CNTRL_FMP_FM_TEST_OSC_FREQ_KNOB", ID_FM_TEST_OSC_FREQ_DSPY,
                 "CNTRL_FMP_FM_TEST_OSC_FREQ_DSPY", GLOBAL_ID_TEST_FREQ, "Hz"),
        ctl_knob(ID_FM_TEST_OSC_LEV_KNOB, "CNTRL_FMP_FM_TEST_OSC_LEV_KNOB", ID_FM_TEST_OSC_LEV_DSPY,
                 "CNTRL_FMP_FM_TEST_OSC_LEV_DSPY", GLOBAL_ID_TEST_LEVEL, nullptr),
        ctl_global_switch(ID_FM_TEST_OSC, "CNTRL_FMP_FM_TEST_OSC", GLOBAL_ID_TEST_ENABLED),
        ctl_name(ID_DRIVE_LOCKED_LABEL, "CNTRL_FMP_DRIVE_LOCKED_LABEL"),
    };
    static const tcControlTable table(rows);
    return table;
}

// Rows and guards are registered before the first refresh, and the output mode, which is not a
// bound row, is refreshed last.
tcControlGroupFMPlex::tcControlGroupFMPlex(tcAPBench* bench) : tcControlGroup(bench, controls().names(), "FLOW_OUT") {
    register_rows(controls());
    register_guards(k_visibility, nullptr, nullptr);
    refresh_rows();
    refresh_output_mode();
}

// Only empty combos are filled, so repeated calls keep the existing items.
void tcControlGroupFMPlex::fill_lists() {
    if (auto* mode = dynamic_cast<tcGuiCombo*>(find_typed(ID_MPX_MODE, GUI_KIND_COMBO)))
        if (mode->items().isEmpty()) mode->set_items({QStringLiteral("Stereo"), QStringLiteral("Mono")}, -1);
    if (auto* rate = dynamic_cast<tcGuiCombo*>(find_typed(ID_DIGITAL_OUTPUT_RATE, GUI_KIND_COMBO)))
        if (rate->items().isEmpty()) rate->set_items({QStringLiteral("44.1 kHz"), QStringLiteral("48 kHz")}, -1);
}

// With no live set this returns false, so BS.412 level edits are refused.
bool tcControlGroupFMPlex::bs412_on() const {
    tcParamSet* live = live_set();
    return live && live->get_raw(VALUE_ID_FM_BS412_I) != 0;
}

// Every object registered under local_id is handled. Only objects whose visibility actually
// changes are toggled and repainted.
void tcControlGroupFMPlex::show_object(int local_id, bool shown) {
    for (auto& e : m_objects) {
        if (e.first != local_id || e.second->visible() == shown) continue;
        e.second->set_visible(shown);
        e.second->request_repaint();
    }
}

void tcControlGroupFMPlex::refresh_output_mode() {
    tcParamSet* live = live_set();
    if (!live) return;
    const uint32_t digital = live->get_raw(VALUE_ID_FM_DIGITAL);
    if (auto* radio = dynamic_cast<tcGuiRadioGroup*>(find_typed(ID_DIGITAL, GUI_KIND_RADIOGROUP))) {
        // For example, digital 1 selects the baseband item; digital 2 selects no item and, while
        // the screen is visible, hides both the AES and the baseband controls.
        const int want = digital == 1 ? ID_DIGITAL_BASEBAND192 : (digital == 0 ? ID_DIGITAL_AES : -1);
        // Any other value selects no item.
        radio->set_selection(radio_item(*this, want));
    }
    // Visibility is changed only while the screen is shown. set_visible(true) calls this method
    // again, so a change made while hidden takes effect on the next show.
    if (m_visible) {
        const bool aes = digital == 0, baseband = digital == 1;
        for (int id : {ID_AES_DEEMPH, ID_AES_PDLY, ID_DIGITAL_GAIN_KNOB, ID_DIGITAL_GAIN_DSPY}) show_object(id, aes);
        show_object(ID_DIGITAL_OUTPUT_RATE, aes);
        show_object(ID_DIGITAL_GAIN_192_KNOB, baseband);
        show_object(ID_DIGITAL_GAIN_192_DSPY, baseband);
    }
    // The main screen's navigation buttons are refreshed in every case, but only when the bench is
    // a tcRK5Bench that has a main screen.
    if (auto* b = dynamic_cast<tcRK5Bench*>(m_bench))
        if (b->main_screen()) b->main_screen()->refresh_nav_buttons();
}

void tcControlGroupFMPlex::refresh_digital_gain() {
    // The AES de-emphasis box is read from the global set, then every row registered for the
    // digital gain knob is refreshed.
    if (tcParamSet* g = globals())
        if (auto* box = dynamic_cast<tcGuiCheckBox*>(find_typed(ID_AES_DEEMPH, GUI_KIND_CHECKBOX)))
            box->set_checked(g->get_raw(GLOBAL_ID_FM_AES_DEEMPH) != 0);
    for (const auto& e : m_knobs)
        if (e.first == ID_DIGITAL_GAIN_KNOB) refresh_knob_row(e.second);
}

void tcControlGroupFMPlex::set_visible(bool visible) {
    tcControlGroup::set_visible(visible);
    // A hidden screen needs no further refresh; showing it brings the output mode and the digital
    // gain up to date.
    if (!visible) return;
    refresh_output_mode();
    refresh_digital_gain();
}

void tcControlGroupFMPlex::on_setting_changed(uint16_t id, uint16_t slot) {
    tcControlGroup::on_setting_changed(id, slot);
    tcParamModel* model = m_bench->model();
    if (!model || slot != model->live().current_slot()) return;
    // A change to the multiplex mode also reruns the output-mode refresh.
    if (id == VALUE_ID_FM_DIGITAL || id == VALUE_ID_FM_MPLEX) refresh_output_mode();
    if (id == VALUE_ID_FM_DIGITAL_GAIN) refresh_digital_gain();
}

void tcControlGroupFMPlex::on_radio(int id, int item_id) {
    if (id != ID_DIGITAL) return;
    tcParamSet* live = live_set();
    // Only the two mode items write a value: baseband writes 1 and AES writes 0. Other items are
    // ignored.
    if (!live || (item_id != ID_DIGITAL_BASEBAND192 && item_id != ID_DIGITAL_AES)) return;
    if (live->set_raw(VALUE_ID_FM_DIGITAL, item_id == ID_DIGITAL_BASEBAND192 ? 1 : 0, teChangeSource::GUI))
        refresh_after_edit(tsParamRef{live, VALUE_ID_FM_DIGITAL, false});
    // The refresh runs even when the value is unchanged, so the radio always matches the stored
    // mode.
    refresh_output_mode();
}

void tcControlGroupFMPlex::on_step(int id, int value) {
    // The BS.412 level belongs to the limiter; while it is off the level
    // stays as it is.
    if (id == ID_BS412_LEVEL && !bs412_on()) {
        // Restoring the values puts the stored level back in place of the edited one.
        refresh_values();
        return;
    }
    tcControlGroup::on_step(id, value);
}

void tcControlGroupFMPlex::on_combo_text(int id, const QString& text) {
    // Typed level text is refused in the same way as a step while BS.412 is off.
    if (id == ID_BS412_LEVEL && !bs412_on()) {
        refresh_values();
        return;
    }
    tcControlGroup::on_combo_text(id, text);
}

void tcControlGroupFMPlex::on_toggle(int id, int state) {
    // The base class stores the toggle first, so the refreshes below see the new BS.412 state.
    tcControlGroup::on_toggle(id, state);
    if (id != ID_BS412_ENABLE) return;
    refresh_values();
    // The main screen's gain-reduction meter shows the BS.412 limiter's
    // reduction while it is on.
    if (auto* b = dynamic_cast<tcRK5Bench*>(m_bench))
        if (b->main_screen()) b->main_screen()->refresh_screen();
}
