/*
 * Implements the skin's frames and labels, which are drawn either as objects themselves or as
 * decorations at an offset. A frame's look comes from its skin attributes. finish_load turns them
 * into one brush, choosing a picture first (then no brush is set), then a vertical or horizontal
 * gradient, then a plain fill, and records whether that brush covers fully. hides and
 * draw_decoration both use the same inner box, the frame less its rounded corners and border, to
 * find areas where the frame is plain fill; there, painting reduces to a fillRect with an
 * equivalent brush. A label draws its decorations and then its text.
 */
#include "skin/tcGuiDecor.h"

#include "skin/tcBench.h"
#include "skin/tcGuiImage.h"
#include "skin/tcSkinValue.h"
#include "skin/tsSkinAttr.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

tcGuiFrame::tcGuiFrame(tcBench* owner, const std::string& name) : tcGuiObject(owner, GUI_KIND_FRAME, name) {}

bool tcGuiFrame::skin_attr(int attr, const char* value) {
    switch (attr) {
    case SA_FRAME_COLOR: m_cfg.colour = colour(value); return true;
    case SA_FRAME_FILL: m_cfg.fill = skin_value::to_int(value) != 0; return true;
    case SA_FRAME_RADIUS: m_cfg.radius = skin_value::geometry(skin_value::to_int(value)); return true;
    case SA_FRAME_BORDER: m_cfg.border = skin_value::geometry(skin_value::to_int(value)); return true;
    case SA_FRAME_VGRAD: m_cfg.vgrad = m_owner->gradient_value(value); return true;
    case SA_FRAME_HGRAD: m_cfg.hgrad = m_owner->gradient_value(value); return true;
    case SA_FRAME_IMAGE: m_cfg.image = image(value); return true;
    // Width and height are only noted here and then still passed to the base. An explicit size
    // keeps finish_load from replacing it with the picture's size.
    case SA_POS_W: m_cfg.w_given = true; break;
    case SA_POS_H: m_cfg.h_given = true; break;
    default: break;
    }
    return tcGuiObject::skin_attr(attr, value);
}

void tcGuiFrame::inherit_from(const tcGuiObject& source) {
    tcGuiObject::inherit_from(source);
    if (source.kind() == kind()) m_cfg = static_cast<const tcGuiFrame&>(source).m_cfg;
}

void tcGuiFrame::finish_load() {
    if (m_cfg.image) {
        if (!m_cfg.w_given) m_width = m_cfg.image->picture_width();
        if (!m_cfg.h_given) m_height = m_cfg.image->picture_height();
        update_bounds();
    } else if (!m_cfg.vgrad.isEmpty() || !m_cfg.hgrad.isEmpty()) {
        // Gradients are laid over the shape they fill: 0..1 of its box.
        QLinearGradient gradient = !m_cfg.vgrad.isEmpty() ? QLinearGradient(0, 0, 0, 1) : QLinearGradient(1, 0, 0, 0);
        // A vertical gradient runs top to bottom. A horizontal one runs from the right edge (1,0)
        // to the left (0,0), so its first stop sits at the right. When both are given, the
        // vertical gradient wins.
        gradient.setCoordinateMode(QGradient::ObjectMode);
        gradient.setStops(!m_cfg.vgrad.isEmpty() ? m_cfg.vgrad : m_cfg.hgrad);
        m_brush = QBrush(gradient);
    } else if (m_cfg.fill) {
        m_brush = QBrush(m_cfg.colour);
    }
    // Only a frame without a picture can be opaque: a solid colour with alpha 255, or a gradient
    // whose every stop has alpha 255. One translucent stop makes the whole frame count as
    // see-through.
    m_opaque = false;
    if (!m_cfg.image && m_brush.style() == Qt::SolidPattern) {
        m_opaque = m_brush.color().alpha() == 255;
    } else if (!m_cfg.image && m_brush.style() == Qt::LinearGradientPattern) {
        const QGradientStops& stops = !m_cfg.vgrad.isEmpty() ? m_cfg.vgrad : m_cfg.hgrad;
        m_opaque =
            std::all_of(stops.begin(), stops.end(), [](const QGradientStop& s) { return s.second.alpha() == 255; });
    }
    tcGuiObject::finish_load();
}

