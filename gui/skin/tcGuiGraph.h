// Graphs: a framed plot area with gutters, a title and three axes, drawn
// into a cached picture that is rebuilt only when something marks it dirty.
// tcGuiApGraph draws the audio graph (logarithmic frequency axis, spectrum
// and gain reduction), tcGuiDynGraph the dynamics curves.
#pragma once

#include "skin/tcGuiObject.h"

#include <QImage>
#include <QPixmap>

#include <vector>

// One tick of an axis.
struct tsGraphTick {
    enum { MAJOR = 1, MINOR = 2, LINE = 4, LABEL = 8 };
    double value = 0.0;
    int flags = 0;
    QString label;
};

// An axis: kind 0 vertical (maximum at the top), 1 logarithmic, 2 linear,
// 3 vertical logarithmic (maximum at the top).
struct tsGraphAxis {
    enum { VERTICAL = 0, LOG = 1, LINEAR = 2, VERTICAL_LOG = 3 };
    QString title;
    int kind = LINEAR;
    int length = 0; // pixels: the plot's height (vertical) or width
    double min = 0.0, max = 1.0;
    std::vector<tsGraphTick> ticks;

    int to_pixel(double value) const;
    double to_value(int pixel) const;
};

// An editor laid over a graph's plot: the graph hands it the pointer
// events that fall on the plot and lets it paint on every repaint.
// Coordinates are plot-relative skin pixels. Handlers return bits:
// 1 handled, 2 values changed; the graph repaints when any bit is set.
class tcGraphEditor {
public:
    enum { HANDLED = 1, CHANGED = 2 };
    virtual ~tcGraphEditor() = default;
    virtual int mouse_press(int x, int y) = 0;
    virtual int mouse_hover(int x, int y) = 0;
    virtual int mouse_right(int x, int y) = 0;
    virtual int mouse_release(int x, int y) = 0;
    virtual int mouse_double(int x, int y) = 0;
    virtual int mouse_move(int x, int y) = 0;
    virtual int wheel(int delta) = 0;
    // Painted over the graph, clipped to the plot; `plot` is in skin pixels.
    // The graph keeps the drawing until told it changed (editor_changed, or
    // a gesture's result bits), so it depends only on parameters, gestures
    // and the view, never on meter data.
    virtual void paint_live(QPainter& painter, const QRect& plot) = 0;
    // What the editor draws from meter data (live traces): painted straight
    // onto the window beneath the kept drawing at every paint, clipped to
    // the plot. New meter data asks for it with tcGuiApGraph::meters_changed.
    virtual void paint_meters(QPainter& painter, const QRect& plot) {
        (void)painter;
        (void)plot;
    }
};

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
    static constexpr int GUTTER_LEFT = 30, GUTTER_RIGHT = 30, GUTTER_TOP = 15, GUTTER_BOTTOM = 20;

    tcGuiGraph(tcBench* owner, int kind, const std::string& name);

    void finish_load() override;
    void paint(QPainter& painter) override;
    bool accepts_left() const override { return false; }
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;

    const tsGraphColours& colours() const { return m_colours; }
    int radius() const { return m_radius; }
    const QString& title() const { return m_title; }
    void set_title_shown(bool shown);
    // The plot area inside the gutters, in skin pixels.
    QRect plot_rect() const;
    // The plot ground is opaque: an area inside the plot is the graph's alone.
    bool hides(const QRect& area) const override;
    void mark_dirty();
    bool dirty() const { return m_dirty; }
    // How often the cached part (panel, plot ground, title, labels) was
    // rebuilt: parameter, view and skin changes do, meter data does not.
    int rebuilds() const { return m_rebuilds; }

    // The axes drawn: horizontal, left and right.
    virtual const tsGraphAxis& horizontal_axis() const { return m_haxis; }
    virtual const tsGraphAxis& left_axis() const { return m_laxis; }
    virtual const tsGraphAxis& right_axis() const { return m_raxis; }

