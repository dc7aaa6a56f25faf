/*
 * Radio groups with their items, and the text display. A group collects its items through
 * add_item; its finish_load places each item at the group's position and then selects the
 * remembered name or the first item. An item captures a left press and, on release, asks its group
 * to select it, which reports the item's control id through the group's callback. A display keeps
 * the value text and derives the shown text from it (cut to maxchars, padded or scrolled as a
 * marquee); on_tick advances the marquee. Editing runs a dialog, guarded by a weak pointer in case
 * the object is destroyed meanwhile.
 */
#include "skin/tcGuiSelect.h"

#include "skin/tcBench.h"
#include "skin/tcGuiDecor.h"
#include "skin/tcGuiImage.h"
#include "skin/tcSkinPopups.h"
#include "skin/tcSkinValue.h"
#include "skin/tsSkinAttr.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <cmath>

#include <cstring>

namespace {
// Case-sensitive exact match; a null value counts as not transparent.
bool is_transparent(const char* value) { return value && std::strcmp(value, "TRANSPARENT") == 0; }

} // namespace

// ---- tcGuiRadioGroup ----

tcGuiRadioGroup::tcGuiRadioGroup(tcBench* owner, const std::string& name)
    : tcGuiObject(owner, GUI_KIND_RADIOGROUP, name) {}

bool tcGuiRadioGroup::skin_attr(int attr, const char* value) {
    // The group's item picture is given in place() to every item that names none of its own.
    if (attr == SA_BMP_ITEM) {
        m_cfg.item_image = image(value);
        return true;
    }
    return tcGuiObject::skin_attr(attr, value);
}

void tcGuiRadioGroup::inherit_from(const tcGuiObject& source) {
    tcGuiObject::inherit_from(source);
    // Kind codes are fixed by class, so an equal kind means the source really is a tcGuiRadioGroup
    // and the cast matches it.
    if (source.kind() == kind()) m_cfg = static_cast<const tcGuiRadioGroup&>(source).m_cfg;
}

// An item added twice is kept once; set_group links it back so its press can check the group's
// state.
void tcGuiRadioGroup::add_item(tcGuiRadioItem* item) {
    for (tcGuiRadioItem* known : m_items)
        if (known == item) return;
    m_items.push_back(item);
    item->set_group(this);
}

void tcGuiRadioGroup::finish_load() {
    if (m_frame) {
        m_width = m_frame->width();
        m_height = m_frame->height();
    }
    // Items are placed from the group's final position, after any frame has set the group's size.
    for (tcGuiRadioItem* item : m_items) item->place(m_x, m_y, m_cfg.item_image);
    // The base finish_load marks the object loaded; select() ignores calls before that, so the
    // selection below must come after it.
    tcGuiObject::finish_load();
    if (m_items.empty()) {
        if (m_owner) m_owner->print("WARNING: Radio group \"%s\" has no defined radio items.", m_name.c_str());
        return;
    }
    // Selecting through select() also reports it, so loading fires the callback once. A remembered
    // name that no longer exists falls back to the first item.
    if (!select_named(m_selected_name)) select(m_items.front());
}

bool tcGuiRadioGroup::select_named(const std::string& name) {
    for (tcGuiRadioItem* item : m_items)
        if (item->name() == name) {
            select(item);
            return true;
        }
    return false;
}

void tcGuiRadioGroup::select(tcGuiRadioItem* item) {
    // Null, the current item, or a call before loading changes nothing and reports nothing.
    if (!m_loaded || !item || item == m_selected) return;
    if (m_selected) m_selected->set_selected(false);
    m_selected = item;
    // Keeping the name lets a reload restore this choice through set_remembered_name.
    m_selected_name = item->name();
    item->set_selected(true);
    if (m_on_select) m_on_select(m_control_id, item->control_id());
}

// Unlike select(), this reports nothing, accepts null to clear the selection and also works before
// loading.
void tcGuiRadioGroup::set_selection(tcGuiRadioItem* item) {
    if (item == m_selected) return;
    if (m_selected) m_selected->set_selected(false);
    m_selected = item;
    m_selected_name = item ? item->name() : std::string();
    if (item) item->set_selected(true);
    request_repaint();
}

void tcGuiRadioGroup::set_visible(bool visible) {
    tcGuiObject::set_visible(visible);
    for (tcGuiRadioItem* item : m_items) item->set_visible(visible);
}

void tcGuiRadioGroup::hide() {
    tcGuiObject::hide();
    for (tcGuiRadioItem* item : m_items) item->hide();
}

void tcGuiRadioGroup::paint(QPainter& painter) {
    draw_decorations(painter, 0, 0);
    draw_text(painter, m_alignment, 0, 0, 0);
    draw_focus(painter);
}

