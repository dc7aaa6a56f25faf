// Paints the pictures of the bundled default skin: a dark graphite panel,
// one accent colour, knobs with a value ring, meters with green, amber and
// red segments. Usage: skingen OUTPUT_FOLDER
#include <QConicalGradient>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

const QColor k_panel_top(0x2B, 0x2E, 0x33);
const QColor k_panel_bottom(0x1E, 0x20, 0x24);
const QColor k_well(0x16, 0x18, 0x1B);
const QColor k_text(0xE6, 0xE8, 0xEB);
const QColor k_dim_text(0x8A, 0x90, 0x99);
const QColor k_accent(0x38, 0xB6, 0xE8);
const QColor k_green(0x3C, 0xD0, 0x70);
const QColor k_amber(0xF2, 0xB1, 0x34);
const QColor k_red(0xEE, 0x4B, 0x3E);

QString g_out;

// A strip of `count` sections of w x h, side by side (or stacked).
void strip(const char* file, int w, int h, int count, bool vertical,
           const std::function<void(QPainter&, int)>& section) {
    QImage image(vertical ? w : w * count, vertical ? h * count : h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count; ++i) {
        p.save();
        p.translate(vertical ? 0 : i * w, vertical ? i * h : 0);
        p.setClipRect(0, 0, w, h);
        section(p, i);
        p.restore();
    }
    p.end();
    image.save(QDir(g_out).filePath(QString::fromLatin1(file)));
}

