// tcRunPicture: a large picture of long runs of one colour (a background
// of gradients and flat panels) kept as runs per row instead of pixels: a
// 1200 x 720 background takes a few kilobytes instead of 3.4 MB. Any part
// of it comes back as pixels, exactly as they were.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

class tcRunPicture {
public:
    // The picture as runs, or nothing when its runs would take more than
    // `max_bytes` (a photograph, fine detail). Pictures in other formats
    // are taken as 32-bit premultiplied (or opaque) pixels first.
    static std::optional<tcRunPicture> encode(const QImage& picture, size_t max_bytes);

    QSize size() const { return m_size; }
    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }
    bool opaque() const { return m_format == QImage::Format_RGB32; }
    // Bytes the runs take.
    size_t bytes() const { return m_runs.size() * sizeof(tsRun) + m_rows.size() * sizeof(uint32_t); }

    // The pixels of `part` (clipped to the picture), in the picture's format.
    QImage decode(const QRect& part) const;
    // Draws `part` with its top left corner at `at`, as drawImage would draw
    // the same part of the whole picture. Only what the painter's clip
    // shows is made into pixels, a band of rows at a time.
    void draw(QPainter& painter, const QPoint& at, const QRect& part) const;

private:
    struct tsRun {
        uint32_t end; // one past the last column of the run
        uint32_t colour;
    };
    void fill_row(int row, int from, int count, uint32_t* out) const;

    QSize m_size;
    QImage::Format m_format = QImage::Format_RGB32;
    std::vector<tsRun> m_runs;
    std::vector<uint32_t> m_rows; // first run of each row, and the end
};
