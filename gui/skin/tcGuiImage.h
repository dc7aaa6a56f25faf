// tcGuiImage: a picture of the skin, cut into equal sections side by side
// (horizontal) or stacked (vertical). The picture loads once, on first use;
// a missing picture keeps the size 20 by 20 and draws the missing-picture
// mark instead of its sections.
#pragma once

#include "skin/tcGuiObject.h"
#include "skin/tcRunPicture.h"

#include <QPixmap>

#include <optional>

class tcGuiImage : public tcGuiObject {
public:
    tcGuiImage(tcBench* owner, const std::string& name);

    void finish_load() override;
    void paint(QPainter& painter) override;
    bool accepts_left() const override { return false; }
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;

    // Loads the picture (once); later calls do nothing.
    void load() const;
    bool has_picture() const {
        load();
        return !m_pixmap.isNull() || m_runs;
    }
    int sections() const { return m_cfg.sections; }
    bool vertical() const { return m_cfg.vertical; }
    const std::string& file_path() const { return m_cfg.path; }
    // Whole picture size (20 by 20 without a picture).
    int picture_width() const;
    int picture_height() const;
    int section_width() const;
    int section_height() const;

    // Section i at (x, y) in its own size; the missing-picture mark when
    // there is no picture or no such section.
    void draw_section(QPainter& painter, int section, int x, int y) const;
    // The whole picture scaled into the rectangle.
    void draw_scaled(QPainter& painter, const QRect& target) const;
    // Part `part` (in section coordinates) of section i, drawn at (x, y).
    void draw_section_part(QPainter& painter, int section, const QRect& part, int x, int y) const;
    // The pixel-exact picture, for tests and tools.
    QPixmap pixmap() const;
    // A large picture of flat colours (a background) is kept as runs of
    // colour instead of pixels; true when this one is.
    bool kept_as_runs() const {
        load();
        return m_runs.has_value();
    }
    // Pictures from this many bytes of pixels up are kept as runs when the
    // runs take at most a quarter of that.
    static constexpr size_t RUNS_FROM_BYTES = 512 * 1024;

    static void draw_missing_mark(QPainter& painter, int x, int y);

private:
    struct tsImageSkin {
        std::string path;
        int sections = 1;
        bool vertical = false;
        bool has_trans = false;
        QColor trans;
    };
    tsImageSkin m_cfg;
    QSize picture_size() const;

    mutable QPixmap m_pixmap;
    mutable std::optional<tcRunPicture> m_runs;
    mutable bool m_load_tried = false;
};
