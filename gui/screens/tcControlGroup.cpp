/*
 * Binds the skin objects named in a group's name table to local ids and routes their events to the
 * on_* handlers, which write parameters into the live preset's settings or the globals. The
 * refresh routines then mirror those values back into knobs, knombos, sliders, combos, list boxes,
 * checkboxes, lamps and value displays. Parameter rows are looked up by local id in per-kind maps
 * (switches, values, knobs). Guards that show, dim or hide objects are indexed by the setting and
 * global ids they depend on, so a change re-evaluates only the guards that depend on it. The
 * constructor binds objects, register_rows adds the rows, and set_visible(true) or refresh_rows
 * fill the screen.
 */
#include "screens/tcControlGroup.h"

#include "model/tcParamModel.h"
#include "screens/tcAPBench.h"
#include "skin/tcGuiButtons.h"
#include "skin/tcGuiGraph.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiMeter.h"
#include "skin/tcGuiSelect.h"
#include "screens/tcValueEntry.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace {

// Every hook that changes a value calls before_edit ahead of the handler; the item and step hooks
// below do not.
void hook_click(tcControlGroup* c, int id, int) {
    c->before_edit();
    c->on_click(id);
}
void hook_toggle(tcControlGroup* c, int id, int v) {
    c->before_edit();
    c->on_toggle(id, v);
}
void hook_position(tcControlGroup* c, int id, int v) {
    c->before_edit();
    c->on_position(id, v);
}
// No before_edit here: knombo commits and combo selections go straight to their handlers.
void hook_item(tcControlGroup* c, int id, int v) { c->on_item(id, v); }
void hook_step(tcControlGroup* c, int id, int v) { c->on_step(id, v); }
void hook_meter(tcControlGroup* c, int id, int) {
    c->before_edit();
    c->on_meter_click(id);
}
// After the radio handler, every guard of both kinds is re-applied (REFRESH_ALL) rather than those
// tied to one id.
void hook_radio(tcControlGroup* c, int id, int item) {
    c->before_edit();
    c->on_radio(id, item);
    c->refresh_setting(REFRESH_ALL);
    c->refresh_global(REFRESH_ALL);
}
// on_reset runs after on_text for the same id, whatever on_text did with the text.
void hook_text(tcControlGroup* c, int id, const QString& text) {
    c->before_edit();
    c->on_text(id, text);
    c->on_reset(id);
}
void hook_combo_text(tcControlGroup* c, int id, const QString& text) {
    c->before_edit();
    c->on_combo_text(id, text);
}

// Lists longer than this are never filled with every position's text.
constexpr uint32_t MAX_LIST_ITEMS = 512;

} // namespace

// The name table ends at the first row with a null name; a null table binds nothing. A name that
// matches a bench container binds that container's objects; any other name binds the single object
// of that name, if the skin has one.
tcControlGroup::tcControlGroup(tcAPBench* bench, const tsNameRow* names, const char* group_name)
    : m_bench(bench), m_group_name(group_name ? group_name : "") {
    // Both maps are filled before attaching, so id_of and the radio pass below can use every name
    // in the table.
    for (const tsNameRow* row = names; row && row->name; ++row) {
        m_id_by_name[row->name] = row->local_id;
        m_name_by_id[row->local_id] = row->name;
        if (const tsSkinContainer* c = bench->find_container(row->name))
            attach_container(*c, row->local_id, row->name);
        else
            attach_object(row->local_id, row->name);
    }
    // Must run after all rows are attached, since it walks the radio groups found in m_objects.
    attach_radio_items();
}

// The radio groups are collected first because the loop below appends to m_objects, which must not
// grow while it is being walked.
void tcControlGroup::attach_radio_items() {
    // A radio item's full name carries its group's prefix; the name tables
    // use the item's own name.
    std::vector<tcGuiRadioGroup*> radios;
    for (const auto& e : m_objects)
        if (auto* r = dynamic_cast<tcGuiRadioGroup*>(e.second)) radios.push_back(r);
    for (tcGuiRadioGroup* radio : radios) {
        for (tcGuiRadioItem* item : radio->items()) {
            const std::string& full = item->name();
            // For example "mode::fast" is looked up as "fast"; a name without "::" is used whole.
            const size_t cut = full.rfind("::");
            auto it = m_id_by_name.find(cut == std::string::npos ? full : full.substr(cut + 2));
            // Skips items with no table entry, and items already found under their id so that an
            // item is not bound twice.
            if (it == m_id_by_name.end() || find(it->second) == item) continue;
            item->set_binding(this, it->second);
            m_objects.emplace_back(it->second, item);
        }
    }
}

tcControlGroup::~tcControlGroup() {
    // The objects belong to the bench; leave none pointing at this group.
    for (auto& entry : m_objects)
        if (entry.second->binding_owner() == this) entry.second->set_binding(nullptr, -1);
}

