/*
 * Implements a slider that maps an integer value in the range between m_range_min and m_range_max
 * to a thumb pixel along its width or height. Skin attributes choose the direction and the rail
 * and thumb images. finish_load then sizes the slider from those images, clamps the value and
 * places the thumb. Drags and wheel steps all go through move_by, which moves the thumb or the
 * value, repaints, and reports value changes to the change callback once the skin is loaded.
 */
#include "skin/tcGuiKnobs.h"

#include "skin/tcBench.h"
#include "skin/tcGuiImage.h"
#include "skin/tcSkinValue.h"
#include "skin/tsSkinAttr.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// lo must not exceed hi; callers pass the min and max of the range, so a reversed range (max below
// min) still clamps.
int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
} // namespace

tcGuiSlider::tcGuiSlider(tcBench* owner, const std::string& name) : tcGuiObject(owner, GUI_KIND_SLIDER, name) {
    m_width = 40;
    m_height = 100;
    m_range_min = 0;
    m_range_max = 255;
    update_bounds();
    m_thumb_pos = position_of(m_value);
}

bool tcGuiSlider::skin_attr(int attr, const char* value) {
    switch (attr) {
    case SA_DIRECTION: {
        const int d = skin_value::direction(value);
        // A negative result keeps the current direction; 0 means horizontal and any other value
        // vertical. The attribute counts as handled either way.
        if (d >= 0) m_cfg.horizontal = d == 0;
        return true;
    }
    case SA_BMP_RAIL: m_cfg.rail = image(value); return true;
    case SA_BMP_THUMB: m_cfg.thumb = image(value); return true;
    default: return tcGuiObject::skin_attr(attr, value);
    }
}

void tcGuiSlider::inherit_from(const tcGuiObject& source) {
    tcGuiObject::inherit_from(source);
    // The static_cast relies on the kind check, so only another slider's rail, thumb and direction
    // are copied.
    if (source.kind() == kind()) m_cfg = static_cast<const tcGuiSlider&>(source).m_cfg;
}

void tcGuiSlider::finish_load() {
    if (m_cfg.rail) {
        m_width = m_cfg.rail->section_width();
        m_height = m_cfg.rail->section_height();
    }
    if (m_cfg.thumb) {
        m_thumb_w = m_cfg.thumb->section_width();
        m_thumb_h = m_cfg.thumb->section_height();
    }
    // min/max lets a reversed range clamp correctly; the thumb is placed afterwards, once image
    // sizes are known.
    m_value = clamp(m_value, std::min(m_range_min, m_range_max), std::max(m_range_min, m_range_max));
    tcGuiObject::finish_load();
    m_thumb_pos = position_of(m_value);
}

int tcGuiSlider::position_of(int value) const {
    // f is the value's fraction of the range, and an empty range gives 0 instead of dividing by
    // zero. Example, vertical: height 100, thumb 20, range 0..255, value 128 gives f≈0.502,
    // floor(40.16+0.5)=40, position 100-10-40=50.
    const double f = m_range_max == m_range_min ? 0.0
                                                : (static_cast<double>(value) - m_range_min) /
                                                      (static_cast<double>(m_range_max) - m_range_min);
    // The result is the thumb centre relative to the slider's own top left. Vertical positions
    // count down from the bottom, so the minimum sits lowest.
    if (m_cfg.horizontal) return static_cast<int>(std::floor(f * (m_width - m_thumb_w) + 0.5)) + m_thumb_w / 2;
    return m_height - m_thumb_h / 2 - static_cast<int>(std::floor(f * (m_height - m_thumb_h) + 0.5));
}

// Inverse of position_of, unclamped: positions past either end give values outside the range.
// Example: height 100, thumb 20, position 50 gives along 40, and 40*255/80=127.5 rounds to 128.
int tcGuiSlider::value_at(int position) const {
    const int travel = m_cfg.horizontal ? m_width - m_thumb_w : m_height - m_thumb_h;
    if (travel <= 0) return m_range_min;
    const double along = m_cfg.horizontal ? position - m_thumb_w / 2 : m_height - m_thumb_h / 2 - position;
    return static_cast<int>(std::round(along * (static_cast<double>(m_range_max) - m_range_min) / travel)) +
           m_range_min;
}

