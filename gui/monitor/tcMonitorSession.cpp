/*
 * Watches one processor. The device interface's receive thread calls link_event, login_result and
 * meter_record, which only set atomic flags or copy the newest record under m_lock. poll, on the
 * owner thread, consumes those flags, sends the login, meter requests and pings, and derives the
 * link state. It also decodes the record, reads the running preset, runs the alarm rules and
 * stores a fresh tsMonitorStatus. Host events come only from start and poll, each after m_lock is
 * released; status() copies the stored status under that lock.
 */
#include "monitor/tcMonitorSession.h"

#include "link/tcIddApTx.h"
#include "link/tcMeterIface.h"
#include "link/tcMeterLevels.h"
#include "model/tcParamIds.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// The five compressor bands are in quarter-dB steps.
constexpr float k_band_step_db = 0.25f;

const char* const k_link_texts[] = {"Idle", "Connecting", "Pending", "Online", "Stalled", "Offline", "Login rejected"};

} // namespace

const char* monitor_link_text(teMonitorLink state) { return k_link_texts[static_cast<size_t>(state)]; }

int64_t tcMonitorSession::steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t tcMonitorSession::unix_ms_now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

tcMonitorSession::tcMonitorSession(const tsMonitorDevice& device, tcMonitorHost* host,
                                   const tsMonitorIntervals& intervals, const tsAlarmLimits& limits)
    : m_device(device), m_host(host), m_iv(intervals), m_rules(limits), m_model(this) {
    m_status.name = device.name;
    m_status.address = device.address;
}

tcMonitorSession::~tcMonitorSession() { stop(); }

void tcMonitorSession::start() {
    if (m_started) return;
    m_started = true;
    tsApIfaceContext c;
    c.model = &m_model;
    c.summaries = &m_summaries;
    c.grabber = m_grabber;
    // No meter interface: records arrive over the control link and reach
    // meter_record(), so a session needs no UDP port and no extra thread.
    m_iface = std::make_unique<tcApIface>(m_device.address.c_str(), c, this, m_device.port);
    set_link(teMonitorLink::CONNECTING, unix_ms_now());
}

void tcMonitorSession::stop() {
    if (m_iface) m_iface->stop();
    m_iface.reset();
    m_connected = false;
}

void tcMonitorSession::link_event(int event) {
    if (event == TCP_EVENT_CONNECTED) {
        m_connected = true;
        m_need_login = true;
    } else if (event == TCP_EVENT_DISCONNECTED) {
        m_connected = false;
        m_link_failed = true;
        // An accepted login is reset so the next connection goes through PENDING; a refusal (-1)
        // is kept so the state stays REJECTED until the retry.
        if (m_login.load() == 1) m_login = 0;
    }
    ++m_messages;
}

void tcMonitorSession::login_result(bool accepted) {
    m_login = accepted ? 1 : -1;
    m_login_news = true;
    ++m_messages;
}

void tcMonitorSession::meter_record(const uint8_t* record) {
    // Records that fail meter_record_ok against the current meter counter are dropped and not
    // counted.
    if (!meter_record_ok(record, METER_RECORD_BYTES, m_meter_counter.load())) return;
    std::lock_guard<std::mutex> g(m_lock);
    std::memcpy(m_record, record, METER_RECORD_BYTES);
    ++m_records;
}

void tcMonitorSession::emit_event(tsMonitorEvent::teKind kind, int64_t unix_ms, const std::string& what,
                                  const std::string& detail) {
    if (!m_host) return;
    tsMonitorEvent e;
    e.kind = kind;
    e.device = m_device.name;
    e.unix_ms = unix_ms;
    e.what = what;
    e.detail = detail;
    m_host->monitor_event(e);
}

void tcMonitorSession::set_link(teMonitorLink state, int64_t unix_ms) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        // An unchanged state returns early, so a LINK event goes out only on a real change.
        if (m_status.link == state) return;
        m_status.link = state;
        m_status.up = state == teMonitorLink::ONLINE;
        m_status.last_change_unix_ms = unix_ms;
    }
    // The event is emitted after the lock is released, so a host that calls status() does not
    // block on this session's own mutex.
    emit_event(tsMonitorEvent::LINK, unix_ms, monitor_link_text(state),
               m_device.name + " (" + m_device.address + "): " + monitor_link_text(state));
}

