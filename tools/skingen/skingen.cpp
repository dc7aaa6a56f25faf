// Paints the pictures of the bundled default skin from the skin's own
// declarations: every picture the skin declares (<image file= painter=
// width= height=>) is drawn by the painter of its kind, at its declared
// size, in the skin's colours. The skin is read as the program reads it.
//
//   skingen SKIN_FOLDER               paints the pictures into SKIN_FOLDER
//   skingen --check [-v] SKIN_FOLDER  paints them into a temporary folder and
//                                     fails when any differs from the one in
//                                     SKIN_FOLDER by more than two machines'
//                                     rasterisers do (the committed pictures
//                                     are current); -v lists every picture's
//                                     largest difference
//   skingen --light SKIN_FOLDER OUT   draws the light variant into OUT: the
//                                     same pictures and skin files with the
//                                     palette turned over
#include "sg_light.h"
#include "sg_paint.h"
#include "sg_skin.h"

#include "fonts/tcBundledFonts.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// How a run draws: where the pictures go, and whether in the light palette.
struct tsPaintRun {
    QString out_folder;
    bool light = false;
};

// Draws every picture the skin declares into the run's folder. Returns
// the process exit code; each fault is written to stderr.
int paint_all(const QString& skin_folder, const tsPaintRun& run) {
    tsSkinPictures skin;
    QString error;
    if (!read_skin_pictures(skin_folder, skin, error)) {
        std::fprintf(stderr, "skingen: %s\n", qPrintable(error));
        return 1;
    }
    if (!QDir().mkpath(run.out_folder)) {
        std::fprintf(stderr, "skingen: cannot create %s\n", qPrintable(run.out_folder));
        return 1;
    }
    int failures = 0;
    for (const tsPictureDecl& d : skin.pictures) {
        tcPaintKit kit(skin.colours);
        const QImage image = painter_for(d.painter)(d, kit);
        const QString path = QDir(run.out_folder).filePath(d.file);
        if (!kit.error().isEmpty()) {
            std::fprintf(stderr, "skingen: %s: %s\n", qPrintable(d.file), qPrintable(kit.error()));
            ++failures;
        } else if (!(run.light ? lighten(image) : image).save(path)) {
            std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures ? 1 : 0;
}

int light(const QString& skin_folder, const QString& out_folder) {
    if (const int rc = paint_all(skin_folder, {out_folder, true})) return rc;
    QString error;
    if (!write_light_skin_files(skin_folder, out_folder, error)) {
        std::fprintf(stderr, "skingen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

// Two drawings of one picture agree when they differ only as two machines'
// rasterisers differ. Anti-aliased edges and glyph coverage come out a few
// levels apart from one processor's drawing routines to another's; a
// changed colour or shape moves whole areas. So both drawings are averaged
// over 3 x 3 pixels first, which smooths edge jitter away and keeps any
// change of a colour or a shape, and then no channel of any pixel may be
// more than MAX_LEVELS apart. A colour of the palette moved by a tenth of
// its range fails; the raster paths of other processors (QT_NO_CPU_FEATURE)
// and other font settings pass: see the picture-check tests.
constexpr int MAX_LEVELS = 12;

QImage box_blurred(const QImage& image) {
    const int w = image.width(), h = image.height();
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int sum[4] = {0, 0, 0, 0}, n = 0;
            for (int yy = std::max(0, y - 1); yy <= std::min(h - 1, y + 1); ++yy) {
                const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(yy));
                for (int xx = std::max(0, x - 1); xx <= std::min(w - 1, x + 1); ++xx) {
                    const QRgb p = line[xx];
                    sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p), sum[3] += qAlpha(p);
                    ++n;
                }
            }
            o[x] = qRgba(sum[0] / n, sum[1] / n, sum[2] / n, sum[3] / n);
        }
    }
    return out;
}

// The largest channel difference between the averaged drawings, and where.
struct tsPictureDiff {
    int levels = 0;
    int x = 0, y = 0;
};

tsPictureDiff compare_pictures(const QImage& a, const QImage& b) {
    const QImage pa = box_blurred(a.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    const QImage pb = box_blurred(b.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    tsPictureDiff worst;
    for (int y = 0; y < pa.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(pa.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(pb.constScanLine(y));
        for (int x = 0; x < pa.width(); ++x) {
            const int d = std::max({std::abs(qRed(la[x]) - qRed(lb[x])), std::abs(qGreen(la[x]) - qGreen(lb[x])),
                                    std::abs(qBlue(la[x]) - qBlue(lb[x])), std::abs(qAlpha(la[x]) - qAlpha(lb[x]))});
            if (d > worst.levels) worst = {d, x, y};
        }
    }
    return worst;
}

// Paints into a temporary folder and compares every picture with the
// skin's own. `verbose` also lists the largest difference of every picture.
int check(const QString& skin_folder, bool verbose) {
    QTemporaryDir tmp;
    if (!tmp.isValid()) return 1;
    if (const int rc = paint_all(skin_folder, {tmp.path(), false})) return rc;
    int stale = 0;
    for (const QString& name : QDir(tmp.path()).entryList({QStringLiteral("*.png")}, QDir::Files)) {
        const QImage fresh(QDir(tmp.path()).filePath(name));
        const QImage committed(QDir(skin_folder).filePath(name));
        if (committed.isNull()) {
            std::fprintf(stderr, "skingen: %s is missing from %s\n", qPrintable(name), qPrintable(skin_folder));
            ++stale;
            continue;
        }
        if (fresh.size() != committed.size()) {
            std::fprintf(stderr, "skingen: %s is %dx%d, the painter draws %dx%d\n", qPrintable(name), committed.width(),
                         committed.height(), fresh.width(), fresh.height());
            ++stale;
            continue;
        }
        const tsPictureDiff d = compare_pictures(fresh, committed);
        if (verbose) std::printf("%-20s largest difference %3d levels\n", qPrintable(name), d.levels);
        if (d.levels > MAX_LEVELS) {
            std::fprintf(stderr, "skingen: %s differs from what the painter draws (%d levels at %d,%d; at most %d)\n",
                         qPrintable(name), d.levels, d.x, d.y, MAX_LEVELS);
            ++stale;
        }
    }
    if (stale) std::fprintf(stderr, "skingen: %d stale picture(s); run skingen %s\n", stale, qPrintable(skin_folder));
    return stale ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    if (!add_bundled_fonts()) {
        std::fprintf(stderr, "skingen: the bundled font cannot be loaded\n");
        return 1;
    }
    const auto arg = [&](int i) { return QString::fromLocal8Bit(argv[i]); };
    if (argc == 2 && std::strncmp(argv[1], "--", 2) != 0) return paint_all(arg(1), {arg(1), false});
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return check(arg(2), false);
    if (argc == 4 && std::strcmp(argv[1], "--check") == 0 && std::strcmp(argv[2], "-v") == 0)
        return check(arg(3), true);
    if (argc == 4 && std::strcmp(argv[1], "--light") == 0) return light(arg(2), arg(3));
    std::fprintf(stderr, "usage: skingen SKIN_FOLDER\n"
                         "       skingen --check [-v] SKIN_FOLDER\n"
                         "       skingen --light SKIN_FOLDER OUTPUT_FOLDER\n");
    return 2;
}
