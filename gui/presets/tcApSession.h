// One headless conversation with a processor, for programs without a
// window (the command-line client, scripts, checks): connect, log in, wait
// until the processor's state is mirrored, act, wait for the processor to
// confirm, disconnect. It owns the model, the stores, the preset transfers
// and the meter interface the device interface writes.
//
// Threads: the device interface calls the host operations on its receive
// thread; they only record what arrived (atomics and a condition variable).
// Every send runs on the caller's thread.
#pragma once

#include "link/tcApIface.h"
#include "link/tcApIfaceHost.h"
#include "link/tcApStores.h"
#include "model/tcParamModel.h"
#include "presets/tcPresetOps.h"
#include "presets/tcPresetTransfer.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class METERIFACE;

struct tsSessionOptions {
    std::string address = "127.0.0.1";
    uint16_t port = AP_TCP_PORT;
    // The login value: CRC-32 of the password text (0 for no password).
    uint32_t login_value = 0;
    // Longest wait for the link, the login and the mirror, and for each
    // confirmation.
    int timeout_ms = 10000;
    // Quiet time after the login dump's last message before the mirror is
    // taken as complete.
    int settle_ms = 150;
    // Opens a meter interface on an ephemeral UDP port of meter_bind
    // (empty: any local address).
    bool meters = false;
    std::string meter_bind;
};

class tcApSession final : public tcApIfaceHost, private tcModelEvents {
public:
    // OPEN_REFUSED: the login was refused. OPEN_NO_HOST: the address is no
    // IPv4 address and does not resolve to one. OPEN_NO_LINK covers a
    // refused or unreachable connection (reported as soon as an attempt
    // fails, not after the time-out), a silent peer (after the time-out)
    // and a link the processor closed before it answered the login.
    enum teOpen { OPEN_OK = 0, OPEN_NO_LINK = -1, OPEN_REFUSED = -2, OPEN_NO_MIRROR = -3, OPEN_NO_HOST = -4 };

    tcApSession();
    ~tcApSession() override;
    tcApSession(const tcApSession&) = delete;
    tcApSession& operator=(const tcApSession&) = delete;

    // Connects, logs in and waits for the mirror. OPEN_OK, or a failure
    // with the reason in `why`. The address may be a host name; it is
    // resolved to an IPv4 address first.
    int open(const tsSessionOptions& options, std::string& why);

    // The IPv4 address `host` stands for (dotted text, or a name looked
    // up through the system's resolver). False with the reason in `why`.
    static bool resolve_host(const std::string& host, std::string& address, std::string& why);
    // Ends the link (idempotent).
    void close();
    bool online() const;

    tcParamModel& model() { return m_model; }
    tcSummaryTable& summaries() { return m_summaries; }
    tcVersionStore& version() { return m_version; }
    tcMacStore& mac() { return m_mac; }
    tcApIface* iface() { return m_iface.get(); }
    METERIFACE* meters() { return m_meters.get(); }
    tcPresetGrabber& grabber() { return m_grabber; }
    tcPresetPusher& pusher() { return m_pusher; }
    tcPresetOps& ops() { return *m_ops; }
    tcPresetUi& ui() { return m_ui; }
    int timeout_ms() const { return m_opt.timeout_ms; }

    // Waits until pred() holds, re-checking whenever a message arrived and
    // at least every 20 ms; false when the time-out passes or the link drops.
    bool wait_for(const std::function<bool()>& pred, int timeout_ms = -1);
    // Sends the live set's pending user edits (the map-dirty marks) without
    // waiting; barrier() tells when the processor has them. 0 or -1.
    int send_live_edits();
    // Sends the marked globals. 0 or -1.
    int send_global_edits();

    // The summary of preset slot n (0..79) as the processor reported it
    // last; an empty summary for a number out of range.
    tsPresetSummary slot(int n);
    // Fetches preset n into `set`; false with the reason (an empty slot, no
    // answer in time).
    bool fetch_preset(int n, SETTINGS& set, std::string& why);
    // Stores `set` and `summary` as preset n and waits for the processor's
    // summary; false with the reason.
    bool store_preset(int n, const SETTINGS& set, const tsPresetSummary& summary, std::string& why);
    // Sends the lock state of preset n and waits until the processor's
    // summary shows it.
    bool set_lock(int n, uint8_t state);

    // Asks for the versions and waits for the answer: the processor
    // handles its messages in order, so everything sent before has been
    // handled when it comes. 0, or -1 on a time-out or a lost link.
    int barrier();

    // Whether the live values still equal the running preset's checksums
    // (the Follow I/O rows count only while Follow I/O is on).
    bool live_modified();

    // Counts of what arrived since open().
    unsigned messages() const { return m_messages.load(); }

private:
    void note();
    // tcApIfaceHost (receive thread)
    void link_event(int event) override;
    void login_result(bool accepted) override;
    void summary_changed() override { note(); }
    void recv_version() override {
        m_got_version = true;
        ++m_versions;
        note();
    }
    void recv_macaddr() override {
        m_got_mac = true;
        note();
    }
    void reboot_enable(bool) override {
        m_got_reboot = true;
        note();
    }
    void crc_check() override { note(); }
    void sgmap_version_update(int, int) override { note(); }
    // tcModelEvents (writer's thread, set lock held)
    void map_settings_dirty(uint16_t) override {}
    void gui_settings_dirty(uint16_t) override { note(); }
    void map_globals_dirty() override {}
    void gui_globals_dirty() override { note(); }

    tsSessionOptions m_opt;
    tcParamModel m_model;
    tcSummaryTable m_summaries;
    tcVersionStore m_version;
    tcMacStore m_mac;
    tcPresetGrabber m_grabber;
    tcPresetPusher m_pusher;
    tcPresetClipboard m_clipboard;
    tcPresetUiPlain m_ui{true};
    std::unique_ptr<METERIFACE> m_meters;
    std::unique_ptr<tcPresetOps> m_ops;

    std::mutex m_lock;
    std::condition_variable m_cv;
    std::atomic<unsigned> m_messages{0};
    std::atomic<int> m_login{0}; // 0 waiting, 1 accepted, -1 refused
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_lost{false};
    std::atomic<bool> m_got_version{false}, m_got_mac{false}, m_got_reboot{false};
    std::atomic<unsigned> m_versions{0};
    // A connect attempt that failed before its own wait ran out: the peer
    // refused it or cannot be reached.
    std::atomic<int64_t> m_attempt_start_ms{0};
    std::atomic<bool> m_attempt_failed_fast{false};
    // Last member but one: its thread calls the host above.
    std::unique_ptr<tcApIface> m_iface;
};
