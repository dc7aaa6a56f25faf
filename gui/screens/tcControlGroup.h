// tcControlGroup: one screen of the control surface and the binding engine
// shared by every screen. A group attaches the named skin objects of its
// name table, binds them to parameters through its switch, value and knob
// tables (and the skin's own control declarations for its page), writes
// user edits into the parameter model with the user-edit source and puts
// model changes back onto the controls. Screens derive from it for their
// own reactions.
#pragma once

#include "screens/tcControlGuard.h"
#include "screens/tcControlTable.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

class tcAPBench;
class tcGuiObject;
class tcGuiApGraph;
class tcParamSet;
struct tsSkinContainer;

// "Every id" for refresh_setting / refresh_global.
enum : uint16_t { REFRESH_ALL = 0xFFFF };

class tcControlGroup : public QObject {
    Q_OBJECT
public:
    tcControlGroup(tcAPBench* bench, const tsNameRow* names, const char* group_name);
    ~tcControlGroup() override;

    virtual void refresh_screen();
    virtual void on_setting_changed(uint16_t id, uint16_t slot);
    virtual int on_global_changed(uint16_t id);
    virtual void set_visible(bool visible);
    virtual void set_highlight(bool) {}
    virtual void on_meters_cleared() {}
    virtual void on_meter_frame(const uint8_t* record) { (void)record; }
    virtual void on_state_hook_1() {}
    virtual void on_state_hook_2() {}
    virtual void on_state_hook_3() {}
    virtual void nav_step(int delta);
    virtual int nav_press(bool flag);
    virtual void on_position(int id, int position);
    virtual void set_control_value(int id, int value);
    virtual void attach_graph(tcGuiApGraph* graph);
    // Band callbacks of the graph draggers: a dragged band's position, and
    // the conversions between a graph position and a parameter value.
    virtual void set_band_position(int band, int position) {
        (void)band;
        (void)position;
    }
    virtual double value_at_position(int position) const {
        (void)position;
        return 0.0;
    }
    virtual int position_of_value(double value) const {
        (void)value;
        return 0;
    }
    virtual void on_graph_hook() {}
    virtual void refresh_switches();
    virtual void fill_lists() {}
    virtual void refresh_values();
    // Every knob row's knombo item and display colour.
    virtual void refresh_knobs();
    virtual void refresh_knob(const tsKnobRow& row);
    virtual void refresh_knob_display(const tsKnobRow& row);
    virtual void refresh_knob_display_by_id(int local_id);
    // Every knob row's position and display text.
    virtual void refresh_knob_rows();
    virtual void on_click(int id) { (void)id; }
    virtual void on_meter_click(int id) { (void)id; }
    virtual void on_knob_event(int id, int position) { on_position(id, position); }
    virtual void on_knombo_query(int id) { refresh_knob_display_by_id(id); }
    virtual void on_item(int id, int index);
    virtual void on_step(int id, int value);
    virtual void on_combo_text(int id, const QString& text);
    virtual void on_toggle(int id, int state) { set_control_value(id, state); }
    virtual void on_radio(int id, int item_id) {
        (void)id;
        (void)item_id;
    }
    virtual void on_text(int id, const QString& text);
    virtual void on_reset(int id) { (void)id; }
    // The graph band under a graph x position, -1 for none.
    virtual int band_at(int x) const {
        (void)x;
        return -1;
    }
    virtual void before_edit() {}
    // After a model change moved the knob of `knob_id`.
    virtual void on_knob_changed(int knob_id) { (void)knob_id; }

    // Shows whether the mirrored values are live: while not, every control
    // that shows the processor keeps its last value, drawn dimmed, and
    // refuses edits.
    void set_live(bool live);
    bool live() const { return m_live; }
    // Whether an attached object shows a value of the processor (and so
    // goes stale with the link). Bound rows always do.
    virtual bool mirrors(int local_id, const tcGuiObject& object) const;
    // Whether a local id has a switch, value or knob row.
    bool is_bound(int local_id) const;
    // The GUI access lock was engaged or released.
    virtual void on_lock_changed(bool locked) { (void)locked; }

