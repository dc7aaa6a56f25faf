/*
 * Provides the base for screens that edit a five-band parameter block on the spectrum graph,
 * together with free helpers that build graph axes and look up radio items. A derived screen
 * supplies its band kinds with set_kinds, and select_kind picks one of them. load_graph lays the
 * kind's axis and title, plus a fixed gain-reduction axis, over the attached graph. When a dragger
 * exists, it also loads the crossovers and the five band values into it. Dragger edits return
 * through set_band_position and the position conversions, all working on the current kind's block,
 * and on_setting_changed keeps the dragger in step with model changes in the live slot.
 */
#include "screens/tcControlGroupMBLim.h"

#include "model/tcParamIds.h"
#include "model/tcParamModel.h"
#include "model/tcParamSet.h"
#include "screens/tcAPBench.h"
#include "screens/tcControlGroupMain.h"
#include "screens/tcRK5Bench.h"
#include "appcore/tcApConfig.h"
#include "skin/tcGuiButtons.h"
#include "skin/tcGuiSelect.h"

namespace {
// A tick's label sets its style: a null or empty label makes an unlabelled minor tick, and any
// other text makes a labelled one.
tsGraphAxis band_axis(int kind, double min, double max, const std::vector<std::pair<double, const char*>>& ticks) {
    tsGraphAxis axis;
    axis.kind = kind;
    axis.min = min;
    axis.max = max;
    for (const auto& t : ticks) {
        tsGraphTick tick;
        tick.value = t.first;
        const bool labelled = t.second && *t.second;
        tick.flags = labelled ? TICK_LABELLED : TICK_MINOR;
        tick.label = labelled ? QString::fromLatin1(t.second) : QString();
        axis.ticks.push_back(tick);
    }
    return axis;
}
} // namespace

// Returns null when the screen has no radio item with that id.
tcGuiRadioItem* radio_item(const tcControlGroup& screen, int local_id) {
    return dynamic_cast<tcGuiRadioItem*>(screen.find_typed(local_id, GUI_KIND_RADIOITEM));
}

tsGraphAxis band_axis_linear(double min, double max, const std::vector<std::pair<double, const char*>>& ticks) {
    return band_axis(tsGraphAxis::VERTICAL, min, max, ticks);
}

tsGraphAxis band_axis_log(double min, double max, const std::vector<std::pair<double, const char*>>& ticks) {
    return band_axis(tsGraphAxis::VERTICAL_LOG, min, max, ticks);
}

tcControlGroupMBLim::tcControlGroupMBLim(tcAPBench* bench, const tsNameRow* names, const char* group_name)
    : tcControlGroup(bench, names, group_name) {
    // The dragger lives only where there is a graph to lay it over.
    if (bench->find_object("MAIN_GRAPH")) m_dragger = std::make_unique<tcMBSlideDragger>(this);
    // Gain reduction: 0 at the top, 30 dB down at the bottom.
    std::vector<std::pair<double, const char*>> gr;
    // Eleven ticks run from 0 to -30 dB in 3 dB steps, and the label shows the magnitude; for
    // example, k = 4 puts "12" at -12.0.
    static const char* const labels[] = {"0", "3", "6", "9", "12", "15", "18", "21", "24", "27", "30"};
    for (int k = 0; k <= 10; ++k) gr.emplace_back(-3.0 * k, labels[k]);
    m_gr_axis = band_axis_linear(-30.0, 0.0, gr);
    m_gr_axis.title = QStringLiteral("Gain Reduction dB");
}

// Detaches the editor only while it is still this screen's dragger, so an editor installed by
// another screen stays attached.
tcControlGroupMBLim::~tcControlGroupMBLim() {
    if (m_dragger && m_graph && m_graph->editor() == m_dragger.get()) m_graph->detach_editor();
}

// Null when the bench is not a tcRK5Bench; the helpers that use it then do nothing.
tcRK5Bench* tcControlGroupMBLim::rk5() const { return dynamic_cast<tcRK5Bench*>(m_bench); }

// Null for an index outside the kinds given to set_kinds, and for every index before set_kinds is
// called. Each caller in this file returns or skips on null.
const tsBandKind* tcControlGroupMBLim::kind_info(int kind) const {
    return kind >= 0 && kind < static_cast<int>(m_kinds.size()) ? &m_kinds[static_cast<size_t>(kind)] : nullptr;
}

tcGuiApGraph* tcControlGroupMBLim::shown_graph() const { return m_visible ? m_graph : nullptr; }

// Ticks the main screen's controls box. If the main screen's view lacks MODE_CALLER, it also
// passes on the same toggle a click on that box would send, which sets that box's view bit.
void tcControlGroupMBLim::show_graph_controls() {
    tcRK5Bench* b = rk5();
    tcControlGroupMain* main = b ? b->main_screen() : nullptr;
    if (!main) return;
    auto* box = dynamic_cast<tcGuiCheckBox*>(main->find_typed(tcControlGroupMain::ID_VIEW_CNTRLS, GUI_KIND_CHECKBOX));
    if (box) box->set_checked(true);
    if (!(main->graph_view() & tcGuiApGraph::MODE_CALLER)) main->on_toggle(tcControlGroupMain::ID_VIEW_CNTRLS, 1);
}

void tcControlGroupMBLim::refresh_navigation() {
    if (tcRK5Bench* b = rk5())
        if (b->main_screen()) b->main_screen()->refresh_nav_buttons();
}