protected:
    // Sets the axes' pixel lengths from the plot size.
    virtual void layout_axes();
    // The cached part, in graph-local pixels: drawn again only when the
    // graph is marked dirty (parameters, view, skin) or resized.
    virtual void draw_background(QPainter& painter, const QRect& plot) {
        (void)painter;
        (void)plot;
    }
    void draw_axis_labels(QPainter& painter, const QRect& plot);
    // Drawn on every paint, in skin pixels, in this order (plot_rect() is
    // passed as `plot`): the curves, clipped to the plot; the grid; the
    // overlay, clipped to the plot; the last layer.
    virtual void draw_curves(QPainter& painter, const QRect& plot) {
        (void)painter;
        (void)plot;
    }
    // `clip`: the painted area (empty: everything).
    void draw_grid(QPainter& painter, const QRect& plot, const QRect& clip);
    void place_grid(const QRect& plot);
    virtual void draw_overlay(QPainter& painter, const QRect& plot) {
        (void)painter;
        (void)plot;
    }
    virtual void draw_last(QPainter& painter, const QRect& plot) {
        (void)painter;
        (void)plot;
    }
    // Drawn over everything on every paint (skin pixels).
    virtual void draw_live(QPainter& painter) { (void)painter; }
    void rebuild_cache();
    // The picture is redrawn whole: what was known of the meter curves'
    // places no longer holds.
    virtual void forget_curves() {}
    void repaint_plot() const;

    tsGraphColours m_colours;
    int m_radius = 0;
    QString m_title;
    bool m_title_shown = true;
    double m_range = 30.0;
    tsGraphAxis m_haxis, m_laxis, m_raxis;
    QPixmap m_cache;
    bool m_dirty = true;
    int m_rebuilds = 0;
    struct tsGridLine {
        QRect line; // plot pixels
        bool major;
    };
    std::vector<tsGridLine> m_grid;
};

class tcGuiApGraph : public tcGuiGraph {
public:
    // Mode bits. They are the analyser's view flags as the main screen
    // stores them: the controls view shows the caller's part (bit 0).
    enum { MODE_CALLER = 1, MODE_SPECTRUM = 2, MODE_GR = 4, MODE_GR_NO_CHANNEL = 8 };
    static constexpr int SPECTRUM_POINTS = 500;
    static constexpr int BANDS = 8;

    tcGuiApGraph(tcBench* owner, const std::string& name);
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;
    const QColor& audio_colour() const { return m_audio; }

    // Each setter rebuilds the title, marks the picture dirty and repaints.
    void set_title_part(const QString& part);
    void set_channel(int channel, bool left_right);
    void set_mode(int mode);
    void set_band(int band);
    // The caller's left axis (mode bit 0) and gain-reduction axis (bit 2).
    void set_caller_axis(const tsGraphAxis& axis);
    void set_gr_axis(const tsGraphAxis& axis);
    // Forgets the caller's title part and axis (its screen is gone).
    void clear_caller();
    bool has_caller() const { return m_caller_set; }
    const tsGraphAxis& gr_axis() const { return m_gr_axis; }
    // A new block of 500 spectrum bytes; repaints what changed when the
    // spectrum is shown.
    void set_spectrum(const unsigned char* bytes, int count);
    // Gain reduction per band in dB (0 or positive), drawn as bars
    // hanging from 0 dB on the gain-reduction axis.
    void set_gain_reduction(const std::vector<double>& db);
    const std::vector<double>& gain_reduction() const { return m_gr; }
    // The spectrum's range (the band index) follows the wheel over the
    // graph whenever no editor on it takes the turn.
    void on_range_wheel(int step);

    // The editor laid over the plot (null: none). Not owned.
    void set_editor(tcGraphEditor* editor);
    bool edit_allowed() const;
    tcGraphEditor* editor() const { return m_editor; }
    // The editor's drawing changed (parameters, a gesture, its screen): it is
    // drawn again at the next paint. Meter data never needs this.
    void editor_changed();
    // The editor's meter drawing (paint_meters) changed: the plot is painted
    // again, the kept drawing reused.
    void meters_changed() const { repaint_plot(); }
    // The same for a change within `area` of the plot (skin pixels): only
    // that part is painted again, widened to a whole curve it cuts.
    void meters_changed(const QRect& area) const;
    // How often the editor's drawing was made (meter ticks reuse it).
    int editor_paints() const { return m_editor_paints; }
    // Removes the editor and the caller's title part and axis (the screen
    // that set them is no longer shown).
    void detach_editor();

