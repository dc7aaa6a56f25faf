/*
 * Gives every skinned object its shared behaviour: geometry, text layout and drawing, a focus
 * mark, hover, visibility and repaint requests. During loading, skin_attr and inherit_from fill
 * the fields. finish_load then resolves the font, fixes the bounds, lays out the text and marks
 * the object loaded. Later state changes call request_repaint, which asks the owning bench to
 * repaint paint_area(), the union of bounds, text rectangle and focus mark. Text layouts are
 * cached in m_reach so that painting a clipped area can skip text lying wholly outside it.
 */
#include "skin/tcGuiObject.h"

#include "skin/tcBench.h"
#include "skin/tcGuiDecor.h"
#include "skin/tcGuiImage.h"
#include "skin/tcSkinValue.h"
#include "skin/tsSkinAttr.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QTransform>

#include <algorithm>

namespace {
// Process-wide switch. When it is on, draw_text outlines each laid-out text rectangle in cyan.
bool g_debug_text = false;
}

void tcGuiObject::set_debug_text(bool on) { g_debug_text = on; }
bool tcGuiObject::debug_text() { return g_debug_text; }

tcGuiObject::tcGuiObject(tcBench* owner, int kind, std::string name)
    : m_kind(kind), m_owner(owner), m_name(std::move(name)), m_alignment(Qt::AlignTop | Qt::AlignLeft),
      m_text_flags(Qt::TextSingleLine | Qt::TextDontClip) {}

tcGuiObject::~tcGuiObject() = default;

QWidget* tcGuiObject::host_widget() const { return m_owner ? m_owner->widget() : nullptr; }

void tcGuiObject::update_bounds() { m_bounds = QRect(m_x, m_y, m_width, m_height); }

// Without an owner the value is not looked up, and geometry is given 0.
int tcGuiObject::offset(const char* value) const {
    return skin_value::geometry(m_owner ? m_owner->offset_value(value) : 0);
}

// Without an owner the text is parsed as a literal colour.
QColor tcGuiObject::colour(const char* value) const {
    return m_owner ? m_owner->colour_value(value) : skin_value::colour_literal(value);
}

// A null name or a missing owner gives nullptr.
tcGuiImage* tcGuiObject::image(const char* name) const { return m_owner && name ? m_owner->find_image(name) : nullptr; }

// Returns false for any other attribute so that the caller can go on to its own cases.
bool tcGuiObject::picture_attr(int attr, const char* value, tcGuiImage*& picture, int& states) const {
    if (attr == SA_BMP_IMAGE) {
        picture = image(value);
        return true;
    }
    if (attr == SA_BMP_STATE) {
        states = skin_value::to_int(value);
        return true;
    }
    return false;
}

// Font order: the named font, then the default for the pitch. When neither is found, the previous
// m_skin_font stays, and m_font is copied from it in every case.
void tcGuiObject::resolve_font(bool fixed_pitch) {
    const tsSkinFont* found = nullptr;
    if (m_owner) {
        if (!m_font_name.empty()) found = m_owner->find_font(m_font_name);
        if (!found) found = m_owner->find_font(fixed_pitch ? "GQGUI_MONOFONT" : "GQGUI_HFONT");
    }
    if (found) m_skin_font = *found;
    m_font = m_skin_font.font;
}

// A focus mark that was not sized explicitly takes its image's size. Bounds must be updated before
// layout_text, because empty text takes m_bounds as its rectangle.
void tcGuiObject::finish_load() {
    if (m_focus.enabled && m_focus.image) {
        if (!m_focus.w_set) m_focus.w = m_focus.image->picture_width();
        if (!m_focus.h_set) m_focus.h = m_focus.image->picture_height();
    }
    resolve_font(m_kind == GUI_KIND_DISPLAY);
    update_bounds();
    layout_text(m_alignment);
    m_loaded = true;
}

void tcGuiObject::set_visible(bool visible) {
    if (!visible) {
        hide();
        return;
    }
    // Already visible: no repaint is requested.
    if (m_visible) return;
    m_visible = true;
    request_repaint();
}

void tcGuiObject::hide() {
    if (!m_visible) return;
    m_visible = false;
    request_repaint();
}

// The first repaint covers the old text rectangle before layout_text replaces it. The second
// covers the new one.
void tcGuiObject::set_text(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    request_repaint();
    layout_text(m_alignment);
    request_repaint();
}

// Inclusive on the right and bottom edges: an object at x 0 with width 10 also hits x 10.
bool tcGuiObject::hit_test(int x, int y) const {
    return m_visible && x >= m_x && x <= m_x + m_width && y >= m_y && y <= m_y + m_height;
}

