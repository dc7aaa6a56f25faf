/*
 * Runs the input screen. A table of controls binds most widgets to model parameters through the
 * common tcControlGroup rules. The two radio groups, the pre-emphasis list and the status lamps
 * are handled here instead. Radio clicks and list steps write the live parameter set, tell the
 * bench of the edit and then re-read the model, so the widgets show what was stored.
 * on_setting_changed does the same re-read for changes in the current slot that come from
 * elsewhere. Meter frames drive the two input lamps at a reduced rate, and the static helpers turn
 * a status byte into a lamp's text and state.
 */
#include "screens/tcControlGroupInput.h"

#include "link/tcMeterRecord.h"
#include "model/tcParamIds.h"
#include "model/tcParamModel.h"
#include "screens/tcAPBench.h"
#include "skin/tcGuiButtons.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiSelect.h"

namespace {

// Radio groups: (group, item, value written).
struct tsRadioRow {
    int group;
    int item;
    uint16_t param;
    uint32_t value;
};
// Each row ties one item to one value of one parameter. on_radio acts on the first row with the
// clicked item id, while refresh_radios checks every row of a group.
const tsRadioRow k_radios[] = {
    {tcControlGroupInput::ID_SRC, tcControlGroupInput::ID_SRC_ANA, VALUE_ID_INPUT_SRC, 0},
    {tcControlGroupInput::ID_SRC, tcControlGroupInput::ID_SRC_DIG, VALUE_ID_INPUT_SRC, 1},
    {tcControlGroupInput::ID_DIG, tcControlGroupInput::ID_DIG_AES, VALUE_ID_INPUT_DIG, 0},
    {tcControlGroupInput::ID_DIG, tcControlGroupInput::ID_DIG_TLNK, VALUE_ID_INPUT_DIG, 1},
};

constexpr uint32_t EMP_FIRST = 2; // value of the first list item
// In the style of every knob caption: capitals, not spaced out.
const char* const HPFS_CAPTION = "SUM FREQ.";

} // namespace

const char* const tcControlGroupInput::k_preemph_items[3] = {"FLAT", "pre 50uS", "pre 75uS"};

// The table is built once, on the first call, and the same object serves both the constructor's
// names and its row registration.
const tcControlTable& tcControlGroupInput::controls() {
    static const tsControlRow rows[] = {
        ctl_name(ID_FREE_DRAW, "CNTRL_INP_FREE_DRAW"),
        ctl_name(ID_SRC, "CNTRL_INPUT_SRC"),
        ctl_name(ID_SRC_ANA, "CNTRL_INPUT_SRC_ANA"),
        ctl_name(ID_SRC_DIG, "CNTRL_INPUT_SRC_DIG"),
        ctl_name(ID_DIG, "CNTRL_INPUT_DIG"),
        ctl_name(ID_DIG_AES, "CNTRL_INPUT_DIG_AES"),
        ctl_name(ID_DIG_TLNK, "CNTRL_INPUT_DIG_TLNK"),
        ctl_knob(ID_ANA_GAIN_KNOB, "CNTRL_INPUT_ANA_GAIN_KNOB", ID_ANA_GAIN_DSPY, "CNTRL_INPUT_ANA_GAIN_DSPY",
                 VALUE_ID_INPUT_ANA_GAIN, "dB"),
        ctl_knob(ID_DIG_GAIN_KNOB, "CNTRL_INPUT_DIG_GAIN_KNOB", ID_DIG_GAIN_DSPY, "CNTRL_INPUT_DIG_GAIN_DSPY",
                 VALUE_ID_INPUT_DIG_GAIN, "dB"),
        ctl_knob(ID_OFFSET_KNOB, "CNTRL_INPUT_OFFSET_KNOB", ID_OFFSET_DSPY, "CNTRL_INPUT_OFFSET_DSPY",
                 VALUE_ID_INPUT_GAIN_OFST, "dB"),
        ctl_name(ID_HPF_STEREO, "CNTRL_INPUT_HPF_STEREO"),
        ctl_switch(ID_HPFS_IN, "CNTRL_INPUT_HPFS_IN", VALUE_ID_FILTER_HPFS_I),
        ctl_name(ID_HPFD_IN, "CNTRL_INPUT_HPFD_IN"),
        ctl_knob(ID_HPFS_KNOB, "CNTRL_INPUT_HPFS_KNOB", ID_HPFS_DSPY, "CNTRL_INPUT_HPFS_DSPY", VALUE_ID_FILTER_HPFS_F,
                 "Hz"),
        ctl_name(ID_HPFD_KNOB, "CNTRL_INPUT_HPFD_KNOB"),
        ctl_name(ID_HPFD_DSPY, "CNTRL_INPUT_HPFD_DSPY"),
        ctl_switch(ID_SYMMETRY, "CNTRL_INPUT_SYMMETRY", VALUE_ID_DECORR_IN),
        ctl_global_switch(ID_FAILOVER, "CNTRL_INPUT_FAILOVER", GLOBAL_ID_INPUT_FOVER),
        ctl_name(ID_ANA_FAIL, "CNTRL_INPUT_ANA_FAIL"),
        ctl_name(ID_DIG_FAIL, "CNTRL_INPUT_DIG_FAIL"),
        ctl_switch(ID_CLIP_FILTER, "CNTRL_INPUT_CLIP_FILTER_I", VALUE_ID_INPUT_CLIP_FILTER_I),
        // The pre-emphasis list is filled and answered by the screen itself.
        ctl_value(ID_PREEMPH, "CNTRL_LIMITERS_PREEMPH_INPUT", VALUE_ID_FM_EMP, teValueMode::LIST, nullptr),
    };
    static const tcControlTable table(rows);
    return table;
}

