/*
 * Runs the link to one processor on the GUI thread. set_online drops any interface and builds a
 * new tcApIface for the chosen device. The interface's callbacks (link_event, login_result and the
 * notifiers) are posted back here, where they drive a connection state and a link health and
 * announce each change by signal. After an accepted login a heartbeat timer watches the meter
 * record count and escalates, as silence lengthens, from one re-request of meters to a stall
 * report to dropping the link. A generation counter, bumped whenever the interface goes, discards
 * work posted by an interface that no longer exists.
 */
#include "shell/tcApConnection.h"

#include "link/tcMeterIface.h"
#include "os/tcPrint.h"
#include "os/tcQTcp.h"

#include <QMetaObject>

tcApConnection::tcApConnection(QObject* parent) : QObject(parent) {
    // The ping timer runs for the controller's whole life; each tick sends only while an interface
    // exists.
    m_ping_timer.setInterval(PING_MS);
    connect(&m_ping_timer, &QTimer::timeout, this, [this] {
        if (m_iface) m_iface->send_ping();
    });
    // The default thresholds in m_hb set the check period until set_heartbeat replaces them.
    m_heartbeat_timer.setInterval(m_hb.check_ms);
    connect(&m_heartbeat_timer, &QTimer::timeout, this, &tcApConnection::check_heartbeat);
    m_ping_timer.start();
}

tcApConnection::~tcApConnection() { shut_down(); }

template <typename F> void tcApConnection::post(F&& fn) {
    // Stamped with the interface that raised it: the work is dropped when
    // that interface has been replaced meanwhile. A posted call dies with
    // the controller, and the interface's thread ends before the
    // controller goes, so no call outlives it.
    const unsigned generation = m_generation.load();
    QMetaObject::invokeMethod(
        this,
        [this, generation, fn = std::forward<F>(fn)]() mutable {
            // The generation is read again when the call runs: work posted at generation 4 is
            // dropped once set_online has moved the count to 5.
            if (generation == m_generation.load()) fn();
        },
        Qt::QueuedConnection);
}

void tcApConnection::set_heartbeat(const tsHeartbeat& hb) {
    m_hb = hb;
    // setInterval restarts a running timer with the new period; the other thresholds are read
    // afresh at each check.
    m_heartbeat_timer.setInterval(m_hb.check_ms);
}

void tcApConnection::set_device(const QString& address, uint32_t login_value) {
    m_address = address;
    m_login_value = login_value;
    m_has_device = true;
}

void tcApConnection::clear_device() {
    m_address.clear();
    // With no device, later logins send NO_DEVICE_LOGIN.
    m_login_value = NO_DEVICE_LOGIN;
    m_has_device = false;
}

void tcApConnection::set_tcp_meters(bool on) {
    m_tcp_meters = on;
    // Sent at once when a link exists; otherwise the request goes out when a login is accepted.
    request_meters();
}

void tcApConnection::set_online(bool on, bool allowed) {
    m_online = on;
    // Every call tears the old link down first, even when nothing changed, so set_online(true) on
    // a live link reconnects.
    m_heartbeat_timer.stop();
    set_health(LINK_HEALTHY);
    const bool had_link = m_iface != nullptr;
    m_iface.reset();
    // Whatever the old interface still had queued is stale from here on.
    ++m_generation;
    // Handled directly rather than posted, because the generation bump has already voided anything
    // posted; this marks the link offline and clears the summaries.
    if (had_link) on_link_event(TCP_EVENT_DESTROYED);
    // A link is built only when on-line mode is asked for, the caller allows it, a device is
    // chosen and a model exists; otherwise m_online is still recorded.
    if (on && allowed && m_has_device && m_ctx.model) {
        m_state = CONN_CONNECTING;
        const QByteArray address = m_address.toLatin1();
        // The Latin-1 copy is a named local, so its buffer lives through the constructor call.
        m_iface = std::make_unique<tcApIface>(address.constData(), m_ctx, this, m_port);
    }
}

void tcApConnection::shut_down() {
    m_ping_timer.stop();
    m_heartbeat_timer.stop();
    m_iface.reset();
    // Bumped after the reset, so anything the old interface had posted is dropped.
    ++m_generation;
}

void tcApConnection::request_meters() {
    if (m_iface && m_ctx.meters) m_iface->send_meter_request(*m_ctx.meters, m_tcp_meters);
}

namespace {
const char* const k_state_names[] = {"idle", "connecting", "pending", "online", "offline", "rejected"};
const char* const k_health_names[] = {"healthy", "meters missing", "stalled"};
} // namespace

void tcApConnection::set_state(int state) {
    // Logged only on a change, but emitted every time. The state indexes k_state_names directly,
    // so it must lie between 0 and 5.
    if (state != m_state) os_print_tagged(PRINT_LEVEL_INFO, this, "link %s\n", k_state_names[state]);
    m_state = state;
    emit sig_state_changed(state);
}

void tcApConnection::set_health(int health) {
    // Unlike set_state, an unchanged health emits nothing.
    if (m_health == health) return;
    os_print_tagged(PRINT_LEVEL_INFO, this, "link %s\n", k_health_names[health]);
    m_health = health;
    emit sig_health_changed(health);
}

