/*
 * Implements the pictured push controls. Each control passes its picture attributes to
 * picture_attr inside skin_attr. It copies another object's skin settings only when that object is
 * of its own kind. Except for the navigation button, each takes its size from one section of its
 * picture when loading finishes. Presses, drags and releases update a held flag that selects the
 * drawn section, and callbacks report events, activations or check changes to the program. The
 * state setters request a repaint only when the value really changes.
 */
#include "skin/tcGuiButtons.h"

#include "skin/tcBench.h"
#include "skin/tcGuiImage.h"
#include "skin/tcSkinValue.h"
#include "skin/tsSkinAttr.h"

#include <QPainter>

namespace {
// Takes the picture's section size as the object's size.
template <class T> void size_from(T& object, const tcGuiImage* picture) {
    // Without a picture the object keeps the size its constructor or skin gave it.
    if (!picture) return;
    object.set_w(picture->section_width());
    object.set_h(picture->section_height());
}
} // namespace

// ---- tcGuiButton ----

tcGuiButton::tcGuiButton(tcBench* owner, const std::string& name) : tcGuiObject(owner, GUI_KIND_BUTTON, name) {
    // These are the defaults when the skin gives neither a size nor a picture; finish_load
    // replaces them with the picture's section size when there is a picture.
    m_width = 50;
    m_height = 20;
    m_alignment = Qt::AlignVCenter | Qt::AlignHCenter;
    update_bounds();
}

bool tcGuiButton::skin_attr(int attr, const char* value) {
    // Picture attributes go to the button's own skin settings first. Anything that neither they
    // nor the auto-repeat mode take falls through to the common attributes.
    if (picture_attr(attr, value, m_cfg.image, m_cfg.states)) return true;
    if (attr == SA_MODE_AUTOREPEAT) {
        m_mode_flag = skin_value::to_flag(value) ? 1 : 0;
        return true;
    }
    return tcGuiObject::skin_attr(attr, value);
}

void tcGuiButton::inherit_from(const tcGuiObject& source) {
    tcGuiObject::inherit_from(source);
    // The cast is valid only because the kinds match; from an object of another kind only the
    // common settings are copied.
    if (source.kind() == kind()) m_cfg = static_cast<const tcGuiButton&>(source).m_cfg;
}

void tcGuiButton::finish_load() {
    // The size is set before the base's finish_load runs, so that step sees the picture's section
    // size.
    size_from(*this, m_cfg.image);
    tcGuiObject::finish_load();
}

void tcGuiButton::set_display_state(int state) {
    if (state == m_state) return;
    m_state = state;
    request_repaint();
}

bool tcGuiButton::on_left_press(int, int) {
    // Returning false leaves the press untaken when the button is disabled or the owner refuses
    // changes to its control id.
    if (m_disabled || !m_owner->change_allowed(m_control_id)) return false;
    // A second press while the button is held is taken, but sends no second EVENT_PRESSED.
    if (m_held) return true;
    // The hold count restarts, so auto-repeat waits its full delay from this press.
    m_hold_count = 0;
    m_held = true;
    if (m_event) m_event(m_control_id, EVENT_PRESSED);
    request_repaint();
    return true;
}

void tcGuiButton::on_drag(int x, int y, int) {
    const bool inside = hit_test(x, y);
    // Only crossing the edge matters; moving about while already inside or already outside changes
    // nothing.
    if (inside == m_held) return;
    m_held = inside;
    // Coming back in restarts the auto-repeat delay.
    if (inside) m_hold_count = 0;
    if (m_event) m_event(m_control_id, inside ? EVENT_RETURNED : EVENT_LEFT);
    request_repaint();
}

void tcGuiButton::on_left_release(int x, int y) {
    // Hover follows the release position and is repainted even when the press was abandoned by
    // dragging off.
    m_hover = hit_test(x, y);
    request_repaint();
    if (!m_held) return;
    m_held = false;
    if (m_event) m_event(m_control_id, EVENT_RELEASED);
    // With auto-repeat, once the count has passed 10 the repeats have already activated the
    // button, so the release adds no extra activation. A shorter hold (count 10 or less) activates
    // here once.
    if (!(auto_repeat() && m_hold_count > 10) && m_activate) m_activate(m_control_id, 0);
}

