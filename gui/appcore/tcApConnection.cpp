/*
 * Drives the GUI side of one processor link. set_online() makes or drops the tcApIface. The
 * notification entry points only post a generation-stamped event; the queued connection hands it
 * to on_host_event() on this object's thread, which updates the state and emits signals.
 * m_generation is bumped whenever the interface is dropped, so events still queued from a dropped
 * interface are discarded. After an accepted login, the heartbeat tracks the mirror settling and
 * the flow of meter records on each heartbeat_tick(). The ping timer runs from construction to
 * shut-down.
 */
#include "appcore/tcApConnection.h"

#include "link/tcMeterIface.h"
#include "os/tcPrint.h"
#include "os/tcQTcp.h"

#include <QMetaObject>

// The ping timer runs for the object's whole life, but it only pings while an interface exists.
tcApConnection::tcApConnection(QObject* parent) : QObject(parent) {
    m_ping_timer.setInterval(PING_MS);
    connect(&m_ping_timer, &QTimer::timeout, this, [this] {
        if (m_iface) m_iface->send_ping();
    });
    // Host calls cross to this thread as plain values through the toolkit's
    // event queue.
    connect(this, &tcApConnection::sig_host_event, this, &tcApConnection::on_host_event, Qt::QueuedConnection);
    m_ping_timer.start();
}

tcApConnection::~tcApConnection() { shut_down(); }

void tcApConnection::set_heartbeat(const tsHeartbeat& hb) { m_hb = hb; }

void tcApConnection::set_device(const QString& address, uint32_t login_value) {
    m_address = address;
    m_login_value = login_value;
    m_has_device = true;
}

void tcApConnection::clear_device() {
    m_address.clear();
    m_login_value = NO_DEVICE_LOGIN;
    m_has_device = false;
}

void tcApConnection::set_tcp_meters(bool on) {
    m_tcp_meters = on;
    request_meters();
}

// The order matters: heartbeat and health are reset, the interface is destroyed, and the
// generation is bumped so its queued events are dropped. Only then is DESTROYED handled directly
// rather than posted, which clears version and MAC and moves the state to OFFLINE unless it is
// REJECTED.
void tcApConnection::set_online(bool on, bool allowed) {
    m_online = on;
    stop_heartbeat();
    set_health(teLinkHealth::HEALTHY);
    const bool had_link = m_iface != nullptr;
    m_iface.reset();
    // Whatever the old interface still had queued is stale from here on.
    ++m_generation;
    if (had_link) on_link_event(TCP_EVENT_DESTROYED);
    if (on && allowed && m_has_device && m_ctx.model) {
        // Assigned directly rather than through set_state(), so no log line and no
        // sig_state_changed come from this step.
        m_state = teConnState::CONNECTING;
        const QByteArray address = m_address.toLatin1();
        m_iface = std::make_unique<tcApIface>(address.constData(), m_ctx, this, m_port);
    }
}

// Unlike set_online(), it sends no DESTROYED event, so the destructor emits no signals.
void tcApConnection::shut_down() {
    m_ping_timer.stop();
    stop_heartbeat();
    m_iface.reset();
    ++m_generation;
}

void tcApConnection::request_meters() {
    if (m_iface && m_ctx.meters) m_iface->send_meter_request(*m_ctx.meters, m_tcp_meters);
}

namespace {
// Indexed by the enum's value, so the order must match teConnState and teLinkHealth.
const char* const k_state_names[] = {"idle", "connecting", "pending", "online", "offline", "rejected"};
const char* const k_health_names[] = {"healthy", "meters missing", "stalled"};
} // namespace

void tcApConnection::set_state(teConnState state) {
    // Logs only on a change but always emits, so listeners hear repeats of the same state.
    if (state != m_state) os_print_tagged(PRINT_LEVEL_INFO, this, "link %s\n", k_state_names[static_cast<int>(state)]);
    m_state = state;
    emit sig_state_changed(state);
}