    // ---- binding
    void attach_object(int local_id, const std::string& name);
    void attach_container(const tsSkinContainer& container, int local_id, const std::string& name);
    void register_switches(const tsSwitchRow* table);
    void register_values(const tsValueRow* table);
    void register_knobs(const tsKnobRow* table);
    // A screen's three tables (any may be null) and then the skin's
    // declarations for its page.
    void register_rows(const tsSwitchRow* switches, const tsValueRow* values, const tsKnobRow* knobs);
    // The rows of a control table (whose names the constructor was given).
    void register_rows(const tcControlTable& table) { register_rows(table.switches(), table.values(), table.knobs()); }
    // Fills the lists and puts every row's value on its control.
    void refresh_rows();
    // Guard tables (each may be null; rows end with local_id -1): object
    // visibility, object dimming and container visibility. A change of a
    // parameter re-evaluates only the guards that read it, and only while
    // the screen is visible.
    void register_guards(const tsGuardRow* visibility, const tsGuardRow* dimming, const tsGuardRow* containers);
    // The skin's control_knob / control_cbox / control_combo declarations
    // whose page is this group's name.
    void register_skin_controls();
    tcGuiObject* find(int local_id) const;
    tcGuiObject* find_typed(int local_id, int kind) const;
    // Re-evaluate the guards that read this preset (or global) parameter;
    // REFRESH_ALL re-evaluates every guard.
    void refresh_setting(uint16_t id);
    void refresh_global(uint16_t id);

    const std::string& group_name() const { return m_group_name; }
    bool is_visible() const { return m_visible; }
    int id_of(const std::string& name) const;
    // Every name this screen knows, by local id (its table and the skin's
    // declarations for its page).
    const std::map<int, std::string>& names() const { return m_name_by_id; }
    // The binding rows by local id (knob rows also by display id).
    const std::map<int, tsSwitchRow>& switch_rows() const { return m_switches; }
    const std::map<int, tsValueRow>& value_rows() const { return m_values; }
    const std::map<int, tsKnobRow>& knob_rows() const { return m_knobs; }
    tcAPBench* bench() const { return m_bench; }

signals:
    void sig_exit_app();
    void sig_minimize();
    void sig_about();
    void sig_pset_save();
    void sig_pset_take();
    void sig_pset_dlg();
    void sig_device_dlg();
    void sig_online();
    void sig_diff_current();
    void sig_password();
    void sig_password_type(int type);
    void sig_fppasswd();
    void sig_gui_access();
    void sig_gui_lock();
    void sig_choose_skin();
    void sig_event_dlg();
    void sig_time_set();
    void sig_ptree_change();
    void sig_set_analysis(int dirty_src, int value);
    void sig_set_analysis_chain(int chain, int value);
    void sig_set_GR_chain();
    void sig_show_analysis();

protected:
    struct tsParamRef {
        tcParamSet* set = nullptr;
        uint16_t id = 0;
        bool global = false;
    };
    // The live preset set and the globals of the bench's model (null
    // without a model).
    tcParamSet* live_set() const;
    tcParamSet* globals() const;
    tsParamRef resolve_knob_param(int32_t param_id) const;
    // The raw value (position) of the parameter's default.
    static uint32_t default_raw(const tsParamRef& p);
    tsParamRef switch_param(const tsSwitchRow& row) const;
    tsParamRef value_param(const tsValueRow& row) const;
    // The parameter's display text with the unit where the text lacks it.
    static QString display_text(const tsParamRef& p, const char* unit);
    // The real values a typed entry may take (false without a parameter).
    static bool typed_range(const tsParamRef& p, double& lo, double& hi);
    // Empty when `text` is a value for the display's row, else the refusal.
    QString check_typed(int display_id, const QString& text) const;
    void refresh_knob_row(const tsKnobRow& row);
    void refresh_value_row(const tsValueRow& row);
    void refresh_switch_row(const tsSwitchRow& row);
    void install_hooks(tcGuiObject* object, int local_id);
    const tsKnobRow* knob_row(int local_id) const;
    // Refreshes the rows of a local id after an edit.
    void refresh_after_edit(const tsParamRef& p);

    tcAPBench* m_bench;
    std::string m_group_name;
    bool m_visible = false;
    bool m_live = true;
    std::vector<std::pair<int, tcGuiObject*>> m_objects;
    std::vector<const tsSkinContainer*> m_containers;
    std::map<std::string, int> m_id_by_name;
    std::map<int, std::string> m_name_by_id;
    std::map<int, tsSwitchRow> m_switches;
    std::map<int, tsValueRow> m_values;
    std::map<int, tsKnobRow> m_knobs; // by knob id and by display id
    // Units of rows made from skin declarations (kept alive here).
    std::list<std::string> m_skin_units;

private:
    enum class teGuardKind { VISIBLE, DIM, CONTAINER };
    struct tsGuardRef {
        teGuardKind kind;
        int32_t local_id;
        const tcControlGuard* guard;
    };
    void attach_radio_items();
    void apply_guard(const tsGuardRef& ref);
    void apply_guards(const std::multimap<uint16_t, size_t>& by_id, uint16_t id);
    void dim_object(tcGuiObject* object, bool dimmed);

    std::map<int, const tsSkinContainer*> m_container_by_id;
    std::vector<tsGuardRef> m_guards;
    // Parameter id to index in m_guards, one map per scope.
    std::multimap<uint16_t, size_t> m_guards_by_setting;
    std::multimap<uint16_t, size_t> m_guards_by_global;
    std::set<int> m_dimmed;
};