// find returns null when the skin lacks the knob, and the caption is then skipped. The closing
// refresh loads every widget from the model.
tcControlGroupInput::tcControlGroupInput(tcAPBench* bench) : tcControlGroup(bench, controls().names(), "FLOW_INP") {
    register_rows(controls());
    if (tcGuiObject* knob = find(ID_HPFS_KNOB)) knob->set_text(QString::fromLatin1(HPFS_CAPTION));
    refresh_screen();
}

// The caption is set again each time the screen is shown. The radio selection is set from the
// model after the base has shown the objects.
void tcControlGroupInput::set_visible(bool visible) {
    if (visible)
        if (tcGuiObject* knob = find(ID_HPFS_KNOB)) knob->set_text(QString::fromLatin1(HPFS_CAPTION));
    tcControlGroup::set_visible(visible);
    if (visible) refresh_radios();
}

// Fills the three texts and keeps whatever index the combo already has. Without the combo nothing
// happens.
void tcControlGroupInput::fill_lists() {
    auto* combo = dynamic_cast<tcGuiCombo*>(find_typed(ID_PREEMPH, GUI_KIND_COMBO));
    if (!combo) return;
    QStringList items;
    for (const char* text : k_preemph_items) items << QString::fromLatin1(text);
    combo->set_items(items, combo->current_index());
}

void tcControlGroupInput::refresh_values() {
    // Every value row but the pre-emphasis list follows the common rules.
    for (const auto& e : m_values)
        if (e.first != ID_PREEMPH) refresh_value_row(e.second);
    // The list is left out of the loop above because its selection comes from the offset mapping
    // in refresh_preemph, not from the generic value row.
    refresh_preemph();
}

// Raw 3 gives item 1 ("pre 50uS"). Raw 0, 1 or 5 gives -1, which is passed on as the index. The
// texts are rebuilt only if the combo no longer holds three, so the index always lands on a full
// list.
void tcControlGroupInput::refresh_preemph() {
    auto* combo = dynamic_cast<tcGuiCombo*>(find_typed(ID_PREEMPH, GUI_KIND_COMBO));
    tcParamSet* live = live_set();
    // With no combo or no live set, the list is left as it is.
    if (!combo || !live) return;
    const uint32_t raw = live->get_raw(VALUE_ID_FM_EMP);
    const int item = raw >= EMP_FIRST && raw < EMP_FIRST + 3 ? static_cast<int>(raw - EMP_FIRST) : -1;
    QStringList items = combo->items();
    if (items.size() != 3) {
        items.clear();
        for (const char* text : k_preemph_items) items << QString::fromLatin1(text);
    }
    combo->set_items(items, item);
}

// For the list, index 0..2 is written as raw 2..4 with GUI as the change source; for example,
// index 2 writes 4. An index outside 0..2 writes nothing, but the list is still re-read, so it
// snaps back to the stored value.
void tcControlGroupInput::on_step(int id, int value) {
    if (id != ID_PREEMPH) {
        tcControlGroup::on_step(id, value);
        return;
    }
    tcParamSet* live = live_set();
    if (live && value >= 0 && value < 3) {
        live->set_raw(VALUE_ID_FM_EMP, EMP_FIRST + static_cast<uint32_t>(value), teChangeSource::GUI);
        m_bench->user_edited();
    }
    refresh_preemph();
    refresh_setting(VALUE_ID_FM_EMP);
}

// The base handles the knob first. For the sum filter knob, the display text is rebuilt afterwards
// from the resolved parameter in Hz, so it is set last.
void tcControlGroupInput::on_position(int id, int position) {
    tcControlGroup::on_position(id, position);
    if (id != ID_HPFS_KNOB) return;
    // The sum filter's display always shows the written frequency.
    const tsParamRef p = resolve_knob_param(VALUE_ID_FILTER_HPFS_F);
    if (auto* d = dynamic_cast<tcGuiDisplay*>(find_typed(ID_HPFS_DSPY, GUI_KIND_DISPLAY)))
        d->set_value_text(display_text(p, "Hz"));
}

