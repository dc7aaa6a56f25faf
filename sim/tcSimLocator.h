// The simulated unit's locator responder: answers a query with its unit
// information, sent to the querying address and port only, and applies
// change requests that carry its current check value.
#pragma once

#include "locator/tcLocatorPacket.h"

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zp90sim {

// Identity and reply rules, apart from the socket (testable on byte arrays).
class tcSimUnit {
public:
    // bind_ip: the unit's own IPv4 address (host order).
    tcSimUnit(uint32_t bind_ip, const uint8_t mac[6]);

    // The answer to one datagram: unit information for a query or an
    // accepted change request; empty for anything else.
    std::vector<uint8_t> answer(const uint8_t* data, size_t len);

    IddTlnkLocator::tsDevInfo info() const;
    uint32_t check() const;

    // Check value of an information: CRC-32 of its elements, without the
    // check and previous-check elements.
    static uint32_t compute_check(const IddTlnkLocator::tsDevInfo& info);

private:
    std::vector<uint8_t> info_packet(uint32_t prev_check) const; // caller holds m_lock
    bool apply_change(const IddTlnkLocator::tsDevInfo& req);     // caller holds m_lock

    mutable std::mutex m_lock;
    IddTlnkLocator::tsDevInfo m_info;
};

// The UDP side of the responder.
class tcSimLocator {
public:
    using tfLog = std::function<void(const std::string&)>;

    tcSimLocator(uint32_t bind_ip, const uint8_t mac[6], tfLog log, bool verbose);
    ~tcSimLocator();

    // Binds bind_ip:port (port 0: ephemeral) and starts the thread; 0/-1.
    int open(uint16_t port);
    void stop();
    uint16_t port() const { return m_port; }
    tcSimUnit& unit() { return m_unit; }

private:
    void run();

    tcSimUnit m_unit;
    tfLog m_log;
    bool m_verbose;
    uint32_t m_bind_ip;
    int m_fd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    bool m_warned_loop = false;
    std::thread m_thread;
};

} // namespace zp90sim