QRect tcGuiFrame::inside(const QRect& box) const {
    // The inset clears the rounded corners and the border: radius 6 and border 2 give an inset of
    // 7, so a 100x40 box leaves an 86x26 inner box.
    const int inset = std::max(m_cfg.radius, m_cfg.border) + 1;
    return box.adjusted(inset, inset, -inset, -inset);
}

bool tcGuiFrame::hides(const QRect& area) const {
    // True only when this frame is drawn and its plain fill fully covers the area, so nothing
    // behind it there can show through.
    return m_opaque && visible() && !stale() && inside(QRect(m_x, m_y, m_width, m_height)).contains(area);
}

void tcGuiFrame::draw_shape(QPainter& painter, const QRect& box) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the anti-aliased edge of the fill inside the box.
    const QRectF shape = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_brush.style() != Qt::NoBrush) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_brush);
        painter.drawRoundedRect(shape, m_cfg.radius, m_cfg.radius);
    }
    if (m_cfg.border > 0) {
        // A pen is centred on its path, so insetting by half the border width keeps the whole
        // stroke inside the box; a border of 2 insets by 1.
        const qreal inset = m_cfg.border / 2.0;
        painter.setPen(QPen(m_cfg.colour, m_cfg.border));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(box).adjusted(inset, inset, -inset, -inset), m_cfg.radius, m_cfg.radius);
    }
    painter.restore();
}

// The fill alone, as a brush in skin pixels for the shape at `box`: a
// gradient laid over the shape exactly as the shape's own fill lays it.
QBrush tcGuiFrame::fill_for(const QRect& box) const {
    // Plain and empty brushes need no conversion.
    if (m_brush.style() != Qt::LinearGradientPattern) return m_brush;
    // This is the same half-pixel shape draw_shape fills, so the absolute gradient's ends land
    // where the object-mode gradient put them.
    const QRectF shape = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool vertical = !m_cfg.vgrad.isEmpty();
    QLinearGradient gradient = vertical ? QLinearGradient(shape.topLeft(), shape.bottomLeft())
                                        : QLinearGradient(shape.topRight(), shape.topLeft());
    gradient.setStops(vertical ? m_cfg.vgrad : m_cfg.hgrad);
    return QBrush(gradient);
}

void tcGuiFrame::draw_decoration(QPainter& painter, int ox, int oy) {
    const QRect box(ox + m_x, oy + m_y, m_width, m_height);
    if (m_cfg.image) {
        m_cfg.image->draw_scaled(painter, box);
    } else {
        // Panels sit behind meters and graphs and are painted again with
        // every tick that touches them. When the area being painted lies
        // inside the panel, away from its rounded outline, the panel there
        // is its fill alone: a plain fill, without the anti-aliased outline.
        const QRect area = painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect() : QRect();
        // The shortcut needs a clip, a transform of no more than a translation, and the whole clip
        // inside the inner box; otherwise, including when there is no clip, the full shape is
        // drawn. A frame with no brush draws nothing in the shortcut.
        if (painter.transform().type() <= QTransform::TxTranslate && !area.isEmpty() && inside(box).contains(area)) {
            if (m_brush.style() != Qt::NoBrush) painter.fillRect(area, fill_for(box));
        } else {
            draw_shape(painter, box);
        }
    }
    // Child decorations go on top of the frame.
    draw_decorations(painter, ox, oy);
}

void tcGuiFrame::paint(QPainter& painter) {
    draw_decoration(painter, 0, 0);
    draw_focus(painter);
}

tcGuiLabel::tcGuiLabel(tcBench* owner, const std::string& name) : tcGuiObject(owner, GUI_KIND_LABEL, name) {}

void tcGuiLabel::draw_decoration(QPainter& painter, int ox, int oy) {
    draw_decorations(painter, ox, oy);
    // Text is drawn after the decorations, so it sits above them.
    draw_text(painter, m_alignment, 0, ox, oy);
}

void tcGuiLabel::paint(QPainter& painter) {
    draw_decoration(painter, 0, 0);
    draw_focus(painter);
}
