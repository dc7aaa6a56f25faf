/*
 * Knob controls and the arithmetic they share. ring_mask turns a value within a range into bits
 * for a ring picture's sections, 21 positions stored from bit 2 up, by ring style; tsKnobLook
 * reads the style and the knob and ring pictures from skin attributes and paints the knob section
 * chosen by the value plus each ring section whose bit is set. tcGuiKnob turns drag, wheel and key
 * input into steps that step clamps to the range and reports through its change callback.
 * tcGuiKnombo browses a list of items with the same input; a browsed item is committed on release
 * or Enter, or falls back to the committed one on Escape, focus loss or a timeout that on_tick
 * polls. The Nav variants also move the bench's focus to themselves when released over their own
 * area.
 */
#include "skin/tcGuiKnobs.h"

#include "skin/tcBench.h"
#include "skin/tcGuiImage.h"
#include "skin/tcSkinValue.h"
#include "skin/tsSkinAttr.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// floor(v + 0.5) rounds halves up for negatives too: -2.5 gives -2.
int round_half_up(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Positions lo..hi (clamped to 0..20) as ring-mask bits.
unsigned positions(int lo, int hi) {
    unsigned mask = 0;
    // Position p sets bit p + 2, so positions 0..20 fill bits 2..22; lo above hi gives an empty
    // mask.
    for (int p = std::max(lo, 0); p <= std::min(hi, 20); ++p) mask |= 1u << (p + 2);
    return mask;
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
} // namespace

unsigned ring_mask(int style, int value, int min, int max) {
    // An empty range or a value outside it lights no ring.
    if (max == min || value < min || value > max) return 0;
    // 64-bit differences: a range may span most of the int range.
    const long long offset = static_cast<long long>(value) - min;
    const long long span = static_cast<long long>(max) - min;
    const double f = static_cast<double>(offset) / static_cast<double>(span);
    switch (style) {
    case RING_DOT: {
        // Example: range 0..100, value 50 gives f 0.5 and position 10, bit 12.
        const int p = round_half_up(20 * f);
        return positions(p, p);
    }
    // Lights round(21f) positions from 0: the minimum lights none (hi -1), the maximum all 21.
    case RING_BAR: return positions(0, round_half_up(21 * f) - 1);
    // The mirror of the bar: the minimum lights all 21 positions, the maximum none (21 to 20 is
    // empty).
    case RING_REBAR: return positions(round_half_up(21 * f), 20);
    case RING_SPREAD: {
        // Grows out from the centre position 10: offset 0 gives only 10; offset equal to span, for
        // span 100, gives 2100 / 2 / 100 = 10, so all 0..20.
        const int g = static_cast<int>((21LL * offset / 2) / span);
        return positions(10 - g, 10 + g);
    }
    case RING_Q: {
        // The reverse of the spread: all positions at the minimum, the centre alone at the
        // maximum.
        const int g = static_cast<int>((21LL * (span - offset) / 2) / span);
        return positions(10 - g, 10 + g);
    }
    case RING_PAN: {
        // d runs 0..21; below 10 it lights d..10, above 10 it lights 10..d capped at 20. Range
        // 0..100, value 50 gives d 10, the centre alone.
        const int d = static_cast<int>(21LL * offset / span);
        return positions(std::min(d, 10), std::min(std::max(d, 10), 20));
    }
    default: return 0;
    }
}

int ring_style(const char* text) {
    // The result is the name's place in this list; a null or unknown name gives -1.
    static const char* const names[] = {"SIMPLE",      "RING_DOT", "RING_BAR", "RING_REBAR",
                                        "RING_SPREAD", "RING_Q",   "RING_PAN"};
    for (int i = 0; i < 7; ++i)
        if (text && std::strcmp(text, names[i]) == 0) return i;
    return -1;
}

int knob_drag_step(int dx, int dy, int modifiers) {
    // Moves whose horizontal and vertical parts have opposite signs give no step.
    if ((dx < 0 && dy > 0) || (dx > 0 && dy < 0)) return 0; // left+up or right+down
    // The larger movement wins, ties going to dy; Control is applied after Shift, so it limits
    // even a fivefold step to one.
    int step = std::abs(dy) >= std::abs(dx) ? dy : dx;
    if (modifiers & GUI_MOD_SHIFT) step *= 5;
    if (modifiers & GUI_MOD_CONTROL) step = clamp(step, -1, 1);
    return step;
}

int knob_wheel_step(int step, int modifiers) {
    // Shift multiplies a wheel step by ten; Control again limits the result to one either way.
    if (modifiers & GUI_MOD_SHIFT) step *= 10;
    if (modifiers & GUI_MOD_CONTROL) step = clamp(step, -1, 1);
    return step;
}

int knob_key_step(int key) {
    switch (key) {
    case GUI_KEY_PAGE_UP: return 10;
    case GUI_KEY_PAGE_DOWN: return -10;
    case GUI_KEY_UP:
    case GUI_KEY_RIGHT: return 1;
    case GUI_KEY_DOWN:
    case GUI_KEY_LEFT: return -1;
    default: return 0;
    }
}

bool tsKnobLook::read(tcBench* bench, int attr, const char* value) {
    switch (attr) {
    case SA_TYPE: {
        const int s = ring_style(value);
        // An unknown style name keeps the old style but still counts as handled.
        if (s >= 0) style = s;
        return true;
    }
    // A null value clears the picture.
    case SA_BMP_KIMAGE: knob = value ? bench->find_image(value) : nullptr; return true;
    case SA_BMP_LIMAGE: ring = value ? bench->find_image(value) : nullptr; return true;
    default: return false;
    }
}

void tsKnobLook::paint(QPainter& painter, int x, int y, int value, int min, int max, bool inactive) const {
    if (knob) {
        // Example: 32 sections, value 64 of 0..127 gives 64 / 127 * 31 = 15.6, section 16;
        // inactive or an empty range shows section 0.
        const int sections = std::max(knob->sections(), 1);
        int section = 0;
        if (!inactive && max != min)
            section =
                round_half_up((static_cast<double>(value) - min) / (static_cast<double>(max) - min) * (sections - 1));
        knob->draw_section(painter, clamp(section, 0, sections - 1), x, y);
    }
    if (style == RING_SIMPLE || inactive || !ring) return;
    const unsigned mask = ring_mask(style, value, min, max);
    // ring_mask sets only bits 2..22, so ring sections 0, 1 and 23 are never drawn here.
    for (int bit = 0; bit <= 23; ++bit)
        if (mask & (1u << bit)) ring->draw_section(painter, bit, x, y);
}

// ---- tcGuiKnob ----

tcGuiKnob::tcGuiKnob(tcBench* owner, const std::string& name, int kind) : tcGuiObject(owner, kind, name) {
    m_width = m_height = 20;
    m_range_min = 0;
    m_range_max = 255;
    update_bounds();
}

bool tcGuiKnob::skin_attr(int attr, const char* value) {
    // The look gets each attribute first; what it does not know goes to the base class.
    return m_look.read(m_owner, attr, value) || tcGuiObject::skin_attr(attr, value);
}

void tcGuiKnob::inherit_from(const tcGuiObject& source) {
    tcGuiObject::inherit_from(source);
    if (source.kind() == kind()) m_look = static_cast<const tcGuiKnob&>(source).m_look;
}

void tcGuiKnob::finish_load() {
    // The style is known only after the skin is read, so the mask is rebuilt here.
    m_mask = ring_mask(m_look.style, m_value, m_range_min, m_range_max);
    tcGuiObject::finish_load();
}

void tcGuiKnob::set_value(int value) {
    // The range may run backwards, so the clamp takes its lower and upper ends; the mask is
    // rebuilt even when the value stays the same.
    value = clamp(value, std::min(m_range_min, m_range_max), std::max(m_range_min, m_range_max));
    m_mask = ring_mask(m_look.style, value, m_range_min, m_range_max);
    if (value == m_value) return;
    m_value = value;
    request_repaint();
}

void tcGuiKnob::step(int delta) {
    // Disabled, or the bench refusing a change to this control: the step is dropped.
    if (delta == 0 || m_disabled || (m_owner && !m_owner->change_allowed(m_control_id))) return;
    const int before = m_value;
    // The sum is done in long long so a value near the int limit plus delta cannot overflow before
    // the clamp.
    const long long lo = std::min(m_range_min, m_range_max), hi = std::max(m_range_min, m_range_max);
    set_value(static_cast<int>(std::min(std::max(static_cast<long long>(m_value) + delta, lo), hi)));
    // The callback fires only when the value moved: stepping up at the maximum reports nothing.
    if (m_value != before && m_change) m_change(m_control_id, m_value);
}

bool tcGuiKnob::on_left_press(int x, int y) {
    m_drag.press(x, y);
    return true;
}

void tcGuiKnob::on_left_release(int x, int y) {
    // Hover is taken from where the pointer was released, as it may have left the knob while
    // dragging.
    m_hover = hit_test(x, y);
    request_repaint();
}

void tcGuiKnob::on_drag(int x, int y, int modifiers) { step(m_drag.step(x, y, modifiers)); }

void tcGuiKnob::on_wheel(int step_value, int modifiers) { step(knob_wheel_step(step_value, modifiers)); }

void tcGuiKnob::on_key(int, int, int key) { step(knob_key_step(key)); }

void tcGuiKnob::paint(QPainter& painter) {
    m_look.paint(painter, m_x, m_y, m_value, m_range_min, m_range_max, m_disabled);
    draw_text(painter, m_alignment, 0, 0, 0);
    draw_decorations(painter, 0, 0);
    draw_focus(painter);
}

tcGuiNavKnob::tcGuiNavKnob(tcBench* owner, const std::string& name) : tcGuiKnob(owner, name, GUI_KIND_NAVKNOB) {}

void tcGuiNavKnob::on_left_release(int x, int y) {
    tcGuiKnob::on_left_release(x, y);
    // Focus moves only when the release lands on the knob.
    if (m_owner && hit_test(x, y)) m_owner->focus_named(m_name);
}

void tcGuiNavKnob::set_focus(bool focus) {
    // Leaving focus drops the coarse setting.
    if (!focus) m_coarse = false;
    tcGuiKnob::set_focus(focus);
}

// ---- tcGuiKnombo ----

namespace {
// Shared by every knombo; 0 or less turns the fall-back timeout off.
int g_knombo_timeout_ms = 10000;
}

void tcGuiKnombo::set_timeout_ms(int ms) { g_knombo_timeout_ms = ms; }
int tcGuiKnombo::timeout_ms() { return g_knombo_timeout_ms; }

tcGuiKnombo::tcGuiKnombo(tcBench* owner, const std::string& name, int kind) : tcGuiObject(owner, kind, name) {
    m_width = m_height = 20;
    update_bounds();
}

bool tcGuiKnombo::skin_attr(int attr, const char* value) {
    return m_look.read(m_owner, attr, value) || tcGuiObject::skin_attr(attr, value);
}

void tcGuiKnombo::inherit_from(const tcGuiObject& source) {
    tcGuiObject::inherit_from(source);
    if (source.kind() == kind()) m_look = static_cast<const tcGuiKnombo&>(source).m_look;
}

void tcGuiKnombo::finish_load() {
    // When both pictures exist, the ring's section size is used for the control's size.
    for (const tcGuiImage* picture : {m_look.knob, m_look.ring}) {
        if (!picture) continue;
        m_width = picture->section_width();
        m_height = picture->section_height();
    }
    tcGuiObject::finish_load();
}

void tcGuiKnombo::set_items(const QStringList& items, int committed) {
    m_items = items;
    // The committed index is clamped into the list (0 for an empty one), browsing starts on it and
    // the timer stops.
    m_committed = m_browse = m_items.isEmpty() ? 0 : clamp(committed, 0, m_items.size() - 1);
    m_timer_running = false;
    request_repaint();
}

QColor tcGuiKnombo::item_colour(int index) const {
    // An index without a valid colour of its own uses the text colour.
    if (index >= 0 && static_cast<size_t>(index) < m_item_colours.size() &&
        m_item_colours[static_cast<size_t>(index)].isValid())
        return m_item_colours[static_cast<size_t>(index)];
    return m_text_colour;
}

void tcGuiKnombo::browse(int step) {
    const int count = m_items.size();
    if (step == 0 || count == 0 || m_disabled || (m_owner && !m_owner->change_allowed(m_control_id))) return;
    int index = m_browse + step;
    if (m_wrap)
        index = ((index % count) + count) % count;
    else
        index = clamp(index, 0, count - 1);
    // A step that does not move the index (clamped at an end) changes nothing and does not restart
    // the timer.
    if (index == m_browse) return;
    m_browse = index;
    const int timeout = g_knombo_timeout_ms;
    m_timer_running = timeout > 0;
    // Each browse move restarts the deadline from now.
    if (m_timer_running) m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    request_repaint();
    if (m_on_browse) m_on_browse(m_control_id, m_browse);
}

void tcGuiKnombo::commit() {
    if (m_items.isEmpty()) return;
    const int index = clamp(m_browse, 0, m_items.size() - 1);
    // Committing the item already committed does nothing.
    if (index == m_committed) return;
    m_committed = m_browse = index;
    m_timer_running = false;
    request_repaint();
    if (m_on_browse) m_on_browse(m_control_id, m_browse);
    if (m_on_commit) m_on_commit(m_control_id, m_committed);
}

void tcGuiKnombo::fall_back() {
    if (!browsing()) return;
    m_browse = m_committed;
    m_timer_running = false;
    request_repaint();
    if (m_on_browse) m_on_browse(m_control_id, m_browse);
}

void tcGuiKnombo::on_tick() {
    // The fall-back happens at the first tick after the deadline, so on_tick has to be called
    // repeatedly.
    if (m_timer_running && std::chrono::steady_clock::now() >= m_deadline) fall_back();
}

void tcGuiKnombo::set_focus(bool focus) {
    // Losing focus drops an uncommitted choice before the focus change.
    if (!focus) fall_back();
    tcGuiObject::set_focus(focus);
}

bool tcGuiKnombo::on_left_press(int x, int y) {
    m_drag.press(x, y);
    return true;
}

void tcGuiKnombo::on_left_release(int x, int y) {
    m_hover = hit_test(x, y);
    // Releasing commits whatever the drag browsed to.
    commit();
}

void tcGuiKnombo::on_drag(int x, int y, int modifiers) { browse(m_drag.step(x, y, modifiers)); }

void tcGuiKnombo::on_wheel(int step, int modifiers) { browse(knob_wheel_step(step, modifiers)); }

void tcGuiKnombo::on_key(int, int, int key) {
    if (key == GUI_KEY_ENTER)
        commit();
    else if (key == GUI_KEY_ESCAPE)
        fall_back();
    else
        browse(knob_key_step(key));
}

void tcGuiKnombo::paint(QPainter& painter) {
    // The knob shows the browsed index over 0..count-1; one item is an empty range (section 0, no
    // ring) and no items gives a maximum of -1, so no ring.
    m_look.paint(painter, m_x, m_y, m_browse, 0, m_items.size() - 1, m_disabled);
    draw_text(painter, m_alignment, 0, 0, 0);
    draw_decorations(painter, 0, 0);
    draw_focus(painter);
}

tcGuiNavKnombo::tcGuiNavKnombo(tcBench* owner, const std::string& name)
    : tcGuiKnombo(owner, name, GUI_KIND_NAVKNOMBO) {}

void tcGuiNavKnombo::on_left_release(int x, int y) {
    tcGuiKnombo::on_left_release(x, y);
    if (m_owner && hit_test(x, y)) m_owner->focus_named(m_name);
}
