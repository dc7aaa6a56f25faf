// The connection lifecycle with the current processor: on-line mode, the
// device interface's life, the login, the link states, the ping and the
// meter-stream heartbeat. The main window observes it and only shows what
// it reports. Needs QtCore only.
//
// Threads: the device interface calls the tcApIfaceHost operations on its
// receive thread; each only queues work onto the controller's own (GUI)
// thread, so every state change, send and signal happens there.
#pragma once

#include "link/tcApIface.h"
#include "link/tcApIfaceHost.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>

// Connection states; the status text and kind of each are in the window.
enum class teConnState {
    IDLE = 0,
    CONNECTING = 1,
    PENDING = 2,
    ONLINE = 3,
    OFFLINE = 4,
    REJECTED = 5, // login refused and not retried
};

// How the health of an accepted link is judged from its meter stream.
enum class teLinkHealth {
    HEALTHY = 0,
    METERS_MISSING = 1, // no meter record ever arrived (a firewall); never dropped for it
    STALLED = 2,        // records stopped arriving: the processor may have hung
};

class tcApConnection : public QObject, public tcApIfaceHost {
    Q_OBJECT
public:
    static constexpr int PING_MS = 15000;
    // Login value sent when no device is current.
    static constexpr uint32_t NO_DEVICE_LOGIN = 0xFFFFFFFFu;

    // Meter-stream heartbeat, in milliseconds of silence after records had
    // been arriving: ask for meters again, show the link stalled, drop it
    // (the receive thread then reconnects as after any loss). The window
    // shows the meters without data after meter_silence_ms. After a login
    // the mirror counts as complete once the live preset's summary and the
    // versions are in and nothing has arrived for settle_ms. The checks come
    // at the owner's heartbeat_tick().
    struct tsHeartbeat {
        int rerequest_ms = 2000;
        int stall_ms = 5000;
        int drop_ms = 60000;
        int meter_silence_ms = 1000;
        int settle_ms = 300;
    };

    explicit tcApConnection(QObject* parent = nullptr);
    ~tcApConnection() override;

    // The run's objects the device interface writes (the host is this).
    void set_context(const tsApIfaceContext& context) { m_ctx = context; }
    void set_port(uint16_t port) { m_port = port; }
    void set_heartbeat(const tsHeartbeat& hb);
    const tsHeartbeat& heartbeat() const { return m_hb; }
    // The heartbeat is checked whenever the owner calls this, a few times
    // a second (the window, from its meter timer: one wake-up serves both).
    void heartbeat_tick();
    // The processor to talk to; without one nothing connects.
    void set_device(const QString& address, uint32_t login_value);
    void clear_device();
    // A login is taken as accepted without asking the processor.
    void set_force_connect(bool on) { m_force_connect = on; }
    void set_tcp_meters(bool on);
    bool tcp_meters() const { return m_tcp_meters; }

    // Stores the mode, destroys the device interface and, when on with a
    // current device and allowed, creates a new one that starts connecting
    // at once. Returns promptly in every link state.
    void set_online(bool on, bool allowed = true);
    bool online() const { return m_online; }
    teConnState state() const { return m_state; }
    teLinkHealth health() const { return m_health; }
    // True once the processor's state has been mirrored whole on the
    // current link (false while connecting, logging in and reading it).
    bool mirrored() const { return m_mirrored; }
    // Something arrived from the processor (any thread): the mirror is
    // taken as complete only after a quiet moment.
    void note_activity() { ++m_activity; }
    tcApIface* iface() const { return m_iface.get(); }

    // After sig_login_refused: log in again with another password value
    // (kept for later connects), or give up (on-line mode off, "Rejected").
    void retry_login(uint32_t login_value);
    void end_login();

    // Asks for the meter stream (TCP or UDP as set).
    void request_meters();
    // Destroys the device interface; no signal follows. Idempotent.
    void shut_down();

signals:
    void sig_state_changed(teConnState state);
    void sig_health_changed(teLinkHealth health);
    void sig_mirror_changed(bool mirrored);
    void sig_connect_accepted();
    void sig_connect_rejected();
    // The processor refused the password; the link waits for retry_login
    // or end_login.
    void sig_login_refused();
    void sig_disconnect();
    void sig_summary_changed();
    void sig_recv_version();
    void sig_recv_macaddr();
    void sig_reboot_enable(bool enabled);
    void sig_install_factory_presets();
    void sig_crc_check();
    void sig_sgmap_version_update(int live_index, int version);
    // Internal: a host call queued to the controller's thread.
    void sig_host_event(unsigned generation, int what, int a, int b);

protected:
    // ---- tcApIfaceHost (receive thread): queue only
    void link_event(int event) override;
    void login_result(bool accepted) override;
    void summary_changed() override;
    void recv_version() override;
    void recv_macaddr() override;
    void reboot_enable(bool enabled) override;
    void install_factory_presets() override;
    void crc_check() override;
    void sgmap_version_update(int live_index, int version) override;

private:
    void set_state(teConnState state);
    void set_health(teLinkHealth health);
    void on_link_event(int event);
    void on_login(bool accepted);
    void check_heartbeat();
    void check_mirror();
    void set_mirrored(bool mirrored);
    void start_heartbeat();
    void stop_heartbeat() { m_heartbeat_on = false; }
    enum {
        HOST_LINK_EVENT,
        HOST_LOGIN,
        HOST_SUMMARY,
        HOST_VERSION,
        HOST_MAC,
        HOST_REBOOT,
        HOST_FACTORY,
        HOST_CRC,
        HOST_SGMAP
    };
    // Queues a host call to the controller's thread, stamped with the
    // current interface: plain values only, copied by the event queue.
    void post(int what, int a = 0, int b = 0);
    void on_host_event(unsigned generation, int what, int a, int b);

    tsApIfaceContext m_ctx;
    std::unique_ptr<tcApIface> m_iface;
    QString m_address;
    uint32_t m_login_value = NO_DEVICE_LOGIN;
    bool m_has_device = false;
    uint16_t m_port = AP_TCP_PORT;
    bool m_online = false;
    bool m_force_connect = false;
    bool m_tcp_meters = false;
    teConnState m_state = teConnState::IDLE;
    teLinkHealth m_health = teLinkHealth::HEALTHY;
    // Counts device interfaces; queued work of an older one is dropped.
    std::atomic<unsigned> m_generation{0};

    tsHeartbeat m_hb;
    QTimer m_ping_timer;
    bool m_heartbeat_on = false; // checked from start_heartbeat to stop_heartbeat
    QElapsedTimer m_silence;
    uint32_t m_last_records = 0;
    bool m_meters_seen = false;
    bool m_rerequested = false;

    bool m_mirrored = false;
    bool m_version_seen = false;
    std::atomic<unsigned> m_activity{0};
    unsigned m_last_activity = 0;
    QElapsedTimer m_quiet;
};
