// tcControlGroupMBLim: a screen that edits five-band blocks of parameters
// on the spectrum graph. It keeps the current band kind (which block the
// band sliders edit, with its title and axis), writes band edits from the
// dragger and follows model changes of the block. The compressor and the
// limiter / FM output screens build on it.
#pragma once

#include "screens/tcControlGroup.h"
#include "screens/tcMBSlideDragger.h"
#include "skin/tcGuiGraph.h"

#include <initializer_list>
#include <memory>
#include <vector>

class tcRK5Bench;

// One band kind: the graph's title, the block's first parameter (five
// consecutive ids) and the vertical axis.
struct tsBandKind {
    const char* title;
    uint16_t first_param;
    tsGraphAxis axis;
};

// Tick styles of the band axes.
enum { TICK_LABELLED = 14, TICK_MINOR = 6, TICK_CENTRE = 13 };

// Axis helpers for the kind tables.
tsGraphAxis band_axis_linear(double min, double max, const std::vector<std::pair<double, const char*>>& ticks);
tsGraphAxis band_axis_log(double min, double max, const std::vector<std::pair<double, const char*>>& ticks);

// The attached item of a radio group with that local id (null when the
// skin lacks it).
class tcGuiRadioItem;
tcGuiRadioItem* radio_item(const tcControlGroup& screen, int local_id);

class tcControlGroupMBLim : public tcControlGroup {
    Q_OBJECT
public:
    tcControlGroupMBLim(tcAPBench* bench, const tsNameRow* names, const char* group_name);
    ~tcControlGroupMBLim() override;

    int current_kind() const { return m_kind; }
    const tsBandKind* kind_info(int kind) const;
    // Selects the band kind: reloads the graph when it changed and the
    // screen shows it; always switches the graph's controls view on.
    virtual void select_kind(int kind);

    void attach_graph(tcGuiApGraph* graph) override;
    void on_setting_changed(uint16_t id, uint16_t slot) override;

    // Band callbacks for the block of the current kind; bands outside
    // 0..4 are ignored.
    void set_band_position(int band, int position) override;
    double value_at_position(int position) const override;
    int position_of_value(double value) const override;

protected:
    // The kinds this screen offers (index = kind).
    void set_kinds(std::vector<tsBandKind> kinds) { m_kinds = std::move(kinds); }
    // Lays the kind's title, axes and dragger over the graph and loads the
    // block's five values into the dragger.
    virtual void load_graph();
    // Loads the block of the current kind into the dragger.
    void load_bands();
    // The graph this screen has been handed while shown (null otherwise).
    tcGuiApGraph* shown_graph() const;
    tcRK5Bench* rk5() const;
    // Switches the main screen's GRAPH_VIEW_CNTRLS on.
    void show_graph_controls();
    // Lets the main screen re-evaluate its navigation buttons.
    void refresh_navigation();
    // Shows or hides one object of this screen.
    void show_object(int local_id, bool shown);
    // Crossover frequencies from the model, into the dragger.
    void load_crossovers();

    std::vector<tsBandKind> m_kinds;
    int m_kind = 0;
    std::unique_ptr<tcMBSlideDragger> m_dragger;
    tcGuiApGraph* m_graph = nullptr;
    tsGraphAxis m_gr_axis;
};
