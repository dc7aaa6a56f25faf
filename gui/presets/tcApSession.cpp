#include "presets/tcApSession.h"

#include "link/tcMeterIface.h"
#include "model/tcParamIds.h"
#include "os/tcQTcp.h"

#include <chrono>

namespace {
using tcClock = std::chrono::steady_clock;
}

tcApSession::tcApSession() : m_model(this) {
    tsPresetContext pc;
    pc.model = &m_model;
    pc.summaries = &m_summaries;
    pc.iface = [this] { return m_iface.get(); };
    pc.online = [this] { return online(); };
    pc.grabber = &m_grabber;
    pc.pusher = &m_pusher;
    pc.clipboard = &m_clipboard;
    pc.ui = &m_ui;
    m_ops = std::make_unique<tcPresetOps>(pc);
}

tcApSession::~tcApSession() { close(); }

void tcApSession::note() {
    ++m_messages;
    std::lock_guard<std::mutex> g(m_lock);
    m_cv.notify_all();
}

void tcApSession::link_event(int event) {
    if (event == TCP_EVENT_CONNECTED) m_connected = true;
    if (event == TCP_EVENT_DISCONNECTED || event == TCP_EVENT_DESTROYED) {
        if (m_connected.load()) m_lost = true;
        m_connected = false;
    }
    note();
}

void tcApSession::login_result(bool accepted) {
    m_login = accepted ? 1 : -1;
    note();
}

bool tcApSession::online() const { return m_iface && m_iface->connected() && m_login.load() == 1 && !m_lost.load(); }

bool tcApSession::wait_for(const std::function<bool()>& pred, int timeout_ms) {
    const auto end = tcClock::now() + std::chrono::milliseconds(timeout_ms < 0 ? m_opt.timeout_ms : timeout_ms);
    for (;;) {
        // The predicate runs without our lock: it may take the model's
        // locks, which the receive thread holds while it notes a change.
        const unsigned seen = m_messages.load();
        if (pred()) return true;
        if (m_lost.load() || tcClock::now() >= end) return false;
        std::unique_lock<std::mutex> g(m_lock);
        m_cv.wait_for(g, std::chrono::milliseconds(20), [&] { return m_messages.load() != seen || m_lost.load(); });
    }
}

int tcApSession::open(const tsSessionOptions& options, std::string& why) {
    close();
    m_opt = options;
    m_login = 0;
    m_lost = false;
    m_connected = false;
    m_got_version = m_got_mac = m_got_reboot = false;
    if (m_opt.meters)
        m_meters = std::make_unique<METERIFACE>(0, m_opt.meter_bind.empty() ? nullptr : m_opt.meter_bind.c_str());

    tsApIfaceContext c;
    c.model = &m_model;
    c.summaries = &m_summaries;
    c.version = &m_version;
    c.mac = &m_mac;
    c.meters = m_meters.get();
    c.grabber = &m_grabber;
    c.pusher = &m_pusher;
    m_iface = std::make_unique<tcApIface>(m_opt.address.c_str(), c, this, m_opt.port);

    const std::string where = m_opt.address + ":" + std::to_string(m_opt.port);
    if (!wait_for([this] { return m_connected.load(); })) {
        why = "cannot connect to " + where;
        close();
        return OPEN_NO_LINK;
    }
    if (m_iface->send_login(m_opt.login_value) != 0 || !wait_for([this] { return m_login.load() != 0; })) {
        why = "no answer to the login from " + where;
        close();
        return OPEN_NO_LINK;
    }
    if (m_login.load() < 0) {
        why = "login refused by " + where + " (wrong password?)";
        close();
        return OPEN_REFUSED;
    }
    // The processor reports its state in its own order; the mirror is taken
    // as complete once the live preset and the versions are in and the link
    // has been quiet for a moment (the MAC address usually comes with them).
    const bool dumped = wait_for([this] { return !m_iface->first_summary_pending() && m_got_version.load(); });
    if (dumped) {
        const auto quiet = std::chrono::milliseconds(m_opt.settle_ms);
        unsigned last = m_messages.load();
        auto since = tcClock::now();
        wait_for([&] {
            const unsigned now = m_messages.load();
            if (now != last) {
                last = now;
                since = tcClock::now();
            }
            return tcClock::now() - since >= quiet;
        });
    }
    if (!dumped || !online()) {
        why = "the processor at " + where + " did not report its state";
        close();
        return OPEN_NO_MIRROR;
    }
    return OPEN_OK;
}

void tcApSession::close() {
    if (m_iface) m_iface->stop();
    m_iface.reset();
    if (m_meters) m_meters->close();
    m_meters.reset();
}

int tcApSession::send_live_edits() {
    if (!online()) return -1;
    return m_iface->send_settings_dirty(m_model.live().current_slot());
}

int tcApSession::send_global_edits() {
    if (!online()) return -1;
    return m_iface->send_globals(&m_model.map_globals_dirty());
}

int tcApSession::barrier() {
    if (!online()) return -1;
    const unsigned before = m_versions.load();
    if (m_iface->send_version_request() != 0) return -1;
    return wait_for([&] { return m_versions.load() != before; }) ? 0 : -1;
}

bool tcApSession::live_modified() {
    tcLiveSettings& live = m_model.live();
    tsPresetSummary s{};
    if (live.get_summary(live.current_slot(), s) != 0) return false;
    SETTINGS* set = live.settings(live.current_slot());
    uint32_t main_crc = 0, follow_crc = 0;
    uint16_t count = 0;
    set->checksum_main(main_crc, count);
    set->checksum_follow(follow_crc, count);
    bool unchanged = s.main_crc == main_crc;
    if (m_model.globals().get_bool(GLOBAL_ID_SYS_FOLLOW)) unchanged = unchanged && s.follow_crc == follow_crc;
    return !unchanged;
}
