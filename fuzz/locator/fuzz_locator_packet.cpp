// Fuzzes the locator's receive path: one datagram through the packet
// parser, the element reader and the unit table, as the receive thread
// runs it. Every unit information found must write back into a payload
// that reads to the same text fields and address entries.
#include "locator/tcLocatorTable.h"
#include "locator/tcTlnkLocatorClient.h"

#include <cstdint>
#include <cstdlib>

using namespace IddTlnkLocator;

namespace {

void check_round_trip(const tsPacketView& p) {
    if (p.type != TYPE_DEV_INFO && p.type != TYPE_CHANGE) return;
    tsDevInfo info;
    parse_dev_info(p.payload, p.payload_len, info);
    tcElementWriter w;
    if (write_dev_info(info, info.has_prev_check, w) != 0) return; // grew past the limit
    tsDevInfo again;
    if (parse_dev_info(w.bytes().data(), w.bytes().size(), again) != 0) abort();
    for (size_t i = 0; i < TEXT_SLOTS; ++i)
        if (again.text_set[i] != info.text_set[i] || again.text[i] != info.text[i]) abort();
    // A flag cleared by a later malformed element leaves the earlier value
    // behind; only values whose flag is set are written.
    if (again.has_ipaddr != info.has_ipaddr || (info.has_ipaddr && again.ipaddr != info.ipaddr)) abort();
    if (again.has_check != info.has_check || (info.has_check && again.check != info.check)) abort();
    if (again.pairs.size() != info.pairs.size()) abort();
    (void)info_key(info);
    (void)reported_name(info);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tcLocatorTable table;
    static tcTlnkLocatorClient client("fuzz");
    client.set_handler(&table);
    client.receive(data, size, 0x7F000001u);
    if (table.size() > 512) table.clear();
    parse_datagram(data, size, check_round_trip);
    return 0;
}
