// The machine's network adapters with their first IPv4 address, from the
// platform's interface list. Qt-free.
#pragma once

#include <string>
#include <vector>

namespace IddTlnkLocator {

struct tsNetAdapter {
    std::string name;        // interface name, e.g. "eth0"
    std::string description; // what the list shows; the name here
    std::string address;     // first IPv4 address, dotted-decimal; "" when none
    std::string gateway;     // not known from the interface list: ""
    int index = 0;           // interface index
    int type = 0;            // 1 loopback, 0 other
};

// Every adapter of the interface list (with or without an IPv4 address),
// in the list's order. 0, or -1 when the list cannot be read.
int list_net_adapters(std::vector<tsNetAdapter>& out);

// True when an adapter's address can be used: a dotted-decimal address
// that is not "0.0.0.0".
bool adapter_address_usable(const std::string& address);

} // namespace IddTlnkLocator