QFont lato(int px, int weight = QFont::Normal) {
    QFont f(QStringLiteral("Lato"));
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

// Angle (Qt degrees, counter-clockwise from 3 o'clock) of ring position t in 0..1.
double ring_angle(double t) { return 225.0 - 270.0 * t; }

void background() {
    const int W = 960, H = 560;
    QImage image(W, H, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(0, 0, 0, H);
    body.setColorAt(0, k_panel_top);
    body.setColorAt(1, k_panel_bottom);
    p.fillRect(0, 0, W, H, body);
    // title strip (the window's drag zone)
    QLinearGradient strip(0, 0, 0, 30);
    strip.setColorAt(0, QColor(0x34, 0x38, 0x3E));
    strip.setColorAt(1, QColor(0x28, 0x2B, 0x30));
    p.fillRect(0, 0, W, 30, strip);
    p.fillRect(0, 30, W, 1, QColor(0, 0, 0, 120));
    p.fillRect(0, 31, W, 1, QColor(255, 255, 255, 14));
    p.setPen(k_text);
    p.setFont(lato(14, QFont::Bold));
    p.drawText(QRect(16, 0, 200, 30), Qt::AlignVCenter, QStringLiteral("ZP90"));
    p.setPen(k_accent);
    p.setFont(lato(14, QFont::Normal));
    p.drawText(QRect(60, 0, 200, 30), Qt::AlignVCenter, QStringLiteral("PRO"));
    p.setPen(k_dim_text);
    p.setFont(lato(11));
    p.drawText(QRect(100, 0, 300, 30), Qt::AlignVCenter, QStringLiteral("FM broadcast processor"));
    // bottom status line
    p.fillRect(0, H - 24, W, 24, QColor(0, 0, 0, 60));
    p.fillRect(0, H - 24, W, 1, QColor(255, 255, 255, 10));
    p.end();
    image.save(QDir(g_out).filePath(QStringLiteral("bkgrnd.png")));
}

void knob() {
    const int S = 56, N = 41;
    strip("knob.png", S, S, N, false, [&](QPainter& p, int i) {
        const QPointF c(S / 2.0, S / 2.0);
        // unlit ring track
        QPen track(QColor(0x12, 0x14, 0x17), 4, Qt::SolidLine, Qt::FlatCap);
        p.setPen(track);
        p.drawArc(QRectF(4, 4, S - 8, S - 8), -45 * 16, 270 * 16);
        // body
        QRadialGradient body(c.x() - 6, c.y() - 8, S * 0.5);
        body.setColorAt(0, QColor(0x4A, 0x4F, 0x57));
        body.setColorAt(1, QColor(0x24, 0x27, 0x2C));
        p.setPen(QPen(QColor(0, 0, 0, 160), 1));
        p.setBrush(body);
        p.drawEllipse(c, S / 2.0 - 11, S / 2.0 - 11);
        p.setPen(QPen(QColor(255, 255, 255, 30), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, S / 2.0 - 12, S / 2.0 - 12);
        // pointer
        const double a = ring_angle(static_cast<double>(i) / (N - 1)) * M_PI / 180.0;
        const QPointF tip(c.x() + std::cos(a) * (S / 2.0 - 15), c.y() - std::sin(a) * (S / 2.0 - 15));
        const QPointF base(c.x() + std::cos(a) * 5, c.y() - std::sin(a) * 5);
        p.setPen(QPen(k_text, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(base, tip);
    });
    // Ring: sections 0 and 1 stay empty; section p+2 lights segment p of 21.
    strip("ring.png", S, S, 23, false, [&](QPainter& p, int i) {
        if (i < 2) return;
        const int pos = i - 2;
        const double span = 270.0 / 21.0;
        const double start = 225.0 - span * (pos + 1) + 0.8;
        QPen pen(k_accent, 4, Qt::SolidLine, Qt::FlatCap);
        p.setPen(pen);
        p.drawArc(QRectF(4, 4, S - 8, S - 8), static_cast<int>(start * 16), static_cast<int>((span - 1.6) * 16));
    });
}

void buttons() {
    const int W = 92, H = 26;
    // rows of (normal, hover, held) for display state 0 (off) and 1 (on)
    strip("button.png", W, H, 6, false, [&](QPainter& p, int i) {
        const bool on = i >= 3;
        const int look = i % 3;
        QLinearGradient g(0, 0, 0, H);
        QColor top = on ? k_accent.darker(130) : QColor(0x3A, 0x3F, 0x47);
        QColor bottom = on ? k_accent.darker(170) : QColor(0x2A, 0x2E, 0x34);
        if (look == 1) {
            top = top.lighter(115);
            bottom = bottom.lighter(115);
        }
        if (look == 2) std::swap(top, bottom);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setPen(QPen(QColor(0, 0, 0, 170), 1));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0.5, 0.5, W - 1, H - 1), 5, 5);
        p.setPen(QPen(QColor(255, 255, 255, look == 2 ? 10 : 28), 1));
        p.drawLine(QPointF(5, 1.5), QPointF(W - 5, 1.5));
    });
    for (int state = 0; state < 4; ++state) {
        QImage image(80, 26, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const bool lit = state == 1 || state == 3;
        p.setPen(QPen(lit ? k_accent : QColor(0x44, 0x49, 0x51), 1.2));
        p.setBrush(lit ? QColor(k_accent.red(), k_accent.green(), k_accent.blue(), 40) : QColor(0x2A, 0x2E, 0x34));
        p.drawRoundedRect(QRectF(0.5, 0.5, 79, 25), 13, 13);
        p.end();
        image.save(QDir(g_out).filePath(QStringLiteral("nav_%1.png").arg(state)));
    }
}

void small_controls() {
    // check box: 0 off, 1 off hover, 2 off held, 3 on, 4 on hover, 5 on held
    strip("check.png", 18, 18, 6, false, [&](QPainter& p, int i) {
        const bool on = i >= 3;
        p.setPen(QPen(i % 3 ? k_accent : QColor(0x55, 0x5B, 0x64), 1.2));
        p.setBrush(on ? k_accent.darker(i % 3 == 2 ? 140 : 110) : k_well);
        p.drawRoundedRect(QRectF(1.5, 1.5, 15, 15), 3.5, 3.5);
        if (on) {
            QPainterPath tick;
            tick.moveTo(5, 9.5);
            tick.lineTo(8, 12.5);
            tick.lineTo(13.5, 6);
            p.setPen(QPen(QColor(0x10, 0x12, 0x14), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
    });
    // lamp: off, on
    strip("lamp.png", 12, 12, 2, false, [&](QPainter& p, int i) {
        QRadialGradient g(5, 5, 7);
        g.setColorAt(0, i ? k_green.lighter(140) : QColor(0x40, 0x44, 0x4A));
        g.setColorAt(1, i ? k_green.darker(130) : QColor(0x22, 0x25, 0x29));
        p.setPen(QPen(QColor(0, 0, 0, 180), 1));
        p.setBrush(g);
        p.drawEllipse(QRectF(1, 1, 10, 10));
    });
    // radio item: as the check box, round
    strip("radio.png", 16, 16, 6, false, [&](QPainter& p, int i) {
        const bool on = i >= 3;
        p.setPen(QPen(i % 3 ? k_accent : QColor(0x55, 0x5B, 0x64), 1.2));
        p.setBrush(k_well);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(k_accent);
            p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
        }
    });
    // slider rail (normal, hover) and thumb (normal, hover)
    strip("rail.png", 28, 150, 2, false, [&](QPainter& p, int i) {
        p.setPen(Qt::NoPen);
        p.setBrush(k_well);
        p.drawRoundedRect(QRectF(11, 6, 6, 138), 3, 3);
        p.setPen(QPen(i ? QColor(0x50, 0x56, 0x5F) : QColor(0x3A, 0x3E, 0x45), 1));
        for (int k = 0; k <= 10; ++k) {
            const double y = 13 + k * 12.4;
            p.drawLine(QPointF(3, y), QPointF(7, y));
            p.drawLine(QPointF(21, y), QPointF(25, y));
        }
    });
    strip("thumb.png", 28, 14, 2, false, [&](QPainter& p, int i) {
        QLinearGradient g(0, 0, 0, 14);
        g.setColorAt(0, QColor(0x5A, 0x60, 0x69).lighter(i ? 115 : 100));
        g.setColorAt(1, QColor(0x33, 0x37, 0x3D));
        p.setPen(QPen(QColor(0, 0, 0, 180), 1));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0.5, 0.5, 27, 13), 3, 3);
        p.setPen(QPen(k_accent, 2));
        p.drawLine(QPointF(5, 7), QPointF(23, 7));
    });
    // combo arrow: 0 normal, 1 upper hover, 2 lower hover, 3/4 held, 5/6 rail thumb
    strip("arrow.png", 20, 24, 7, false, [&](QPainter& p, int i) {
        if (i >= 5) { // the scroll thumb of lists: a grip, lit while dragged
            QLinearGradient g(0, 0, 20, 0);
            g.setColorAt(0, QColor(0x5A, 0x60, 0x69).lighter(i == 6 ? 125 : 100));
            g.setColorAt(1, QColor(0x3A, 0x3E, 0x45));
            p.setPen(QPen(QColor(0, 0, 0, 160), 1));
            p.setBrush(g);
            p.drawRoundedRect(QRectF(3.5, 0.5, 13, 23), 3, 3);
            p.setPen(QPen(i == 6 ? k_accent : k_dim_text, 1));
            for (int k = 0; k < 3; ++k) p.drawLine(QPointF(7, 9 + 3 * k), QPointF(13, 9 + 3 * k));
            return;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x30, 0x34, 0x3A));
        p.drawRect(0, 0, 20, 24);
        const QColor up = (i == 1 || i == 3) ? k_accent : k_dim_text;
        const QColor down = (i == 2 || i == 4) ? k_accent : k_dim_text;
        p.setBrush(up);
        p.drawPolygon(QPolygonF({QPointF(6, 10), QPointF(14, 10), QPointF(10, 5)}));
        p.setBrush(down);
        p.drawPolygon(QPolygonF({QPointF(6, 14), QPointF(14, 14), QPointF(10, 19)}));
    });
}

// Meter bars: three pairs (lit, unlit) for the level, wide-range and
// gain-reduction scales; vertical, bars grow upward.
void meters() {
    const int W = 10, H = 200;
    strip("bar.png", W, H, 6, false, [&](QPainter& p, int i) {
        const bool lit = i % 2 == 0;
        const bool gr = i >= 4;
        for (int y = 0; y < H; y += 4) {
            const double level = 1.0 - static_cast<double>(y) / H; // 1 at the top
            QColor c = gr ? k_accent : (level > 0.9 ? k_red : (level > 0.72 ? k_amber : k_green));
            if (!lit) c = QColor(c.red() / 6 + 14, c.green() / 6 + 16, c.blue() / 6 + 18);
            p.fillRect(QRect(0, y, W, 3), c);
        }
    });
    strip("ovr.png", 10, 6, 6, false,
          [&](QPainter& p, int i) { p.fillRect(QRect(0, 0, 10, 6), i % 2 == 0 ? k_red : QColor(0x3A, 0x1E, 0x1C)); });
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: skingen OUTPUT_FOLDER\n");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_out);
    background();
    knob();
    buttons();
    small_controls();
    meters();
    return 0;
}