// Repeating starts after 1.1 s and fires every 200 ms.
void tcGuiButton::on_tick() {
    if (!m_held || !auto_repeat()) return;
    ++m_hold_count;
    // Fires on counts 11, 13, 15 and so on: the first activation comes after the eleventh tick,
    // then one on every second tick.
    if (m_hold_count > 10 && (m_hold_count & 1) && m_activate) m_activate(m_control_id, 0);
}

void tcGuiButton::paint(QPainter& painter) {
    // The section is three per display state, plus 2 when held or 1 when hovered; display state 1
    // while held draws section 3*1+2 = 5.
    if (m_cfg.image) m_cfg.image->draw_section(painter, 3 * m_state + (m_held ? 2 : (m_hover ? 1 : 0)), m_x, m_y);
    // The text sinks by the skin's dip distance only while held and when dipping is on.
    const int dip = m_held && m_dip ? m_cfg.dip_distance : 0;
    draw_text(painter, m_alignment, dip, 0, 0);
    draw_decorations(painter, 0, 0);
    draw_focus(painter);
}

// ---- tcGuiNavButton ----

tcGuiNavButton::tcGuiNavButton(tcBench* owner, const std::string& name) : tcGuiObject(owner, GUI_KIND_NAVBUTTON, name) {
    m_width = 50;
    m_height = 20;
    m_alignment = Qt::AlignVCenter | Qt::AlignHCenter;
    update_bounds();
}

bool tcGuiNavButton::skin_attr(int attr, const char* value) {
    // The state attribute chooses which of the four slots the following image attribute fills, so
    // it must come before that image. An out-of-range state falls back to slot 0; for example, 5
    // fills slot 0.
    if (attr == SA_BMP_STATE) {
        const int state = skin_value::to_int(value);
        m_cfg.filling = state >= 0 && state < 4 ? state : 0;
        return true;
    }
    if (attr == SA_BMP_IMAGE) {
        m_cfg.images[m_cfg.filling] = image(value);
        return true;
    }
    return tcGuiObject::skin_attr(attr, value);
}

void tcGuiNavButton::inherit_from(const tcGuiObject& source) {
    tcGuiObject::inherit_from(source);
    if (source.kind() == kind()) m_cfg = static_cast<const tcGuiNavButton&>(source).m_cfg;
}

void tcGuiNavButton::set_display_state(int state) {
    // States outside 0..3 are ignored, which keeps m_state a valid index into the four image
    // slots.
    if (state == m_state || state < 0 || state > 3) return;
    m_state = state;
    request_repaint();
}

bool tcGuiNavButton::on_left_press(int, int) {
    if (m_disabled || !m_owner->change_allowed(m_control_id)) return false;
    // Unlike the push button, no event callback reports the press.
    if (!m_held) {
        m_held = true;
        request_repaint();
    }
    return true;
}

void tcGuiNavButton::on_drag(int x, int y, int) {
    const bool inside = hit_test(x, y);
    if (inside == m_held) return;
    m_held = inside;
    request_repaint();
}

void tcGuiNavButton::on_left_release(int x, int y) {
    m_hover = hit_test(x, y);
    // A press abandoned by dragging off ends here, with hover stored but no activation.
    if (!m_held) return;
    m_held = false;
    request_repaint();
    // Focus moves to this button before the activate callback runs.
    m_owner->focus_named(m_name);
    if (m_activate) m_activate(m_control_id, 0);
}

void tcGuiNavButton::nav_push(bool pressed) {
    // Activation comes on the release of the navigation push, not on the press. It obeys the same
    // disabled and change checks as a mouse press.
    if (pressed || m_disabled || !m_owner->change_allowed(m_control_id)) return;
    if (m_activate) m_activate(m_control_id, 0);
}

void tcGuiNavButton::paint(QPainter& painter) {
    // The dip is a fixed 2 pixels here, applied to both the scaled picture and the text.
    const int dip = m_held && m_dip ? 2 : 0;
    // An empty slot for the current state draws no picture.
    if (tcGuiImage* picture = m_cfg.images[m_state]) picture->draw_scaled(painter, m_bounds.translated(dip, dip));
    draw_text(painter, m_alignment, dip, 0, 0);
    draw_decorations(painter, 0, 0);
    draw_focus(painter);
}

