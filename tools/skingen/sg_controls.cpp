// The pictures every screen shares: the panel, knobs and their rings,
// buttons, navigation buttons, check boxes, lamps, radio items, slider
// and list parts, meter bars.
#include "sg_paint.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

// Opaque picture (RGB32, no alpha) of the whole panel: a top-to-bottom body gradient, a 30-pixel
// title strip over it, and a 24-pixel darkened band along the bottom edge.
QImage background(const tsPictureDecl& d, tcPaintKit& k) {
    const int width = d.w, height = d.h;
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(0, 0, 0, height);
    body.setColorAt(0, k.pal("PANEL_TOP"));
    body.setColorAt(1, k.pal("PANEL_BOTTOM"));
    p.fillRect(0, 0, width, height, body);
    // title strip (the window's drag zone)
    QLinearGradient strip(0, 0, 0, 30);
    strip.setColorAt(0, k.pal("STRIP_TOP"));
    strip.setColorAt(1, k.pal("STRIP_BOTTOM"));
    p.fillRect(0, 0, width, 30, strip);
    // A dark one-pixel rule at y 30, just under the strip, and a faint light one at y 31 form a
    // groove between strip and body.
    p.fillRect(0, 30, width, 1, QColor(0, 0, 0, 120));
    p.fillRect(0, 31, width, 1, QColor(255, 255, 255, 14));
    p.setPen(k.pal("TEXT"));
    p.setFont(lato(14, QFont::Bold));
    p.drawText(QRect(16, 0, 200, 30), Qt::AlignVCenter, QStringLiteral("ZP90"));
    p.setPen(k.pal("ACCENT"));
    p.setFont(lato(14, QFont::Normal));
    p.drawText(QRect(60, 0, 200, 30), Qt::AlignVCenter, QStringLiteral("PRO"));
    p.setPen(k.pal("DIM"));
    p.setFont(lato(11));
    p.drawText(QRect(100, 0, 300, 30), Qt::AlignVCenter, QStringLiteral("FM broadcast processor"));
    // bottom status line
    p.fillRect(0, height - 24, width, 24, QColor(0, 0, 0, 60));
    p.fillRect(0, height - 24, width, 1, QColor(255, 255, 255, 10));
    p.end();
    return image;
}