// Unknown names give -1.
int tcControlGroup::id_of(const std::string& name) const {
    auto it = m_id_by_name.find(name);
    return it == m_id_by_name.end() ? -1 : it->second;
}

// ---- binding ----------------------------------------------------------------

void tcControlGroup::attach_container(const tsSkinContainer& container, int local_id, const std::string&) {
    // The container's address is kept so a CONTAINER guard can find its objects later by the row's
    // local id.
    m_containers.push_back(&container);
    m_container_by_id[local_id] = &container;
    // A container's objects all share local id 0, so find(0) reaches only the first of them; they
    // are handled as a set through the container guard.
    for (const std::string& name : container.objects) attach_object(0, name);
}

// Binding, hooks and the object list are done together, so any object that find returns has its
// callbacks in place.
void tcControlGroup::attach_object(int local_id, const std::string& name) {
    tcGuiObject* object = m_bench->find_object(name);
    if (!object) return; // a skin may leave out any object
    object->set_binding(this, local_id);
    install_hooks(object, local_id);
    m_objects.emplace_back(local_id, object);
}

void tcControlGroup::install_hooks(tcGuiObject* object, int) {
    // The objects outlive the group (the bench owns them); once the group is
    // gone it has unbound them, and a late event must not reach it.
    const auto to = [this, object](void (*hook)(tcControlGroup*, int, int)) -> tfGuiCallback {
        return [this, object, hook](int id, int value) {
            if (object->binding_owner() == this) hook(this, id, value);
        };
    };
    const auto text_to = [this, object](void (*hook)(tcControlGroup*, int, const QString&)) -> tfGuiTextCallback {
        return [this, object, hook](int id, const QString& text) {
            if (object->binding_owner() == this) hook(this, id, text);
        };
    };
    // Kinds not listed (lamps, list boxes, graphs, radio items and others) get no callback; radio
    // items added by attach_radio_items are bound but get no hooks of their own.
    switch (object->kind()) {
    case GUI_KIND_BUTTON: static_cast<tcGuiButton*>(object)->set_activate_callback(to(hook_click)); break;
    case GUI_KIND_NAVBUTTON: static_cast<tcGuiNavButton*>(object)->set_activate_callback(to(hook_click)); break;
    case GUI_KIND_CHECKBOX: static_cast<tcGuiCheckBox*>(object)->set_change_callback(to(hook_toggle)); break;
    case GUI_KIND_DISPLAY: static_cast<tcGuiDisplay*>(object)->set_edit_callback(text_to(hook_text)); break;
    case GUI_KIND_KNOB:
    case GUI_KIND_NAVKNOB: static_cast<tcGuiKnob*>(object)->set_change_callback(to(hook_position)); break;
    case GUI_KIND_SLIDER: static_cast<tcGuiSlider*>(object)->set_change_callback(to(hook_position)); break;
    case GUI_KIND_KNOMBO:
    case GUI_KIND_NAVKNOMBO: static_cast<tcGuiKnombo*>(object)->set_commit_callback(to(hook_item)); break;
    // A combo reports a picked entry through on_step and typed text through on_combo_text.
    case GUI_KIND_COMBO: {
        auto* combo = static_cast<tcGuiCombo*>(object);
        combo->set_select_callback(to(hook_step));
        combo->set_edit_callback(text_to(hook_combo_text));
        break;
    }
    case GUI_KIND_RADIOGROUP: static_cast<tcGuiRadioGroup*>(object)->set_select_callback(to(hook_radio)); break;
    case GUI_KIND_METER: static_cast<tcGuiMeter*>(object)->set_click_callback(to(hook_meter)); break;
    default: break;
    }
}

// Tables end at local_id -1, and a null table is empty; a repeated local id replaces the earlier
// row.
void tcControlGroup::register_switches(const tsSwitchRow* table) {
    for (const tsSwitchRow* r = table; r && r->local_id != -1; ++r) m_switches[r->local_id] = *r;
}

void tcControlGroup::register_values(const tsValueRow* table) {
    for (const tsValueRow* r = table; r && r->local_id != -1; ++r) m_values[r->local_id] = *r;
}

// Skin controls come last and are skipped without a live parameter set; they add rows under their
// objects' serial numbers.
void tcControlGroup::register_rows(const tsSwitchRow* switches, const tsValueRow* values, const tsKnobRow* knobs) {
    register_switches(switches);
    register_values(values);
    register_knobs(knobs);
    register_skin_controls();
}

// Does the same work as refresh_screen, but refreshes knobs before values and switches.
void tcControlGroup::refresh_rows() {
    fill_lists();
    refresh_knob_rows();
    refresh_values();
    refresh_switches();
}

