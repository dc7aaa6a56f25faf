/*
 * Builds the parametric EQ screen from its control table, gives the main graph a -15 to +15 dB
 * axis sized to its plot, and hands that graph one EQ dragger owned by this screen. Model changes
 * to a knob reach the graph through that dragger, and set_highlight marks the controls linked to
 * the graph.
 */
#include "screens/tcControlGroupParametric.h"

#include "screens/tcPSEQDragger.h"

#include "model/tcParamIds.h"
#include "screens/tcAPBench.h"

namespace {

// Boost/cut axis: -15 to +15 dB, a labelled tick every 3 dB, 0 dB as the
// centre line.
tsGraphAxis eq_axis(int height) {
    tsGraphAxis a;
    a.title = QStringLiteral("Filter Boost / Cut dB");
    a.kind = tsGraphAxis::VERTICAL;
    a.length = height;
    a.min = -15.0;
    a.max = 15.0;
    // Steps of 3 from -15 give eleven ticks (-15, -12, ..., +12, +15), all major and labelled;
    // only the 0 dB tick also gets a line.
    for (int db = -15; db <= 15; db += 3) {
        tsGraphTick t;
        t.value = db;
        t.flags = tsGraphTick::MAJOR | tsGraphTick::LABEL | (db == 0 ? tsGraphTick::LINE : 0);
        // Positive values get an explicit plus sign, so 6 becomes "+6"; 0 and negative values come
        // from QString::number as "0" and "-9".
        t.label = db > 0 ? QStringLiteral("+%1").arg(db) : QString::number(db);
        a.ticks.push_back(t);
    }
    return a;
}

} // namespace

const tcControlTable& tcControlGroupParametric::controls() {
    static const tsControlRow rows[] = {
        ctl_name(ID_FREE_DRAW, "CNTRL_PEQ_FREE_DRAW"),
        ctl_knob(ID_SEQ1_F_KNOB, "CNTRL_SEQ1_F_KNOB", ID_SEQ1_F_DSPY, "CNTRL_SEQ1_F_DSPY", VALUE_ID_SEQ1_F, "Hz"),
        ctl_knob(ID_SEQ1_L_KNOB, "CNTRL_SEQ1_L_KNOB", ID_SEQ1_L_DSPY, "CNTRL_SEQ1_L_DSPY", VALUE_ID_SEQ1_L, "dB"),
        ctl_knob(ID_PEQ1_F_KNOB, "CNTRL_PEQ1_F_KNOB", ID_PEQ1_F_DSPY, "CNTRL_PEQ1_F_DSPY", VALUE_ID_PEQ1_F, "Hz"),
        ctl_knob(ID_PEQ1_Q_KNOB, "CNTRL_PEQ1_Q_KNOB", ID_PEQ1_Q_DSPY, "CNTRL_PEQ1_Q_DSPY", VALUE_ID_PEQ1_Q, nullptr),
        ctl_knob(ID_PEQ1_L_KNOB, "CNTRL_PEQ1_L_KNOB", ID_PEQ1_L_DSPY, "CNTRL_PEQ1_L_DSPY", VALUE_ID_PEQ1_L, "dB"),
        ctl_knob(ID_PEQ2_F_KNOB, "CNTRL_PEQ2_F_KNOB", ID_PEQ2_F_DSPY, "CNTRL_PEQ2_F_DSPY", VALUE_ID_PEQ2_F, "Hz"),
        ctl_knob(ID_PEQ2_Q_KNOB, "CNTRL_PEQ2_Q_KNOB", ID_PEQ2_Q_DSPY, "CNTRL_PEQ2_Q_DSPY", VALUE_ID_PEQ2_Q, nullptr),
        ctl_knob(ID_PEQ2_L_KNOB, "CNTRL_PEQ2_L_KNOB", ID_PEQ2_L_DSPY, "CNTRL_PEQ2_L_DSPY", VALUE_ID_PEQ2_L, "dB"),
        ctl_knob(ID_SEQ2_F_KNOB, "CNTRL_SEQ2_F_KNOB", ID_SEQ2_F_DSPY, "CNTRL_SEQ2_F_DSPY", VALUE_ID_SEQ2_F, "Hz"),
        ctl_knob(ID_SEQ2_L_KNOB, "CNTRL_SEQ2_L_KNOB", ID_SEQ2_L_DSPY, "CNTRL_SEQ2_L_DSPY", VALUE_ID_SEQ2_L, "dB"),
        ctl_switch(ID_ENABLE, "CNTRL_PEQ_ENABLE", VALUE_ID_PEQ_MSTR_IN),
    };
    static const tcControlTable table(rows);
    return table;
}

const tsKnobRow* tcControlGroupParametric::knob_table() { return controls().knobs(); }

tcControlGroupParametric::tcControlGroupParametric(tcAPBench* bench)
    : tcControlGroup(bench, controls().names(), "FLOW_PEQ") {
    register_rows(controls());
    // The axis length is the plot height of the skin's MAIN_GRAPH when that object exists and is a
    // tcGuiApGraph; otherwise it is DEFAULT_AXIS_HEIGHT (250).
    const auto* graph = dynamic_cast<const tcGuiApGraph*>(bench->find_object("MAIN_GRAPH"));
    m_axis = eq_axis(graph ? graph->plot_rect().height() : DEFAULT_AXIS_HEIGHT);
    refresh_screen();
}

void tcControlGroupParametric::attach_graph(tcGuiApGraph* graph) {
    // A null graph leaves the axis, the title and the dragger as they were.
    if (!graph) return;
    graph->set_caller_axis(m_axis);
    graph->set_title_part(QStringLiteral("Parametric EQ Response"));
    m_dragger = make_dragger(graph);
}

tcPSEQDragger* tcControlGroupParametric::make_dragger(tcGuiApGraph* graph) {
    // Only one dragger is ever made, and each later attach moves it to the new graph. Because its
    // Qt parent is this screen, the screen deletes it.
    if (!m_dragger) {
        m_dragger = new tcPSEQDragger(this);
        m_dragger->setParent(this);
    }
    m_dragger->attach(graph);
    return m_dragger;
}

void tcControlGroupParametric::on_knob_changed(int) {
    // The knob id is ignored. The graph is told its editor changed only when sync_from_model
    // reports a change and the dragger has a graph.
    if (m_dragger && m_dragger->sync_from_model() && m_dragger->graph()) m_dragger->graph()->editor_changed();
}

void tcControlGroupParametric::set_highlight(bool flag) {
    // The parametric bands and the master switch are the graph-linked
    // controls.
    for (int id = 6004; id <= 6009; ++id)
        if (tcGuiObject* o = find(id)) o->set_focus(flag);
    for (int id = 6014; id <= 6019; ++id)
        if (tcGuiObject* o = find(id)) o->set_focus(flag);
    if (tcGuiObject* o = find(ID_ENABLE)) o->set_focus(flag);
}
