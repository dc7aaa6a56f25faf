// tcGuiGraphDragger: an editor laid over the spectrum graph while the
// screen that owns it is shown. The user drags handles on the plot and the
// dragger writes the bound parameters; model changes move the handles and
// redraw the curves. A dragger acts only while it is attached to a graph,
// its screen is shown and the graph's controls view (GRAPH_VIEW_CNTRLS) is
// on; otherwise every pointer and paint operation does nothing.
#pragma once

#include "skin/tcGuiGraph.h"

#include <QObject>

class tcControlGroup;
class tcParamSet;

class tcGuiGraphDragger : public QObject, public tcGraphEditor {
    Q_OBJECT
public:
    explicit tcGuiGraphDragger(tcControlGroup* owner);
    ~tcGuiGraphDragger() override;

    // Lays the dragger over `graph` (null: takes it off its graph).
    virtual void attach(tcGuiApGraph* graph);
    tcGuiApGraph* graph() const { return m_graph; }
    // Whether pointer and paint operations act now.
    bool active() const;

    // Painting layers, in this order, plot-relative through `plot`.
    virtual void paint_back(QPainter& painter, const QRect& plot) {
        (void)painter;
        (void)plot;
    }
    virtual void paint_front(QPainter& painter, const QRect& plot) {
        (void)painter;
        (void)plot;
    }
    virtual void paint_handles(QPainter& painter, const QRect& plot) {
        (void)painter;
        (void)plot;
    }
    virtual void paint_overlay(QPainter& painter, const QRect& plot) {
        (void)painter;
        (void)plot;
    }
    // Pointer handlers (plot-relative pixels). mouse_move turns the
    // pointer's travel since the press into drag(dx, dy).
    int mouse_press(int x, int y) override { return active() ? on_press(x, y) : 0; }
    int mouse_hover(int x, int y) override { return active() ? on_hover(x, y) : 0; }
    int mouse_right(int x, int y) override { return active() ? on_right(x, y) : 0; }
    int mouse_release(int x, int y) override;
    int mouse_double(int x, int y) override { return active() ? on_double(x, y) : 0; }
    int mouse_move(int x, int y) override;
    virtual int drag(int dx, int dy) {
        (void)dx;
        (void)dy;
        return 0;
    }
    int wheel(int delta) override { return active() ? on_wheel(delta) : 0; }
    void paint_live(QPainter& painter, const QRect& plot) final;

    // The plot's size in pixels (0 x 0 without a graph).
    QSize plot_size() const;
    tcControlGroup* owner() const { return m_owner; }

protected:
    virtual int on_press(int x, int y) {
        (void)x;
        (void)y;
        return 0;
    }
    virtual int on_hover(int x, int y) {
        (void)x;
        (void)y;
        return 0;
    }
    virtual int on_right(int x, int y) {
        (void)x;
        (void)y;
        return 0;
    }
    virtual int on_release(int x, int y) {
        (void)x;
        (void)y;
        return 0;
    }
    virtual int on_double(int x, int y) {
        (void)x;
        (void)y;
        return 0;
    }
    virtual int on_wheel(int delta) {
        (void)delta;
        return 0;
    }
    // The live preset set of the owner's model (null without one).
    tcParamSet* live_set() const;
    // A skin colour by name, or `fallback` when the skin has none.
    QColor skin_colour(const char* name, const QColor& fallback) const;
    void repaint() const;

    tcControlGroup* m_owner;
    tcGuiApGraph* m_graph = nullptr;
    bool m_pressed = false;
    int m_press_x = 0, m_press_y = 0;
};
