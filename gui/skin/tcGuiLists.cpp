// The list controls: combo (arrow, auto-roll, drop-down list, edit) and
// list box, with the row and rail painting they share.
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

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Expects lo <= hi; if hi were below lo, a value under lo would still return lo, so callers pass
// std::max(0, ...) as the upper bound where it could go negative.
int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Window-global position of a skin point of the bench's window.
QPoint global_of(const tcBench* bench, int x, int y) {
    // Skin coordinates are scaled by the bench's x and y factors and rounded, then mapped to
    // screen coordinates through the bench's widget; with no bench the factors are 1, and with no
    // widget the scaled point comes back unmapped.
    QWidget* widget = bench ? bench->widget() : nullptr;
    const QPoint local(static_cast<int>(std::lround(x * (bench ? bench->scale_x() : 1.0))),
                       static_cast<int>(std::lround(y * (bench ? bench->scale_y() : 1.0))));
    return widget ? widget->mapToGlobal(local) : local;
}
} // namespace

// Returns false for any attribute it does not store, so skin_attr can report the attribute as not
// taken.
bool tsListColours::read(int attr, const QColor& value) {
    switch (attr) {
    case SA_COL_FG: fg = value; return true;
    case SA_COL_BG: bg = value; return true;
    case SA_COL_FG_LIST: fg_list = value; return true;
    case SA_COL_BG_LIST: bg_list = value; return true;
    case SA_COL_FG_SELECT: fg_select = value; return true;
    case SA_COL_BG_SELECT: bg_select = value; return true;
    case SA_COL_FG_HILITE: fg_hilite = value; return true;
    case SA_COL_BG_HILITE: bg_hilite = value; return true;
    case SA_COL_BG_RAIL: bg_rail = value; return true;
    default: return false;
    }
}

// ---- shared painting ----

