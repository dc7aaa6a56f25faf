/*
 * Runs the UDP side of the locator. It binds the socket and starts a receive thread that splits
 * each datagram into packets and passes unit information and unit-gone notices to the handler; it
 * also sends queries and change requests. open() binds with retries, sets buffer sizes and
 * broadcast, then starts the thread. close() clears m_open and shuts the socket down so the
 * thread's wait returns, joins the thread, then releases the socket. m_lock serialises binding,
 * reading and closing, and the counters are atomics readable from any thread.
 */
#include "locator/tcTlnkLocatorClient.h"

#include "os/tcPrint.h"
#include "util/tcCrc32.h"

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

namespace IddTlnkLocator {

namespace {

constexpr int SOCKET_BUFFER = 0x100000;
constexpr int WAIT_MS = 3000;

} // namespace

int parse_datagram(const uint8_t* data, size_t len, const std::function<void(const tsPacketView&)>& deliver,
                   unsigned* errors) {
    int found = 0;
    size_t pos = 0;
    // Stops at the first packet that fails to parse, so the rest of the datagram is dropped. Each
    // next packet starts right after the previous packet's payload.
    while (data && pos < len) {
        tsPacketView p;
        if (parse_packet(data + pos, len - pos, p, errors) != 0) break;
        ++found;
        if (deliver) deliver(p);
        pos = static_cast<size_t>(p.payload - data) + p.payload_len;
    }
    return found;
}

uint32_t info_check(const tsDevInfo& info) {
    // The copy drops the check and change marks, so infos that differ only in those hash alike.
    tsDevInfo copy = info;
    copy.has_check = false;
    copy.addr_marks = copy.detail_marks = 0;
    tcElementWriter w;
    write_dev_info(copy, false, w);
    return crc32_ieee(w.bytes().data(), w.bytes().size());
}

uint32_t info_key(const tsDevInfo& info) { return info.has_check ? info.check : info_check(info); }

class tcTlnkLocatorClient::tcRxThrd : public tcThread {
public:
    tcRxThrd(tcTlnkLocatorClient& owner, teThreadPriority priority)
        : tcThread(owner.m_name.c_str(), priority, 32 * 1024), m_owner(owner) {}
    ~tcRxThrd() override { wait(); }

protected:
    void run() override { m_owner.rx_loop(); }

private:
    tcTlnkLocatorClient& m_owner;
};

tcTlnkLocatorClient::tcTlnkLocatorClient(std::string name, tsLocatorOptions options)
    : m_name(std::move(name)), m_options(std::move(options)) {}

tcTlnkLocatorClient::~tcTlnkLocatorClient() { close(); }

int tcTlnkLocatorClient::open(const std::string& address, uint16_t port, teThreadPriority priority) {
    std::lock_guard<tcMutex> g(m_lock);
    if (m_open.load()) return 0;
    const std::string bind_to = address == "0.0.0.0" ? std::string() : address;
    const char* shown = bind_to.empty() ? "0.0.0.0" : bind_to.c_str();
    m_fell_back = false;
    m_bind_tries = 0;
    int rc = -1;
    // Every attempt counts, for any address too: the port may be held for
    // a moment by a program that is just ending.
    const int attempts = m_options.bind_attempts > 0 ? m_options.bind_attempts : 1;
    // Example: if all 10 of bind_attempts fail, the extra any-address try leaves m_bind_tries at
    // 11.
    for (int left = attempts - 1; left >= 0; --left) {
        ++m_bind_tries;
        rc = m_udp.bind(bind_to.c_str(), port, true);
        if (rc == 0) break;
        os_print("%s Socket bind failed, error %d attempting to bind to IP %s, retrying, %d attempts left.\n",
                 m_name.c_str(), errno, shown, left);
        if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_options.bind_retry_ms));
    }
    if (rc != 0) {
        os_print("WARNING: Bind to address %s failed, last attempt, trying INADDR_ANY!\n", shown);
        ++m_bind_tries;
        rc = m_udp.bind("", port, true);
        // A fall-back counts only when a specific address was asked for; a second try on any
        // address is not one.
        m_fell_back = rc == 0 && !bind_to.empty();
    }
    if (rc != 0) {
        os_print("Error: UDP Socket bind");
        m_udp.close();
        return -1;
    }
    const int size = SOCKET_BUFFER;
    setsockopt(m_udp.handle(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    setsockopt(m_udp.handle(), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    m_udp.set_broadcast(true);
    // Set before the thread starts, because rx_loop runs only while m_open is true.
    m_open = true;
    m_thread = std::make_unique<tcRxThrd>(*this, priority);
    if (m_thread->start() != 0) {
        m_open = false;
        m_thread.reset();
        m_udp.close();
        return -1;
    }
    return 0;
}

void tcTlnkLocatorClient::close() {
    m_open = false;
    // Shutdown makes wait_readable return below zero, so the thread leaves its loop. The lock is
    // taken only after joining, because rx_loop takes m_lock around each read.
    m_udp.shutdown();
    if (m_thread) m_thread->wait();
    std::lock_guard<tcMutex> g(m_lock);
    m_thread.reset();
    m_udp.close();
}

void tcTlnkLocatorClient::rx_loop() {
    uint8_t buf[RX_BUFFER];
    while (m_open.load()) {
        const int ready = m_udp.wait_readable(WAIT_MS);
        if (ready < 0) break; // shut down or closed
        if (ready == 0) continue;
        tsUdpPeer from;
        int n;
        {
            // Reading under m_lock keeps close() from closing the socket in the middle of a read.
            std::lock_guard<tcMutex> g(m_lock);
            n = m_udp.recv_from(buf, sizeof buf, &from);
        }
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                os_print("Error Reading on UDP socket %d - %d, Error Code: %d.\n", m_udp.handle(), n, errno);
            continue;
        }
        const size_t kept = static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf;
        receive(buf, kept, from.address);
    }
}

void tcTlnkLocatorClient::receive(const uint8_t* data, size_t len, uint32_t sender) {
    unsigned errors = 0;
    parse_datagram(
        data, len,
        [&](const tsPacketView& p) {
            if (!m_handler) return;
            if (p.type == TYPE_DEV_INFO) {
                tsDevInfo info;
                parse_dev_info(p.payload, p.payload_len, info); // a cut element ends the walk
                m_handler->on_dev_info(sender, info, info.has_prev_check ? info.prev_check : 0);
            } else if (p.type == TYPE_DEV_GONE) {
                tsDevInfo gone;
                parse_dev_info(p.payload, p.payload_len, gone);
                // A gone notice without a previous check is not reported.
                if (gone.has_prev_check) m_handler->on_dev_gone(sender, gone.prev_check);
            }
        },
        &errors);
    m_parse_errors += errors;
}

int tcTlnkLocatorClient::send_packet(const std::string& address, const std::vector<uint8_t>& bytes) {
    if (!m_open.load() || bytes.empty()) return 0;
    const int n = m_udp.send_to(bytes.data(), bytes.size(), address.c_str(), m_options.dest_port);
    // A short send counts as an error, just like a failed one.
    if (n != static_cast<int>(bytes.size())) {
        os_print("Error Writing on UDP socket %d - %d, Error Code: %d\n", m_udp.handle(), n, errno);
        ++m_send_errors;
        return -1;
    }
    ++m_sent;
    return n;
}

int tcTlnkLocatorClient::send_query(const tsDevInfo* filter) {
    tcElementWriter w;
    // With no filter the query carries an empty payload.
    if (filter && write_dev_info(*filter, false, w) != 0) return -1;
    return send_packet(m_options.dest_address, build_packet(TYPE_QUERY, w.bytes().data(), w.bytes().size()));
}

int tcTlnkLocatorClient::send_change(const tsDevInfo& info, uint32_t unit_check) {
    tsDevInfo out = info;
    out.prev_check = unit_check;
    // The new check comes from the new info, while prev_check carries unit_check, the value that
    // names the target unit.
    out.check = info_check(info);
    out.has_check = true;
    tcElementWriter w;
    if (write_dev_info(out, true, w) != 0) return -1;
    return send_packet(m_options.dest_address, build_packet(TYPE_CHANGE, w.bytes().data(), w.bytes().size()));
}

} // namespace IddTlnkLocator