// The group argument is ignored, because the row is found by item id alone. The value is written,
// and the edit reported, only when it differs, so clicking the item already chosen leaves the
// model untouched. With no live set nothing happens. An unknown item still refreshes the groups.
void tcControlGroupInput::on_radio(int, int item_id) {
    tcParamSet* live = live_set();
    if (!live) return;
    for (const tsRadioRow& r : k_radios) {
        if (r.item != item_id) continue;
        if (live->get_raw(r.param) != r.value) {
            live->set_raw(r.param, r.value, teChangeSource::GUI);
            m_bench->user_edited();
        }
        break;
    }
    refresh_radios();
}

// Each group selects the item whose row value equals the live parameter. For example, INPUT_SRC
// raw 1 selects ID_SRC_DIG. When no row matches, or there is no live set, null is passed to
// set_selection.
void tcControlGroupInput::refresh_radios() {
    tcParamSet* live = live_set();
    for (int group : {ID_SRC, ID_DIG}) {
        auto* radio = dynamic_cast<tcGuiRadioGroup*>(find_typed(group, GUI_KIND_RADIOGROUP));
        if (!radio) continue;
        tcGuiRadioItem* chosen = nullptr;
        for (const tsRadioRow& r : k_radios) {
            if (r.group != group || !live || live->get_raw(r.param) != r.value) continue;
            chosen = dynamic_cast<tcGuiRadioItem*>(find_typed(r.item, GUI_KIND_RADIOITEM));
        }
        radio->set_selection(chosen);
    }
}

// Only changes in the live set's current slot reach the radio and list refreshes. Changes in other
// slots stop after the base has handled them.
void tcControlGroupInput::on_setting_changed(uint16_t id, uint16_t slot) {
    tcControlGroup::on_setting_changed(id, slot);
    tcParamModel* model = m_bench->model();
    if (!model || slot != model->live().current_slot()) return;
    if (id == VALUE_ID_INPUT_SRC || id == VALUE_ID_INPUT_DIG) refresh_radios();
    if (id == VALUE_ID_FM_EMP) refresh_preemph();
}

// Whenever the source group is visible, both digital input items are made visible. Nothing is
// hidden here.
void tcControlGroupInput::on_state_hook_2() {
    tcGuiObject* src = find(ID_SRC);
    if (!src || !src->visible()) return;
    for (int id : {ID_DIG_AES, ID_DIG_TLNK})
        if (tcGuiObject* o = find(id)) o->set_visible(true);
}

// A lamp gets both text and state, another kind of object with that id gets only the text, and a
// missing object is ignored.
void tcControlGroupInput::set_lamp(int id, const QString& text, int state) {
    tcGuiObject* o = find(id);
    if (!o) return;
    // Both repaint the lamp only when they change it: status comes with
    // every few meter records and mostly says what it said before.
    o->set_text(text);
    if (auto* lamp = dynamic_cast<tcGuiLamp*>(o)) lamp->set_lamp_state(state);
}

// Status 0 or 2 appends " (active)". For example, ("Analog", 2) gives "Analog (active)", while
// ("Analog", 1) gives "Analog".
QString tcControlGroupInput::status_text(const char* name, uint8_t status) {
    QString text = QString::fromLatin1(name);
    if (status == 0 || status == 2) text += QStringLiteral(" (active)");
    return text;
}

// Status 0 and 1 give state 1, status 2 and 3 give 0, and status 4 to 255 give 2.
int tcControlGroupInput::status_state(uint8_t status) {
    if (status <= 1) return 1;
    if (status <= 3) return 0;
    return 2;
}

// Both lamps show their plain names in state 2, the same state status_state gives for any status
// byte above 3.
void tcControlGroupInput::on_meters_cleared() {
    set_lamp(ID_ANA_FAIL, QStringLiteral("Analog"), 2);
    set_lamp(ID_DIG_FAIL, QStringLiteral("Digital"), 2);
}

// A null record returns before the count is touched, so it does not use up one of the skipped
// frames.
void tcControlGroupInput::on_meter_frame(const uint8_t* record) {
    if (!record) return;
    // Lamps change slowly: act on every sixth frame.
    if (m_frame_count++ < 5) return;
    // The increment has just made the count 6. Resetting it to 0 makes the next five frames return
    // early again.
    m_frame_count = 0;
    // Each status byte sits at a fixed offset in the record and drives its own lamp's text and
    // state through the shared helpers.
    const uint8_t ana = record[MOFS_ANA_STATUS], dig = record[MOFS_DIG_STATUS];
    set_lamp(ID_ANA_FAIL, status_text("Analog", ana), status_state(ana));
    set_lamp(ID_DIG_FAIL, status_text("Digital", dig), status_state(dig));
}
