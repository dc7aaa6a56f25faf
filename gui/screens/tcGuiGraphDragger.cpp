/*
 * Base for graph editors: attach makes the dragger the graph's editor, active() gates every
 * pointer and paint call, and the public handlers pass on to protected on_* hooks that subclasses
 * override. A subclass's press handler sets m_pressed and the press point, and later moves arrive
 * through drag as offsets from that point. paint_live runs the four layers from back to overlay.
 */
#include "screens/tcGuiGraphDragger.h"

#include "model/tcParamModel.h"
#include "screens/tcAPBench.h"
#include "screens/tcControlGroup.h"

#include <QPainter>

namespace {
// View flag bit of the graph's controls (GRAPH_VIEW_CNTRLS).
constexpr int VIEW_CONTROLS = 1;
} // namespace

tcGuiGraphDragger::tcGuiGraphDragger(tcControlGroup* owner) : m_owner(owner) {}

tcGuiGraphDragger::~tcGuiGraphDragger() {
    // Clears the graph's editor only while it is still this one, so a dragger that has since taken
    // the graph over keeps it.
    if (m_graph && m_graph->editor() == this) m_graph->set_editor(nullptr);
}

void tcGuiGraphDragger::attach(tcGuiApGraph* graph) {
    if (m_graph && m_graph != graph && m_graph->editor() == this) m_graph->set_editor(nullptr);
    m_graph = graph;
    // A press held on the old graph must not turn into a drag on the new one.
    m_pressed = false;
    if (graph) graph->set_editor(this);
}

bool tcGuiGraphDragger::active() const {
    if (!m_graph || m_graph->editor() != this || !m_graph->visible()) return false;
    if (m_owner && !m_owner->is_visible()) return false;
    // The graph's mode bits are the analyser's view flags.
    return (m_graph->mode() & VIEW_CONTROLS) != 0;
}

int tcGuiGraphDragger::mouse_release(int x, int y) {
    const bool was = m_pressed;
    // Cleared even when inactive, so a release after the view was switched off still ends the
    // drag.
    m_pressed = false;
    return active() && was ? on_release(x, y) | HANDLED : 0;
}

int tcGuiGraphDragger::mouse_move(int x, int y) {
    if (!active() || !m_pressed) return 0;
    return drag(x - m_press_x, y - m_press_y);
}

void tcGuiGraphDragger::paint_live(QPainter& painter, const QRect& plot) {
    if (!active()) return;
    paint_back(painter, plot);
    paint_front(painter, plot);
    paint_handles(painter, plot);
    paint_overlay(painter, plot);
}

QSize tcGuiGraphDragger::plot_size() const { return m_graph ? m_graph->plot_rect().size() : QSize(); }

tcParamSet* tcGuiGraphDragger::live_set() const {
    tcParamModel* model = m_owner && m_owner->bench() ? m_owner->bench()->model() : nullptr;
    return model ? model->live().settings(model->live().current_slot()) : nullptr;
}

QColor tcGuiGraphDragger::skin_colour(const char* name, const QColor& fallback) const {
    if (!m_owner || !m_owner->bench()) return fallback;
    const QColor* c = m_owner->bench()->find_colour(name);
    return c ? *c : fallback;
}

void tcGuiGraphDragger::repaint() const {
    if (m_graph) m_graph->editor_changed();
}
