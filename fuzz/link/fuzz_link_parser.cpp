// Feeds arbitrary bytes to the receive parser, cut into blocks whose sizes
// come from the input's first byte, and runs every reader over each frame.
#include "link/tcIddApGui.h"
#include "link/tcIddApRx.h"
#include "link/tcSummaryWire.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tcIddApGui;

namespace {

// Splits the input after its first byte into blocks and feeds them to a receive parser, so frames
// arrive cut at varied places across recv calls. For each frame the parser completes,
// tcFuzzParser's process override calls the reader that matches the frame's message id, so every
// reader gets lengths and contents it did not choose. Read results are thrown away; a run stops
// only on a sanitizer fault or a frame length outside the parser's limits. any_kind spreads ids
// over four kinds so the entry readers try each one.
uint8_t any_kind(uint16_t id) { return static_cast<uint8_t>(id % 4); }

class tcFuzzParser : public tcCmndRecvState {
protected:
    void process(int, const tsGenericMsg& frame) override {
        const size_t len = frame.length();
        // The parser must hand on only frames between MIN_RX_LENGTH and MAX_FRAME; a frame outside
        // that range aborts the run.
        if (len < MIN_RX_LENGTH || len > MAX_FRAME) std::abort();
        const uint8_t* f = frame.bytes;
        tsVersionRecord v;
        tsDownloadStatus st;
        tsEntryFrame ef;
        std::vector<const uint8_t*> records;
        const uint8_t* p = nullptr;
        uint16_t a = 0, b = 0, c = 0;
        uint8_t u = 0, w = 0;
        uint32_t x = 0;
        char name[NAME_SIZE + 1];
        uint8_t mac[6];
        tsPresetSummary s;
        switch (frame.msgid()) {
        case VERSION_MSG: read_version(f, len, v); break;
        case DOWNLOAD_STATUS_MSG: read_download_status(f, len, st); break;
        case LOGIN_MSG:
            read_login_result(f, len, a);
            read_login_request(f, len, x);
            break;
        case SETTINGS_MSG: read_settings_msg(f, len, any_kind, ef); break;
        case GLOBALS_MSG: read_globals_msg(f, len, any_kind, ef); break;
        case PSET_MSG: read_pset_msg(f, len, any_kind, ef); break;
        case PSET_SUM_MSG:
            read_pset_sum_msg(f, len, records);
            // Each record pointer the package read returns is decoded, so the summary decoder also
            // sees bytes near the end of the frame.
            for (const uint8_t* r : records) summary_from_wire(r, s);
            break;
        case SETTINGS_INFO_MSG:
            // The summary is decoded only when the read returns 0; otherwise p may still be null.
            if (read_settings_info(f, len, u, p) == 0) summary_from_wire(p, s);
            break;
        case PSET_RENAME_MSG: read_pset_rename(f, len, u, name); break;
        case PSET_DELETE_MSG: read_pset_delete(f, len, a, b); break;
        case PSET_LOCK_MSG: read_pset_lock(f, len, u, w); break;
        case SGMAP_VERSION_MSG: read_sgmap_version(f, len, a); break;
        case TCP_METER_MSG: read_tcp_meter(f, len, p); break;
        case REBOOT_ENABLE_MSG: read_reboot_enable(f, len, x); break;
        case MACADDR_MSG: read_macaddr(f, len, mac); break;
        case PSET_REQUEST_MSG: read_pset_request(f, len, u); break;
        case METER_REQUEST_MSG: read_meter_request(f, len, a, u); break;
        case DOWNLOAD_DATA_MSG: read_download_data(f, len, a, b, c, p); break;
        case TCP_METER_REQUEST_MSG: read_tcp_meter_request(f, len, u); break;
        case PSET_TAKE_MSG: read_pset_take(f, len, a, b, c); break;
        // Unknown ids go through msg_name alone, so its lookup sees every id value.
        default: msg_name(frame.msgid()); break;
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // For example, a first byte of 70 gives a block of 1 + 70 % 64 = 7, so a 20-byte input reaches
    // recv as 7, 7 and 5 bytes from offset 1.
    const size_t block = 1 + data[0] % 64;
    tcFuzzParser parser;
    for (size_t at = 1; at < size; at += block) {
        // The last block is cut to whatever remains of the input.
        const size_t n = size - at < block ? size - at : block;
        parser.recv(data + at, n);
    }
    return 0;
}
