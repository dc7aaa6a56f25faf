// The meter stream: 612-byte meter records arriving as UDP datagrams on a
// local port (or inside TCP_METER_MSG frames on the control link), checked
// and kept newest-only for the GUI thread to take.
#pragma once

#include "link/tcIddApTx.h"
#include "link/tcMeterRecord.h"
#include "os/tcMutex.h"
#include "os/tcUdp.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// True when record is a meter record of exactly 612 bytes carrying the
// signature, type 1 and the given request counter.
bool meter_record_ok(const uint8_t* record, size_t size, uint8_t counter);

class tcMeterThrd;

// Receives meter records on its own thread and keeps the newest. The UDP
// socket is bound at construction to the first free port of base_port ..
// base_port + 9 on bind_address (null: any local address), or to a port the
// kernel picks when base_port is 0; when none is free the interface runs
// without a socket and only TCP meters arrive.
class METERIFACE {
public:
    static constexpr uint16_t DEFAULT_BASE_PORT = 60001;
    static constexpr int PORT_TRIES = 10;
    static constexpr int WAIT_MS = 3000;
    // A stream faster than the window shows it (the newest record every
    // 101 ms) is not read record by record: the thread rests, then reads
    // and checks every record that came meanwhile at once and keeps the
    // newest. Once the takes keep a beat, each rest ends TAKE_LEAD_MS before
    // a take is due (the next one at least MIN_REST_MS away), so one wake-up
    // serves one take; only a record that comes in the last TAKE_LEAD_MS
    // before a take waits for the next one. Without a beat (no takes yet,
    // takes closer than MIN_BEAT_MS or further apart than MAX_BEAT_MS, or
    // none for longer than that) a rest lasts NAP_MS.
    static constexpr int NAP_MS = 40;
    static constexpr int TAKE_LEAD_MS = 8;
    static constexpr int MIN_REST_MS = 4;
    static constexpr int MIN_BEAT_MS = 20;
    static constexpr int MAX_BEAT_MS = 500;
    // The beat the takes keep at now_ms (milliseconds on one steady clock),
    // given the last take and the time between the last two (-1: none);
    // -1 when they keep none.
    static int64_t take_beat(int64_t now_ms, int64_t last_take_ms, int64_t beat_ms);
    // The rest after a read at now_ms.
    static int rest_ms(int64_t now_ms, int64_t last_take_ms, int64_t beat_ms);

    explicit METERIFACE(uint16_t base_port = DEFAULT_BASE_PORT, const char* bind_address = nullptr);
    ~METERIFACE();
    METERIFACE(const METERIFACE&) = delete;
    METERIFACE& operator=(const METERIFACE&) = delete;

    // Checks a record (size, signature, type, current request counter) and
    // stores it as the newest. 0 stored, -1 dropped. Any thread.
    int accept_record(const uint8_t* record, size_t size);
    // Copies the newest record out and clears the new-record flag: 0, or -1
    // when nothing new arrived since the last take.
    int take_record(uint8_t (&out)[METER_RECORD_BYTES]);
    // Stops the thread and closes the socket. Idempotent.
    void close();

    // The bound UDP port, 0 when running without a socket.
    uint16_t port() const { return m_port; }
    uint8_t request_counter() const { return m_counter.load(); }
    // Records stored since construction (wraps); the link's heartbeat.
    uint32_t records_accepted() const { return m_accepted.load(); }
    // Counts the next meter request (wrapping at 256) and builds its frame:
    // TCP_METER_REQUEST_MSG with tcp, else METER_REQUEST_MSG naming port().
    // From then on only records carrying the new counter are accepted.
    tcIddApGui::tcFrameBytes next_request(bool tcp);

    // Called after each stored record, on the storing thread, with the
    // interface's lock held (so it must not call back into it). Set before
    // records may arrive; an empty function stops the calls.
    void set_notify(std::function<void()> fn);

private:
    friend class tcMeterThrd;
    void thread_loop();
    int read_waiting();

    tcUdp m_udp;
    uint16_t m_port = 0;
    std::atomic<bool> m_closing{false};
    std::atomic<uint8_t> m_counter{0};
    std::atomic<uint32_t> m_accepted{0};
    std::atomic<int64_t> m_last_take_ms{-1}; // steady clock
    std::atomic<int64_t> m_beat_ms{-1};
    tcMutex m_lock;
    uint8_t m_rxbuf[METER_RECORD_BYTES] = {};
    uint8_t m_newest[METER_RECORD_BYTES] = {}; // guarded by the lock
    bool m_new = false;                        // guarded by the lock
    std::function<void()> m_notify;            // guarded by the lock
    std::unique_ptr<tcMeterThrd> m_thread;
};
