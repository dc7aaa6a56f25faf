#include "screens/tcControlGroupParametric.h"

#include "screens/tcPSEQDragger.h"

#include "model/tcParamIds.h"
#include "screens/tcAPBench.h"

namespace {

const tsNameRow k_names[] = {{tcControlGroupParametric::ID_FREE_DRAW, "CNTRL_PEQ_FREE_DRAW"},
                             {tcControlGroupParametric::ID_SEQ1_F_KNOB, "CNTRL_SEQ1_F_KNOB"},
                             {6003, "CNTRL_SEQ1_L_KNOB"},
                             {tcControlGroupParametric::ID_PEQ1_F_KNOB, "CNTRL_PEQ1_F_KNOB"},
                             {6005, "CNTRL_PEQ1_Q_KNOB"},
                             {6006, "CNTRL_PEQ1_L_KNOB"},
                             {6007, "CNTRL_PEQ2_F_KNOB"},
                             {6008, "CNTRL_PEQ2_Q_KNOB"},
                             {tcControlGroupParametric::ID_PEQ2_L_KNOB, "CNTRL_PEQ2_L_KNOB"},
                             {6010, "CNTRL_SEQ2_F_KNOB"},
                             {tcControlGroupParametric::ID_SEQ2_L_KNOB, "CNTRL_SEQ2_L_KNOB"},
                             {tcControlGroupParametric::ID_SEQ1_F_DSPY, "CNTRL_SEQ1_F_DSPY"},
                             {6013, "CNTRL_SEQ1_L_DSPY"},
                             {6014, "CNTRL_PEQ1_F_DSPY"},
                             {6015, "CNTRL_PEQ1_Q_DSPY"},
                             {6016, "CNTRL_PEQ1_L_DSPY"},
                             {6017, "CNTRL_PEQ2_F_DSPY"},
                             {6018, "CNTRL_PEQ2_Q_DSPY"},
                             {6019, "CNTRL_PEQ2_L_DSPY"},
                             {6020, "CNTRL_SEQ2_F_DSPY"},
                             {tcControlGroupParametric::ID_SEQ2_L_DSPY, "CNTRL_SEQ2_L_DSPY"},
                             {tcControlGroupParametric::ID_ENABLE, "CNTRL_PEQ_ENABLE"},
                             {0, nullptr}};
const tsSwitchRow k_switches[] = {{tcControlGroupParametric::ID_ENABLE, VALUE_ID_PEQ_MSTR_IN, 0}, {-1, 0, 0}};
const tsKnobRow k_knobs[] = {
    {tcControlGroupParametric::ID_SEQ1_F_KNOB, tcControlGroupParametric::ID_SEQ1_F_DSPY, VALUE_ID_SEQ1_F, "Hz"},
    {6003, 6013, VALUE_ID_SEQ1_L, "dB"},
    {tcControlGroupParametric::ID_PEQ1_F_KNOB, 6014, VALUE_ID_PEQ1_F, "Hz"},
    {6005, 6015, VALUE_ID_PEQ1_Q, nullptr},
    {6006, 6016, VALUE_ID_PEQ1_L, "dB"},
    {6007, 6017, VALUE_ID_PEQ2_F, "Hz"},
    {6008, 6018, VALUE_ID_PEQ2_Q, nullptr},
    {tcControlGroupParametric::ID_PEQ2_L_KNOB, 6019, VALUE_ID_PEQ2_L, "dB"},
    {6010, 6020, VALUE_ID_SEQ2_F, "Hz"},
    {tcControlGroupParametric::ID_SEQ2_L_KNOB, tcControlGroupParametric::ID_SEQ2_L_DSPY, VALUE_ID_SEQ2_L, "dB"},
    {-1, -1, 0, nullptr}};

// Boost/cut axis: -15 to +15 dB, a labelled tick every 3 dB, 0 dB as the
// centre line.
tsGraphAxis eq_axis(int height) {
    tsGraphAxis a;
    a.title = QStringLiteral("Filter Boost / Cut dB");
    a.kind = tsGraphAxis::VERTICAL;
    a.length = height;
    a.min = -15.0;
    a.max = 15.0;
    for (int db = -15; db <= 15; db += 3) {
        tsGraphTick t;
        t.value = db;
        t.flags = tsGraphTick::MAJOR | tsGraphTick::LABEL | (db == 0 ? tsGraphTick::LINE : 0);
        t.label = db > 0 ? QStringLiteral("+%1").arg(db) : QString::number(db);
        a.ticks.push_back(t);
    }
    return a;
}

} // namespace

const tsNameRow* tcControlGroupParametric::name_table() { return k_names; }
const tsKnobRow* tcControlGroupParametric::knob_table() { return k_knobs; }

tcControlGroupParametric::tcControlGroupParametric(tcAPBench* bench) : tcControlGroup(bench, k_names, "FLOW_PEQ") {
    register_rows(k_switches, nullptr, k_knobs);
    const auto* graph = dynamic_cast<const tcGuiApGraph*>(bench->find_object("MAIN_GRAPH"));
    m_axis = eq_axis(graph ? graph->plot_rect().height() : DEFAULT_AXIS_HEIGHT);
    refresh_screen();
}

void tcControlGroupParametric::attach_graph(tcGuiApGraph* graph) {
    if (!graph) return;
    graph->set_caller_axis(m_axis);
    graph->set_title_part(QStringLiteral("Parametric EQ Response"));
    m_dragger = make_dragger(graph);
}

tcPSEQDragger* tcControlGroupParametric::make_dragger(tcGuiApGraph* graph) {
    if (!m_dragger) {
        m_dragger = new tcPSEQDragger(this);
        m_dragger->setParent(this);
    }
    m_dragger->attach(graph);
    return m_dragger;
}

void tcControlGroupParametric::on_knob_changed(int) {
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
