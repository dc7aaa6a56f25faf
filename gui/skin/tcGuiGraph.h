// Graphs: a framed plot area with gutters, a title and axes, drawn into a
// cached picture that is rebuilt only when something marks it dirty.
// tcGuiApGraph draws the audio graph (logarithmic frequency axis, spectrum
// and gain reduction), tcGuiDynGraph the dynamics curves.
#pragma once

#include "skin/tcGuiObject.h"

#include <QPixmap>

class tcGuiGraph : public tcGuiObject {
public:
    // Graph colours (the <color> attributes).
    struct tsGraphColours {
        QColor plot_bg{0, 0, 0};
        QColor gutter_fg{255, 255, 255};
        QColor gutter_bg{0, 0, 0};
        QColor axis_major{192, 192, 192};
        QColor axis_minor{96, 96, 96};
    };

    tcGuiGraph(tcBench* owner, int kind, const std::string& name);

    void finish_load() override;
    void paint(QPainter& painter) override;
    bool accepts_left() const override { return false; }
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;

    const tsGraphColours& colours() const { return m_colours; }
    int radius() const { return m_radius; }
    const QString& title() const { return m_title; }
    // The plot area inside the gutters, in skin pixels.
    QRect plot_rect() const;
    void mark_dirty();

protected:
    // Layers drawn into the cached picture, in plot-local pixels.
    virtual void draw_background(QPainter& painter, const QRect& plot) {
        (void)painter;
        (void)plot;
    }
    virtual void draw_grid(QPainter& painter, const QRect& plot);
    virtual void draw_curves(QPainter& painter, const QRect& plot) {
        (void)painter;
        (void)plot;
    }

    tsGraphColours m_colours;
    int m_radius = 0;
    QString m_title;
    bool m_title_shown = true;
    int m_gutter_l = 30, m_gutter_r = 30, m_gutter_t = 15, m_gutter_b = 20;
    QPixmap m_cache;
    bool m_dirty = true;
};

class tcGuiApGraph : public tcGuiGraph {
public:
    tcGuiApGraph(tcBench* owner, const std::string& name);
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;
    const QColor& audio_colour() const { return m_audio; }

protected:
    void draw_grid(QPainter& painter, const QRect& plot) override;

private:
    QColor m_audio{0, 255, 0};
};

class tcGuiDynGraph : public tcGuiGraph {
public:
    tcGuiDynGraph(tcBench* owner, const std::string& name);
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;
    const QColor& curve_colour(int i) const { return m_curves[i >= 0 && i < 5 ? i : 0]; }

protected:
    void draw_curves(QPainter& painter, const QRect& plot) override;

private:
    QColor m_curves[5] = {QColor(255, 255, 0), QColor(0, 255, 255), QColor(255, 0, 255), QColor(0, 255, 0),
                          QColor(255, 128, 0)};
};