// The focus area counts only while the mark is enabled and focused.
bool tcGuiObject::needs_paint(const QRect& rect) const {
    return m_visible && (rect.intersects(m_bounds) || rect.intersects(m_text_rect) ||
                         (m_focus.enabled && m_focus.focused && rect.intersects(paint_area())));
}

bool tcGuiObject::on_left_press(int, int) { return false; }

// Hover is measured again on release, and a repaint is asked only when the pointer has left.
void tcGuiObject::on_left_release(int x, int y) {
    if (m_hover && accepts_left() && wants_hover()) {
        m_hover = hit_test(x, y);
        if (!m_hover) request_repaint();
    }
}

bool tcGuiObject::on_right_press(int, int) { return false; }

void tcGuiObject::on_right_release(int x, int y) {
    if (m_hover && accepts_right() && wants_hover()) {
        m_hover = hit_test(x, y);
        if (!m_hover) request_repaint();
    }
}

void tcGuiObject::on_drag(int, int, int) {}

void tcGuiObject::on_hover(int x, int y, int) {
    if (!wants_hover()) return;
    const bool inside = hit_test(x, y);
    if (inside == m_hover) return;
    m_hover = inside;
    request_repaint();
}

void tcGuiObject::on_wheel(int, int) {}
void tcGuiObject::on_double_click(int, int) {}
void tcGuiObject::on_key(int, int, int) {}

void tcGuiObject::set_focus(bool focus) {
    m_focus.focused = focus;
    request_repaint();
}

void tcGuiObject::paint(QPainter& painter) { draw_focus(painter); }

// The focus rectangle joins the area whenever focus is enabled, even while unfocused, so clearing
// focus repaints the mark.
QRect tcGuiObject::paint_area() const {
    QRect area = m_bounds.united(m_text_rect);
    if (m_focus.enabled) area = area.united(QRect(m_x + m_focus.x, m_y + m_focus.y, m_focus.w, m_focus.h));
    return area;
}

void tcGuiObject::request_repaint() const {
    if (m_owner) m_owner->repaint_area(paint_area());
}

namespace {
// Angles other than 0 and +-90 are reduced modulo 90 keeping their sign.
int layout_angle(int angle) {
    // C++ % keeps the dividend's sign: 135 gives 45, -135 gives -45, and 180 gives 0.
    if (angle == 0 || angle == 90 || angle == -90) return angle;
    return angle % 90;
}
} // namespace

// Empty text takes the object's bounds, and an explicit text box is used as it stands. Otherwise
// each line is measured in a box of the object's size, stepped down by the font spacing. With
// spacing 12, the second line is measured at y 12. The union is rotated by the layout angle and
// moved to the text origin.
void tcGuiObject::layout_text(int alignment) {
    if (m_text.isEmpty()) {
        m_text_rect = m_bounds;
        return;
    }
    if (m_text_w > 0 && m_text_h > 0) {
        m_text_rect = QRect(m_x + m_text_x, m_y + m_text_y, m_text_w, m_text_h);
        return;
    }
    const QFontMetrics metrics(m_font);
    const int ox = m_x + m_text_x, oy = m_y + m_text_y;
    QRect measured;
    int line_offset = 0;
    for (const QString& line : m_text.split(QLatin1Char('\n'))) {
        const QRect box(0, line_offset, m_width, m_height);
        measured = measured.united(metrics.boundingRect(box, alignment | Qt::TextSingleLine, line));
        line_offset += m_skin_font.space;
    }
    const int angle = layout_angle(m_skin_font.angle);
    if (angle != 0) measured = QTransform().rotate(-angle).mapRect(measured);
    m_text_rect = measured.translated(ox, oy);
}

// Returns the cached reach while text, font, box and alignment are unchanged. Unboxed text is
// measured line by line with the object's text flags.
QRect tcGuiObject::text_reach(int alignment) const {
    const bool boxed = m_text_w > 0 && m_text_h > 0;
    const QRect box = boxed ? m_text_rect : QRect(m_x + m_text_x, m_y + m_text_y, m_width, m_height);
    if (m_reach.alignment == alignment && m_reach.box == box && m_reach.text == m_text && m_reach.font == m_font)
        return m_reach.reach;
    const QFontMetrics metrics(m_font);
    QRect reach;
    if (boxed) {
        reach = metrics.boundingRect(box, alignment, m_text);
    } else {
        int line_offset = 0;
        for (const QString& line : m_text.split(QLatin1Char('\n'))) {
            reach = reach.united(metrics.boundingRect(box.translated(0, line_offset), alignment | m_text_flags, line));
            line_offset += m_skin_font.space;
        }
    }
    m_reach = {m_text, m_font, box, alignment, reach};
    return reach;
}