// Each row is stored under both its knob id and its display id, so knob_row finds it from either;
// a row whose knob_id differs from the id it was found under belongs to the display.
void tcControlGroup::register_knobs(const tsKnobRow* table) {
    for (const tsKnobRow* r = table; r && r->knob_id != -1; ++r) {
        m_knobs[r->knob_id] = *r;
        if (r->display_id >= 0) m_knobs[r->display_id] = *r;
        if (tcGuiObject* knob = find(r->knob_id)) {
            const tsParamRef p = resolve_knob_param(r->param_id);
            // Knombos get no range here; refresh_knob_row fills them with one item per raw
            // position instead.
            if (p.set && knob->kind() != GUI_KIND_KNOMBO && knob->kind() != GUI_KIND_NAVKNOMBO)
                knob->set_range(static_cast<int>(p.set->min_raw(p.id)), static_cast<int>(p.set->max_raw(p.id)));
        }
        // Every display bound to a parameter takes a typed value.
        if (auto* d = dynamic_cast<tcGuiDisplay*>(find_typed(r->display_id, GUI_KIND_DISPLAY))) {
            const int display_id = r->display_id;
            d->set_value_entry(QString::fromLatin1(r->unit ? r->unit : ""),
                               [this, display_id](const QString& text) { return check_typed(display_id, text); });
        }
    }
}

// Converts both raw ends to values, and the min/max handles a mapping that runs backwards: if raw
// 0 gives 10 and raw 100 gives -10, lo = -10 and hi = 10. Returns false, leaving lo and hi
// untouched, when no set defines the parameter.
bool tcControlGroup::typed_range(const tsParamRef& p, double& lo, double& hi) {
    if (!p.set) return false;
    const double a = p.set->position_to_value(p.id, p.set->min_raw(p.id));
    const double b = p.set->position_to_value(p.id, p.set->max_raw(p.id));
    lo = std::min(a, b);
    hi = std::max(a, b);
    return true;
}

// An empty result accepts the text. Text is also accepted when there is no row or no range. The
// range only feeds the message: an out-of-range number passes here and is clamped in on_text.
QString tcControlGroup::check_typed(int display_id, const QString& text) const {
    const tsKnobRow* row = knob_row(display_id);
    if (!row) return QString();
    const QString unit = QString::fromLatin1(row->unit ? row->unit : "");
    double lo = 0, hi = 0;
    if (!typed_range(resolve_knob_param(row->param_id), lo, hi)) return QString();
    if (read_typed_value(text, unit).status == tsTypedValue::OK) return QString();
    return QStringLiteral("Enter a number: ") + typed_range_text(lo, hi, unit);
}

// Scans the bench's three control maps for controls placed on this group's page. Checkbox-map
// controls become switch rows, combo-map controls value rows in text or list mode, and the rest
// knob rows, optionally with a display. Each control's setting name must resolve in the live set;
// id 0 means unknown, so it is reported and skipped.
void tcControlGroup::register_skin_controls() {
    tcParamSet* live = live_set();
    if (!live) return;
    for (int map = 0; map < 3; ++map) {
        for (const auto& entry : m_bench->controls(map)) {
            const tsSkinControl& c = entry.second;
            if (c.page != m_group_name || c.id.empty()) continue;
            tcGuiObject* object = m_bench->find_object(c.id);
            if (!object) continue;
            const uint16_t id = live->id_of_name(c.setting.c_str());
            if (id == 0) {
                m_bench->print("control %s: unknown setting \"%s\"", c.id.c_str(), c.setting.c_str());
                continue;
            }
            // The object's serial number serves as its local id, and both name maps are updated
            // with it.
            const int local = object->serial();
            attach_object(local, c.id);
            m_id_by_name[c.id] = local;
            m_name_by_id[local] = c.id;
            // The unit text is kept in the group because the rows store only a pointer to it; an
            // empty unit becomes a null pointer.
            m_skin_units.push_back(c.units);
            const char* unit = m_skin_units.back().empty() ? nullptr : m_skin_units.back().c_str();
            if (map == tcBench::CONTROL_CBOX) {
                // A preset id with global id 0 makes switch_param resolve the row against the live
                // set.
                m_switches[local] = tsSwitchRow{local, id, 0};
            } else if (map == tcBench::CONTROL_COMBO) {
                m_values[local] =
                    tsValueRow{local, id, 0, c.type == "text" ? teValueMode::TEXT : teValueMode::LIST, unit};
            } else {
                int display = -1;
                if (!c.display_id.empty() && m_bench->find_object(c.display_id)) {
                    display = m_bench->find_object(c.display_id)->serial();
                    attach_object(display, c.display_id);
                    m_id_by_name[c.display_id] = display;
                    m_name_by_id[display] = c.display_id;
                }
                // A one-row table closed by the -1 row, so the normal knob registration, including
                // range and typed entry, applies.
                const tsKnobRow rows[] = {{local, display, id, unit}, {-1, -1, 0, nullptr}};
                register_knobs(rows);
            }
        }
    }
}

