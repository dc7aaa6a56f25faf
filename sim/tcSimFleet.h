// Several simulated processors in one process: one tcSimServer per
// consecutive IPv4 address from the first, each with its own state, links
// and meter stream. The zp90sim executable uses it for --count; tests use it
// to stand up a station group on loopback.
#pragma once

#include "sim/tcSimServer.h"

#include <memory>
#include <string>
#include <vector>

namespace zp90sim {

class tcSimFleet {
public:
    static constexpr int MAX_COUNT = 250;

    // The options of processor `index` (0-based) of `count` started from
    // `base`: the address base.bind_address + index, and a state file of its
    // own ("FILE.<index+1>") when count > 1. False with the reason when the
    // address range would run past 255.255.255.255 or count is out of range.
    static bool member_options(const tsSimOptions& base, int index, int count, tsSimOptions& out, std::string& why);

    tcSimFleet() = default;
    ~tcSimFleet() { stop(); }
    tcSimFleet(const tcSimFleet&) = delete;
    tcSimFleet& operator=(const tcSimFleet&) = delete;

    // Starts `count` processors. 0, or -1 with the reason when one cannot be
    // started (those already started are stopped again).
    int start(const tsSimOptions& base, int count, std::string& why);
    // Stops every processor (idempotent).
    void stop();

    int count() const { return static_cast<int>(m_servers.size()); }
    tcSimServer& server(int index) { return *m_servers.at(static_cast<size_t>(index)); }
    const std::string& address(int index) const { return m_addresses.at(static_cast<size_t>(index)); }

private:
    std::vector<std::unique_ptr<tcSimServer>> m_servers;
    std::vector<std::string> m_addresses;
};

} // namespace zp90sim
