/*
 * Holds the control groups and forwards model, meter, connection and navigation events to them in
 * list order. It also runs the access lock. set_lock() and set_locked() update the lock and tell
 * every group. unlock_prompt() decides whether to ask for the code, remembers a refusal per
 * control, and informs the unlock listener when the lock is released. Clock and prompt are
 * injectable, so the quiet time after a refusal can be tested without waiting.
 */
#include "screens/tcAPBench.h"

#include "os/tcPrint.h"
#include "screens/tcControlGroup.h"
#include "skin/tcGuiGraph.h"

#include <QApplication>
#include <QDateTime>

tcAPBench::tcAPBench(const std::string& skin_folder) : tcBenchMaster(skin_folder) {}

tcAPBench::~tcAPBench() {
    // Groups unbind their objects; they go before the registry does.
    m_groups.clear();
}

void tcAPBench::set_context(tcParamModel* model, tcApConfig* config) {
    m_model = model;
    m_config = config;
}

int tcAPBench::create_controls() { return load_skin(); }

void tcAPBench::message(const std::string& line) { os_print("%s\n", line.c_str()); }

tcControlGroup* tcAPBench::add_group(std::unique_ptr<tcControlGroup> group) {
    m_groups.push_back(std::move(group));
    return m_groups.back().get();
}

void tcAPBench::set_lock(uint32_t code_crc, uint32_t mask, bool locked) {
    // Keeps the current engaged state while storing code and mask. set_locked() then applies
    // `locked` and notifies the groups.
    m_access.set(code_crc, mask, m_access.locked());
    set_locked(locked);
}

void tcAPBench::set_locked(bool locked) {
    m_access.set_locked(locked);
    // Any lock change forgets the last refusal, so the next attempt asks again.
    m_refused = false;
    for (auto& g : m_groups) g->on_lock_changed(m_access.locked());
}

int tcAPBench::unlock_prompt(int local_id) {
    if (!m_access.locked()) return 2;
    if (!m_access.has_code()) {
        // A lock without a code guards nothing.
        set_locked(false);
        // A lock released this way is reported like one released with a code.
        if (m_unlock_listener) m_unlock_listener();
        return 2;
    }
    // One prompt at a time; input that arrives while it is open is refused.
    if (m_prompting) return 1;
    const int64_t now = m_now_ms ? m_now_ms() : QDateTime::currentMSecsSinceEpoch();
    // While a button is held, or within 600 ms of the refusal, the same control is refused
    // silently. A different control is asked at once.
    if (m_refused && local_id == m_refused_id &&
        (QApplication::mouseButtons() != Qt::NoButton || now - m_refused_at_ms < QUIET_AFTER_REFUSAL_MS))
        return 1;
    m_refused = false;
    // Set around ask_code(), so input arriving while the prompt is open gets 1 at the check above.
    m_prompting = true;
    QWidget* parent = m_main_widget ? m_main_widget : widget();
    uint32_t crc = 0;
    // Without a prompt, `entered` is false and the attempt counts as a refusal.
    const bool entered = m_access_prompt && m_access_prompt->ask_code(parent, crc);
    m_prompting = false;
    if (entered && m_access.accepts(crc)) {
        set_locked(false);
        if (m_unlock_listener) m_unlock_listener();
        // Safe to call here, because `entered` being true means a prompt exists.
        m_access_prompt->unlocked(parent);
        return 2;
    }
    // Only a wrongly entered code shows the refusal; cancelling just starts the quiet time.
    if (entered) m_access_prompt->refused(parent);
    m_refused = true;
    m_refused_id = local_id;
    // The time is read after the prompt closes, so the quiet period runs from the refusal.
    m_refused_at_ms = m_now_ms ? m_now_ms() : QDateTime::currentMSecsSinceEpoch();
    return 1;
}

// Any change of a setting may move a curve or handle of the editor on the
// analyser, whichever screen drew it: the graph draws its editor again.
void tcAPBench::editors_changed() {
    for (const auto& o : objects())
        if (o->kind() == GUI_KIND_APGRAPH) static_cast<tcGuiApGraph*>(o.get())->editor_changed();
}

void tcAPBench::on_setting_changed(uint16_t id, uint16_t slot) {
    for (auto& g : m_groups) g->on_setting_changed(id, slot);
    editors_changed();
}

int tcAPBench::on_global_changed(uint16_t id) {
    int result = 0;
    // Every group is told, but only the last group's result is returned.
    for (auto& g : m_groups) result = g->on_global_changed(id);
    editors_changed();
    return result;
}

void tcAPBench::on_meters_cleared() {
    for (auto& g : m_groups) g->on_meters_cleared();
}

void tcAPBench::on_meter_frame(const uint8_t* record) {
    // Held for the whole loop, so all groups handle this frame inside one batch.
    tcRepaintBatch batch(*this);
    for (auto& g : m_groups) g->on_meter_frame(record);
}

void tcAPBench::set_highlight(bool flag) {
    for (auto& g : m_groups) g->set_highlight(flag);
}

void tcAPBench::nav_step(int delta) {
    for (auto& g : m_groups) g->nav_step(delta);
}

void tcAPBench::nav_press(bool flag) {
    // Stops at the first group that returns 0; later groups are not told.
    for (auto& g : m_groups)
        if (g->nav_press(flag) == 0) return;
}

void tcAPBench::on_state_hook_1() {
    for (auto& g : m_groups) g->on_state_hook_1();
}
void tcAPBench::on_state_hook_2() {
    for (auto& g : m_groups) g->on_state_hook_2();
}
void tcAPBench::on_state_hook_3() {
    for (auto& g : m_groups) g->on_state_hook_3();
}

void tcAPBench::set_surface_live(bool live) {
    m_surface_live = live;
    for (auto& g : m_groups) g->set_live(live);
}

void tcAPBench::on_connection_state(int state) {
    m_connection_state = state;
    // Meters are cleared before the three hooks, which run in order 1, 2, 3.
    on_meters_cleared();
    on_state_hook_1();
    on_state_hook_2();
    on_state_hook_3();
}
