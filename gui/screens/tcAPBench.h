// tcAPBench: the bench that turns a loaded skin into a working control
// surface. It keeps the list of control groups (one per screen), switches
// the visible screen, passes model, meter and connection events to every
// group and answers whether an object may act on user input.
// tcRK5Bench creates the screens of this processor family.
#pragma once

#include "appcore/tcAccessState.h"
#include "skin/tcBenchMaster.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class tcApConfig;
class tcControlGroup;
class tcParamModel;

class tcAPBench : public tcBenchMaster {
public:
    explicit tcAPBench(const std::string& skin_folder);
    ~tcAPBench() override;

    // The model and configuration the screens read and write (either may
    // be null; the screens then show and write nothing).
    void set_context(tcParamModel* model, tcApConfig* config);
    tcParamModel* model() const { return m_model; }
    tcApConfig* config() const { return m_config; }
    void set_main_widget(QWidget* widget) { m_main_widget = widget; }

    // Loads the skin and builds the screens: 0, or -1.
    virtual int create_controls();
    virtual void select_control(int index) { (void)index; }
    virtual int access_state(int local_id) {
        (void)local_id;
        return 0;
    }
    virtual void fit_window() {}

    // The GUI access lock: the code's CRC-32 (0: no code), the classes of
    // actions it guards (stored with bit 31 set) and whether it is engaged.
    void set_lock(uint32_t code_crc, uint32_t mask, bool locked);
    void set_locked(bool locked);
    bool gui_locked() const { return m_access.locked(); }
    uint32_t lock_mask() const { return m_access.mask(); }
    uint32_t lock_code_crc() const { return m_access.code_crc(); }
    const tcAccessState& access() const { return m_access; }
    // What asks for the code (not owned; may be null, then a locked action
    // is refused without asking).
    void set_access_prompt(tcAccessPrompt* prompt) { m_access_prompt = prompt; }
    // Told whenever the unlock prompt releases the lock, so the device
    // entry and the processor learn of it.
    void set_unlock_listener(std::function<void()> listener) { m_unlock_listener = std::move(listener); }
    // Asks for the access code while the lock is engaged: 2 when the lock
    // was released (no code set, or the right code), 1 when it stays (wrong
    // code, cancelled, or a prompt for this same action was just refused
    // and the pointer gesture or wheel turn that caused it goes on).
    int unlock_prompt(int local_id);
    // How long after a refused prompt the same control stays quiet.
    static constexpr int64_t QUIET_AFTER_REFUSAL_MS = 600;
    // The clock the quiet time is measured on (milliseconds); tests
    // substitute their own so they need not wait.
    void set_clock(std::function<int64_t()> now_ms) { m_now_ms = std::move(now_ms); }

    // ---- broadcasts to every group in list order
    virtual void on_setting_changed(uint16_t id, uint16_t slot);
    // Tells the analyser that its editor's drawing may have changed.
    void editors_changed();
    virtual int on_global_changed(uint16_t id);
    void on_meters_cleared();
    void on_meter_frame(const uint8_t* record);
    void set_highlight(bool flag);
    void nav_step(int delta);
    void nav_press(bool flag);
    void on_state_hook_1();
    void on_state_hook_2();
    void on_state_hook_3();
    // Stores the connection state (window's values: 3 online) and resets
    // the meters.
    void on_connection_state(int state);
    int connection_state() const { return m_connection_state; }
    // Whether the surface shows the processor as it is: only while the link
    // is online, healthy and its mirror complete. A stale surface keeps
    // every mirrored value, dimmed, and refuses edits.
    void set_surface_live(bool live);
    bool surface_live() const { return m_surface_live; }

    // Objects ask before acting on user input.
    bool change_allowed(int control_id) override { return access_state(control_id) != 1; }

    int base_width() const { return m_base_width; }
    int base_height() const { return m_base_height; }
    int current_control() const { return m_current_control; }
    // Told after every user edit a screen wrote into the model.
    void set_user_edit_hook(std::function<void()> hook) { m_user_edit_hook = std::move(hook); }
    void user_edited() {
        if (m_user_edit_hook) m_user_edit_hook();
    }
    const std::vector<std::unique_ptr<tcControlGroup>>& groups() const { return m_groups; }

protected:
    tcControlGroup* add_group(std::unique_ptr<tcControlGroup> group);
    void message(const std::string& line) override;

    std::vector<std::unique_ptr<tcControlGroup>> m_groups;
    QWidget* m_main_widget = nullptr;
    tcParamModel* m_model = nullptr;
    tcApConfig* m_config = nullptr;
    int m_base_width = 300;
    int m_base_height = 150;
    int m_current_control = 0;
    tcAccessState m_access;
    tcAccessPrompt* m_access_prompt = nullptr;
    int m_connection_state = 0;
    bool m_surface_live = true;
    std::function<void()> m_user_edit_hook;
    std::function<void()> m_unlock_listener;
    bool m_prompting = false;
    // After a refused prompt, the same control is refused without asking
    // again until the mouse buttons are up and a moment has passed: one
    // drag or wheel turn asks once.
    bool m_refused = false;
    int m_refused_id = 0;
    int64_t m_refused_at_ms = 0;
    std::function<int64_t()> m_now_ms;
};