void tcMonitorSession::read_preset(tsMonitorStatus& s) {
    tcLiveSettings& live = m_model.live();
    tsPresetSummary sum{};
    // No summary for the live slot, or one not in use, leaves the preset unknown.
    if (live.get_summary(live.current_slot(), sum) != 0 || !sum.in_use) {
        s.preset_known = false;
        return;
    }
    s.preset_known = true;
    s.preset_name = sum.name_text();
    // The running preset is the slot whose summary the live one copies.
    s.preset_number = -1;
    const auto all = m_summaries.snapshot();
    // The first slot matching both the main checksum and the name wins; none leaves -1.
    for (size_t n = 0; n < all.size(); ++n)
        if (all[n].in_use && all[n].main_crc == sum.main_crc && all[n].name_text() == s.preset_name) {
            s.preset_number = static_cast<int>(n);
            break;
        }
    SETTINGS* set = live.settings(live.current_slot());
    uint32_t main_crc = 0, follow_crc = 0;
    uint16_t count = 0;
    set->checksum_main(main_crc, count);
    set->checksum_follow(follow_crc, count);
    bool same = sum.main_crc == main_crc;
    // The follow checksum counts only while the global follow setting is on; otherwise the main
    // checksum alone decides.
    if (m_model.globals().get_bool(GLOBAL_ID_SYS_FOLLOW)) same = same && sum.follow_crc == follow_crc;
    s.preset_changed = !same;
}

void tcMonitorSession::poll_now() { poll(steady_ms(), unix_ms_now()); }

