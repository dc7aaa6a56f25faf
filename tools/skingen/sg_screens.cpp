// The pictures of the control screens: status lamps with three states.
// Each lamp family says what its states mean on the screen that uses it;
// state 2 is always "not known yet" (no meter data).
#include "sg_paint.h"

#include <QRadialGradient>

namespace {

// A lit or dark dome; `unknown` draws a hollow ring instead.
void dome(QPainter& p, tcPaintKit& k, int size, const QColor& colour, bool lit, bool unknown) {
    const QRectF body(1.5, 1.5, size - 3, size - 3);
    if (unknown) {
        p.setPen(QPen(k.pal("DIM"), 1.5));
        p.setBrush(k.pal("WELL"));
        p.drawEllipse(body);
        p.setPen(Qt::NoPen);
        p.setBrush(k.pal("DIM"));
        p.drawEllipse(QRectF(size / 2.0 - 1.5, size / 2.0 - 1.5, 3, 3));
        return;
    }
    QRadialGradient g(size * 0.4, size * 0.38, size * 0.6);
    if (lit) {
        g.setColorAt(0, colour.lighter(150));
        g.setColorAt(0.55, colour);
        g.setColorAt(1, colour.darker(140));
    } else {
        g.setColorAt(0, k.pal("KNOB_LIGHT").darker(110));
        g.setColorAt(1, k.pal("KNOB_SHADE"));
    }
    p.setPen(QPen(QColor(0, 0, 0, 190), 1));
    p.setBrush(g);
    p.drawEllipse(body);
}

// Input status: 0 no usable signal (red), 1 present (green), 2 unknown.
QImage lamp_input(const tsPictureDecl& d, tcPaintKit& k) {
    const int size = d.w;
    return strip(size, d.h, d.sections, false, [&](QPainter& p, int i) {
        p.setRenderHint(QPainter::Antialiasing);
        dome(p, k, size, i == 0 ? k.pal("RED") : k.pal("GREEN"), true, i >= 2);
    });
}

// Warning: 0 normal (green), 1 warning (red), 2 unknown.
QImage lamp_warn(const tsPictureDecl& d, tcPaintKit& k) {
    const int size = d.w;
    return strip(size, d.h, d.sections, false, [&](QPainter& p, int i) {
        p.setRenderHint(QPainter::Antialiasing);
        dome(p, k, size, i == 1 ? k.pal("RED") : k.pal("GREEN"), true, i >= 2);
    });
}

// Active: 0 active (accent), 1 inactive (dark), 2 unknown.
QImage lamp_active(const tsPictureDecl& d, tcPaintKit& k) {
    const int size = d.w;
    return strip(size, d.h, d.sections, false, [&](QPainter& p, int i) {
        p.setRenderHint(QPainter::Antialiasing);
        dome(p, k, size, k.pal("ACCENT"), i == 0, i >= 2);
    });
}

} // namespace

const std::vector<tsPainterKind>& screen_painters() {
    static const std::vector<tsPainterKind> kinds = {
        {"lamp_input", lamp_input},
        {"lamp_warn", lamp_warn},
        {"lamp_active", lamp_active},
    };
    return kinds;
}
