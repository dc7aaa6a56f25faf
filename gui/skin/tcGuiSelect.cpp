#include "skin/tcGuiSelect.h"

#include "skin/tcBench.h"
#include "skin/tcGuiDecor.h"
#include "skin/tcGuiImage.h"
#include "skin/tcSkinValue.h"
#include "skin/tsSkinAttr.h"

#include <QFontMetrics>
#include <QPainter>

#include <cstring>

namespace {
bool is_transparent(const char* value) { return value && std::strcmp(value, "TRANSPARENT") == 0; }

void fill_text_row(QPainter& painter, const QRect& row, const QColor& fg, const QColor& bg, const QString& text) {
    painter.fillRect(row, bg);
    painter.setPen(fg);
    painter.drawText(row.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
}
} // namespace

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

// ---- tcGuiCombo ----

tcGuiCombo::tcGuiCombo(tcBench* owner, const std::string& name) : tcGuiObject(owner, GUI_KIND_COMBO, name) {}

bool tcGuiCombo::skin_attr(int attr, const char* value) {
    if (attr >= SA_COL_FG && attr <= SA_COL_BG_RAIL) return m_cfg.colours.read(attr, colour(value));
    if (picture_attr(attr, value, m_cfg.arrow, m_cfg.arrow_states)) return true;
    switch (attr) {
    case SA_TYPE:
    case SA_MODE_TYPE:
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
    if (source.kind() == kind()) m_cfg = static_cast<const tcGuiCombo&>(source).m_cfg;
}

void tcGuiCombo::finish_load() { tcGuiObject::finish_load(); }

void tcGuiCombo::set_items(const QStringList& items, int current) {
    m_items = items;
    m_current = current;
    request_repaint();
}

void tcGuiCombo::paint(QPainter& painter) {
    painter.save();
    painter.setClipRect(m_bounds);
    painter.fillRect(m_bounds, m_cfg.colours.bg);
    const int arrow_w = m_cfg.arrow ? m_cfg.arrow->section_width() : 0;
    if (!m_disabled && m_current >= 0 && m_current < m_items.size()) {
        painter.setFont(m_font);
        painter.setPen(m_cfg.colours.fg);
        painter.drawText(QRect(m_x + 3, m_y, m_width - arrow_w - 3, m_height), Qt::AlignLeft | Qt::AlignVCenter,
                         m_items[m_current]);
    }
    if (m_cfg.arrow) m_cfg.arrow->draw_section(painter, 0, m_x + m_width - arrow_w, m_y);
    painter.restore();
    draw_text(painter, m_alignment, 0, 0, 0);
    draw_decorations(painter, 0, 0);
    draw_focus(painter);
}

// ---- tcGuiListbox ----

tcGuiListbox::tcGuiListbox(tcBench* owner, const std::string& name) : tcGuiObject(owner, GUI_KIND_LISTBOX, name) {}

bool tcGuiListbox::skin_attr(int attr, const char* value) {
    if (attr >= SA_COL_FG && attr <= SA_COL_BG_RAIL) return m_cfg.colours.read(attr, colour(value));
    if (picture_attr(attr, value, m_cfg.rail, m_cfg.rail_states)) return true;
    switch (attr) {
    case SA_TYPE:
    case SA_MODE_TYPE:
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

void tcGuiListbox::set_items(const QStringList& items, int selected) {
    m_items = items;
    m_selected = selected;
    request_repaint();
}

void tcGuiListbox::paint(QPainter& painter) {
    painter.save();
    painter.setClipRect(m_bounds);
    painter.fillRect(m_bounds, m_cfg.colours.bg_list);
    painter.setFont(m_list_font);
    const int row_h = QFontMetrics(m_list_font).height() + 2;
    for (int i = 0; i < m_items.size() && i * row_h < m_height; ++i) {
        const bool sel = i == m_selected;
        fill_text_row(painter, QRect(m_x, m_y + i * row_h, m_width, row_h),
                      sel ? m_cfg.colours.fg_select : m_cfg.colours.fg_list,
                      sel ? m_cfg.colours.bg_select : m_cfg.colours.bg_list, m_items[i]);
    }
    painter.restore();
    draw_text(painter, m_alignment, 0, 0, 0);
    draw_decorations(painter, 0, 0);
    draw_focus(painter);
}

// ---- tcGuiRadioGroup ----

tcGuiRadioGroup::tcGuiRadioGroup(tcBench* owner, const std::string& name)
    : tcGuiObject(owner, GUI_KIND_RADIOGROUP, name) {}

bool tcGuiRadioGroup::skin_attr(int attr, const char* value) {
    if (attr == SA_BMP_ITEM) {
        m_cfg.item_image = image(value);
        return true;
    }
    return tcGuiObject::skin_attr(attr, value);
}

void tcGuiRadioGroup::inherit_from(const tcGuiObject& source) {
    tcGuiObject::inherit_from(source);
    if (source.kind() == kind()) m_cfg = static_cast<const tcGuiRadioGroup&>(source).m_cfg;
}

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
    for (tcGuiRadioItem* item : m_items) item->place(m_x, m_y, m_cfg.item_image);
    tcGuiObject::finish_load();
    if (m_items.empty()) {
        if (m_owner) m_owner->print("WARNING: Radio group \"%s\" has no defined radio items.", m_name.c_str());
        return;
    }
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
    if (!m_loaded || !item || item == m_selected) return;
    if (m_selected) m_selected->set_selected(false);
    m_selected = item;
    m_selected_name = item->name();
    item->set_selected(true);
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
    case SA_RITEM_VALUE: return tcGuiObject::skin_attr(SA_TEXT_VALUE, value);
    case SA_RITEM_COLOR: return tcGuiObject::skin_attr(SA_TEXT_COLOR, value);
    case SA_RITEM_FONT: return tcGuiObject::skin_attr(SA_TEXT_FONT, value);
    case SA_RITEM_TX:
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
    if (selected == m_selected) return;
    m_selected = selected;
    request_repaint();
}

bool tcGuiRadioItem::on_left_press(int, int) {
    if (m_disabled) return false;
    m_held = true;
    request_repaint();
    return true;
}

void tcGuiRadioItem::on_left_release(int, int) {
    m_held = false;
    request_repaint();
    if (m_group) m_group->select(this);
}

void tcGuiRadioItem::paint(QPainter& painter) {
    if (m_picture) {
        const int n = m_picture->sections();
        int section = 0;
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
    const auto set_bg = [&](int state) {
        c.bg_transparent[state] = is_transparent(value);
        if (!c.bg_transparent[state]) c.bg[state] = colour(value);
        return true;
    };
    switch (attr) {
    case SA_TEXT_MAXCHARS:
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

void tcGuiDisplay::update_shown() {
    const int width = m_cfg.maxchars > 0 ? (m_cfg.maxchars < 4096 ? m_cfg.maxchars : 4096) : 0;
    QString shown = m_value.left(width);
    if (m_cfg.pad && shown.size() < width) shown = shown.leftJustified(width, QLatin1Char(' '));
    if (shown == m_shown) return;
    m_shown = shown;
    request_repaint();
}

void tcGuiDisplay::set_value_text(const QString& text) {
    m_value = text;
    update_shown();
}

void tcGuiDisplay::set_alarm(int state) {
    if (state < NORMAL || state > WARNING || state == m_alarm) return;
    m_alarm = state;
    if (m_visible) request_repaint();
}

void tcGuiDisplay::paint(QPainter& painter) {
    const tsDisplayColours& c = m_cfg.colours;
    painter.save();
    if (!c.frame_transparent) {
        painter.setPen(c.frame);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_bounds.adjusted(-1, -1, 0, 0));
    }
    painter.setClipRect(m_bounds);
    if (!c.bg_transparent[m_alarm]) painter.fillRect(m_bounds, c.bg[m_alarm]);
    if (!m_disabled) {
        painter.setFont(m_font);
        painter.setPen(c.fg[m_alarm]);
        painter.drawText(m_bounds.translated(m_text_x, m_text_y), m_alignment | Qt::TextSingleLine, m_shown);
    }
    painter.restore();
    draw_focus(painter);
}