// Acts on every entry with that id and skips objects already in the wanted state, so repeated
// calls cause no repaints.
void tcControlGroupMBLim::show_object(int local_id, bool shown) {
    for (auto& e : m_objects) {
        if (e.first != local_id) continue;
        if (e.second->visible() == shown) continue;
        e.second->set_visible(shown);
        e.second->request_repaint();
    }
}

// An unknown kind is ignored entirely. A valid kind always reaches show_graph_controls, even when
// unchanged. While the screen is hidden only m_kind changes, and attach_graph lays out the graph
// later.
void tcControlGroupMBLim::select_kind(int kind) {
    if (!kind_info(kind)) return;
    if (kind != m_kind) {
        m_kind = kind;
        if (shown_graph()) load_graph();
    }
    show_graph_controls();
}

// The graph is kept for later loads. A null graph clears it and loads nothing.
void tcControlGroupMBLim::attach_graph(tcGuiApGraph* graph) {
    tcControlGroup::attach_graph(graph);
    m_graph = graph;
    if (graph) load_graph();
}

// Without a dragger the graph gets only its axes and title. The dragger is attached before the
// crossovers and bands are loaded into it, and the graph is marked dirty last so all of it is
// drawn again.
void tcControlGroupMBLim::load_graph() {
    if (!m_graph) return;
    const tsBandKind* k = kind_info(m_kind);
    if (!k) return;
    m_graph->set_caller_axis(k->axis);
    m_graph->set_gr_axis(m_gr_axis);
    m_graph->set_title_part(QString::fromLatin1(k->title));
    if (m_dragger) {
        m_dragger->attach(m_graph);
        load_crossovers();
        load_bands();
    }
    m_graph->mark_dirty();
}

// The four crossover parameters are read as consecutive ids starting at VALUE_ID_COMP_XFR1.
void tcControlGroupMBLim::load_crossovers() {
    tcParamSet* live = live_set();
    if (!m_dragger || !live) return;
    float xfr[4];
    for (int i = 0; i < 4; ++i) xfr[i] = live->get_float(static_cast<uint16_t>(VALUE_ID_COMP_XFR1 + i));
    m_dragger->set_crossovers(xfr);
}

void tcControlGroupMBLim::load_bands() {
    const tsBandKind* k = kind_info(m_kind);
    tcParamSet* live = live_set();
    if (!k || !live || !m_dragger) return;
    for (int b = 0; b < tcMBSlideDragger::BANDS; ++b)
        m_dragger->set_band_value(b, live->get_float(static_cast<uint16_t>(k->first_param + b)));
}

// Changes in other slots stop after the base. A band parameter updates only its own band; for
// example, first_param + 2 updates band 2. A crossover change (XFR1 to XFR4, taken as a range)
// refreshes the screen's values and reloads all four crossovers. The graph's editor is notified
// only while the screen is visible.
void tcControlGroupMBLim::on_setting_changed(uint16_t id, uint16_t slot) {
    tcControlGroup::on_setting_changed(id, slot);
    tcParamModel* model = m_bench->model();
    if (!model || slot != model->live().current_slot()) return;
    const tsBandKind* k = kind_info(m_kind);
    if (k && m_dragger && id >= k->first_param && id < k->first_param + tcMBSlideDragger::BANDS) {
        if (tcParamSet* live = live_set()) m_dragger->set_band_value(id - k->first_param, live->get_float(id));
        if (m_graph && m_visible) m_graph->editor_changed();
    }
    if (id >= VALUE_ID_COMP_XFR1 && id <= VALUE_ID_COMP_XFR4) {
        refresh_values();
        load_crossovers();
        if (m_graph && m_visible) m_graph->editor_changed();
    }
}

// Bands outside 0..4 and negative positions are ignored. The position is written as the raw value,
// and refresh_after_edit runs only when set_raw returns true. The dragger is always reset to the
// model's value, so it snaps back when the write changes nothing.
void tcControlGroupMBLim::set_band_position(int band, int position) {
    const tsBandKind* k = kind_info(m_kind);
    tcParamSet* live = live_set();
    if (!k || !live || band < 0 || band >= tcMBSlideDragger::BANDS || position < 0) return;
    const uint16_t id = static_cast<uint16_t>(k->first_param + band);
    if (live->set_raw(id, static_cast<uint32_t>(position), teChangeSource::GUI))
        refresh_after_edit(tsParamRef{live, id, false});
    if (m_dragger) m_dragger->set_band_value(band, live->get_float(id));
}

// Both conversions use the block's first parameter for every band, so all five bands share that
// one scale. Without a kind or a live set, or for a negative position, the result is 0.
double tcControlGroupMBLim::value_at_position(int position) const {
    const tsBandKind* k = kind_info(m_kind);
    tcParamSet* live = live_set();
    if (!k || !live || position < 0) return 0.0;
    return live->position_to_value(k->first_param, static_cast<uint32_t>(position));
}

// Converts a graph value back through the same first parameter, and the returned position is cast
// to int.
int tcControlGroupMBLim::position_of_value(double value) const {
    const tsBandKind* k = kind_info(m_kind);
    tcParamSet* live = live_set();
    if (!k || !live) return 0;
    return static_cast<int>(live->value_to_position(k->first_param, static_cast<float>(value)));
}