void tcGuiObject::draw_text(QPainter& painter, int alignment, int dip, int dx, int dy) {
    if (m_text.isEmpty()) return;
    // Laying text out costs more than anything else an object draws: a text
    // wholly outside the area being painted is not laid out at all. Its
    // reach is where it was last laid out (measured again only when it
    // changes), with and without the dip, and a margin for glyphs that
    // overhang their advance.
    if (m_skin_font.angle == 0 && painter.hasClipping()) {
        const QRect laid = text_reach(alignment);
        // The margin grows with the font: a 12 pixel font gives 3 + 4 = 7.
        const int margin = 3 + m_font.pixelSize() / 3;
        // Covers both the dipped and the plain position, since either may be drawn.
        const QRect reach = laid.translated(dx + dip, dy + dip).united(laid.translated(dx, dy));
        if (!painter.clipBoundingRect().intersects(QRectF(reach.adjusted(-margin, -margin, margin, margin)))) return;
    }
    painter.save();
    painter.setFont(m_font);
    painter.setPen(m_text_colour);
    painter.setBackgroundMode(Qt::TransparentMode);
    // Boxed, unrotated text is drawn in its laid-out rectangle. Other text is drawn from the text
    // origin, rotated clockwise by the skin angle: 90 gives 270, and -90 gives 90.
    if (m_skin_font.angle == 0 && m_text_w > 0 && m_text_h > 0) {
        painter.drawText(m_text_rect.translated(dx, dy), alignment, m_text);
    } else {
        painter.translate(m_x + m_text_x + dip + dx, m_y + m_text_y + dip + dy);
        painter.rotate((360 - m_skin_font.angle % 360) % 360);
        int line_offset = 0;
        for (const QString& line : m_text.split(QLatin1Char('\n'))) {
            painter.drawText(QRect(0, line_offset, m_width, m_height), alignment | m_text_flags, line);
            line_offset += m_skin_font.space;
        }
    }
    painter.restore();
    if (g_debug_text) {
        painter.save();
        painter.setPen(Qt::cyan);
        painter.setBrush(Qt::NoBrush);
        // Shrunk by one pixel so the outline falls inside the rectangle.
        painter.drawRect(m_text_rect.adjusted(0, 0, -1, -1));
        painter.restore();
    }
}

