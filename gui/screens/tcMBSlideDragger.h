// tcMBSlideDragger: five band sliders on the spectrum graph, one per band
// of a multiband block (thresholds, attack times, ...). The user drags a
// band's handle up and down; grouped neighbours follow, flat (by the same
// amount) or proportionally (tapering towards the next ungrouped band).
// Values are snapped to the parameter's positions through the owner
// screen, which writes them.
#pragma once

#include "screens/tcGuiGraphDragger.h"

#include <QColor>

class QMenu;
class QAction;

class tcMBSlideDragger : public tcGuiGraphDragger {
    Q_OBJECT
public:
    enum { BANDS = 5 };
    enum class teDragMode { PROPORTIONAL = 0, FLAT = 1 };

    struct tsBand {
        int x = 0, y = 0; // plot-relative pixels
        float value = 0.0f;
        int start_x = 0, start_y = 0;
        float start_value = 0.0f;
        bool ungrouped = false;
    };

    // The owner screen writes band values by position and converts
    // between positions and values for the block of its current kind.
    explicit tcMBSlideDragger(tcControlGroup* owner);
    ~tcMBSlideDragger() override;

    void attach(tcGuiApGraph* graph) override;
    int drag(int dx, int dy) override;

    // Model to view: a band's value (in the axis unit).
    void set_band_value(int band, float value);
    // The four crossover frequencies that divide the plot into bands.
    void set_crossovers(const float freqs[4]);
    // Recomputes band positions after the axis or the plot changed.
    void relayout();

    const tsBand& band(int i) const { return m_bands[clamp_band(i)]; }
    int current_band() const { return m_current; }
    void set_current_band(int band) { m_current = clamp_band(band); }
    void set_ungrouped(int band, bool ungrouped);
    // The band whose column holds x (plot-relative), and the one whose
    // handle is nearest to x.
    int band_at(int x) const;
    int nearest_band(int x) const;
    // Left edge of band i's column (i = 5 gives the plot's right edge).
    int band_edge(int i) const;
    float crossover(int i) const { return m_xfr[i < 0 ? 0 : (i > 3 ? 3 : i)]; }
    QMenu* menu() const { return m_menu; }

public slots:
    void slot_flatten();
    void slot_group();
    void slot_ungroup();
    void slot_group_all();
    void slot_ungroup_all();
    void slot_prop_drag();
    void slot_flat_drag();

protected:
    int on_press(int x, int y) override;
    int on_hover(int x, int y) override;
    int on_right(int x, int y) override;
    int on_double(int x, int y) override;
    int on_wheel(int delta) override;
    void paint_back(QPainter& painter, const QRect& plot) override;
    void paint_handles(QPainter& painter, const QRect& plot) override;
    const tsGraphAxis* axis() const;
    static int clamp_band(int i) { return i < 0 ? 0 : (i >= BANDS ? BANDS - 1 : i); }
    // Moves band i to pixel row y (limited to the plot), snaps its value
    // and writes it when it changed. Returns whether it changed.
    bool move_band(int i, int y);
    void snapshot();
    // The runs of grouped bands beside `band` on each side.
    void run_bounds(int band, bool grouped, int& first, int& last) const;

    tsBand m_bands[BANDS];
    int m_current = 0;
    teDragMode m_drag_mode = teDragMode::FLAT;
    float m_xfr[4] = {90.0f, 300.0f, 1200.0f, 5500.0f};
    QMenu* m_menu = nullptr;
    QAction* m_prop_action = nullptr;
    QAction* m_flat_action = nullptr;
};