// A linear scan that returns the first object with this id, or null.
tcGuiObject* tcControlGroup::find(int local_id) const {
    for (const auto& entry : m_objects)
        if (entry.first == local_id) return entry.second;
    return nullptr;
}

tcGuiObject* tcControlGroup::find_typed(int local_id, int kind) const {
    tcGuiObject* o = find(local_id);
    return o && o->kind() == kind ? o : nullptr;
}

// ---- parameters -------------------------------------------------------------

tcParamSet* tcControlGroup::live_set() const {
    tcParamModel* model = m_bench->model();
    return model ? model->live().settings(model->live().current_slot()) : nullptr;
}

tcParamSet* tcControlGroup::globals() const {
    tcParamModel* model = m_bench->model();
    return model ? &model->globals() : nullptr;
}

// Ids outside 1..0xFFFF give an empty reference. The globals win when they define the id;
// otherwise the live set is used. The set is null when neither defines it.
tcControlGroup::tsParamRef tcControlGroup::resolve_knob_param(int32_t param_id) const {
    tsParamRef p;
    if (param_id <= 0 || param_id > 0xFFFF) return p;
    p.id = static_cast<uint16_t>(param_id);
    tcParamSet* g = globals();
    if (g && g->kind(p.id) != PARAM_NONE) {
        p.set = g;
        p.global = true;
    } else {
        p.set = live_set();
        if (p.set && p.set->kind(p.id) == PARAM_NONE) p.set = nullptr;
    }
    return p;
}

// A preset id takes precedence over a global id; with both zero, or a kind of PARAM_NONE, the set
// is null.
tcControlGroup::tsParamRef tcControlGroup::switch_param(const tsSwitchRow& row) const {
    tsParamRef p;
    if (row.preset_id) {
        p.set = live_set();
        p.id = row.preset_id;
    } else if (row.global_id) {
        p.set = globals();
        p.id = row.global_id;
        p.global = true;
    }
    if (p.set && p.set->kind(p.id) == PARAM_NONE) p.set = nullptr;
    return p;
}

// A value row resolves exactly like a switch row with the same ids.
tcControlGroup::tsParamRef tcControlGroup::value_param(const tsValueRow& row) const {
    return switch_param(tsSwitchRow{row.local_id, row.preset_id, row.global_id});
}

// With unit "dB", "12.5" becomes "12.5 dB"; "Off" and "100%" stay as they are because their last
// character is not a digit.
QString tcControlGroup::display_text(const tsParamRef& p, const char* unit) {
    if (!p.set) return QString();
    QString text = QString::fromStdString(p.set->current_text(p.id)).trimmed();
    // A row's unit completes a bare number; a text that carries its own
    // unit ("100%", "+0.0 °", "- 3.0 dB") or is a word ("Off") keeps it.
    if (unit && *unit && !text.isEmpty() && text.back().isDigit()) text += QLatin1Char(' ') + QLatin1String(unit);
    return text;
}

const tsKnobRow* tcControlGroup::knob_row(int local_id) const {
    auto it = m_knobs.find(local_id);
    return it == m_knobs.end() ? nullptr : &it->second;
}

// Only preset edits are reported to the bench as user edits; either kind then re-applies the
// guards that depend on this id.
void tcControlGroup::refresh_after_edit(const tsParamRef& p) {
    if (!p.global) m_bench->user_edited();
    if (p.global)
        refresh_global(p.id);
    else
        refresh_setting(p.id);
}

// ---- edits (user to model) --------------------------------------------------

void tcControlGroup::on_position(int id, int position) {
    const tsKnobRow* row = knob_row(id);
    if (!row || row->knob_id != id) {
        // An unbound knob, navknob or slider just moves.
        if (tcGuiObject* o = find(id)) {
            if (auto* k = dynamic_cast<tcGuiKnob*>(o))
                k->set_value(position);
            else if (auto* s = dynamic_cast<tcGuiSlider*>(o))
                s->set_value(position);
        }
        return;
    }
    const tsParamRef p = resolve_knob_param(row->param_id);
    if (!p.set) return;
    if (position < 0) position = 0;
    p.set->set_raw(p.id, static_cast<uint32_t>(position), teChangeSource::GUI);
    refresh_knob_row(*row);
    refresh_after_edit(p);
}