void list_paint::row(QPainter& painter, const QRect& rect, const QColor& fg, const QColor& bg, const QString& text) {
    // The text starts 3 pixels in from the row's left edge and is kept on one line, centred
    // vertically in the row.
    painter.fillRect(rect, bg);
    painter.setPen(fg);
    painter.drawText(rect.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// With a thumb picture the thumb is one section tall; otherwise it is twice the rail width (a
// 12-pixel rail gives 24). The result is held between 4 and the rail height, and never below 4
// even on a shorter rail.
int list_paint::thumb_height(const QRect& rail, tcGuiImage* thumb) {
    const int h = thumb && thumb->has_picture() ? thumb->section_height() : rail.width() * 2;
    return clamp(h, 4, std::max(rail.height(), 4));
}

// Inverse of the thumb placement in rail(): the thumb top is turned into a first row. Example:
// rail 200 high, thumb 24, so travel 176; with 20 hidden rows and the thumb top 88 pixels down, 88
// * 20 / 176 gives first row 10. No travel or nothing hidden gives row 0.
int list_paint::first_for_thumb(const QRect& rail, tcGuiImage* thumb, int thumb_top, int hidden) {
    const int travel = rail.height() - thumb_height(rail, thumb);
    if (travel <= 0 || hidden <= 0) return 0;
    const int top = clamp(thumb_top - rail.y(), 0, travel);
    return clamp(static_cast<int>(std::lround(static_cast<double>(top) * hidden / travel)), 0, hidden);
}

// The thumb top is first * (rail height - thumb height) / hidden, the mapping first_for_thumb
// reverses. A groove is drawn only on rails wider than 10 pixels.
void list_paint::rail(QPainter& painter, const QRect& rect, const tsListColours& colours, tcGuiImage* thumb,
                      bool dragged, int first, int hidden) {
    painter.fillRect(rect, colours.bg_rail);
    if (rect.width() > 10)
        painter.fillRect(QRect(rect.center().x() - 1, rect.y() + 2, 3, rect.height() - 4), colours.bg_rail.darker(160));
    const int th = thumb_height(rect, thumb);
    const int top = rect.y() + (hidden > 0 ? first * (rect.height() - th) / hidden : 0);
    // A thumb picture is used only when it has more than six sections: section 6 while dragged,
    // section 5 otherwise; anything else gets a filled bar in the select or list colour.
    if (thumb && thumb->has_picture() && thumb->sections() > 6) {
        thumb->draw_section_part(painter, dragged ? 6 : 5, QRect(0, 0, rect.width(), th), rect.x(), top);
    } else {
        painter.fillRect(QRect(rect.x() + 2, top, rect.width() - 4, th), dragged ? colours.fg_select : colours.fg_list);
    }
}

// ---- tcGuiCombo ----

tcGuiCombo::tcGuiCombo(tcBench* owner, const std::string& name) : tcGuiObject(owner, GUI_KIND_COMBO, name) {}

// The combo owns its popup, created on first open, and deletes it here.
tcGuiCombo::~tcGuiCombo() { delete m_popup; }

tcComboPopup* tcGuiCombo::popup() const { return m_popup; }

bool tcGuiCombo::skin_attr(int attr, const char* value) {
    // Every attribute from SA_COL_FG to SA_COL_BG_RAIL goes to the colour set; one it does not
    // store returns false there instead of reaching the base class.
    if (attr >= SA_COL_FG && attr <= SA_COL_BG_RAIL) return m_cfg.colours.read(attr, colour(value));
    if (picture_attr(attr, value, m_cfg.arrow, m_cfg.arrow_states)) return true;
    switch (attr) {
    case SA_TYPE:
    case SA_MODE_TYPE:
        // A type text other than these three leaves the type unchanged, yet the attribute still
        // counts as taken.
        if (value && std::strcmp(value, "DROP") == 0)
            m_cfg.type = DROP;
        else if (value && std::strcmp(value, "ROLL") == 0)
            m_cfg.type = ROLL;
        else if (value && std::strcmp(value, "USER") == 0)
            m_cfg.type = USER;
        return true;
    case SA_MODE_REVERSE: m_cfg.reverse = skin_value::to_flag(value); return true;
    case SA_MODE_AUTOROLL: m_mode_flag = skin_value::to_flag(value) ? 1 : 0; return true;
    case SA_MODE_EDITABLE: m_cfg.editable = true; return true;
    case SA_MODE_UNITS: m_cfg.units = QString::fromUtf8(value ? value : ""); return true;
    case SA_MODE_DLGREGEXP: m_cfg.regexp = QString::fromUtf8(value ? value : ""); return true;
    case SA_MODE_DCLICKABLE: m_cfg.dclickable = skin_value::to_flag(value); return true;
    case SA_DROP_ROWS: m_cfg.rows = offset(value); return true;
    case SA_DROP_FONT: m_cfg.list_font = value ? value : ""; return true;
    default: return tcGuiObject::skin_attr(attr, value);
    }
}

void tcGuiCombo::inherit_from(const tcGuiObject& source) {
    tcGuiObject::inherit_from(source);
    // Only the skin config is copied, and only from a source of the same kind; items, current
    // index and hover state stay as they are.
    if (source.kind() == kind()) m_cfg = static_cast<const tcGuiCombo&>(source).m_cfg;
}

void tcGuiCombo::finish_load() {
    tcGuiObject::finish_load();
    // The list font falls back to the combo's own font when there is no bench or no font of that
    // name.
    const tsSkinFont* list_font = m_owner ? m_owner->find_font(m_cfg.list_font) : nullptr;
    m_list_font = list_font ? list_font->font : m_font;
}

// The index is stored as given; paint shows no text for an index outside the list, and roll()
// clamps it back into range on the next step.
void tcGuiCombo::set_items(const QStringList& items, int current) {
    m_items = items;
    m_current = current;
    request_repaint();
    // An open drop-down list is refreshed so it shows the new items at once.
    if (m_popup && m_popup->isVisible()) m_popup->update();
}

void tcGuiCombo::set_user_text(const QString& text) {
    if (text == m_user_text) return;
    m_user_text = text;
    request_repaint();
}

// Without an arrow picture the width is 0, so half_at finds no half anywhere and only a DROP combo
// still reacts to presses.
int tcGuiCombo::arrow_width() const { return m_cfg.arrow ? m_cfg.arrow->section_width() : 0; }

// Only the strip of arrow width at the right edge counts: its top half is HALF_UPPER and the rest
// HALF_LOWER.
int tcGuiCombo::half_at(int x, int y) const {
    if (!hit_test(x, y) || x < m_x + m_width - arrow_width()) return HALF_NONE;
    return y < m_y + m_height / 2 ? HALF_UPPER : HALF_LOWER;
}

// A USER combo keeps no list and passes the step itself to the select callback. The others clamp
// without wrapping: with 3 items, current 2 and step 5 the index stays 2, and neither a repaint
// nor a callback follows.
void tcGuiCombo::roll(int step) {
    if (step == 0) return;
    if (m_cfg.type == USER) {
        if (m_on_select) m_on_select(m_control_id, step);
        return;
    }
    if (m_items.isEmpty()) return;
    const int index = clamp(m_current + step, 0, m_items.size() - 1);
    if (index == m_current) return;
    m_current = index;
    request_repaint();
    if (m_on_select) m_on_select(m_control_id, m_current);
}

bool tcGuiCombo::on_left_press(int x, int y) {
    int half = half_at(x, y);
    // A drop-down list opens from anywhere on the combo, not only its arrow.
    if (half == HALF_NONE && m_cfg.type == DROP && hit_test(x, y)) half = HALF_LOWER;
    // The press is refused while disabled or when the bench does not allow a change of this
    // control; returning false keeps the drag away from the combo.
    if (half == HALF_NONE || m_disabled || (m_owner && !m_owner->change_allowed(m_control_id))) return false;
    m_held_half = half;
    // The hold count restarts with every press, so auto-roll always begins with its still ticks.
    m_hold_count = 0;
    request_repaint();
    return true;
}

// Auto-roll: still for four ticks, then 1, 5 and 10 items per tick.
void tcGuiCombo::on_tick() {
    // Auto-roll runs only while a half is held, with auto-roll on, and only for ROLL and USER
    // combos; in every other case the hold count stays 0.
    if (m_held_half == HALF_NONE || !auto_roll() || (m_cfg.type != ROLL && m_cfg.type != USER)) return;
    ++m_hold_count;
    // Ticks 1 to 4 give 0, ticks 5 to 14 give 1, ticks 15 to 24 give 5, and later ticks give 10.
    int step = m_hold_count <= 4 ? 0 : m_hold_count <= 14 ? 1 : m_hold_count <= 24 ? 5 : 10;
    if (m_held_half == HALF_UPPER) step = -step;
    if (m_cfg.reverse) step = -step;
    roll(step);
}

void tcGuiCombo::on_left_release(int x, int y) {
    const int half = m_held_half;
    m_held_half = HALF_NONE;
    // Hover is taken again from the release point, because the pointer may have left the arrow
    // while it was held.
    m_hover_half = half_at(x, y);
    m_hover = hit_test(x, y);
    request_repaint();
    if (half == HALF_NONE) return;
    // A DROP combo opens its list on release, wherever the press began.
    if (m_cfg.type == DROP) {
        open_list();
        return;
    }
    // Once more than five ticks have passed the auto-roll has already stepped, so the release adds
    // no step of its own.
    if (auto_roll() && m_hold_count > 5) return;
    int step = half == HALF_UPPER ? -1 : 1;
    if (m_cfg.reverse) step = -step;
    roll(step);
}

void tcGuiCombo::open_list() {
    // Nothing opens without a host widget or without items. The popup is created once, parented to
    // the widget, and reused afterwards.
    QWidget* widget = host_widget();
    if (!widget || m_items.isEmpty()) return;
    if (!m_popup) m_popup = new tcComboPopup(this, widget);
    // The popup matches the combo's width in scaled pixels and opens just below the combo's bottom
    // edge.
    const int width = static_cast<int>(std::lround(m_width * (m_owner ? m_owner->scale_x() : 1.0)));
    m_popup->open_at(global_of(m_owner, m_x, m_y + m_height), width);
}

// The select callback runs even when the same item is chosen again; only the repaint is skipped.
void tcGuiCombo::choose(int index) {
    if (index < 0 || index >= m_items.size() || m_disabled) return;
    if (m_owner && !m_owner->change_allowed(m_control_id)) return;
    if (index != m_current) {
        m_current = index;
        request_repaint();
    }
    if (m_on_select) m_on_select(m_control_id, index);
}

void tcGuiCombo::on_hover(int x, int y, int modifiers) {
    tcGuiObject::on_hover(x, y, modifiers);
    const int half = half_at(x, y);
    // A repaint is requested only when the pointer enters a different half.
    if (half == m_hover_half) return;
    m_hover_half = half;
    request_repaint();
}

void tcGuiCombo::on_double_click(int x, int) {
    // Double-clicks on the arrow are ignored; only the text area edits.
    if (x >= m_x + m_width - arrow_width() || m_disabled) return;
    if (m_owner && !m_owner->change_allowed(m_control_id)) return;
    if (m_cfg.editable && m_on_edit) {
        // The edit dialog runs modally, and the skin may be torn down meanwhile; the weak pointer
        // tells whether this combo still exists before anything in it is touched.
        const std::weak_ptr<int> alive = m_alive;
        QString text;
        const bool accepted = tcDisplayEditDlg::ask(host_widget(), global_of(m_owner, m_x, m_y + m_height), m_cfg.units,
                                                    m_cfg.regexp, text);
        if (alive.expired()) return; // the skin went while the dialog ran
        if (accepted) m_on_edit(m_control_id, text);
    }
    // The double-click callback runs after any edit, whether the dialog was accepted or not, and
    // without the edit when the combo is not editable.
    if (m_cfg.dclickable && m_on_dclick) m_on_dclick(m_control_id, 0);
}

void tcGuiCombo::paint(QPainter& painter) {
    painter.save();
    painter.setClipRect(m_bounds);
    // Drawing is clipped to the combo's bounds so long item texts cannot spill out; the clip ends
    // at restore().
    painter.fillRect(m_bounds, m_cfg.colours.bg);
    const int arrow_w = arrow_width();
    if (!m_disabled) {
        QString shown;
        // A USER combo shows its program-set text; the others show the current item.
        if (m_cfg.type == USER)
            shown = m_user_text;
        else if (m_current >= 0 && m_current < m_items.size())
            shown = m_items[m_current];
        painter.setFont(m_font);
        painter.setPen(m_cfg.colours.fg);
        painter.drawText(QRect(m_x + 3, m_y, m_width - arrow_w - 3, m_height),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    if (m_cfg.arrow) {
        // The held half wins over the hovered half, and a held arrow draws the section two further
        // on than the hovered one.
        const int half = m_held_half != HALF_NONE ? m_held_half : m_hover_half;
        m_cfg.arrow->draw_section(painter, half + (m_held_half != HALF_NONE ? 2 : 0), m_x + m_width - arrow_w,
                                  m_y + (m_height - m_cfg.arrow->section_height()) / 2);
    }
    painter.restore();
    // Caption, decorations and focus frame are drawn after restore(), outside the clip.
    draw_text(painter, m_alignment, 0, 0, 0);
    draw_decorations(painter, 0, 0);
    draw_focus(painter);
}

// ---- tcGuiListbox ----

tcGuiListbox::tcGuiListbox(tcBench* owner, const std::string& name) : tcGuiObject(owner, GUI_KIND_LISTBOX, name) {}

bool tcGuiListbox::skin_attr(int attr, const char* value) {
    // Same colour routing as the combo: the whole SA_COL_FG..SA_COL_BG_RAIL range goes to the
    // colour set.
    if (attr >= SA_COL_FG && attr <= SA_COL_BG_RAIL) return m_cfg.colours.read(attr, colour(value));
    if (picture_attr(attr, value, m_cfg.rail, m_cfg.rail_states)) return true;
    switch (attr) {
    case SA_TYPE:
    case SA_MODE_TYPE:
        // Any other type text leaves the type unchanged.
        if (value && std::strcmp(value, "SINGLE") == 0)
            m_cfg.type = SINGLE;
        else if (value && std::strcmp(value, "MULTI") == 0)
            m_cfg.type = MULTI;
        return true;
    case SA_MODE_SCLICKABLE: m_single_click = skin_value::to_flag(value); return true;
    case SA_ITEM_FONT: m_cfg.item_font = value ? value : ""; return true;
    default: return tcGuiObject::skin_attr(attr, value);
    }
}

void tcGuiListbox::inherit_from(const tcGuiObject& source) {
    tcGuiObject::inherit_from(source);
    if (source.kind() == kind()) m_cfg = static_cast<const tcGuiListbox&>(source).m_cfg;
}

void tcGuiListbox::finish_load() {
    tcGuiObject::finish_load();
    const tsSkinFont* list_font = m_owner ? m_owner->find_font(m_cfg.item_font) : nullptr;
    m_list_font = list_font ? list_font->font : m_font;
}

// Font height plus 2 pixels per row, at least 1, so the row divisions below can never divide by
// zero.
int tcGuiListbox::row_height() const { return std::max(QFontMetrics(m_list_font).height() + 2, 1); }

// At least one row counts as shown, even in a box shorter than a row.
int tcGuiListbox::rows_shown() const { return std::max(m_height / row_height(), 1); }

QRect tcGuiListbox::rail_rect() const {
    if (!has_rail()) return {};
    // The rail is one picture section wide, or 12 pixels without a picture.
    const int w = m_cfg.rail ? m_cfg.rail->section_width() : 12;
    return QRect(m_x + m_width - w, m_y, w, m_height);
}

// Returns -1 on the rail, outside the box, below the last item, and on the partly visible row at
// the bottom. Example: height 100 with 18-pixel rows shows 5 rows, so y offset 95 falls on row 5
// of the view and gives -1.
int tcGuiListbox::row_at(int x, int y) const {
    if (!hit_test(x, y) || (has_rail() && x >= rail_rect().x()) || y >= m_y + m_height) return -1;
    const int row = m_first + (y - m_y) / row_height();
    return row < m_items.size() && row - m_first < rows_shown() ? row : -1;
}

void tcGuiListbox::set_items(const QStringList& items, int selected) {
    m_items = items;
    // Every multi-select flag is cleared with a new list, and a selected index outside the list
    // becomes -1.
    m_flags.assign(static_cast<size_t>(items.size()), false);
    m_selected = selected >= 0 && selected < items.size() ? selected : -1;
    // The first row is pulled back so the last page stays full: 30 items with 5 rows shown allow
    // first rows 0 to 25.
    m_first = clamp(m_first, 0, std::max(0, static_cast<int>(items.size()) - rows_shown()));
    m_hover_row = -1;
    request_repaint();
}

void tcGuiListbox::set_item_selected(int index, bool selected) {
    // Flags count only for MULTI boxes; a SINGLE box reads m_selected instead, so setting a flag
    // there changes nothing on screen.
    if (index < 0 || index >= m_items.size() || m_flags[static_cast<size_t>(index)] == selected) return;
    m_flags[static_cast<size_t>(index)] = selected;
    request_repaint();
}

bool tcGuiListbox::item_selected(int index) const {
    if (index < 0 || index >= m_items.size()) return false;
    return m_cfg.type == MULTI ? m_flags[static_cast<size_t>(index)] : index == m_selected;
}

void tcGuiListbox::scroll_to(int first) {
    // Example: 30 items and 5 rows shown clamp any request into 0..25, and an unchanged first row
    // skips the repaint.
    first = clamp(first, 0, std::max(0, static_cast<int>(m_items.size()) - rows_shown()));
    if (first == m_first) return;
    m_first = first;
    request_repaint();
}

// The row must be -1 or an index inside the list, as row_at returns. MULTI toggles the row and
// always reports it; SINGLE reports only a change of selection.
void tcGuiListbox::choose_row(int row) {
    if (row < 0 || m_disabled || (m_owner && !m_owner->change_allowed(m_control_id))) return;
    if (m_cfg.type == MULTI) {
        m_flags[static_cast<size_t>(row)] = !m_flags[static_cast<size_t>(row)];
    } else {
        if (row == m_selected) return;
        m_selected = row;
    }
    request_repaint();
    if (m_change) m_change(m_control_id, row);
}

bool tcGuiListbox::on_left_press(int x, int y) {
    // On the rail, a press inside the thumb keeps the pointer's offset within the thumb, so the
    // thumb does not jump; a press elsewhere on the rail puts the thumb centre under the pointer
    // and scrolls there at once.
    if (has_rail() && rail_rect().contains(x, y)) {
        const QRect rail = rail_rect();
        const int hidden = m_items.size() - rows_shown();
        const int th = list_paint::thumb_height(rail, m_cfg.rail);
        const int top = rail.y() + (hidden > 0 ? m_first * (rail.height() - th) / hidden : 0);
        m_drag_offset = y >= top && y < top + th ? y - top : th / 2;
        m_rail_drag = true;
        scroll_to(list_paint::first_for_thumb(rail, m_cfg.rail, y - m_drag_offset, hidden));
        request_repaint();
        // True captures the pointer for the rail drag; a press on a row returns false even when it
        // chose the row.
        return true;
    }
    if (m_single_click) choose_row(row_at(x, y));
    return false;
}

void tcGuiListbox::on_drag(int, int y, int) {
    if (!m_rail_drag) return;
    // Only the vertical position counts, with the same grab offset as the press.
    scroll_to(list_paint::first_for_thumb(rail_rect(), m_cfg.rail, y - m_drag_offset, m_items.size() - rows_shown()));
}

void tcGuiListbox::on_left_release(int x, int y) {
    m_rail_drag = false;
    m_hover = hit_test(x, y);
    request_repaint();
}

void tcGuiListbox::on_double_click(int x, int y) {
    if (!m_single_click) choose_row(row_at(x, y));
}

// A positive wheel step scrolls toward the top of the list.
void tcGuiListbox::on_wheel(int step, int) { scroll_to(m_first - step); }

void tcGuiListbox::on_hover(int x, int y, int modifiers) {
    tcGuiObject::on_hover(x, y, modifiers);
    const int row = row_at(x, y);
    if (row == m_hover_row) return;
    m_hover_row = row;
    request_repaint();
}

void tcGuiListbox::paint(QPainter& painter) {
    const tsListColours& c = m_cfg.colours;
    painter.save();
    painter.setClipRect(m_bounds);
    painter.fillRect(m_bounds, c.bg_list);
    painter.setFont(m_list_font);
    const int row_h = row_height();
    const int row_w = m_width - (has_rail() ? rail_rect().width() : 0);
    for (int i = m_first; i < m_items.size() && i - m_first < rows_shown(); ++i) {
        // The selected look wins over the hover look.
        const bool sel = item_selected(i), hover = i == m_hover_row;
        list_paint::row(painter, QRect(m_x, m_y + (i - m_first) * row_h, row_w, row_h),
                        sel ? c.fg_select : (hover ? c.fg_hilite : c.fg_list),
                        sel ? c.bg_select : (hover ? c.bg_hilite : c.bg_list), m_items[i]);
    }
    if (has_rail())
        list_paint::rail(painter, rail_rect(), c, m_cfg.rail, m_rail_drag, m_first, m_items.size() - rows_shown());
    painter.restore();
    draw_text(painter, m_alignment, 0, 0, 0);
    draw_decorations(painter, 0, 0);
    draw_focus(painter);
}
