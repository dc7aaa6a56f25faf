#include "locator/tcNetAdapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace IddTlnkLocator {

int list_net_adapters(std::vector<tsNetAdapter>& out) {
    out.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return -1;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_name) continue;
        tsNetAdapter* a = nullptr;
        for (auto& known : out)
            if (known.name == i->ifa_name) a = &known;
        if (!a) {
            out.push_back({});
            a = &out.back();
            a->name = a->description = i->ifa_name;
            a->index = static_cast<int>(if_nametoindex(i->ifa_name));
            a->type = (i->ifa_flags & IFF_LOOPBACK) ? 1 : 0;
        }
        if (a->address.empty() && i->ifa_addr && i->ifa_addr->sa_family == AF_INET) {
            char text[INET_ADDRSTRLEN] = "";
            const auto* sin = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
            if (inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) a->address = text;
        }
    }
    freeifaddrs(list);
    return 0;
}

bool adapter_address_usable(const std::string& address) {
    in_addr a{};
    return inet_pton(AF_INET, address.c_str(), &a) == 1 && a.s_addr != 0;
}

} // namespace IddTlnkLocator
