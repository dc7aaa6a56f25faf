// tcControlGroupParametric: the parametric EQ screen ("FLOW_PEQ"): two
// shelving and two parametric bands, each a row of knobs with value
// displays, the EQ master switch, and the EQ response on the main graph
// with its boost/cut axis.
#pragma once

#include "screens/tcControlGroup.h"

#include "skin/tcGuiGraph.h"

class tcPSEQDragger;

class tcControlGroupParametric : public tcControlGroup {
    Q_OBJECT
public:
    enum {
        ID_FREE_DRAW = 6001,
        ID_SEQ1_F_KNOB = 6002,
        ID_SEQ1_L_KNOB = 6003,
        ID_PEQ1_F_KNOB = 6004,
        ID_PEQ1_Q_KNOB = 6005,
        ID_PEQ1_L_KNOB = 6006,
        ID_PEQ2_F_KNOB = 6007,
        ID_PEQ2_Q_KNOB = 6008,
        ID_PEQ2_L_KNOB = 6009,
        ID_SEQ2_F_KNOB = 6010,
        ID_SEQ2_L_KNOB = 6011,
        ID_SEQ1_F_DSPY = 6012,
        ID_SEQ1_L_DSPY = 6013,
        ID_PEQ1_F_DSPY = 6014,
        ID_PEQ1_Q_DSPY = 6015,
        ID_PEQ1_L_DSPY = 6016,
        ID_PEQ2_F_DSPY = 6017,
        ID_PEQ2_Q_DSPY = 6018,
        ID_PEQ2_L_DSPY = 6019,
        ID_SEQ2_F_DSPY = 6020,
        ID_SEQ2_L_DSPY = 6021,
        ID_ENABLE = 6022,
    };
    // Height of the axis when the skin has no main graph.
    static constexpr int DEFAULT_AXIS_HEIGHT = 250;

    explicit tcControlGroupParametric(tcAPBench* bench);

    // The screen's controls, one per row.
    static const tcControlTable& controls();
    // The ten knob/parameter pairs the EQ dragger edits.
    static const tsKnobRow* knob_table();

    const tsGraphAxis& axis() const { return m_axis; }
    void attach_graph(tcGuiApGraph* graph) override;
    void set_highlight(bool flag) override;

protected:
    // Where the screen hands the graph its EQ dragger. The dragger is built
    // from knob_table(); until one exists the graph has none.
    virtual tcPSEQDragger* make_dragger(tcGuiApGraph* graph);
    // A model change of a band moves its handle on the graph.
    void on_knob_changed(int knob_id) override;

private:
    tsGraphAxis m_axis;
    tcPSEQDragger* m_dragger = nullptr;
};