// An image mark is scaled to the mark rectangle. Otherwise an antialiased rounded outline in the
// focus colour is drawn.
void tcGuiObject::draw_focus(QPainter& painter) {
    if (!m_focus.focused || !m_focus.enabled) return;
    const QRect mark(m_x + m_focus.x, m_y + m_focus.y, m_focus.w, m_focus.h);
    if (m_focus.image) {
        m_focus.image->draw_scaled(painter, mark);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_focus.colour, m_focus.line_width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(mark, m_focus.radius, m_focus.radius);
    painter.restore();
}

// A label already present is not added again.
void tcGuiObject::add_label(tcGuiLabel* label) {
    for (tcGuiLabel* known : m_labels)
        if (known == label) return;
    m_labels.push_back(label);
}

void tcGuiObject::draw_decorations(QPainter& painter, int dx, int dy) {
    // A skin may nest decorations in a loop (a frame repeated inside itself);
    // drawing stops at a depth no sensible skin reaches.
    static int depth = 0;
    // The depth counter is static, so it is shared by every object and every nested call. The
    // guard's destructor lowers it on each return path.
    if (depth >= 16) return;
    struct tsDepth {
        tsDepth() { ++depth; }
        ~tsDepth() { --depth; }
    } guard;
    if (m_frame) m_frame->draw_decoration(painter, m_x + dx, m_y + dy);
    for (tcGuiLabel* label : m_labels) label->draw_decoration(painter, m_x + dx, m_y + dy);
}

bool tcGuiObject::skin_attr(int attr, const char* value) {
    switch (attr) {
    // Unknown names and self-inheritance are ignored, yet the attribute still counts as handled.
    case SA_INHERIT:
        if (tcGuiObject* source = m_owner && value ? m_owner->find_object(value) : nullptr)
            if (source != this) inherit_from(*source);
        return true;
    case SA_POS_X: set_x(offset(value)); return true;
    case SA_POS_Y: set_y(offset(value)); return true;
    case SA_POS_W: set_w(offset(value)); return true;
    case SA_POS_H: set_h(offset(value)); return true;
    // A null value gives empty text.
    case SA_TEXT_VALUE: m_text = QString::fromUtf8(value ? value : ""); return true;
    case SA_TEXT_X: set_text_x(offset(value)); return true;
    case SA_TEXT_Y: set_text_y(offset(value)); return true;
    case SA_TEXT_W: set_text_w(offset(value)); return true;
    case SA_TEXT_H: set_text_h(offset(value)); return true;
    case SA_TEXT_COLOR: m_text_colour = colour(value); return true;
    case SA_TEXT_FONT: m_font_name = value ? value : ""; return true;
    case SA_TEXT_ALIGN: m_alignment = skin_value::alignment(value); return true;
    case SA_TEXT_DIP: m_dip = skin_value::to_int(value) != 0; return true;
    case SA_FOCUS_X: m_focus.x = offset(value); return true;
    case SA_FOCUS_Y: m_focus.y = offset(value); return true;
    // Marking the size as set stops finish_load from taking the image size.
    case SA_FOCUS_W:
        m_focus.w = offset(value);
        m_focus.w_set = true;
        return true;
    case SA_FOCUS_H:
        m_focus.h = offset(value);
        m_focus.h_set = true;
        return true;
    // Giving either a focus image or a focus colour enables the mark.
    case SA_FOCUS_IMAGE:
        m_focus.image = image(value);
        m_focus.enabled = true;
        return true;
    case SA_FOCUS_COLOR:
        m_focus.colour = colour(value);
        m_focus.enabled = true;
        return true;
    case SA_FOCUS_LINEW: m_focus.line_width = offset(value); return true;
    case SA_FOCUS_RADIUS: m_focus.radius = offset(value); return true;
    default: return false;
    }
}

// Copies geometry, text, font, alignment, mode flag, focus, frame, labels and dip. The object
// keeps its own focused state. The text rectangle is not copied; layout_text computes it again.
void tcGuiObject::inherit_from(const tcGuiObject& source) {
    m_x = source.m_x;
    m_y = source.m_y;
    m_width = source.m_width;
    m_height = source.m_height;
    update_bounds();
    m_text = source.m_text;
    m_text_x = source.m_text_x;
    m_text_y = source.m_text_y;
    m_text_w = source.m_text_w;
    m_text_h = source.m_text_h;
    m_text_colour = source.m_text_colour;
    m_font_name = source.m_font_name;
    m_skin_font = source.m_skin_font;
    m_font = source.m_font;
    m_alignment = source.m_alignment;
    m_mode_flag = source.m_mode_flag;
    const bool focused = m_focus.focused;
    m_focus = source.m_focus;
    m_focus.focused = focused;
    m_frame = source.m_frame;
    m_labels = source.m_labels;
    m_dip = source.m_dip;
}

// Repaints only while visible, and only on a change.
void tcGuiObject::set_stale(bool stale) {
    if (stale == m_stale) return;
    m_stale = stale;
    // A control that goes stale under the pointer must not stay lit.
    if (stale) m_hover = false;
    if (m_visible) request_repaint();
}

void tcGuiObject::set_no_data(bool no_data) {
    if (no_data == m_no_data) return;
    m_no_data = no_data;
    if (m_visible) request_repaint();
}

// Dims the bounds and hatches them, then writes "NO DATA" on a dark plate. All of it is clipped to
// the bounds, and the painter state is restored afterwards.
void tcGuiObject::draw_no_data(QPainter& painter) const {
    painter.save();
    painter.setClipRect(m_bounds);
    painter.fillRect(m_bounds, QColor(40, 40, 40, 150));
    painter.fillRect(m_bounds, QBrush(QColor(160, 160, 160, 170), Qt::BDiagPattern));
    // The words run along the longer side, on a plate of their own.
    const bool upright = m_bounds.height() > m_bounds.width() * 2;
    QFont f = m_font;
    f.setBold(true);
    // The pixel size is the cross side minus 4, held within 9..16. A 10 pixel wide upright meter
    // gets 6, raised to 9.
    f.setPixelSize(std::max(9, std::min(16, (upright ? m_bounds.width() : m_bounds.height()) - 4)));
    painter.setFont(f);
    const QString words = QStringLiteral("NO DATA");
    painter.translate(m_bounds.center());
    if (upright) painter.rotate(-90);
    const int along = upright ? m_bounds.height() : m_bounds.width();
    const int across = upright ? m_bounds.width() : m_bounds.height();
    // After translating to the centre, the plate is centred on the origin. It is the along side
    // less 4 long, and no taller than the cross side or the font size plus 6.
    const QRect plate(-along / 2 + 2, -std::min(across, f.pixelSize() + 6) / 2, along - 4,
                      std::min(across, f.pixelSize() + 6));
    painter.fillRect(plate, QColor(20, 20, 20, 210));
    painter.setPen(QColor(255, 190, 60));
    painter.drawText(plate, Qt::AlignCenter | Qt::TextSingleLine, words);
    painter.restore();
}
