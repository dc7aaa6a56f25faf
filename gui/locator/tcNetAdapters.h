// The machine's network adapters with their first IPv4 address, from the
// platform's interface list, and their gateway, from its routing table.
// Qt-free.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace IddTlnkLocator {

struct tsNetAdapter {
    std::string name;        // interface name, e.g. "eth0"
    std::string description; // what the list shows; the name here
    std::string address;     // first IPv4 address, dotted-decimal; "" when none
    std::string gateway;     // IPv4 gateway, dotted-decimal; "" when none (or no address)
    int index = 0;           // interface index
    int type = 0;            // 1 loopback, 0 other
};

// Every adapter of the interface list (with or without an IPv4 address),
// in the list's order, with the gateways of /proc/net/route filled in (an
// unreadable table leaves them empty). 0, or -1 when the list cannot be
// read.
int list_net_adapters(std::vector<tsNetAdapter>& out);

// The gateway of each interface in a routing table in the text form of
// /proc/net/route (a header line, then one route a line: interface,
// destination, gateway, flags, ref count, use, metric, mask, ...; the
// addresses as the kernel prints them, the network-order word in hex in
// this machine's byte order). Only routes that are up and go through a
// gateway count; an interface's default route wins over its other routes,
// then the lowest metric, then the first line. Lines that do not parse are
// skipped.
std::map<std::string, std::string> route_gateways(const std::string& route_text);

// Sets the gateway of every adapter that has an IPv4 address from
// `route_text` (as route_gateways()); the others get none.
void fill_gateways(std::vector<tsNetAdapter>& adapters, const std::string& route_text);

// True when an adapter's address can be used: a dotted-decimal address
// that is not "0.0.0.0".
bool adapter_address_usable(const std::string& address);

} // namespace IddTlnkLocator
