#include "skin/tcRunPicture.h"

#include <QPainter>

#include <algorithm>

namespace {

// Rows made into pixels at a time while drawing: the scratch picture stays
// small however much of the picture is drawn.
constexpr int BAND_ROWS = 32;

} // namespace

std::optional<tcRunPicture> tcRunPicture::encode(const QImage& picture, size_t max_bytes) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return std::nullopt;
    const QImage pixels =
        picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    tcRunPicture runs;
    runs.m_size = pixels.size();
    runs.m_format = pixels.format();
    runs.m_rows.reserve(static_cast<size_t>(pixels.height()) + 1);
    for (int y = 0; y < pixels.height(); ++y) {
        runs.m_rows.push_back(static_cast<uint32_t>(runs.m_runs.size()));
        const auto* line = reinterpret_cast<const uint32_t*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width();) {
            int end = x + 1;
            while (end < pixels.width() && line[end] == line[x]) ++end;
            runs.m_runs.push_back({static_cast<uint32_t>(end), line[x]});
            x = end;
        }
        if (runs.bytes() > max_bytes) return std::nullopt;
    }
    runs.m_rows.push_back(static_cast<uint32_t>(runs.m_runs.size()));
    return runs;
}

void tcRunPicture::fill_row(int row, int from, int count, uint32_t* out) const {
    const tsRun* first = m_runs.data() + m_rows[static_cast<size_t>(row)];
    const tsRun* last = m_runs.data() + m_rows[static_cast<size_t>(row) + 1];
    // The run holding column `from`, then run after run.
    const tsRun* run = std::upper_bound(first, last, static_cast<uint32_t>(from),
                                        [](uint32_t x, const tsRun& r) { return x < r.end; });
    const uint32_t stop = static_cast<uint32_t>(from + count);
    for (uint32_t x = static_cast<uint32_t>(from); x < stop && run != last; ++run) {
        const uint32_t end = std::min(run->end, stop);
        std::fill(out, out + (end - x), run->colour);
        out += end - x;
        x = end;
    }
}

QImage tcRunPicture::decode(const QRect& part) const {
    const QRect r = part.intersected(QRect(QPoint(0, 0), m_size));
    if (r.isEmpty()) return QImage();
    QImage out(r.size(), m_format);
    if (out.isNull()) return out;
    for (int y = 0; y < r.height(); ++y)
        fill_row(r.y() + y, r.x(), r.width(), reinterpret_cast<uint32_t*>(out.scanLine(y)));
    return out;
}

void tcRunPicture::draw(QPainter& painter, const QPoint& at, const QRect& part) const {
    QRect source = part.intersected(QRect(QPoint(0, 0), m_size));
    if (source.isEmpty()) return;
    if (painter.hasClipping()) {
        // What the clip shows, in the picture's pixels, with two pixels more
        // on each side for a scaled painter that blends neighbours.
        const QRect shown = painter.clipBoundingRect().toAlignedRect().adjusted(-2, -2, 2, 2);
        source = source.intersected(shown.translated(part.topLeft() - at));
        if (source.isEmpty()) return;
    }
    // A scaled painter blends neighbouring pixels: bands drawn apart would
    // show seams, so the shown part is drawn whole.
    if (painter.transform().type() > QTransform::TxTranslate) {
        painter.drawImage(at + (source.topLeft() - part.topLeft()), decode(source));
        return;
    }
    for (int y = source.top(); y <= source.bottom(); y += BAND_ROWS) {
        const QRect band(source.left(), y, source.width(), std::min(BAND_ROWS, source.bottom() + 1 - y));
        painter.drawImage(at + (band.topLeft() - part.topLeft()), decode(band));
    }
}