// The index counts from the parameter's lowest raw position: with min raw 2, index 3 writes raw 5.
// Negative indexes are ignored.
void tcControlGroup::on_item(int id, int index) {
    const tsKnobRow* row = knob_row(id);
    if (!row) return;
    const tsParamRef p = resolve_knob_param(row->param_id);
    if (!p.set || index < 0) return;
    p.set->set_raw(p.id, p.set->min_raw(p.id) + static_cast<uint32_t>(index), teChangeSource::GUI);
    refresh_knob_row(*row); // recolours the display too
    refresh_after_edit(p);
}

// In LIST mode the value is an item index from min raw. In other modes it is a step added to the
// current raw and kept within 0..max raw: raw 5, max 8, step +5 gives 10, stored as 8.
void tcControlGroup::on_step(int id, int value) {
    auto it = m_values.find(id);
    if (it == m_values.end()) return;
    const tsParamRef p = value_param(it->second);
    if (!p.set) return;
    if (it->second.mode == teValueMode::LIST) {
        if (value < 0) return;
        p.set->set_raw(p.id, p.set->min_raw(p.id) + static_cast<uint32_t>(value), teChangeSource::GUI);
    } else {
        const long long next = std::max(0LL, static_cast<long long>(p.set->get_raw(p.id)) + value);
        p.set->set_raw(p.id, static_cast<uint32_t>(std::min<long long>(next, p.set->max_raw(p.id))),
                       teChangeSource::GUI);
    }
    refresh_value_row(it->second);
    refresh_after_edit(p);
}

// Only the first space-separated word is read, so "3.5 dB" gives 3.5. Unparsable text, or no
// parameter, just redraws the row to restore the shown value.
void tcControlGroup::on_combo_text(int id, const QString& text) {
    auto it = m_values.find(id);
    if (it == m_values.end()) return;
    const tsParamRef p = value_param(it->second);
    bool ok = false;
    const float v = text.trimmed().split(QLatin1Char(' ')).value(0).toFloat(&ok);
    if (!p.set || !ok) {
        refresh_value_row(it->second);
        return;
    }
    p.set->set_raw(p.id, p.set->value_to_position(p.id, v), teChangeSource::GUI);
    refresh_value_row(it->second);
    refresh_after_edit(p);
}

// Text that does not read as a number changes nothing but redraws the row. With range -10..10,
// typing 15 stores the position for 10 and marks the display as clamped.
void tcControlGroup::on_text(int id, const QString& text) {
    const tsKnobRow* row = knob_row(id);
    if (!row) return;
    const tsParamRef p = resolve_knob_param(row->param_id);
    const tsTypedValue typed = read_typed_value(text, QString::fromLatin1(row->unit ? row->unit : ""));
    bool clamped = false;
    double lo = 0, hi = 0;
    if (p.set && typed.status == tsTypedValue::OK && typed_range(p, lo, hi)) {
        // Outside the range the value stops at its end, and the display
        // says so in its warning colours until the value next changes.
        const double v = std::min(std::max(typed.value, lo), hi);
        clamped = v != typed.value;
        // The parameter's own conversion: the nearest position for tables,
        // the nearest step otherwise.
        p.set->set_raw(p.id, p.set->value_to_position(p.id, static_cast<float>(v)), teChangeSource::GUI);
    }
    // The row is redrawn before the warning is set, because refresh_knob_row resets the alarm to
    // normal when the display text changes.
    refresh_knob_row(*row);
    if (auto* d = dynamic_cast<tcGuiDisplay*>(find_typed(row->display_id, GUI_KIND_DISPLAY)); d && clamped)
        d->set_alarm(tcGuiDisplay::WARNING);
    if (p.set) refresh_after_edit(p);
}

// A checkbox with this id is ticked even when no switch row exists. Bool parameters go through
// set_bool; others store the raw value, with negatives raised to 0.
void tcControlGroup::set_control_value(int id, int value) {
    if (auto* box = dynamic_cast<tcGuiCheckBox*>(find_typed(id, GUI_KIND_CHECKBOX))) box->set_checked(value != 0);
    auto it = m_switches.find(id);
    if (it == m_switches.end()) return;
    const tsParamRef p = switch_param(it->second);
    if (!p.set) return;
    if (p.set->kind(p.id) == PARAM_BOOL)
        p.set->set_bool(p.id, value != 0, teChangeSource::GUI);
    else
        p.set->set_raw(p.id, static_cast<uint32_t>(std::max(0, value)), teChangeSource::GUI);
    refresh_after_edit(p);
}

// ---- refreshes (model to view) ---------------------------------------------