// ---- tcGuiCheckBox ----

tcGuiCheckBox::tcGuiCheckBox(tcBench* owner, const std::string& name) : tcGuiObject(owner, GUI_KIND_CHECKBOX, name) {
    m_width = m_height = 20;
    update_bounds();
}

bool tcGuiCheckBox::skin_attr(int attr, const char* value) {
    if (picture_attr(attr, value, m_cfg.image, m_cfg.states)) return true;
    return tcGuiObject::skin_attr(attr, value);
}

void tcGuiCheckBox::inherit_from(const tcGuiObject& source) {
    tcGuiObject::inherit_from(source);
    if (source.kind() == kind()) m_cfg = static_cast<const tcGuiCheckBox&>(source).m_cfg;
}

void tcGuiCheckBox::finish_load() {
    size_from(*this, m_cfg.image);
    tcGuiObject::finish_load();
}

void tcGuiCheckBox::set_checked(bool checked) {
    if (checked == m_checked) return;
    m_checked = checked;
    request_repaint();
}

bool tcGuiCheckBox::on_left_press(int, int) {
    if (m_disabled || !m_owner->change_allowed(m_control_id)) return false;
    if (!m_held) {
        m_held = true;
        request_repaint();
    }
    return true;
}

void tcGuiCheckBox::on_drag(int x, int y, int) {
    const bool inside = hit_test(x, y);
    if (inside == m_held) return;
    m_held = inside;
    request_repaint();
}

void tcGuiCheckBox::on_left_release(int x, int y) {
    m_hover = hit_test(x, y);
    request_repaint();
    // Only a release that ends a press still over the box toggles it; the new value is reported as
    // 1 or 0.
    if (!m_held) return;
    m_held = false;
    m_checked = !m_checked;
    if (m_change) m_change(m_control_id, m_checked ? 1 : 0);
}

void tcGuiCheckBox::paint(QPainter& painter) {
    if (m_cfg.image) {
        // A disabled box draws section 0 or 1 whatever its checked state. An enabled one adds 3
        // when checked, so checked and held gives 5, and unchecked and hovered gives 1.
        const int section = m_disabled ? (m_hover ? 1 : 0) : (m_checked ? 3 : 0) + (m_held ? 2 : (m_hover ? 1 : 0));
        m_cfg.image->draw_section(painter, section, m_x, m_y);
    }
    draw_text(painter, m_alignment, 0, 0, 0);
    draw_decorations(painter, 0, 0);
    draw_focus(painter);
}

// ---- tcGuiLamp ----

tcGuiLamp::tcGuiLamp(tcBench* owner, const std::string& name) : tcGuiObject(owner, GUI_KIND_LAMP, name) {
    // The lamp defaults to a 16-pixel square, which the picture's section size replaces in
    // finish_load when a picture is given.
    m_width = m_height = 16;
    m_text_x = 20;
    update_bounds();
}

bool tcGuiLamp::skin_attr(int attr, const char* value) {
    if (picture_attr(attr, value, m_cfg.image, m_cfg.states)) return true;
    return tcGuiObject::skin_attr(attr, value);
}

void tcGuiLamp::inherit_from(const tcGuiObject& source) {
    tcGuiObject::inherit_from(source);
    if (source.kind() == kind()) m_cfg = static_cast<const tcGuiLamp&>(source).m_cfg;
}

void tcGuiLamp::finish_load() {
    size_from(*this, m_cfg.image);
    tcGuiObject::finish_load();
}

void tcGuiLamp::set_lamp_state(int state) {
    if (state == m_state) return;
    m_state = state;
    request_repaint();
}

void tcGuiLamp::paint(QPainter& painter) {
    if (m_cfg.image) {
        const int sections = m_cfg.image->sections();
        // set_lamp_state stores any value, so the range is checked here: state 7 on a picture with
        // 4 sections draws section 0.
        m_cfg.image->draw_section(painter, m_state >= 0 && m_state < sections ? m_state : 0, m_x, m_y);
    }
    draw_text(painter, m_alignment, 0, 0, 0);
    draw_decorations(painter, 0, 0);
    draw_focus(painter);
}
