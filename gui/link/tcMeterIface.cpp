#include "link/tcMeterIface.h"

#include "os/tcPrint.h"
#include "os/tcThread.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <utility>

const char METER_SIGNATURE[METER_SIGNATURE_SIZE] = {'Z', 'P', '9', '0', '_', '_', '_', 'M',
                                                    'E', 'T', 'E', 'R', 'M', 'S', 'G', '_'};

bool meter_record_ok(const uint8_t* record, size_t size, uint8_t counter) {
    return record && size == METER_RECORD_BYTES && std::memcmp(record, METER_SIGNATURE, sizeof METER_SIGNATURE) == 0 &&
           record[MOFS_TYPE] == METER_RECORD_TYPE && record[MOFS_COUNTER] == counter;
}

// The UDP receive thread of a METERIFACE.
class tcMeterThrd : public tcThread {
public:
    explicit tcMeterThrd(METERIFACE* owner) : tcThread("tcMeterThrd", teThreadPriority::HIGH), m_owner(owner) {}

protected:
    void run() override { m_owner->thread_loop(); }

private:
    METERIFACE* m_owner;
};

METERIFACE::METERIFACE(uint16_t base_port, const char* bind_address) {
    // No address reuse: a port another program holds must count as taken.
    // Base port 0 takes one port from the kernel (tests, several instances).
    if (base_port == 0 && m_udp.bind(bind_address, 0, false) == 0) m_port = m_udp.local_port();
    for (int i = 0; i < PORT_TRIES && !m_udp.is_open(); ++i) {
        const uint32_t port = uint32_t(base_port) + uint32_t(i);
        if (port == 0 || port > 0xFFFF) break;
        if (m_udp.bind(bind_address, static_cast<uint16_t>(port), false) == 0) {
            m_port = m_udp.local_port();
            break;
        }
    }
    if (!m_udp.is_open()) {
        os_print("METERIFACE: no free meter port from %u\n", unsigned(base_port));
        return;
    }
    m_thread.reset(new tcMeterThrd(this));
    if (m_thread->start() != 0) {
        os_print("METERIFACE: thread start failed\n");
        m_thread.reset();
    }
}

METERIFACE::~METERIFACE() { close(); }

void METERIFACE::set_notify(std::function<void()> fn) {
    std::lock_guard<tcMutex> g(m_lock);
    m_notify = std::move(fn);
}

// Reads every datagram waiting on the socket; returns how many there were.
// n is each datagram's real length: a longer one cut to 612 bytes is refused
// like any other wrong size.
int METERIFACE::read_waiting() {
    int count = 0;
    for (int n; !m_closing && (n = m_udp.recv_from(m_rxbuf, sizeof m_rxbuf)) >= 0; ++count)
        if (n == int(METER_RECORD_BYTES)) accept_record(m_rxbuf, size_t(n));
    return count;
}

namespace {
int64_t steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

int64_t METERIFACE::take_beat(int64_t now_ms, int64_t last_take_ms, int64_t beat_ms) {
    const bool kept = last_take_ms >= 0 && beat_ms >= MIN_BEAT_MS && beat_ms <= MAX_BEAT_MS && now_ms >= last_take_ms &&
                      now_ms - last_take_ms <= MAX_BEAT_MS;
    return kept ? beat_ms : -1;
}

int METERIFACE::rest_ms(int64_t now_ms, int64_t last_take_ms, int64_t beat_ms) {
    const int64_t beat = take_beat(now_ms, last_take_ms, beat_ms);
    if (beat < 0) return NAP_MS;
    // The first take due at least the lead and a short rest from now (a rest
    // of a millisecond or two would read what was just read).
    const int64_t ahead = now_ms + TAKE_LEAD_MS + MIN_REST_MS - last_take_ms;
    const int64_t due = last_take_ms + (ahead + beat - 1) / beat * beat;
    return static_cast<int>(due - TAKE_LEAD_MS - now_ms);
}

void METERIFACE::thread_loop() {
    int64_t last_read = -1;
    while (!m_closing) {
        if (m_udp.wait_readable(WAIT_MS) != 1) {
            if (!m_udp.is_open() || m_closing) break;
            continue;
        }
        // A fast stream is read after each rest, all that came meanwhile at
        // once, until it slows down. Fast: with a beat, a record sooner than
        // two thirds of it after the last read, then a record in every rest
        // (a rest ends before each take); without, a record sooner than
        // NAP_MS after the last read, then several in every rest.
        for (bool rested = false;;) {
            const int64_t now = steady_ms();
            const int got = read_waiting();
            const int64_t last_take = m_last_take_ms.load(), beat_seen = m_beat_ms.load();
            const int64_t beat = take_beat(now, last_take, beat_seen);
            bool fast;
            if (rested)
                fast = got >= (beat > 0 ? 1 : 2);
            else
                fast = last_read >= 0 && now - last_read < (beat > 0 ? 2 * beat / 3 : NAP_MS);
            last_read = now;
            if (!fast) break;
            if (!m_udp.nap(rest_ms(now, last_take, beat_seen))) return;
            rested = true;
        }
    }
}

int METERIFACE::accept_record(const uint8_t* record, size_t size) {
    if (!meter_record_ok(record, size, m_counter.load())) return -1;
    std::lock_guard<tcMutex> g(m_lock);
    std::memcpy(m_newest, record, METER_RECORD_BYTES);
    m_new = true;
    m_accepted.fetch_add(1);
    if (m_notify) m_notify();
    return 0;
}

int METERIFACE::take_record(uint8_t (&out)[METER_RECORD_BYTES]) {
    const int64_t now = steady_ms(), last = m_last_take_ms.exchange(now);
    m_beat_ms = last >= 0 ? now - last : -1;
    std::lock_guard<tcMutex> g(m_lock);
    if (!m_new) return -1;
    std::memcpy(out, m_newest, METER_RECORD_BYTES);
    m_new = false;
    return 0;
}

tcIddApGui::tcFrameBytes METERIFACE::next_request(bool tcp) {
    const uint8_t c = static_cast<uint8_t>(m_counter.load() + 1);
    m_counter = c;
    return tcp ? tcIddApGui::build_tcp_meter_request(c) : tcIddApGui::build_meter_request(m_port, c);
}

void METERIFACE::close() {
    if (m_closing.exchange(true)) return;
    m_udp.shutdown(); // wakes the thread out of its wait
    if (m_thread) {
        if (m_thread->running()) os_print("Sleeping in METERIFACE::close()  %c\n", 'R');
        m_thread->wait();
        m_thread.reset();
    }
    m_udp.close();
}