void tcControlGroup::refresh_knob_row(const tsKnobRow& row) {
    const tsParamRef p = resolve_knob_param(row.param_id);
    if (!p.set) return;
    const uint32_t raw = p.set->get_raw(p.id);
    if (tcGuiObject* o = find(row.knob_id)) {
        if (auto* knombo = dynamic_cast<tcGuiKnombo*>(o)) {
            const uint32_t lo = p.set->min_raw(p.id), hi = p.set->max_raw(p.id);
            if (knombo->items().isEmpty() && hi >= lo && hi - lo < MAX_LIST_ITEMS) {
                QStringList items;
                for (uint32_t r = lo; r <= hi; ++r) items << QString::fromStdString(p.set->raw_text(p.id, r)).trimmed();
                knombo->set_items(items, static_cast<int>(raw - lo));
                const uint32_t def = default_raw(p);
                knombo->set_reference(def >= lo && def <= hi ? static_cast<int>(def - lo) : 0);
            } else if (!knombo->browsing() && raw >= lo) {
                knombo->set_items(knombo->items(), static_cast<int>(raw - lo));
            }
        } else if (auto* knob = dynamic_cast<tcGuiKnob*>(o)) {
            knob->set_value(static_cast<int>(raw));
        } else if (auto* slider = dynamic_cast<tcGuiSlider*>(o)) {
            slider->set_value(static_cast<int>(raw));
        }
    }
    if (auto* d = dynamic_cast<tcGuiDisplay*>(find_typed(row.display_id, GUI_KIND_DISPLAY))) {
        const QString text = display_text(p, row.unit);
        // A clamped entry's warning lasts until the value moves again.
        if (text != d->value_text() && m_live) d->set_alarm(tcGuiDisplay::NORMAL);
        d->set_value_text(text);
        if (dynamic_cast<tcGuiKnombo*>(find(row.knob_id))) refresh_knob_display(row);
    }
}

// A raw value outside the list gives index -1. A list box keeps its own items and only moves its
// selection.
void tcControlGroup::refresh_value_row(const tsValueRow& row) {
    const tsParamRef p = value_param(row);
    tcGuiObject* o = find(row.local_id);
    if (!p.set || !o) return;
    const uint32_t raw = p.set->get_raw(p.id), lo = p.set->min_raw(p.id), hi = p.set->max_raw(p.id);
    if (auto* combo = dynamic_cast<tcGuiCombo*>(o)) {
        if (row.mode != teValueMode::LIST) {
            combo->set_user_text(display_text(p, row.unit));
        } else if (hi >= lo && hi - lo < MAX_LIST_ITEMS) {
            QStringList items = combo->items();
            if (items.isEmpty())
                for (uint32_t r = lo; r <= hi; ++r) items << QString::fromStdString(p.set->raw_text(p.id, r)).trimmed();
            combo->set_items(items, raw >= lo && raw <= hi ? static_cast<int>(raw - lo) : -1);
        }
    } else if (auto* list = dynamic_cast<tcGuiListbox*>(o)) {
        list->set_items(list->items(), raw >= lo ? static_cast<int>(raw - lo) : -1);
    } else if (auto* d = dynamic_cast<tcGuiDisplay*>(o)) {
        d->set_value_text(display_text(p, row.unit));
    }
}

// Any nonzero raw value ticks the box or lights the lamp.
void tcControlGroup::refresh_switch_row(const tsSwitchRow& row) {
    const tsParamRef p = switch_param(row);
    if (!p.set) return;
    if (auto* box = dynamic_cast<tcGuiCheckBox*>(find_typed(row.local_id, GUI_KIND_CHECKBOX)))
        box->set_checked(p.set->get_raw(p.id) != 0);
    else if (auto* lamp = dynamic_cast<tcGuiLamp*>(find_typed(row.local_id, GUI_KIND_LAMP)))
        lamp->set_lamp_state(p.set->get_raw(p.id) != 0 ? 1 : 0);
}

void tcControlGroup::refresh_switches() {
    for (const auto& e : m_switches) refresh_switch_row(e.second);
}

void tcControlGroup::refresh_values() {
    for (const auto& e : m_values) refresh_value_row(e.second);
}

// m_knobs also holds each row under its display id; only the knob-id entries are refreshed, so
// each row is redrawn once.
void tcControlGroup::refresh_knob_rows() {
    for (const auto& e : m_knobs)
        if (e.first == e.second.knob_id) refresh_knob_row(e.second);
}

void tcControlGroup::refresh_screen() {
    fill_lists();
    refresh_switches();
    refresh_values();
    refresh_knob_rows();
}

// Like refresh_knob_rows, but each display is also refreshed through refresh_knob_display.
void tcControlGroup::refresh_knobs() {
    for (const auto& e : m_knobs)
        if (e.first == e.second.knob_id) refresh_knob(e.second);
}

void tcControlGroup::refresh_knob(const tsKnobRow& row) {
    refresh_knob_row(row);
    refresh_knob_display(row);
}