// ---- tcGuiRadioItem ----

tcGuiRadioItem::tcGuiRadioItem(tcBench* owner, const std::string& name) : tcGuiObject(owner, GUI_KIND_RADIOITEM, name) {
    // A 20 by 20 default that place() replaces with the picture's section size when there is a
    // picture.
    m_width = m_height = 20;
    update_bounds();
}

bool tcGuiRadioItem::skin_attr(int attr, const char* value) {
    switch (attr) {
    case SA_RITEM_X:
        m_rx = offset(value);
        m_rx_set = true;
        return true;
    case SA_RITEM_Y:
        m_ry = offset(value);
        m_ry_set = true;
        return true;
    // Value, colour and font of an item are the base text attributes under other codes.
    case SA_RITEM_VALUE: return tcGuiObject::skin_attr(SA_TEXT_VALUE, value);
    case SA_RITEM_COLOR: return tcGuiObject::skin_attr(SA_TEXT_COLOR, value);
    case SA_RITEM_FONT: return tcGuiObject::skin_attr(SA_TEXT_FONT, value);
    case SA_RITEM_TX:
        // The _set flags let place() keep the base text offsets unless the skin gave them.
        m_tx = offset(value);
        m_tx_set = true;
        return true;
    case SA_RITEM_TY:
        m_ty = offset(value);
        m_ty_set = true;
        return true;
    case SA_RITEM_IMAGE: m_picture = image(value); return true;
    default: return tcGuiObject::skin_attr(attr, value);
    }
}

// The item's own picture wins over the group's. For example, a group at (100, 40) and an item with
// rx 10, ry 25 put the item at (110, 65).
void tcGuiRadioItem::place(int group_x, int group_y, tcGuiImage* group_picture) {
    if (!m_picture) m_picture = group_picture;
    if (m_picture) {
        m_width = m_picture->section_width();
        m_height = m_picture->section_height();
    }
    m_x = group_x + m_rx;
    m_y = group_y + m_ry;
    if (m_tx_set) m_text_x = m_tx;
    if (m_ty_set) m_text_y = m_ty;
    update_bounds();
}

void tcGuiRadioItem::set_selected(bool selected) {
    // Repaints only on a real change.
    if (selected == m_selected) return;
    m_selected = selected;
    request_repaint();
}

bool tcGuiRadioItem::on_left_press(int, int) {
    if (m_disabled || (m_group && m_group->disabled())) return false;
    // Refused when the item or group is disabled or the owner forbids changing the group's control
    // id; returning true captures the pointer.
    if (m_owner && m_group && !m_owner->change_allowed(m_group->control_id())) return false;
    m_held = true;
    request_repaint();
    return true;
}

void tcGuiRadioItem::on_left_release(int x, int y) {
    m_held = false;
    // Hover is recomputed from where the button came up, since the pointer may have left during
    // the press.
    m_hover = hit_test(x, y);
    request_repaint();
    if (m_group) m_group->select(this);
}

void tcGuiRadioItem::paint(QPainter& painter) {
    if (m_picture) {
        const int n = m_picture->sections();
        int section = 0;
        // With 2 or 3 sections: 0 unselected, 1 selected, 2 disabled (only when 3 exist). With 6:
        // 0 or 3 by selection plus 2 held or 1 hovered, so selected and hovered gives 4, selected
        // and held 5; disabled uses 0 or 1 by hover. Any other count draws section 0.
        if (n == 2 || n == 3)
            section = m_disabled && n == 3 ? 2 : (m_selected ? 1 : 0);
        else if (n == 6)
            section = m_disabled ? (m_hover ? 1 : 0) : (m_selected ? 3 : 0) + (m_held ? 2 : (m_hover ? 1 : 0));
        m_picture->draw_section(painter, section, m_x, m_y);
    }
    draw_text(painter, m_alignment, 0, 0, 0);
    draw_focus(painter);
}

// ---- tcGuiDisplay ----

tcGuiDisplay::tcGuiDisplay(tcBench* owner, const std::string& name) : tcGuiObject(owner, GUI_KIND_DISPLAY, name) {
    // NORMAL takes the base colours; error is red on black, warning orange on black. The frame
    // colour is set but frame_transparent starts true, so no frame is drawn until the skin gives
    // one.
    m_width = m_height = 10;
    m_alignment = Qt::AlignVCenter | Qt::AlignHCenter;
    tsDisplayColours& c = m_cfg.colours;
    c.fg[NORMAL] = m_fg;
    c.bg[NORMAL] = m_bg;
    c.fg[ERROR] = QColor(240, 0, 0);
    c.bg[ERROR] = QColor(0, 0, 0);
    c.fg[WARNING] = QColor(240, 128, 0);
    c.bg[WARNING] = QColor(0, 0, 0);
    c.frame = m_fg;
    update_bounds();
}