void tcApConnection::set_health(teLinkHealth health) {
    if (m_health == health) return;
    os_print_tagged(PRINT_LEVEL_INFO, this, "link %s\n", k_health_names[static_cast<int>(health)]);
    m_health = health;
    emit sig_health_changed(health);
}

// ---- link events ------------------------------------------------------------

void tcApConnection::post(int what, int a, int b) { emit sig_host_event(m_generation.load(), what, a, b); }

void tcApConnection::on_host_event(unsigned generation, int what, int a, int b) {
    // Work of an interface that has been replaced meanwhile is dropped.
    if (generation != m_generation.load()) return;
    switch (what) {
    case HOST_LINK_EVENT: on_link_event(a); break;
    case HOST_LOGIN: on_login(a != 0); break;
    case HOST_SUMMARY:
        note_activity();
        emit sig_summary_changed();
        break;
    case HOST_VERSION:
        if (m_state == teConnState::ONLINE) m_version_seen = true;
        emit sig_recv_version();
        break;
    case HOST_MAC: emit sig_recv_macaddr(); break;
    case HOST_REBOOT: emit sig_reboot_enable(a != 0); break;
    case HOST_FACTORY: emit sig_install_factory_presets(); break;
    case HOST_CRC: emit sig_crc_check(); break;
    case HOST_SGMAP: emit sig_sgmap_version_update(a, b); break;
    default: break;
    }
}

void tcApConnection::link_event(int event) { post(HOST_LINK_EVENT, event); }

void tcApConnection::on_link_event(int event) {
    // Every link event, CONNECTING included, clears the version and MAC and announces both as
    // changed.
    if (m_ctx.version) m_ctx.version->clear();
    if (m_ctx.mac) m_ctx.mac->clear();
    emit sig_recv_version();
    emit sig_recv_macaddr();
    switch (event) {
    case TCP_EVENT_CONNECTING: set_state(teConnState::CONNECTING); break;
    case TCP_EVENT_CONNECTED:
        // A CONNECTED event that arrives after the interface was dropped does nothing.
        if (!m_iface) break;
        // A forced connect skips the login exchange and goes online as if the processor had
        // accepted.
        if (m_force_connect) {
            on_login(true);
            break;
        }
        set_state(teConnState::PENDING);
        m_iface->send_login(m_has_device ? m_login_value : NO_DEVICE_LOGIN);
        break;
    case TCP_EVENT_DISCONNECTED:
    case TCP_EVENT_DESTROYED:
        stop_heartbeat();
        set_health(teLinkHealth::HEALTHY);
        set_mirrored(false);
        // REJECTED survives the disconnect that end_login() causes, so the refusal stays visible.
        if (m_state != teConnState::REJECTED) set_state(teConnState::OFFLINE);
        if (m_ctx.summaries) m_ctx.summaries->clear_all();
        emit sig_disconnect();
        emit sig_summary_changed();
        break;
    default: break;
    }
}

void tcApConnection::login_result(bool accepted) { post(HOST_LOGIN, accepted ? 1 : 0); }

void tcApConnection::on_login(bool accepted) {
    if (accepted) {
        // A forced connect gets no state from the processor to wait for.
        m_mirrored = m_force_connect;
        m_version_seen = false;
        // Takes the current activity count as the baseline, so only activity after login restarts
        // the settle timer.
        m_last_activity = m_activity.load();
        m_quiet.start();
        set_state(teConnState::ONLINE);
        emit sig_connect_accepted();
        request_meters();
        start_heartbeat();
        return;
    }
    // The owner asks for another password or gives up.
    emit sig_login_refused();
}

void tcApConnection::retry_login(uint32_t login_value) {
    m_login_value = login_value;
    // The value is kept either way; without an interface the state stays as it is.
    if (!m_iface) return; // the next connect logs in with it
    set_state(teConnState::PENDING);
    m_iface->send_login(login_value);
}

