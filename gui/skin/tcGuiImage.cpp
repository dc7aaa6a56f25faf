/*
 * Loads a skin picture on first use and draws it whole, by section or scaled. skin_attr fills a
 * settings record (path, section count, transparent key colour, direction), which inherit_from
 * copies from a source of the same kind. load runs once: it clears pixels matching the key colour,
 * premultiplies alpha, and keeps the result either as colour runs (large pictures that encode) or
 * as a pixmap. Each size query and draw first calls load. Sections are equal slices along the
 * width (horizontal) or the height (vertical); a missing picture or a section out of range draws a
 * small red-crossed box.
 */
#include "skin/tcGuiImage.h"

#include "skin/tcBench.h"
#include "skin/tcSkinValue.h"
#include "skin/tsSkinAttr.h"

#include <QImage>
#include <QPainter>

#include <utility>

tcGuiImage::tcGuiImage(tcBench* owner, const std::string& name) : tcGuiObject(owner, GUI_KIND_IMAGE, name) {
    // 20 by 20 holds until finish_load finds a picture of real size.
    m_width = m_height = 20;
    update_bounds();
}

bool tcGuiImage::skin_attr(int attr, const char* value) {
    switch (attr) {
    // A null value counts as an empty name; the bench resolves it to a file path.
    case SA_IMAGE_FILE: m_cfg.path = m_owner->image_path(value ? value : ""); return true;
    case SA_IMAGE_SECTIONS: m_cfg.sections = offset(value); return true;
    case SA_IMAGE_TRANS:
        m_cfg.has_trans = true;
        m_cfg.trans = colour(value);
        return true;
    case SA_IMAGE_DIRECTION: {
        const int d = skin_value::direction(value);
        // Direction 1 makes the picture vertical and any other non-negative result horizontal; a
        // negative result leaves the setting as it was.
        if (d >= 0) m_cfg.vertical = d == 1;
        return true;
    }
    default: return tcGuiObject::skin_attr(attr, value);
    }
}

void tcGuiImage::inherit_from(const tcGuiObject& source) {
    tcGuiObject::inherit_from(source);
    // Only a source of the same kind carries these settings; the kind check is what makes the
    // static_cast valid.
    if (source.kind() == kind()) m_cfg = static_cast<const tcGuiImage&>(source).m_cfg;
}

namespace {

// The picture in the form the raster engine draws from, premultiplied
// here, in this thread: the toolkit's own conversion splits a large
// picture across a pool of threads it starts for itself, and a skin load
// should not start threads.
QImage premultiplied(QImage picture) {
    // Pictures without alpha, or already premultiplied, pass through; other formats become ARGB32
    // first so each pixel is one 32-bit QRgb.
    if (!picture.hasAlphaChannel() || picture.format() == QImage::Format_ARGB32_Premultiplied) return picture;
    if (picture.format() != QImage::Format_ARGB32) picture = picture.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < picture.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(row));
        for (int col = 0; col < picture.width(); ++col) line[col] = qPremultiply(line[col]);
    }
    // The pixels already hold premultiplied values, so only the format label changes and no second
    // conversion runs.
    picture.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return picture;
}

} // namespace

void tcGuiImage::load() const {
    // The flag is set before any early return, so a missing or unreadable file is tried once, not
    // on every query.
    if (m_load_tried) return;
    m_load_tried = true;
    if (m_cfg.path.empty()) return;
    QImage picture(QString::fromStdString(m_cfg.path));
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return;
    if (m_cfg.has_trans) {
        // Converting to ARGB32 gives the picture an alpha channel, so cleared pixels become
        // transparent and premultiplied then processes the picture.
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        // Alpha is masked off both the key and each pixel, so a match compares RGB only; a match
        // becomes 0, fully transparent.
        const QRgb key = m_cfg.trans.rgb() & 0xFFFFFFu;
        for (int row = 0; row < picture.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(row));
            for (int col = 0; col < picture.width(); ++col)
                if ((line[col] & 0xFFFFFFu) == key) line[col] = 0;
        }
    }
    picture = premultiplied(std::move(picture));
    // Example: 1024 by 512 pixels is 2 MiB, at or above the threshold, so encoding is tried; when
    // encode yields nothing the picture falls through to a pixmap.
    const size_t pixel_bytes = static_cast<size_t>(picture.width()) * static_cast<size_t>(picture.height()) * 4;
    if (pixel_bytes >= RUNS_FROM_BYTES) {
        m_runs = tcRunPicture::encode(picture, pixel_bytes / 4);
        if (m_runs) return;
    }
    m_pixmap = QPixmap::fromImage(std::move(picture));
}