bool tcGuiDisplay::skin_attr(int attr, const char* value) {
    tsDisplayColours& c = m_cfg.colours;
    // Each state's background is either flagged transparent or parsed as a colour; the colour is
    // left untouched when transparent.
    const auto set_bg = [&](int state) {
        c.bg_transparent[state] = is_transparent(value);
        if (!c.bg_transparent[state]) c.bg[state] = colour(value);
        return true;
    };
    switch (attr) {
    case SA_TEXT_MAXCHARS:
        // maxchars and pad change the shown text at once, so it is recomputed here.
        m_cfg.maxchars = offset(value);
        update_shown();
        return true;
    case SA_TEXT_PAD:
        m_cfg.pad = skin_value::to_flag(value);
        update_shown();
        return true;
    case SA_COL_FG: c.fg[NORMAL] = colour(value); return true;
    case SA_COL_FG_ERROR: c.fg[ERROR] = colour(value); return true;
    case SA_COL_FG_WARN: c.fg[WARNING] = colour(value); return true;
    case SA_COL_BG: return set_bg(NORMAL);
    case SA_COL_BG_ERROR: return set_bg(ERROR);
    case SA_COL_BG_WARN: return set_bg(WARNING);
    case SA_COL_FRAME:
        c.frame_transparent = is_transparent(value);
        if (!c.frame_transparent) c.frame = colour(value);
        return true;
    // The marquee switch lives in the base mode flag, so set_mode_flag can turn it on as well.
    case SA_MODE_MARQUEE: m_mode_flag = skin_value::to_flag(value) ? 1 : 0; return true;
    case SA_MODE_EDITABLE: m_cfg.editable = true; return true;
    case SA_MODE_UNITS: m_cfg.units = QString::fromUtf8(value ? value : ""); return true;
    case SA_MODE_DLGREGEXP: m_cfg.regexp = QString::fromUtf8(value ? value : ""); return true;
    case SA_MODE_DCLICKABLE: m_cfg.dclickable = skin_value::to_flag(value); return true;
    default: return tcGuiObject::skin_attr(attr, value);
    }
}

void tcGuiDisplay::inherit_from(const tcGuiObject& source) {
    tcGuiObject::inherit_from(source);
    if (source.kind() == kind()) {
        m_cfg = static_cast<const tcGuiDisplay&>(source).m_cfg;
        update_shown();
    }
}

namespace {
// Clamped to 0..4096; a zero or negative maxchars shows nothing.
int shown_width(int maxchars) { return maxchars > 0 ? (maxchars < 4096 ? maxchars : 4096) : 0; }
} // namespace

void tcGuiDisplay::update_shown() {
    const int width = shown_width(m_cfg.maxchars);
    QString shown;
    // A marquee shows a window of the value, then the separator, then the value again. For value
    // "ABCDEFGHIJ", width 8 and scroll 3, the window is "DEFGHIJ ". Otherwise the value is cut to
    // the width.
    if (marquee() && m_scroll > 0 && m_value.size() > width) {
        const QString loop = m_value + QLatin1String(marquee_separator()) + m_value;
        shown = loop.mid(m_scroll, width);
    } else {
        shown = m_value.left(width);
    }
    if (m_cfg.pad && shown.size() < width) shown = shown.leftJustified(width, QLatin1Char(' '));
    // Repaints only when the shown text actually changed.
    if (shown == m_shown) return;
    m_shown = shown;
    request_repaint();
}

void tcGuiDisplay::set_value_text(const QString& text) {
    // New text restarts the marquee from its start with the full two-tick delay; the same text
    // keeps scrolling where it was.
    if (text != m_value) {
        m_scroll = 0;
        m_countdown = 2;
    }
    m_value = text;
    update_shown();
}

// A marquee moves one character every second tick (200 ms).
void tcGuiDisplay::on_tick() {
    // Text that fits is never scrolled.
    if (!marquee() || m_value.size() <= shown_width(m_cfg.maxchars)) return;
    if (--m_countdown > 0) return;
    m_countdown = 2;
    // Wraps after value plus separator length: a 10-character value gives 17 positions, and
    // position 17 would look the same as 0.
    m_scroll = (m_scroll + 1) % (m_value.size() + static_cast<int>(std::strlen(marquee_separator())));
    update_shown();
}

void tcGuiDisplay::set_value_entry(const QString& units, std::function<QString(const QString&)> check) {
    m_cfg.editable = true;
    m_cfg.units = units;
    // Any text passes the pattern; `check` alone decides.
    m_cfg.regexp = QStringLiteral(".*");
    m_check = std::move(check);
}