void tcApConnection::end_login() {
    // set_online(false) first drives the state to OFFLINE when a link existed; REJECTED is set
    // after it, so REJECTED is the final state.
    set_online(false);
    set_state(teConnState::REJECTED);
    emit sig_connect_rejected();
}

// ---- meter heartbeat --------------------------------------------------------

void tcApConnection::start_heartbeat() {
    m_meters_seen = false;
    m_rerequested = false;
    // The baseline record count; only records accepted after this point count as meters seen.
    m_last_records = m_ctx.meters ? m_ctx.meters->records_accepted() : 0;
    m_silence.start();
    set_health(teLinkHealth::HEALTHY);
    m_heartbeat_on = true;
}

void tcApConnection::heartbeat_tick() {
    // Checks run only as often as the owner calls this, and never between stop_heartbeat() and the
    // next login.
    if (m_heartbeat_on) check_heartbeat();
}

void tcApConnection::set_mirrored(bool mirrored) {
    // Emits only on a real change.
    if (mirrored == m_mirrored) return;
    m_mirrored = mirrored;
    os_print_tagged(PRINT_LEVEL_INFO, this, "link %s\n", mirrored ? "mirrored" : "not mirrored");
    emit sig_mirror_changed(mirrored);
}

void tcApConnection::check_mirror() {
    const unsigned activity = m_activity.load();
    if (activity != m_last_activity) {
        m_last_activity = activity;
        m_quiet.restart();
    }
    // Mirrored needs all three: no first summary pending, a version seen while online, and no
    // activity for settle_ms. E.g. with settle_ms 500, a summary every 300 ms keeps restarting the
    // timer, and mirrored waits until they stop.
    if (!m_iface->first_summary_pending() && m_version_seen && m_quiet.elapsed() >= m_hb.settle_ms) set_mirrored(true);
}

void tcApConnection::check_heartbeat() {
    // Also guards check_mirror(), which dereferences m_iface.
    if (!m_iface || m_state != teConnState::ONLINE) return;
    if (!m_mirrored) check_mirror();
    if (!m_ctx.meters) return;
    const uint32_t records = m_ctx.meters->records_accepted();
    if (records != m_last_records) {
        m_last_records = records;
        m_meters_seen = true;
        m_rerequested = false;
        m_silence.restart();
        set_health(teLinkHealth::HEALTHY);
        return;
    }
    const qint64 quiet = m_silence.elapsed();
    // Before the first record the link is never dropped, only reported as METERS_MISSING.
    if (!m_meters_seen) {
        // Never a record on this link: say so, keep the link.
        if (quiet >= m_hb.rerequest_ms) set_health(teLinkHealth::METERS_MISSING);
        return;
    }
    // Tested from the longest threshold down. E.g. with rerequest_ms 2000, stall_ms 4000 and
    // drop_ms 8000, 2.5 s of silence re-requests once, 4.5 s reports STALLED and 8 s disconnects.
    if (quiet >= m_hb.drop_ms) {
        stop_heartbeat();
        m_iface->disconnect(); // reported as a loss; the receive thread reconnects
    } else if (quiet >= m_hb.stall_ms) {
        set_health(teLinkHealth::STALLED);
    } else if (quiet >= m_hb.rerequest_ms && !m_rerequested) {
        m_rerequested = true;
        request_meters();
    }
}

// ---- notifications ----------------------------------------------------------

void tcApConnection::summary_changed() { post(HOST_SUMMARY); }
// Like summary_changed(), each of these only posts; the work and the signals happen in
// on_host_event() on this object's thread.
void tcApConnection::recv_version() { post(HOST_VERSION); }
void tcApConnection::recv_macaddr() { post(HOST_MAC); }
void tcApConnection::reboot_enable(bool enabled) { post(HOST_REBOOT, enabled ? 1 : 0); }
void tcApConnection::install_factory_presets() { post(HOST_FACTORY); }
void tcApConnection::crc_check() { post(HOST_CRC); }
void tcApConnection::sgmap_version_update(int live_index, int version) { post(HOST_SGMAP, live_index, version); }
