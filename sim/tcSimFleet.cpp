/*
 * Derives each simulated processor's options from one base and starts one server per address,
 * stopping every started server if any member fails. member_options checks the count and index,
 * adds the index to the base IPv4 address and gives each member its own numbered state file. start
 * calls it for each member in order and records an address only after that member's server has
 * started, so count() and address() stay in step.
 */
#include "sim/tcSimFleet.h"

#include <arpa/inet.h>

namespace zp90sim {

bool tcSimFleet::member_options(const tsSimOptions& base, int index, int count, tsSimOptions& out, std::string& why) {
    if (count < 1 || count > MAX_COUNT || index < 0 || index >= count) {
        why = "the count must be from 1 to " + std::to_string(MAX_COUNT);
        return false;
    }
    in_addr a{};
    if (inet_pton(AF_INET, base.bind_address.c_str(), &a) != 1) {
        why = "not an IPv4 address: " + base.bind_address;
        return false;
    }
    const uint64_t first = ntohl(a.s_addr);
    if (first + static_cast<uint64_t>(count) - 1 > 0xFFFFFFFFull) {
        why = std::to_string(count) + " addresses from " + base.bind_address + " run past 255.255.255.255";
        return false;
    }
    out = base;
    a.s_addr = htonl(static_cast<uint32_t>(first + static_cast<uint64_t>(index)));
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &a, text, sizeof text);
    out.bind_address = text;
    if (count > 1 && !base.state_file.empty()) out.state_file = base.state_file + "." + std::to_string(index + 1);
    return true;
}

int tcSimFleet::start(const tsSimOptions& base, int count, std::string& why) {
    // Stops any earlier set first, so a second call to start does not leave servers from the first
    // call running.
    stop();
    for (int i = 0; i < count; ++i) {
        tsSimOptions o;
        if (!member_options(base, i, count, o, why)) {
            stop();
            return -1;
        }
        auto server = std::make_unique<tcSimServer>(o);
        if (server->start() != 0) {
            why = "cannot listen on " + o.bind_address + ":" + std::to_string(o.tcp_port);
            stop();
            return -1;
        }
        m_addresses.push_back(o.bind_address);
        m_servers.push_back(std::move(server));
    }
    return 0;
}

void tcSimFleet::stop() {
    for (auto& s : m_servers) s->stop();
    m_servers.clear();
    m_addresses.clear();
}

} // namespace zp90sim