// Only knombos that already have items recolour their display.
void tcControlGroup::refresh_knob_display(const tsKnobRow& row) {
    auto* d = dynamic_cast<tcGuiDisplay*>(find_typed(row.display_id, GUI_KIND_DISPLAY));
    if (!d) return;
    d->set_value_text(display_text(resolve_knob_param(row.param_id), row.unit));
    // A knombo's display takes the colour of its item, plain at the
    // reference item and marked at any other.
    tcGuiObject* o = find(row.knob_id);
    if (auto* knombo = dynamic_cast<tcGuiKnombo*>(o); knombo && !knombo->items().isEmpty()) {
        const int item = knombo->committed_index();
        d->recolour(item == knombo->reference() ? tcGuiDisplay::NORMAL : tcGuiDisplay::WARNING,
                    knombo->item_colour(item));
    }
}

// The position the parameter would have at its default: float defaults go through
// value_to_position, and unknown kinds give 0.
uint32_t tcControlGroup::default_raw(const tsParamRef& p) {
    if (!p.set) return 0;
    switch (p.set->kind(p.id)) {
    case PARAM_FLOAT: return p.set->value_to_position(p.id, p.set->default_float(p.id));
    case PARAM_INT: return p.set->default_int(p.id);
    case PARAM_BOOL: return p.set->default_bool(p.id) ? 1 : 0;
    default: return 0;
    }
}

void tcControlGroup::refresh_knob_display_by_id(int local_id) {
    if (const tsKnobRow* row = knob_row(local_id)) refresh_knob_display(*row);
}

// ---- guards -----------------------------------------------------------------

void tcControlGroup::register_guards(const tsGuardRow* visibility, const tsGuardRow* dimming,
                                     const tsGuardRow* containers) {
    auto add = [this](const tsGuardRow* table, teGuardKind kind) {
        for (const tsGuardRow* r = table; r && r->local_id != -1; ++r) {
            if (!r->guard) continue;
            const size_t index = m_guards.size();
            m_guards.push_back(tsGuardRef{kind, r->local_id, r->guard});
            for (uint16_t id : r->guard->setting_dependencies()) m_guards_by_setting.emplace(id, index);
            for (uint16_t id : r->guard->global_dependencies()) m_guards_by_global.emplace(id, index);
        }
    };
    add(visibility, teGuardKind::VISIBLE);
    add(dimming, teGuardKind::DIM);
    add(containers, teGuardKind::CONTAINER);
}

void tcControlGroup::dim_object(tcGuiObject* object, bool dimmed) {
    object->set_disabled(dimmed);
    object->request_repaint();
}

// Needs both the live set and the globals; without either, nothing changes. A DIM guard records
// the id in m_dimmed even when no object has that id.
void tcControlGroup::apply_guard(const tsGuardRef& ref) {
    const tcParamSet* live = live_set();
    const tcParamSet* g = globals();
    if (!live || !g) return;
    const bool pass = ref.guard->evaluate(*live, *g);
    switch (ref.kind) {
    case teGuardKind::VISIBLE:
        if (tcGuiObject* o = find(ref.local_id)) {
            o->set_visible(pass);
            o->request_repaint();
        }
        break;
    case teGuardKind::DIM:
        if (pass)
            m_dimmed.erase(ref.local_id);
        else
            m_dimmed.insert(ref.local_id);
        if (tcGuiObject* o = find(ref.local_id)) dim_object(o, !pass);
        break;
    case teGuardKind::CONTAINER: {
        // Only ids bound as containers in attach_container are found here; each object of that
        // container is then shown or hidden by name.
        auto it = m_container_by_id.find(ref.local_id);
        if (it == m_container_by_id.end()) break;
        for (const std::string& name : it->second->objects) {
            if (tcGuiObject* o = m_bench->find_object(name)) {
                o->set_visible(pass);
                o->request_repaint();
            }
        }
        break;
    }
    }
}

// REFRESH_ALL applies every guard of either kind, whichever index was passed.
void tcControlGroup::apply_guards(const std::multimap<uint16_t, size_t>& by_id, uint16_t id) {
    // A hidden screen keeps its objects hidden; showing it re-evaluates all.
    if (!m_visible) return;
    if (id == REFRESH_ALL) {
        for (const tsGuardRef& ref : m_guards) apply_guard(ref);
        return;
    }
    const auto range = by_id.equal_range(id);
    for (auto it = range.first; it != range.second; ++it) apply_guard(m_guards[it->second]);
}

void tcControlGroup::refresh_setting(uint16_t id) { apply_guards(m_guards_by_setting, id); }
void tcControlGroup::refresh_global(uint16_t id) { apply_guards(m_guards_by_global, id); }

