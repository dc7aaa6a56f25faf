// Decorations: frames (a filled, outlined or pictured rounded rectangle)
// and labels (a text). Both are drawn by the object that holds them, at
// that object's position, and by themselves when they are visible.
#pragma once

#include "skin/tcGuiObject.h"

#include <QBrush>
#include <QGradientStops>

class tcGuiFrame : public tcGuiObject {
public:
    tcGuiFrame(tcBench* owner, const std::string& name);

    void finish_load() override;
    void paint(QPainter& painter) override;
    bool accepts_left() const override { return false; }
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;
    // Draws the frame at (ox, oy) plus its own position.
    void draw_decoration(QPainter& painter, int ox, int oy);
    // Inside its rounded outline an opaque fill covers what lies beneath.
    bool hides(const QRect& area) const override;

    const QColor& border_colour() const { return m_cfg.colour; }
    bool filled() const { return m_cfg.fill; }
    int radius() const { return m_cfg.radius; }
    int border() const { return m_cfg.border; }
    tcGuiImage* picture() const { return m_cfg.image; }
    const QGradientStops& vgrad() const { return m_cfg.vgrad; }
    const QGradientStops& hgrad() const { return m_cfg.hgrad; }

private:
    struct tsFrameSkin {
        QColor colour{0, 0, 0, 255};
        bool fill = false;
        int radius = 0;
        int border = 0;
        QGradientStops vgrad, hgrad;
        tcGuiImage* image = nullptr;
        bool w_given = false, h_given = false;
    };
    // The outline and fill at `box`.
    void draw_shape(QPainter& painter, const QRect& box) const;
    QBrush fill_for(const QRect& box) const;
    // The part of the panel at `box` that is its fill alone, away from the
    // rounded outline.
    QRect inside(const QRect& box) const;

    tsFrameSkin m_cfg;
    QBrush m_brush;
    bool m_opaque = false; // the fill has no see-through colour
};

class tcGuiLabel : public tcGuiObject {
public:
    tcGuiLabel(tcBench* owner, const std::string& name);

    void paint(QPainter& painter) override;
    bool accepts_left() const override { return false; }
    // Draws the label's text (and its own decorations) offset by (ox, oy).
    void draw_decoration(QPainter& painter, int ox, int oy);
};