    bool accepts_left() const override { return m_editor != nullptr; }
    bool accepts_right() const override { return m_editor != nullptr; }
    bool accepts_wheel() const override { return m_editor != nullptr || (m_mode & MODE_SPECTRUM); }
    bool accepts_double_click() const override { return m_editor != nullptr; }
    bool wants_hover() const override { return m_editor != nullptr; }
    bool on_left_press(int x, int y) override;
    void on_left_release(int x, int y) override;
    bool on_right_press(int x, int y) override;
    void on_drag(int x, int y, int modifiers) override;
    void on_hover(int x, int y, int modifiers) override;
    void on_wheel(int step, int modifiers) override;
    void on_double_click(int x, int y) override;

    int mode() const { return m_mode; }
    int band() const { return m_band; }
    const tsGraphAxis& left_axis() const override;
    const tsGraphAxis& right_axis() const override;
    const tsGraphAxis& spectrum_axis(int band) const { return m_spectrum_axes[band < 0 ? 0 : (band > 7 ? 7 : band)]; }
    // Plot row of a spectrum byte in the current band (plot-relative pixels).
    int spectrum_row(int byte) const { return m_rows[m_band][byte & 0xFF]; }
    // The curve's points, plot-relative (x from 0, y limited to 2 below the plot).
    std::vector<QPoint> spectrum_points() const;

protected:
    void layout_axes() override;
    void draw_curves(QPainter& painter, const QRect& plot) override;
    void draw_live(QPainter& painter) override;
    void forget_curves() override { m_places = tsCurvePlaces(); }

private:
    void rebuild_title();
    // Where the meter curves lie, in window pixels, one rectangle per part:
    // the lower edge of each gain-reduction bar, and the spectrum's box. New
    // meter data repaints around the parts that moved, where the old or the
    // new curve lies, not the whole plot.
    struct tsCurvePlaces {
        std::vector<QRect> bar_edges; // the lower edge of each bar
        QRect spectrum_box;           // null when the spectrum is not shown
    };
    tsCurvePlaces curve_places() const;
    void repaint_curves(bool spectrum_moved);
    // Hands an editor's answer on: repaints when it handled or changed.
    void editor_result(int bits);
    tcGraphEditor* m_editor = nullptr;
    QImage m_editor_layer;
    QRect m_editor_bounds; // what the editor drew, in layer pixels
    bool m_editor_stale = true;
    int m_editor_built = -1, m_editor_paints = 0;
    void build_rows();

    QColor m_audio{0, 255, 0};
    int m_channel = 0;
    bool m_left_right = false;
    int m_mode = 0;
    int m_band = 0;
    QString m_part;
    tsGraphAxis m_caller_axis, m_gr_axis;
    bool m_caller_set = false;
    tsGraphAxis m_spectrum_axes[BANDS];
    unsigned char m_spectrum[SPECTRUM_POINTS] = {};
    std::vector<double> m_gr;
    // Where the meter curves lay at the last change; empty after the picture
    // was redrawn, so the next change repaints the plot.
    tsCurvePlaces m_places;
    int m_rows[BANDS][256] = {};
};

class tcGuiDynGraph : public tcGuiGraph {
public:
    tcGuiDynGraph(tcBench* owner, const std::string& name);
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;
    const QColor& curve_colour(int i) const { return m_curves[i >= 0 && i < 5 ? i : 0]; }
    // Transfer curves (input dB, output dB pairs, both -60..0), up to five.
    void set_curve(int index, const std::vector<QPointF>& points);

protected:
    void layout_axes() override;
    void draw_curves(QPainter& painter, const QRect& plot) override;

private:
    QColor m_curves[5] = {QColor(255, 255, 0), QColor(0, 255, 255), QColor(255, 0, 255), QColor(0, 255, 0),
                          QColor(255, 128, 0)};
    std::vector<QPointF> m_points[5];
};