// One horizontal strip of d.sections knob pictures, each d.w wide; the centre is taken from the
// width alone on both axes.
QImage knob(const tsPictureDecl& d, tcPaintKit& k) {
    const int size = d.w, count = d.sections;
    return strip(size, d.h, count, false, [&](QPainter& p, int i) {
        const QPointF c(size / 2.0, size / 2.0);
        // unlit ring track
        p.setPen(QPen(k.pal("TRACK"), 4, Qt::SolidLine, Qt::FlatCap));
        // Qt arcs count in sixteenths of a degree, anticlockwise from three o'clock, so starting
        // at -45° and sweeping 270° leaves a 90° gap at the bottom.
        p.drawArc(QRectF(4, 4, size - 8, size - 8), -45 * 16, 270 * 16);
        // body
        QRadialGradient body(c.x() - 6, c.y() - 8, size * 0.5);
        body.setColorAt(0, k.pal("KNOB_LIGHT"));
        body.setColorAt(1, k.pal("KNOB_SHADE"));
        p.setPen(QPen(QColor(0, 0, 0, 160), 1));
        p.setBrush(body);
        p.drawEllipse(c, size / 2.0 - 11, size / 2.0 - 11);
        p.setPen(QPen(QColor(255, 255, 255, 30), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, size / 2.0 - 12, size / 2.0 - 12);
        // pointer
        const double a = ring_angle(static_cast<double>(i) / std::max(1, count - 1)) * M_PI / 180.0;
        // Screen y grows downward, so the sine is subtracted; the tip sits 15 px inside the edge
        // and the base 5 px from the centre.
        const QPointF tip(c.x() + std::cos(a) * (size / 2.0 - 15), c.y() - std::sin(a) * (size / 2.0 - 15));
        const QPointF base(c.x() + std::cos(a) * 5, c.y() - std::sin(a) * 5);
        p.setPen(QPen(k.pal("TEXT"), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(base, tip);
    });
}

// Ring: sections 0 and 1 stay empty; section p+2 lights segment p.
QImage ring(const tsPictureDecl& d, tcPaintKit& k) {
    const int size = d.w;
    const int segments = d.sections - 2;
    return strip(size, d.h, d.sections, false, [&](QPainter& p, int i) {
        if (i < 2) return;
        const int pos = i - 2;
        // This runs only for i ≥ 2, which exists only when d.sections exceeds 2, so segments is at
        // least 1 here.
        const double span = 270.0 / segments;
        // Segment 0 lies next to 225°, the low end of the knob's sweep, and later ones step
        // clockwise; 0.8° trimmed at each end leaves gaps between neighbours. With 34 sections,
        // span is 8.4375° and segment 0 runs from about 217.4° to 224.2°.
        const double start = 225.0 - span * (pos + 1) + 0.8;
        p.setPen(QPen(k.pal("ACCENT"), 4, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(QRectF(4, 4, size - 8, size - 8), static_cast<int>(start * 16), static_cast<int>((span - 1.6) * 16));
    });
}

// Rows of (normal, hover, held) for display state 0 (off) and 1 (on).
QImage button(const tsPictureDecl& d, tcPaintKit& k) {
    const int width = d.w, height = d.h;
    const QColor accent = k.pal("ACCENT");
    return strip(width, height, d.sections, false, [&](QPainter& p, int i) {
        // Sections 0 to 2 draw the off state and 3 and up the on state; i % 3 picks normal, hover
        // or held within each.
        const bool on = i >= 3;
        const int look = i % 3;
        QLinearGradient g(0, 0, 0, height);
        QColor top = on ? accent.darker(130) : k.pal("CONTROL_TOP");
        QColor bottom = on ? accent.darker(170) : k.pal("CONTROL_BOTTOM");
        if (look == 1) {
            top = top.lighter(115);
            bottom = bottom.lighter(115);
        }
        // Held swaps the gradient ends so the face shades upward and looks pressed; its top
        // highlight also drops from alpha 28 to 10.
        if (look == 2) std::swap(top, bottom);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setPen(QPen(QColor(0, 0, 0, 170), 1));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 5, 5);
        p.setPen(QPen(QColor(255, 255, 255, look == 2 ? 10 : 28), 1));
        p.drawLine(QPointF(5, 1.5), QPointF(width - 5, 1.5));
    });
}

// Navigation button of one state: 1 and 3 lit (the screen is shown).
QImage nav(const tsPictureDecl& d, tcPaintKit& k) {
    const int width = d.w, height = d.h;
    const QColor accent = k.pal("ACCENT");
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A single picture rather than a strip: d.variant picks the state, and a corner radius of half
    // the height rounds both ends fully.
    const bool lit = d.variant == 1 || d.variant == 3;
    p.setPen(QPen(lit ? accent : k.pal("EDGE").lighter(120), 1.2));
    p.setBrush(lit ? QColor(accent.red(), accent.green(), accent.blue(), 40) : k.pal("CONTROL_BOTTOM"));
    p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), height / 2.0, height / 2.0);
    // States 0 and 1 belong to a processing block that is in circuit: a
    // green dot says so; 2 and 3 (bypassed, or no block to bypass) have none.
    if (d.variant < 2) {
        p.setPen(Qt::NoPen);
        p.setBrush(k.pal("GREEN"));
        p.drawEllipse(QPointF(10, height / 2.0), 3, 3);
    }
    p.end();
    return image;
}

// Check box: 0 off, 1 off hover, 2 off held, 3 on, 4 on hover, 5 on held.
QImage check(const tsPictureDecl& d, tcPaintKit& k) {
    const int size = d.w;
    const QColor accent = k.pal("ACCENT");
    return strip(size, d.h, d.sections, false, [&](QPainter& p, int i) {
        const bool on = i >= 3;
        // The outline turns to the accent whenever i % 3 is non-zero, that is for hover and held
        // in both states; held on boxes also darken their fill further.
        p.setPen(QPen(i % 3 ? accent : k.pal("OUTLINE"), 1.2));
        p.setBrush(on ? accent.darker(i % 3 == 2 ? 140 : 110) : k.pal("WELL"));
        p.drawRoundedRect(QRectF(1.5, 1.5, size - 3, size - 3), 3.5, 3.5);
        if (on) {
            QPainterPath tick;
            // The tick is placed in fractions of the size so it scales: at size 16 its points are
            // (4.48, 8.48), (7.04, 11.04) and (12, 5.28). It is stroked in the well colour to
            // stand out on the accent fill.
            tick.moveTo(size * 0.28, size * 0.53);
            tick.lineTo(size * 0.44, size * 0.69);
            tick.lineTo(size * 0.75, size * 0.33);
            p.setPen(QPen(k.pal("WELL"), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
    });
}

// Lamp: off, on.
QImage lamp(const tsPictureDecl& d, tcPaintKit& k) {
    const int size = d.w;
    return strip(size, d.h, d.sections, false, [&](QPainter& p, int i) {
        // Any non-zero section counts as lit; the gradient centre at 0.42 of the size puts the
        // highlight slightly up and left.
        QRadialGradient g(size * 0.42, size * 0.42, size * 0.58);
        g.setColorAt(0, i ? k.pal("GREEN").lighter(140) : k.pal("KNOB_LIGHT").darker(115));
        g.setColorAt(1, i ? k.pal("GREEN").darker(130) : k.pal("KNOB_SHADE"));
        p.setPen(QPen(QColor(0, 0, 0, 180), 1));
        p.setBrush(g);
        p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    });
}

// Radio item: as the check box, round.
QImage radio(const tsPictureDecl& d, tcPaintKit& k) {
    const int size = d.w;
    const QColor accent = k.pal("ACCENT");
    return strip(size, d.h, d.sections, false, [&](QPainter& p, int i) {
        p.setPen(QPen(i % 3 ? accent : k.pal("OUTLINE"), 1.2));
        p.setBrush(k.pal("WELL"));
        p.drawEllipse(QRectF(1.5, 1.5, size - 3, size - 3));
        // The dot is 0.44 of the size across and centred, since 0.28 + 0.22 = 0.5; held draws the
        // same dot as normal.
        if (i >= 3) {
            p.setPen(Qt::NoPen);
            p.setBrush(accent);
            p.drawEllipse(QRectF(size * 0.28, size * 0.28, size * 0.44, size * 0.44));
        }
    });
}

// Slider rail (normal, hover) and thumb (normal, hover).
QImage rail(const tsPictureDecl& d, tcPaintKit& k) {
    return strip(d.w, d.h, d.sections, false, [&](QPainter& p, int i) {
        p.setPen(Qt::NoPen);
        p.setBrush(k.pal("WELL"));
        // Geometry is fixed and ignores d.w and d.h except through the clip: a 6-px groove at x 11
        // to 17, y 6 to 144.
        p.drawRoundedRect(QRectF(11, 6, 6, 138), 3, 3);
        p.setPen(QPen(i ? k.pal("EDGE").lighter(130) : k.pal("EDGE"), 1));
        // Eleven tick pairs, left at x 3 to 7 and right at x 21 to 25, run from y 13 to y 137 in
        // steps of 12.4; any non-zero section draws them lighter.
        for (int n = 0; n <= 10; ++n) {
            const double y = 13 + n * 12.4;
            p.drawLine(QPointF(3, y), QPointF(7, y));
            p.drawLine(QPointF(21, y), QPointF(25, y));
        }
    });
}

QImage thumb(const tsPictureDecl& d, tcPaintKit& k) {
    return strip(d.w, d.h, d.sections, false, [&](QPainter& p, int i) {
        QLinearGradient g(0, 0, 0, 14);
        g.setColorAt(0, k.pal("KNOB_LIGHT").lighter(i ? 135 : 120));
        g.setColorAt(1, k.pal("EDGE").darker(110));
        p.setPen(QPen(QColor(0, 0, 0, 180), 1));
        p.setBrush(g);
        // A fixed 27 by 13 rectangle offset half a pixel so its 1-px outline lands on whole
        // pixels; an accent line crosses its middle.
        p.drawRoundedRect(QRectF(0.5, 0.5, 27, 13), 3, 3);
        p.setPen(QPen(k.pal("ACCENT"), 2));
        p.drawLine(QPointF(5, 7), QPointF(23, 7));
    });
}

// Combo arrow: 0 normal, 1 upper hover, 2 lower hover, 3/4 held, 5/6 list thumb.
QImage arrow(const tsPictureDecl& d, tcPaintKit& k) {
    const QColor accent = k.pal("ACCENT"), dim = k.pal("DIM");
    return strip(d.w, d.h, d.sections, false, [&](QPainter& p, int i) {
        // Section 6 gets a lighter face and accent grip lines, section 5 a dimmer face and dim
        // lines; the lines sit at y 9, 12 and 15.
        if (i >= 5) { // the scroll thumb of lists: a grip, lit while dragged
            QLinearGradient g(0, 0, 20, 0);
            g.setColorAt(0, k.pal("KNOB_LIGHT").lighter(i == 6 ? 145 : 120));
            g.setColorAt(1, k.pal("EDGE"));
            p.setPen(QPen(QColor(0, 0, 0, 160), 1));
            p.setBrush(g);
            p.drawRoundedRect(QRectF(3.5, 0.5, 13, 23), 3, 3);
            p.setPen(QPen(i == 6 ? accent : dim, 1));
            for (int n = 0; n < 3; ++n) p.drawLine(QPointF(7, 9 + 3 * n), QPointF(13, 9 + 3 * n));
            return;
        }
        // Sections 0 to 4 paint a 20 by 24 button with an up and a down triangle: 1 and 3 light
        // the upper one, 2 and 4 the lower, 0 neither.
        p.setPen(Qt::NoPen);
        p.setBrush(k.pal("CONTROL_BOTTOM").lighter(112));
        p.drawRect(0, 0, 20, 24);
        p.setBrush((i == 1 || i == 3) ? accent : dim);
        p.drawPolygon(QPolygonF({QPointF(6, 10), QPointF(14, 10), QPointF(10, 5)}));
        p.setBrush((i == 2 || i == 4) ? accent : dim);
        p.drawPolygon(QPolygonF({QPointF(6, 14), QPointF(14, 14), QPointF(10, 19)}));
    });
}

// Meter bars: three pairs (lit, unlit) for the level, wide-range and
// gain-reduction scales; vertical, bars grow upward.
QImage bar(const tsPictureDecl& d, tcPaintKit& k) {
    const int width = d.w, height = d.h;
    return strip(width, height, d.sections, false, [&](QPainter& p, int i) {
        // Even sections are lit and odd ones unlit; sections 4 and 5 use the accent on every
        // stripe, while 0 to 3 share the same level colours.
        const bool lit = i % 2 == 0;
        const bool gr = i >= 4;
        // Stripes 3 px tall every 4 px leave a one-pixel transparent gap. Above level 0.9 is red,
        // above 0.72 amber, else green; with height 200, y 0 is red, y 20 (level 0.9) already
        // amber and y 56 (0.72) green.
        for (int y = 0; y < height; y += 4) {
            const double level = 1.0 - static_cast<double>(y) / height; // 1 at the top
            QColor c =
                gr ? k.pal("ACCENT") : (level > 0.9 ? k.pal("RED") : (level > 0.72 ? k.pal("AMBER") : k.pal("GREEN")));
            // A sixth of each channel plus 14, 16 and 18 for red, green and blue: a red channel of
            // 255 becomes 42 + 14 = 56.
            if (!lit) c = QColor(c.red() / 6 + 14, c.green() / 6 + 16, c.blue() / 6 + 18);
            p.fillRect(QRect(0, y, width, 3), c);
        }
    });
}

// Even sections fill with the palette red, odd ones with a quarter of each of its channels, fully
// opaque.
QImage overload(const tsPictureDecl& d, tcPaintKit& k) {
    const int width = d.w, height = d.h;
    const QColor red = k.pal("RED");
    return strip(width, height, d.sections, false, [&](QPainter& p, int i) {
        p.fillRect(QRect(0, 0, width, height),
                   i % 2 == 0 ? red : QColor(red.red() / 4, red.green() / 4, red.blue() / 4));
    });
}

} // namespace

// A function-local static built on the first call and returned by reference; painter_for searches
// it before the screen table.
const std::vector<tsPainterKind>& control_painters() {
    static const std::vector<tsPainterKind> kinds = {
        {"panel", background}, {"knob", knob},     {"ring", ring},         {"button", button}, {"nav", nav},
        {"check", check},      {"lamp", lamp},     {"radio", radio},       {"rail", rail},     {"thumb", thumb},
        {"arrow", arrow},      {"meter_bar", bar}, {"overload", overload},
    };
    return kinds;
}
