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

void METERIFACE::thread_loop() {
    std::chrono::steady_clock::time_point last_read{};
    while (!m_closing) {
        if (m_udp.wait_readable(WAIT_MS) != 1) {
            if (!m_udp.is_open() || m_closing) break;
            continue;
        }
        // A stream faster than one record per NAP_MS (a record sooner than
        // that after the last read, or several during a rest) is read every
        // NAP_MS, all that came meanwhile at once, until it slows down.
        for (bool rested = false;;) {
            const auto now = std::chrono::steady_clock::now();
            const int got = read_waiting();
            const bool fast = rested ? got >= 2 : now - last_read < std::chrono::milliseconds(NAP_MS);
            last_read = now;
            if (!fast) break;
            if (!m_udp.nap(NAP_MS)) return;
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