void tcGuiSlider::set_value(int value) {
    value = clamp(value, std::min(m_range_min, m_range_max), std::max(m_range_min, m_range_max));
    const int position = position_of(value);
    // Unlike move_by, this never calls the change callback; it only repaints when the value or
    // thumb pixel actually moves.
    if (value == m_value && position == m_thumb_pos) return;
    m_value = value;
    m_thumb_pos = position;
    request_repaint();
}

void tcGuiSlider::move_by(int d, bool by_value) {
    // Zero moves, disabled sliders and controls the owner refuses to change are ignored.
    if (d == 0 || m_disabled || (m_owner && !m_owner->change_allowed(m_control_id))) return;
    const int lo = std::min(m_range_min, m_range_max), hi = std::max(m_range_min, m_range_max);
    const int before_value = m_value, before_pos = m_thumb_pos;
    if (by_value) {
        // A value step moves exactly one unit in the sign of d, whatever its size.
        m_value = clamp(m_value + clamp(d, -1, 1), lo, hi);
        m_thumb_pos = position_of(m_value);
    } else {
        // The thumb keeps its pixel between value steps so that slow drags
        // still travel; beyond the ends it stops at the clamped value.
        m_thumb_pos += m_cfg.horizontal ? d : -d;
        const int wanted = value_at(m_thumb_pos);
        m_value = clamp(wanted, lo, hi);
        // Only when the pixel ran past an end is the thumb snapped back to that end's position.
        if (wanted != m_value) m_thumb_pos = position_of(m_value);
    }
    if (m_thumb_pos != before_pos || m_value != before_value) request_repaint();
    // The callback fires only after loading and only for value changes, not for pixel-only moves.
    if (m_value != before_value && m_loaded && m_change) m_change(m_control_id, m_value);
}

bool tcGuiSlider::on_left_press(int x, int y) {
    m_drag.press(x, y);
    m_pressed = true;
    request_repaint();
    return true;
}

void tcGuiSlider::on_left_release(int x, int y) {
    m_pressed = false;
    m_hover = hit_test(x, y);
    request_repaint();
}

void tcGuiSlider::on_drag(int x, int y, int modifiers) {
    int dx = 0, dy = 0;
    m_drag.move(x, y, dx, dy);
    int d = m_cfg.horizontal ? dx : dy;
    // Shift multiplies the pixel movement by 5; Control turns any movement into a single value
    // step.
    if (modifiers & GUI_MOD_SHIFT) d *= 5;
    move_by(d, (modifiers & GUI_MOD_CONTROL) != 0);
}

void tcGuiSlider::on_wheel(int step, int modifiers) {
    // Each wheel step is 3 pixels, or 10 with Shift; with Control it is one value step.
    move_by(step * ((modifiers & GUI_MOD_SHIFT) ? 10 : 3), (modifiers & GUI_MOD_CONTROL) != 0);
}

void tcGuiSlider::paint(QPainter& painter) {
    const bool lit = m_pressed || m_hover;
    if (m_cfg.rail) m_cfg.rail->draw_section(painter, lit && m_cfg.rail->sections() > 1 ? 1 : 0, m_x, m_y);
    if (m_cfg.thumb) {
        const int section = lit && m_cfg.thumb->sections() > 1 ? 1 : 0;
        // A disabled slider shows its thumb at the minimum's position, not at its value.
        const int p = m_disabled ? position_of(m_range_min) : m_thumb_pos;
        // p is the thumb centre, so half the thumb is subtracted. The thumb is centred across the
        // other axis.
        if (m_cfg.horizontal)
            m_cfg.thumb->draw_section(painter, section, m_x + p - m_thumb_w / 2, m_y + (m_height - m_thumb_h) / 2);
        else
            m_cfg.thumb->draw_section(painter, section, m_x + (m_width - m_thumb_w) / 2, m_y + p - m_thumb_h / 2);
    }
    draw_text(painter, m_alignment, 0, 0, 0);
    draw_decorations(painter, 0, 0);
    draw_focus(painter);
}