QSize tcGuiImage::picture_size() const {
    load();
    if (m_runs) return m_runs->size();
    return m_pixmap.isNull() ? QSize() : m_pixmap.size();
}

QPixmap tcGuiImage::pixmap() const {
    load();
    // A run picture is decoded whole on every call to give the exact pixels.
    return m_runs ? QPixmap::fromImage(m_runs->decode(QRect(QPoint(0, 0), m_runs->size()))) : m_pixmap;
}

void tcGuiImage::finish_load() {
    const QSize size = picture_size();
    // An empty size (no picture) keeps the 20 by 20 default.
    if (!size.isEmpty()) {
        m_width = size.width();
        m_height = size.height();
        update_bounds();
    }
    tcGuiObject::finish_load();
}

int tcGuiImage::picture_width() const {
    const QSize size = picture_size();
    return size.isEmpty() ? 20 : size.width();
}
int tcGuiImage::picture_height() const {
    const QSize size = picture_size();
    return size.isEmpty() ? 20 : size.height();
}

// A section count below 1 would divide by zero; such a picture is one section.
int tcGuiImage::section_width() const {
    const int n = m_cfg.sections > 0 ? m_cfg.sections : 1;
    // Integer division drops leftover pixels: 121 wide with 6 sections gives sections 20 wide.
    return m_cfg.vertical ? picture_width() : picture_width() / n;
}

int tcGuiImage::section_height() const {
    const int n = m_cfg.sections > 0 ? m_cfg.sections : 1;
    return m_cfg.vertical ? picture_height() / n : picture_height();
}

void tcGuiImage::draw_missing_mark(QPainter& painter, int x, int y) {
    painter.save();
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(x, y, 15, 15);
    painter.drawLine(x, y, x + 15, y + 15);
    painter.drawLine(x + 15, y, x, y + 15);
    painter.restore();
}

void tcGuiImage::draw_section(QPainter& painter, int section, int x, int y) const {
    draw_section_part(painter, section, QRect(0, 0, section_width(), section_height()), x, y);
}

void tcGuiImage::draw_section_part(QPainter& painter, int section, const QRect& part, int x, int y) const {
    const int n = m_cfg.sections > 0 ? m_cfg.sections : 1;
    // The same guard on the section count as section_width, so section 0 is always drawable when a
    // picture exists.
    if (!has_picture() || section < 0 || section >= n) {
        draw_missing_mark(painter, x, y);
        return;
    }
    const int sw = section_width(), sh = section_height();
    // The part is cut to the section; `at` shifts by what was cut off, so part (-5, 0, 30, 20) on
    // a 20 by 20 section draws its visible 20 columns at x + 5.
    const QRect clipped = part.intersected(QRect(0, 0, sw, sh));
    if (clipped.isEmpty()) return;
    // Where the section starts in the picture: vertical section 2 with sections 20 high starts at
    // y 40.
    const QPoint origin = m_cfg.vertical ? QPoint(0, section * sh) : QPoint(section * sw, 0);
    const QPoint at(x + clipped.x() - part.x(), y + clipped.y() - part.y());
    if (m_runs)
        m_runs->draw(painter, at, clipped.translated(origin));
    else
        painter.drawPixmap(at, m_pixmap, clipped.translated(origin));
}

void tcGuiImage::draw_scaled(QPainter& painter, const QRect& target) const {
    if (!has_picture()) {
        draw_missing_mark(painter, target.x(), target.y());
        return;
    }
    if (m_runs) {
        // Scaled into the target through the painter, as a pixmap would be.
        painter.save();
        painter.translate(target.topLeft());
        // The scale maps the run picture's own size onto the target; restore undoes the translate
        // and scale.
        painter.scale(static_cast<qreal>(target.width()) / m_runs->width(),
                      static_cast<qreal>(target.height()) / m_runs->height());
        m_runs->draw(painter, QPoint(0, 0), QRect(QPoint(0, 0), m_runs->size()));
        painter.restore();
        return;
    }
    // Same size draws unscaled at the target's corner.
    if (target.size() == m_pixmap.size())
        painter.drawPixmap(target.topLeft(), m_pixmap);
    else
        painter.drawPixmap(target, m_pixmap);
}

void tcGuiImage::paint(QPainter& painter) {
    // Only section 0 is painted, at the object's place, then the base class paints its part.
    draw_section(painter, 0, m_x, m_y);
    tcGuiObject::paint(painter);
}