// Changes in slots other than the current one are ignored. Knob rows whose id resolves to a global
// are skipped because that global shadows the preset setting. Each refreshed knob row also calls
// on_knob_changed, and the guards are applied even when no row matched.
void tcControlGroup::on_setting_changed(uint16_t id, uint16_t slot) {
    tcParamModel* model = m_bench->model();
    if (!model || slot != model->live().current_slot()) return;
    for (const auto& e : m_values)
        if (e.second.preset_id == id) refresh_value_row(e.second);
    for (const auto& e : m_switches)
        if (e.second.preset_id == id) refresh_switch_row(e.second);
    for (const auto& e : m_knobs) {
        if (e.first != e.second.knob_id || e.second.param_id != id) continue;
        if (resolve_knob_param(id).global) continue;
        refresh_knob_row(e.second);
        on_knob_changed(e.first);
    }
    refresh_setting(id);
}

// Returns 1 when any value, switch or knob row uses this global, else 0; the guards are applied
// either way.
int tcControlGroup::on_global_changed(uint16_t id) {
    int found = 0;
    for (const auto& e : m_values)
        if (e.second.global_id == id) {
            refresh_value_row(e.second);
            found = 1;
        }
    for (const auto& e : m_switches)
        if (e.second.global_id == id) {
            refresh_switch_row(e.second);
            found = 1;
        }
    for (const auto& e : m_knobs) {
        if (e.first != e.second.knob_id || e.second.param_id != id) continue;
        if (!resolve_knob_param(id).global) continue;
        refresh_knob_row(e.second);
        on_knob_changed(e.first);
        found = 1;
    }
    refresh_global(id);
    return found;
}

// ---- visibility and navigation ---------------------------------------------

void tcControlGroup::set_visible(bool visible) {
    if (visible) m_visible = true;
    for (auto& e : m_objects) {
        // Radio items are drawn by their group.
        if (e.second->kind() == GUI_KIND_RADIOITEM) continue;
        e.second->set_visible(visible);
        e.second->request_repaint();
    }
    if (visible) {
        refresh_screen();
        refresh_setting(REFRESH_ALL);
        refresh_global(REFRESH_ALL);
        on_state_hook_1();
        on_state_hook_2();
        on_state_hook_3();
    } else {
        m_visible = false;
    }
}

// Nothing changes when the state is unchanged. Only objects that mirror the processor go stale,
// and only bound displays change their alarm colour.
void tcControlGroup::set_live(bool live) {
    if (live == m_live) return;
    m_live = live;
    // A stale control keeps the value last mirrored, drawn dimmed, and
    // takes no input; bound value displays also turn to their warning
    // colour.
    for (const auto& e : m_objects) {
        tcGuiObject* o = e.second;
        if (!mirrors(e.first, *o)) continue;
        o->set_stale(!live);
        if (auto* d = dynamic_cast<tcGuiDisplay*>(o); d && is_bound(e.first))
            d->set_alarm(live ? tcGuiDisplay::NORMAL : tcGuiDisplay::WARNING);
    }
}

bool tcControlGroup::is_bound(int local_id) const {
    return m_switches.count(local_id) != 0 || m_values.count(local_id) != 0 || m_knobs.count(local_id) != 0;
}

// Any bound id counts, whatever its kind; unbound objects count only if their kind shows a value.
bool tcControlGroup::mirrors(int local_id, const tcGuiObject& object) const {
    if (is_bound(local_id)) return true;
    // Every value-showing object of a control screen shows the processor.
    switch (object.kind()) {
    case GUI_KIND_LAMP:
    case GUI_KIND_CHECKBOX:
    case GUI_KIND_DISPLAY:
    case GUI_KIND_KNOB:
    case GUI_KIND_KNOMBO:
    case GUI_KIND_SLIDER:
    case GUI_KIND_COMBO:
    case GUI_KIND_LISTBOX:
    case GUI_KIND_RADIOGROUP:
    case GUI_KIND_RADIOITEM:
    case GUI_KIND_DYNGRAPH:
    case GUI_KIND_NAVKNOB:
    case GUI_KIND_NAVKNOMBO: return true;
    default: return false;
    }
}

// Turns every visible, focused navigation target, not just the first one.
void tcControlGroup::nav_step(int delta) {
    for (auto& e : m_objects)
        if (e.second->visible() && e.second->is_nav_target() && e.second->has_focus()) e.second->nav_turn(delta);
}

// Pushes only the first visible, focused navigation target and returns 0; returns -1 when no
// object has focus.
int tcControlGroup::nav_press(bool flag) {
    for (auto& e : m_objects) {
        if (e.second->visible() && e.second->is_nav_target() && e.second->has_focus()) {
            e.second->nav_push(flag);
            return 0;
        }
    }
    return -1;
}

// A null graph is ignored; otherwise its editor and caller are cleared.
void tcControlGroup::attach_graph(tcGuiApGraph* graph) {
    // A screen without its own use of the graph leaves it to the spectrum.
    if (!graph) return;
    graph->set_editor(nullptr);
    graph->clear_caller();
}
