// Watching one processor without a window: a device interface that keeps
// reconnecting, the login, the meter stream over the control link, the
// link health judged from that stream, the running preset and the alarm
// rules. The fleet window, the exporter and the check each hold one session
// per processor.
//
// Threads: the device interface's receive thread writes the model, the
// summaries and the newest meter record (under the session's lock) and
// never sends anything but the meter acknowledgement. poll() runs on one
// owner thread (the fleet window's GUI thread, the exporter's poller): it
// sends the login, the meter requests and the pings, judges the link and
// evaluates the alarms, and calls the monitor host there. status() may be
// called from any thread.
#pragma once

#include "link/tcApIface.h"
#include "link/tcApIfaceHost.h"
#include "link/tcApStores.h"
#include "link/tcMeterRecord.h"
#include "model/tcParamModel.h"
#include "monitor/tcAlarmRules.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Link states as the metrics number them.
enum class teMonitorLink : uint8_t {
    IDLE = 0,       // not started
    CONNECTING = 1, // first connect attempt under way
    PENDING = 2,    // connected, waiting for the login reply
    ONLINE = 3,     // logged in, meter records arriving
    STALLED = 4,    // logged in, meter records stopped
    OFFLINE = 5,    // connect failed or link lost; reconnecting
    REJECTED = 6,   // login refused; tried again after reject_retry_ms
};
const char* monitor_link_text(teMonitorLink state); // "Connecting", "Online", ...

// The processor to watch. The login value is a secret: it never leaves the
// session (no status, event or metric carries it).
struct tsMonitorDevice {
    std::string name;
    std::string address; // IPv4 dotted text
    uint16_t port = AP_TCP_PORT;
    uint32_t login_value = 0;
};

// Intervals, all injectable (milliseconds).
struct tsMonitorIntervals {
    int rerequest_ms = 2000;     // no meter record this long: ask again
    int stall_ms = 5000;         // ... this long: the link is stalled
    int drop_ms = 60000;         // ... this long: drop the link and reconnect
    int ping_ms = 15000;         // ping while logged in
    int reject_retry_ms = 60000; // try a refused login again
};

// What a session knows, copied whole under its lock.
struct tsMonitorStatus {
    std::string name, address;
    teMonitorLink link = teMonitorLink::IDLE;
    bool up = false;        // logged in with a live meter stream
    int preset_number = -1; // 0..79, -1 when the running preset matches no slot
    std::string preset_name;
    bool preset_known = false;   // a live summary arrived
    bool preset_changed = false; // the live values differ from the running preset
    bool have_record = false;    // the fields below come from a current meter record
    float input_dbfs[2] = {};
    float tx_dbfs[2] = {};
    float aes_dbfs[2] = {};
    float gr_total_db = 0;
    float gr_band_db[5] = {};
    float temperature_c = 0;
    uint8_t ana_status = 0xFF, dig_status = 0xFF;
    uint64_t records_total = 0; // meter records accepted since the session started
    std::array<tsAlarmState, ALARM_KINDS> alarms{};
    int64_t last_change_unix_ms = 0; // link, preset or alarm change
};

// A line of the event log.
struct tsMonitorEvent {
    enum teKind { ALARM_RAISED, ALARM_CLEARED, LINK, LOGIN, TAKE };
    teKind kind = LINK;
    std::string device;
    int64_t unix_ms = 0;
    std::string what;   // alarm key, link state text, "accepted"/"rejected", preset number
    std::string detail; // shown to people
};

// Hears about events. Called on the thread that runs poll().
class tcMonitorHost {
public:
    virtual ~tcMonitorHost() = default;
    virtual void monitor_event(const tsMonitorEvent& /*event*/) {}
};

class tcMonitorSession final : public tcApIfaceHost, private tcModelEvents {
public:
    tcMonitorSession(const tsMonitorDevice& device, tcMonitorHost* host = nullptr,
                     const tsMonitorIntervals& intervals = tsMonitorIntervals(),
                     const tsAlarmLimits& limits = tsAlarmLimits());
    ~tcMonitorSession() override;
    tcMonitorSession(const tcMonitorSession&) = delete;
    tcMonitorSession& operator=(const tcMonitorSession&) = delete;

    // A preset fetcher the device interface feeds (for backups and
    // compares of stored presets); it must outlive the session. Before
    // start() only.
    void set_preset_fetch(tcApPresetFetch* grabber) { m_grabber = grabber; }
    // Starts connecting (idempotent).
    void start();
    // Ends the link and its thread (idempotent); no host call follows.
    void stop();
    // One step of the owner's loop; now_ms is a monotonic clock, unix_ms the
    // wall clock. Owner thread.
    void poll(int64_t now_ms, int64_t unix_ms);
    // poll() with the clocks of the machine.
    void poll_now();

    tsMonitorStatus status() const;
    const tsMonitorDevice& device() const { return m_device; }

    // For actions on the processor (takes, stores, compares). Owner thread;
    // null before start().
    tcApIface* iface() { return m_iface.get(); }
    tcParamModel& model() { return m_model; }
    tcSummaryTable& summaries() { return m_summaries; }
    bool online() const { return m_login.load() == 1 && m_connected.load(); }
    // Counts every message applied from the processor (a change counter
    // actions wait on).
    unsigned messages() const { return m_messages.load(); }

    static int64_t steady_ms();
    static int64_t unix_ms_now();

private:
    // tcApIfaceHost (receive thread)
    void link_event(int event) override;
    void login_result(bool accepted) override;
    void summary_changed() override { ++m_messages; }
    void crc_check() override { ++m_messages; }
    void meter_record(const uint8_t* record) override;
    // tcModelEvents (receive thread, set lock held)
    void map_settings_dirty(uint16_t) override {}
    void gui_settings_dirty(uint16_t) override { ++m_messages; }
    void map_globals_dirty() override {}
    void gui_globals_dirty() override { ++m_messages; }

    void emit_event(tsMonitorEvent::teKind kind, int64_t unix_ms, const std::string& what, const std::string& detail);
    void set_link(teMonitorLink state, int64_t unix_ms);
    void read_preset(tsMonitorStatus& s);

    tsMonitorDevice m_device;
    tcMonitorHost* m_host;
    tcApPresetFetch* m_grabber = nullptr;
    tsMonitorIntervals m_iv;
    tcAlarmRules m_rules;

    tcParamModel m_model;
    tcSummaryTable m_summaries;

    // receive thread -> owner
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_link_failed{false}; // a connect failed or a link was lost
    std::atomic<bool> m_need_login{false};
    std::atomic<int> m_login{0}; // 0 none, 1 accepted, -1 refused
    std::atomic<bool> m_login_news{false};
    std::atomic<unsigned> m_messages{0};
    std::atomic<uint8_t> m_meter_counter{0};

    mutable std::mutex m_lock; // guards the fields below
    uint8_t m_record[METER_RECORD_BYTES] = {};
    uint64_t m_records = 0;
    tsMonitorStatus m_status;

    // owner thread only
    bool m_started = false;
    int64_t m_online_since = 0;
    int64_t m_last_record_ms = 0;
    uint64_t m_records_seen = 0;
    bool m_rerequested = false;
    int64_t m_last_ping = 0;
    int64_t m_rejected_at = 0;
    int m_last_preset = -2;

    // Last member: its thread calls the host operations above.
    std::unique_ptr<tcApIface> m_iface;
};
