#include "sg_paint.h"

#include "fonts/tcBundledFonts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

namespace {

tcPalette g_palette;

std::map<QString, tfPainter>& registry() {
    static std::map<QString, tfPainter> painters;
    return painters;
}

} // namespace

QString g_out_folder;
bool g_light_palette = false;
QImage lighten(const QImage& image);

bool tcPalette::load(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read ") + path;
        return false;
    }
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression colour(
        QStringLiteral("<color\\s+id=\"([A-Za-z0-9_]+)\"\\s+rgb=\"([0-9A-Fa-f]{6})\""));
    static const QRegularExpression offset(QStringLiteral("<offset\\s+id=\"([A-Za-z0-9_]+)\"\\s+value=\"(-?[0-9]+)\""));
    for (auto it = colour.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        m_colours[m.captured(1)] = QColor(QStringLiteral("#") + m.captured(2));
    }
    for (auto it = offset.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        m_offsets[m.captured(1)] = m.captured(2).toInt();
    }
    if (m_colours.empty()) {
        error = path + QStringLiteral(" names no colours");
        return false;
    }
    return true;
}

QColor tcPalette::colour(const char* id) const {
    const auto it = m_colours.find(QString::fromLatin1(id));
    if (it == m_colours.end()) {
        std::fprintf(stderr, "skingen: the palette has no colour %s\n", id);
        std::exit(1);
    }
    return it->second;
}

int tcPalette::offset(const char* id) const {
    const auto it = m_offsets.find(QString::fromLatin1(id));
    if (it == m_offsets.end()) {
        std::fprintf(stderr, "skingen: the palette has no offset %s\n", id);
        std::exit(1);
    }
    return it->second;
}

const tcPalette& palette() { return g_palette; }

bool load_palette(const QString& path, QString& error) { return g_palette.load(path, error); }

QFont lato(int px, int weight) {
    // The bundled face, unhinted: hinting follows the machine's font
    // settings, and the pictures must not.
    QFont f(bundled_font_family());
    f.setPixelSize(px);
    f.setWeight(weight);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double ring_angle(double t) { return 225.0 - 270.0 * t; }

void save_picture(const QImage& image, const QString& file) {
    (g_light_palette ? lighten(image) : image).save(QDir(g_out_folder).filePath(file));
}

void strip(const QString& file, int w, int h, int count, bool vertical,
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
    save_picture(image, file);
}

tsPainterRegistration::tsPainterRegistration(const char* file, tfPainter painter) {
    registry()[QString::fromLatin1(file)] = std::move(painter);
}

const tfPainter* painter_for(const QString& file) {
    const auto it = registry().find(file);
    return it == registry().end() ? nullptr : &it->second;
}