void tcGuiDisplay::on_key(int, int, int key) {
    if (key == GUI_KEY_ENTER) open_entry();
}

void tcGuiDisplay::open_entry() {
    if (!m_cfg.editable || !m_on_edit || m_disabled) return;
    if (m_owner && !m_owner->change_allowed(m_control_id)) return;
    // The dialog runs while other events can arrive; m_alive dies with the object, so an expired
    // copy means no member may be touched after it returns.
    const std::weak_ptr<int> alive = m_alive;
    QWidget* widget = host_widget();
    const double sx = m_owner ? m_owner->scale_x() : 1.0, sy = m_owner ? m_owner->scale_y() : 1.0;
    // The dialog opens below the display's bottom-left corner, scaled from skin pixels to widget
    // pixels and mapped to screen coordinates when there is a host widget.
    const QPoint local(static_cast<int>(std::lround(m_x * sx)), static_cast<int>(std::lround((m_y + m_height) * sy)));
    QString text;
    const bool accepted = tcDisplayEditDlg::ask(widget, widget ? widget->mapToGlobal(local) : local, m_cfg.units,
                                                m_cfg.regexp, text, m_check);
    if (alive.expired()) return; // the skin went while the dialog ran
    if (accepted) m_on_edit(m_control_id, text);
}

void tcGuiDisplay::on_double_click(int, int) {
    if (m_disabled || (m_owner && !m_owner->change_allowed(m_control_id))) return;
    // Both actions can run on one double click: first the edit dialog, then the double-click
    // report with value 0 if the object still exists.
    const bool edit = m_cfg.editable && m_on_edit, dclick = m_cfg.dclickable && m_on_dclick;
    if (!edit && !dclick) return;
    const std::weak_ptr<int> alive = m_alive;
    if (edit) open_entry();
    if (alive.expired()) return;
    if (dclick) m_on_dclick(m_control_id, 0);
}

void tcGuiDisplay::set_alarm(int state) {
    // States outside NORMAL..WARNING, and the current state, are ignored.
    if (state < NORMAL || state > WARNING || state == m_alarm) return;
    m_alarm = state;
    if (m_visible) request_repaint();
}

void tcGuiDisplay::set_plate(const QColor& plate, const QColor& text) {
    // Setting the same plate again does nothing.
    if (m_has_plate && plate == m_plate && text == m_plate_text) return;
    m_has_plate = true;
    m_plate = plate;
    m_plate_text = text;
    if (m_visible) request_repaint();
}

void tcGuiDisplay::clear_plate() {
    if (!m_has_plate) return;
    m_has_plate = false;
    if (m_visible) request_repaint();
}

void tcGuiDisplay::recolour(int state, const QColor& colour) {
    if (state < NORMAL || state > WARNING) return;
    // Switches to `state` as well as colouring it; the repaint is skipped only when neither the
    // colour nor the state changed.
    const bool same = m_cfg.colours.fg[state] == colour && state == m_alarm;
    m_cfg.colours.fg[state] = colour;
    m_alarm = state;
    if (!same && m_visible) request_repaint();
}

void tcGuiDisplay::paint(QPainter& painter) {
    const tsDisplayColours& c = m_cfg.colours;
    if (m_has_plate) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_plate);
        // A corner radius of half the height gives round ends. The plate shows the trimmed value,
        // not the padded or scrolled shown text.
        const qreal r = m_bounds.height() / 2.0;
        painter.drawRoundedRect(QRectF(m_bounds), r, r);
        QFont bold = m_font;
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(m_plate_text);
        painter.drawText(m_bounds, Qt::AlignCenter | Qt::TextSingleLine, m_value.trimmed());
        painter.restore();
        draw_focus(painter);
        return;
    }
    painter.save();
    if (!c.frame_transparent) {
        painter.setPen(c.frame);
        painter.setBrush(Qt::NoBrush);
        // The frame lies one pixel outside the top-left of the bounds and is drawn before the
        // clip, which would cut it off.
        painter.drawRect(m_bounds.adjusted(-1, -1, 0, 0));
    }
    painter.setClipRect(m_bounds);
    if (!c.bg_transparent[m_alarm]) painter.fillRect(m_bounds, c.bg[m_alarm]);
    // A disabled display keeps its frame and background but shows no text.
    if (!m_disabled) {
        painter.setFont(m_font);
        painter.setPen(c.fg[m_alarm]);
        painter.drawText(m_bounds.translated(m_text_x, m_text_y), m_alignment | Qt::TextSingleLine, m_shown);
    }
    painter.restore();
    draw_focus(painter);
}
