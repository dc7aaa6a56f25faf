/*
 * Lists the machine's interfaces from getifaddrs, merging its one-entry-per-address output into
 * one adapter per name that keeps the first IPv4 address. It then reads the routing table text and
 * fills in gateways. route_gateways keeps a rank per interface and turns the winning gateway word
 * into dotted-decimal. fill_gateways applies that map only to adapters that have an address. The
 * strict hex and decimal field parsers make header and malformed lines drop out.
 */
#include "locator/tcNetAdapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <tuple>

namespace IddTlnkLocator {

namespace {

constexpr unsigned ROUTE_UP = 0x1;      // RTF_UP
constexpr unsigned ROUTE_GATEWAY = 0x2; // RTF_GATEWAY

// A field of the table: eight hex digits (or fewer), nothing else.
bool hex_field(const std::string& text, uint32_t& out) {
    // At most eight hex digits, so the shifted value always fits in 32 bits.
    if (text.empty() || text.size() > 8) return false;
    uint32_t v = 0;
    for (char c : text) {
        unsigned d;
        if (c >= '0' && c <= '9')
            d = unsigned(c - '0');
        else if (c >= 'A' && c <= 'F')
            d = unsigned(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            d = unsigned(c - 'a' + 10);
        else
            return false;
        v = v << 4 | d;
    }
    out = v;
    return true;
}

bool dec_field(const std::string& text, unsigned long& out) {
    // Nine digits keep the value below 10^9, which fits even a 32-bit unsigned long.
    if (text.empty() || text.size() > 9) return false;
    unsigned long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + unsigned(c - '0');
    }
    out = v;
    return true;
}

std::string read_file(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    // A file that cannot be opened yields empty text, and so no gateways.
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::map<std::string, std::string> route_gateways(const std::string& route_text) {
    // Per interface: the best route so far as (not default, metric, line).
    std::map<std::string, std::tuple<bool, unsigned long, size_t>> best;
    std::map<std::string, std::string> out;
    std::istringstream lines(route_text);
    std::string line;
    for (size_t n = 0; std::getline(lines, line); ++n) {
        std::istringstream f(line);
        std::string name, dest, gateway, flags, refs, use, metric, mask;
        if (!(f >> name >> dest >> gateway >> flags >> refs >> use >> metric >> mask)) continue;
        uint32_t d = 0, g = 0, fl = 0, m = 0;
        // The header line also reads as eight words but fails here, since its column titles are
        // not hex.
        if (!hex_field(dest, d) || !hex_field(gateway, g) || !hex_field(flags, fl) || !hex_field(mask, m)) continue;
        if ((fl & (ROUTE_UP | ROUTE_GATEWAY)) != (ROUTE_UP | ROUTE_GATEWAY) || g == 0) continue;
        unsigned long metric_value = 0;
        if (!dec_field(metric, metric_value)) continue;
        // Smaller ranks win, and a default route (destination and mask 0) has false first, so it
        // beats any other: (false, 100, 3) < (true, 0, 1).
        const auto rank = std::make_tuple(!(d == 0 && m == 0), metric_value, n);
        const auto known = best.find(name);
        // Line numbers make every rank unique, so only a strictly better route replaces the stored
        // one.
        if (known != best.end() && !(rank < known->second)) continue;
        best[name] = rank;
        in_addr a{};
        a.s_addr = g; // the kernel's word is already in network order
        char text[INET_ADDRSTRLEN] = "";
        if (inet_ntop(AF_INET, &a, text, sizeof text)) out[name] = text;
    }
    return out;
}

void fill_gateways(std::vector<tsNetAdapter>& adapters, const std::string& route_text) {
    const auto gateways = route_gateways(route_text);
    for (auto& a : adapters) {
        const auto g = gateways.find(a.name);
        a.gateway = !a.address.empty() && g != gateways.end() ? g->second : std::string();
    }
}

int list_net_adapters(std::vector<tsNetAdapter>& out) {
    out.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return -1;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_name) continue;
        tsNetAdapter* a = nullptr;
        // getifaddrs yields one entry per address, so entries with a known name merge into that
        // adapter.
        for (auto& known : out)
            if (known.name == i->ifa_name) a = &known;
        if (!a) {
            out.push_back({});
            a = &out.back();
            a->name = a->description = i->ifa_name;
            a->index = static_cast<int>(if_nametoindex(i->ifa_name));
            a->type = (i->ifa_flags & IFF_LOOPBACK) ? 1 : 0;
        }
        // Only the first IPv4 address is kept; later ones and other families are ignored.
        if (a->address.empty() && i->ifa_addr && i->ifa_addr->sa_family == AF_INET) {
            char text[INET_ADDRSTRLEN] = "";
            const auto* sin = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
            if (inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) a->address = text;
        }
    }
    // Freed before the route pass; every kept name and address has already been copied into
    // strings.
    freeifaddrs(list);
    fill_gateways(out, read_file("/proc/net/route"));
    return 0;
}

bool adapter_address_usable(const std::string& address) {
    in_addr a{};
    // inet_pton returns 1 only for a well-formed dotted quad, and the zero check rejects 0.0.0.0.
    return inet_pton(AF_INET, address.c_str(), &a) == 1 && a.s_addr != 0;
}

} // namespace IddTlnkLocator
