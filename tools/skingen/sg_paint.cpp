/*
 * Shared painting helpers: palette lookup, the bundled font, the knob's angle mapping, and a
 * builder that paints equal sections side by side or stacked into one transparent image.
 * painter_for then finds a painter by kind name across the control and screen tables.
 */
#include "sg_paint.h"

#include "fonts/tcBundledFonts.h"

// A missing id records only the first error and yields black, so painting goes on.
QColor tcPaintKit::pal(const char* id) {
    const auto it = m_colours.find(id);
    if (it != m_colours.end()) return it->second;
    if (m_error.isEmpty()) m_error = QStringLiteral("the skin has no colour ") + QString::fromLatin1(id);
    return QColor(0, 0, 0);
}

QFont lato(int px, int weight) {
    // The bundled face, unhinted: hinting follows the machine's font
    // settings, and the pictures must not.
    QFont f(bundled_font_family());
    f.setPixelSize(px);
    f.setWeight(weight);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// t 0 gives 225°, 0.5 gives 90° (straight up), 1 gives -45°.
double ring_angle(double t) { return 225.0 - 270.0 * t; }

QImage strip(int w, int h, int count, bool vertical, const std::function<void(QPainter&, int)>& section) {
    QImage image(vertical ? w : w * count, vertical ? h * count : h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count; ++i) {
        p.save();
        p.translate(vertical ? 0 : i * w, vertical ? i * h : 0);
        // Translate and clip confine each call to its own cell; restore undoes both before the
        // next section.
        p.setClipRect(0, 0, w, h);
        section(p, i);
        p.restore();
    }
    p.end();
    return image;
}

// The first name match wins, and an unknown kind gives nullptr.
tfPainter painter_for(const std::string& kind) {
    for (const auto* kinds : {&control_painters(), &screen_painters()})
        for (const tsPainterKind& k : *kinds)
            if (kind == k.name) return k.painter;
    return nullptr;
}
