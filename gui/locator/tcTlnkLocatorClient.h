// The UDP side of the locator: a socket bound to the locator port (with
// bind retries and a fall-back to any address), a receive thread that cuts
// packets out of each datagram and hands unit information and unit-gone
// notices to a handler, and the senders of queries and change requests.
//
// Queries and change requests go to a destination given at construction:
// the broadcast address in the program, loopback in tests and demos. A
// change request reaches its unit even when the unit's address is not on
// this network (which is what setting its address is for); the unit knows
// the request is its own by the check value it carries.
//
// Threads: the handler runs on the receive thread; senders may be called
// from any thread.
#pragma once

#include "locator/tcLocatorPacket.h"
#include "os/tcMutex.h"
#include "os/tcThread.h"
#include "os/tcUdp.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace IddTlnkLocator {

constexpr uint16_t LOCATOR_PORT = 55555;
constexpr const char* BROADCAST_ADDRESS = "255.255.255.255";
constexpr size_t RX_BUFFER = 2000;

// Calls `deliver` for every valid packet in one datagram, in order. Returns
// the number of packets found; `errors` (optional) counts bytes skipped and
// headers refused.
int parse_datagram(const uint8_t* data, size_t len, const std::function<void(const tsPacketView&)>& deliver,
                   unsigned* errors = nullptr);

// Check value of a unit information: CRC-32 of its elements as a change
// request writes them, without the check, previous check and change marks.
uint32_t info_check(const tsDevInfo& info);

// The check value that identifies an information: its tag 15 when present,
// else the value computed from the information.
uint32_t info_key(const tsDevInfo& info);

class tcTlnkLocatorClientHandler {
public:
    virtual ~tcTlnkLocatorClientHandler() = default;
    // sender: IPv4 in host order. prev_check: tag 25, 0 when absent.
    virtual void on_dev_info(uint32_t sender, const tsDevInfo& info, uint32_t prev_check) = 0;
    virtual void on_dev_gone(uint32_t sender, uint32_t check) = 0;
};

struct tsLocatorOptions {
    std::string dest_address = BROADCAST_ADDRESS; // where queries go
    uint16_t dest_port = LOCATOR_PORT;            // port of queries and change requests
    int bind_attempts = 10;
    int bind_retry_ms = 1000;
};

class tcTlnkLocatorClient {
public:
    tcTlnkLocatorClient(std::string name, tsLocatorOptions options = tsLocatorOptions());
    ~tcTlnkLocatorClient(); // close()
    tcTlnkLocatorClient(const tcTlnkLocatorClient&) = delete;
    tcTlnkLocatorClient& operator=(const tcTlnkLocatorClient&) = delete;

    // Set before open(); not owned.
    void set_handler(tcTlnkLocatorClientHandler* handler) { m_handler = handler; }

    // Binds address:port (empty or "0.0.0.0": any address; port 0: an
    // ephemeral port) with address reuse and broadcast permission, trying
    // the bind bind_attempts times bind_retry_ms apart (blocking), then
    // once more on any address; starts the receive thread. 0, or -1 when no bind succeeded (the client stays closed).
    // Already open: 0.
    int open(const std::string& address, uint16_t port, teThreadPriority priority = teThreadPriority::NORMAL);
    // Ends the receive thread and closes the socket.
    void close();
    bool is_open() const { return m_open.load(); }
    uint16_t local_port() const { return m_udp.local_port(); }
    // True when the last open() had to fall back to any address.
    bool fell_back() const { return m_fell_back; }
    // Binds the last open() tried, the one on any address after the
    // attempts included.
    int bind_tries() const { return m_bind_tries; }

    // A query (type 1) to the destination, carrying `filter` when given.
    // Bytes sent, 0 when not open, -1 on a send error.
    int send_query(const tsDevInfo* filter = nullptr);
    // A change request (type 4) for one unit: element 25 holds the unit's
    // `unit_check`, then `info` in change-request order with its new check
    // value.
    int send_change(const tsDevInfo& info, uint32_t unit_check);
    // One datagram to address at the destination port.
    int send_packet(const std::string& address, const std::vector<uint8_t>& bytes);

    // The receive path for one datagram (also called by the receive thread).
    void receive(const uint8_t* data, size_t len, uint32_t sender);

    const std::string& name() const { return m_name; }
    const tsLocatorOptions& options() const { return m_options; }
    unsigned packets_sent() const { return m_sent.load(); }
    unsigned send_errors() const { return m_send_errors.load(); }
    unsigned parse_errors() const { return m_parse_errors.load(); }

private:
    class tcRxThrd;
    void rx_loop();

    std::string m_name;
    tsLocatorOptions m_options;
    tcTlnkLocatorClientHandler* m_handler = nullptr;
    tcUdp m_udp;
    tcMutex m_lock;
    std::unique_ptr<tcRxThrd> m_thread;
    std::atomic<bool> m_open{false};
    bool m_fell_back = false;
    int m_bind_tries = 0;
    std::atomic<unsigned> m_sent{0}, m_send_errors{0}, m_parse_errors{0};
};

} // namespace IddTlnkLocator