// ---- link events ------------------------------------------------------------

void tcApConnection::link_event(int event) {
    post([this, event] { on_link_event(event); });
}

void tcApConnection::on_link_event(int event) {
    // Every link event clears the version and MAC and tells listeners, so a previous connection's
    // details are not shown.
    if (m_ctx.version) m_ctx.version->clear();
    if (m_ctx.mac) m_ctx.mac->clear();
    emit sig_recv_version();
    emit sig_recv_macaddr();
    switch (event) {
    case TCP_EVENT_CONNECTING: set_state(CONN_CONNECTING); break;
    case TCP_EVENT_CONNECTED:
        // A connect reported after the interface was dropped is ignored.
        if (!m_iface) break;
        // Force connect skips the login exchange and takes the path of an accepted login.
        if (m_force_connect) {
            on_login(true);
            break;
        }
        set_state(CONN_PENDING);
        m_iface->send_login(m_has_device ? m_login_value : NO_DEVICE_LOGIN);
        break;
    case TCP_EVENT_DISCONNECTED:
    case TCP_EVENT_DESTROYED:
        m_heartbeat_timer.stop();
        set_health(LINK_HEALTHY);
        // Once rejected, the state survives later teardowns, such as another set_online(false),
        // until a new connect sets CONNECTING.
        if (m_state != CONN_REJECTED) set_state(CONN_OFFLINE);
        if (m_ctx.summaries) m_ctx.summaries->clear_all();
        emit sig_disconnect();
        emit sig_summary_changed();
        break;
    default: break;
    }
}

void tcApConnection::login_result(bool accepted) {
    post([this, accepted] { on_login(accepted); });
}

void tcApConnection::on_login(bool accepted) {
    if (accepted) {
        set_state(CONN_ONLINE);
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
    if (!m_iface) return; // the next connect logs in with it
    set_state(CONN_PENDING);
    m_iface->send_login(login_value);
}

void tcApConnection::end_login() {
    // Dropping the link first reports OFFLINE; the state then becomes REJECTED, which later
    // teardowns keep.
    set_online(false);
    set_state(CONN_REJECTED);
    emit sig_connect_rejected();
}

// ---- meter heartbeat --------------------------------------------------------

void tcApConnection::start_heartbeat() {
    m_meters_seen = false;
    m_rerequested = false;
    // The baseline is the count now, so only records that arrive after the login count as seen.
    m_last_records = m_ctx.meters ? m_ctx.meters->records_accepted() : 0;
    m_silence.start();
    set_health(LINK_HEALTHY);
    // Without a meter interface the heartbeat never runs and health stays healthy.
    if (m_ctx.meters) m_heartbeat_timer.start();
}

void tcApConnection::check_heartbeat() {
    if (!m_iface || m_state != CONN_ONLINE || !m_ctx.meters) return;
    const uint32_t records = m_ctx.meters->records_accepted();
    // Any new record resets the silence clock and the re-request flag, and clears any stall.
    if (records != m_last_records) {
        m_last_records = records;
        m_meters_seen = true;
        m_rerequested = false;
        m_silence.restart();
        set_health(LINK_HEALTHY);
        return;
    }
    const qint64 quiet = m_silence.elapsed();
    if (!m_meters_seen) {
        // Never a record on this link: say so, keep the link.
        if (quiet >= m_hb.rerequest_ms) set_health(LINK_METERS_MISSING);
        return;
    }
    // The thresholds are tested from the longest down: with, say, 2000, 5000 and 10000 ms, 3 s of
    // silence sends one re-request, 6 s reports STALLED and 11 s drops the link.
    if (quiet >= m_hb.drop_ms) {
        m_heartbeat_timer.stop();
        m_iface->disconnect(); // reported as a loss; the receive thread reconnects
    } else if (quiet >= m_hb.stall_ms) {
        set_health(LINK_STALLED);
    } else if (quiet >= m_hb.rerequest_ms && !m_rerequested) {
        m_rerequested = true;
        request_meters();
    }
}

// ---- notifications ----------------------------------------------------------

void tcApConnection::summary_changed() {
    // The notifiers are called on the interface's side; posting delivers each signal on the
    // controller's thread, and drops it if the interface has changed since.
    post([this] { emit sig_summary_changed(); });
}
void tcApConnection::recv_version() {
    post([this] { emit sig_recv_version(); });
}
void tcApConnection::recv_macaddr() {
    post([this] { emit sig_recv_macaddr(); });
}
void tcApConnection::reboot_enable(bool enabled) {
    post([this, enabled] { emit sig_reboot_enable(enabled); });
}
void tcApConnection::install_factory_presets() {
    post([this] { emit sig_install_factory_presets(); });
}
void tcApConnection::crc_check() {
    post([this] { emit sig_crc_check(); });
}
void tcApConnection::sgmap_version_update(int live_index, int version) {
    post([this, live_index, version] { emit sig_sgmap_version_update(live_index, version); });
}