void tcMonitorSession::poll(int64_t now_ms, int64_t unix_ms) {
    if (!m_iface) return;
    // The login and its answer.
    if (m_need_login.exchange(false)) {
        m_login = 0;
        m_iface->send_login(m_device.login_value);
        set_link(teMonitorLink::PENDING, unix_ms);
    }
    if (m_login_news.exchange(false)) {
        const bool ok = m_login.load() == 1;
        emit_event(tsMonitorEvent::LOGIN, unix_ms, ok ? "accepted" : "rejected",
                   m_device.name + ": login " + (ok ? "accepted" : "rejected"));
        if (ok) {
            // On acceptance the record and ping timers start from now, so silence is measured from
            // the login; the counter, wrapping at 255, tags the new meter request.
            m_online_since = now_ms;
            m_last_record_ms = now_ms;
            m_last_ping = now_ms;
            m_rerequested = false;
            m_meter_counter = static_cast<uint8_t>(m_meter_counter.load() + 1);
            m_iface->send_frame(tcIddApGui::build_tcp_meter_request(m_meter_counter.load()));
        } else {
            m_rejected_at = now_ms;
        }
    }

    // The link's state and the meter heartbeat.
    uint8_t rec[METER_RECORD_BYTES];
    uint64_t records = 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        records = m_records;
        // The record and its count are copied together, so decoding works on one consistent record
        // while the receive thread may write the next.
        std::memcpy(rec, m_record, sizeof rec);
    }
    const bool connected = m_connected.load();
    const int login = m_login.load();
    teMonitorLink state = teMonitorLink::CONNECTING;
    bool fresh = false;
    // A refusal outranks everything, then a missing connection, then a missing login answer; only
    // a logged-in link is judged by its meter records.
    if (login == -1) {
        state = teMonitorLink::REJECTED;
        if (now_ms - m_rejected_at >= m_iv.reject_retry_ms) {
            m_rejected_at = now_ms;
            m_iface->disconnect(); // the receive thread reconnects and logs in again
        }
    } else if (!connected) {
        state = m_link_failed.load() ? teMonitorLink::OFFLINE : teMonitorLink::CONNECTING;
    } else if (login == 0) {
        state = teMonitorLink::PENDING;
    } else {
        if (records != m_records_seen) {
            m_records_seen = records;
            m_last_record_ms = now_ms;
            m_rerequested = false;
        }
        // With the default intervals of 2000, 5000 and 60000 ms, a quiet of 2500 ms stays ONLINE
        // and sends one re-request, which m_rerequested holds to one per silence. A quiet of 6000
        // ms is STALLED, and one of 60000 ms drops the link.
        const int64_t quiet = now_ms - m_last_record_ms;
        state = teMonitorLink::ONLINE;
        if (quiet >= m_iv.drop_ms) {
            m_iface->disconnect();
        } else if (quiet >= m_iv.stall_ms) {
            state = teMonitorLink::STALLED;
        } else if (quiet >= m_iv.rerequest_ms && !m_rerequested) {
            m_rerequested = true;
            m_iface->send_frame(tcIddApGui::build_tcp_meter_request(m_meter_counter.load()));
        }
        // A record counts as current only while the stream is not stalled, so a stalled link
        // reports no readings.
        fresh = records > 0 && quiet < m_iv.stall_ms;
        if (now_ms - m_last_ping >= m_iv.ping_ms) {
            m_last_ping = now_ms;
            m_iface->send_ping();
        }
    }
    set_link(state, unix_ms);

    // Readings, the running preset and the alarms.
    tsMonitorStatus s;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // The status is built from the stored one, so fields not refreshed below keep their last
        // values, such as the preset while not logged in.
        s = m_status;
    }
    s.records_total = records;
    s.have_record = fresh;
    if (fresh) {
        const tsMeterLevels lv = decode_meter_levels(rec);
        for (int ch = 0; ch < 2; ++ch) {
            s.input_dbfs[ch] = meter_level_db(lv.in[ch]);
            s.tx_dbfs[ch] = meter_level_db(lv.out[ch]);
            s.aes_dbfs[ch] = meter_level_db(rec[MOFS_AES_LEVEL + ch]);
        }
        // The total is the negated meter level of the gain-reduction meter, while the bands are
        // raw bytes in quarter-dB steps: a byte of 12 gives 3.0 dB.
        s.gr_total_db = -meter_level_db(lv.gr[0]);
        for (int b = 0; b < 5; ++b) s.gr_band_db[b] = rec[MOFS_BANDS1 + b] * k_band_step_db;
        s.temperature_c = lv.temperature;
        s.ana_status = rec[MOFS_ANA_STATUS];
        s.dig_status = rec[MOFS_DIG_STATUS];
    }
    if (login == 1) read_preset(s);

    tsAlarmInputs in;
    in.now_ms = now_ms;
    in.unix_ms = unix_ms;
    in.offline = state == teMonitorLink::OFFLINE;
    in.rejected = state == teMonitorLink::REJECTED;
    in.stalled = state == teMonitorLink::STALLED;
    in.have_record = fresh;
    in.ana_status = s.ana_status;
    in.dig_status = s.dig_status;
    in.temperature_c = s.temperature_c;
    in.input_dbfs[0] = s.input_dbfs[0];
    in.input_dbfs[1] = s.input_dbfs[1];
    // evaluate returns only the alarms that changed in this poll; the full state of every kind is
    // read back for the status.
    const std::vector<tsAlarmChange> changes = m_rules.evaluate(in);
    for (size_t k = 0; k < ALARM_KINDS; ++k) s.alarms[k] = m_rules.state(static_cast<teAlarm>(k));
    if (!changes.empty()) s.last_change_unix_ms = unix_ms;

    // -2 stands for unknown. A take is reported only when a known earlier preset gives way to a
    // different stored slot, so 6 then 7 emits TAKE "008". The first preset after start, or -1
    // with no matching slot, emits none. Polls with an unknown preset leave m_last_preset as it
    // was.
    const int preset = s.preset_known ? s.preset_number : -2;
    const bool took = preset != m_last_preset && m_last_preset != -2 && preset >= 0;
    if (preset != m_last_preset && s.preset_known) s.last_change_unix_ms = unix_ms;
    if (s.preset_known) m_last_preset = preset;
    {
        std::lock_guard<std::mutex> g(m_lock);
        s.link = m_status.link;
        s.up = m_status.up;
        m_status = s;
    }
    // Alarm events and then the take event go out after the lock is released.
    for (const tsAlarmChange& c : changes)
        emit_event(c.raised ? tsMonitorEvent::ALARM_RAISED : tsMonitorEvent::ALARM_CLEARED, c.unix_ms,
                   alarm_key(c.kind), m_device.name + ": " + alarm_title(c.kind) + (c.raised ? " raised" : " cleared"));
    if (took) {
        char num[16];
        std::snprintf(num, sizeof num, "%03d", preset + 1);
        emit_event(tsMonitorEvent::TAKE, unix_ms, num, m_device.name + ": preset " + num + " " + s.preset_name);
    }
}

tsMonitorStatus tcMonitorSession::status() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_status;
}
