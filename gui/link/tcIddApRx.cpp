/*
 * Decodes received frames into plain fields or records, one function per message type, using the
 * byte offsets from the layout header. Each reader first checks that the frame is non-null and
 * long enough for that message's minimum, and returns -1 before reading any field if not. Several
 * readers return pointers into the caller's frame, not copies, and those pointers are valid only
 * while that buffer is. The three entry messages share read_entries, which caps the claimed count
 * by the bytes present and keeps only ids the kind lookup recognises.
 */
#include "link/tcIddApRx.h"

#include "link/tcLeField.h"

#include <algorithm>
#include <cstring>

namespace tcIddApGui {

namespace {

// Shared guard: a null frame, or one shorter than need, fails.
bool has(const uint8_t* f, size_t len, size_t need) { return f && len >= need; }

// Reads up to declared entries at offset at, no further than the frame end.
void read_entries(const uint8_t* f, size_t len, size_t at, size_t declared, const tfKindOf& kind_of,
                  std::vector<tsParamEntry>& out) {
    out.clear();
    // Counts the entries that fit whole after offset at: len 30 and at 8 give (30-8)/8 = 2, so a
    // frame declaring 5 yields at most 2; len at or below at gives 0.
    const size_t fit = len > at ? (len - at) / ENTRY_SIZE : 0;
    const size_t n = std::min(declared, fit);
    out.reserve(n);
    tsParamEntry e;
    // Unknown ids are skipped, so entries may hold fewer than n and their positions need not match
    // the frame's slots.
    for (size_t k = 0; k < n; ++k)
        if (get_entry(f + at + ENTRY_SIZE * k, kind_of, e)) out.push_back(e);
}

} // namespace

int read_version(const uint8_t* f, size_t len, tsVersionRecord& out) {
    if (!has(f, len, layout::version::RX_MIN)) return -1;
    // Resetting first zeroes raw and the text arrays, so bytes past a short frame read as zero and
    // each 33-byte text keeps its terminating zero.
    out = tsVersionRecord{};
    // Copies at most 116 bytes; a 20-byte frame fills raw[0..19], giving real major, minor and
    // build plus 8 bytes of the first text, with the rest zero.
    std::memcpy(out.raw, f, std::min(len, VERSION_RECORD_SIZE));
    const uint8_t* r = out.raw;
    namespace L = layout::version;
    out.major = le_get16(r + L::MAJOR);
    out.minor = le_get16(r + L::MINOR);
    out.build = le_get16(r + L::BUILD);
    for (size_t i = 0; i < VERSION_TEXT_COUNT; ++i)
        std::memcpy(out.text[i], r + L::TEXTS + VERSION_TEXT_SIZE * i, VERSION_TEXT_SIZE);
    out.boot_id = le_get32(r + L::BOOT_ID);
    out.boot_major = r[L::BOOT_MAJOR];
    out.boot_minor = r[L::BOOT_MINOR];
    out.boot_check = le_get16(r + L::BOOT_CHECK);
    return 0;
}

int read_download_status(const uint8_t* f, size_t len, tsDownloadStatus& out) {
    namespace L = layout::download_status;
    // At least 14 bytes are needed: block at 6, blocks at 8, kind at 12 and text from 14. Bytes 10
    // and 11 are not read, and a 14-byte frame gives an empty text.
    if (!has(f, len, L::RX_MIN)) return -1;
    out.block = le_get16(f + L::BLOCK);
    out.blocks = le_get16(f + L::BLOCKS);
    out.kind = le_get16(f + L::KIND);
    const char* text = reinterpret_cast<const char*>(f + L::TEXT);
    out.text.assign(text, strnlen(text, len - L::TEXT)); // an unterminated text ends with the frame
    return 0;
}

int read_login_result(const uint8_t* f, size_t len, uint16_t& result) {
    if (!has(f, len, layout::login::RX_MIN)) return -1;
    result = le_get16(f + layout::login::RESULT);
    return 0;
}

int read_settings_msg(const uint8_t* f, size_t len, const tfKindOf& kind_of, tsEntryFrame& out) {
    namespace L = layout::entries;
    if (!has(f, len, L::SETTINGS_RX_MIN)) return -1;
    // The reset keeps preset, block and blocks from an earlier PSET_MSG out of this result.
    out = tsEntryFrame{};
    out.live_index = f[L::SETTINGS_LIVE];
    // SETTINGS_MSG counts its entries in one byte; GLOBALS_MSG uses two.
    out.declared = f[L::SETTINGS_COUNT];
    read_entries(f, len, L::SETTINGS_FIRST, out.declared, kind_of, out.entries);
    return 0;
}

int read_globals_msg(const uint8_t* f, size_t len, const tfKindOf& kind_of, tsEntryFrame& out) {
    namespace L = layout::entries;
    if (!has(f, len, L::GLOBALS_RX_MIN)) return -1;
    out = tsEntryFrame{};
    out.declared = le_get16(f + L::GLOBALS_COUNT);
    read_entries(f, len, L::GLOBALS_FIRST, out.declared, kind_of, out.entries);
    return 0;
}

int read_pset_msg(const uint8_t* f, size_t len, const tfKindOf& kind_of, tsEntryFrame& out) {
    namespace L = layout::entries;
    if (!has(f, len, L::PSET_RX_MIN)) return -1;
    out = tsEntryFrame{};
    // PSET_MSG fields start at 8, and bytes 6 and 7 are not read; preset, block, blocks and count
    // are single bytes.
    out.preset = f[L::PSET_PRESET];
    out.block = f[L::PSET_BLOCK];
    out.blocks = f[L::PSET_BLOCKS];
    out.declared = f[L::PSET_COUNT];
    read_entries(f, len, L::PSET_FIRST, out.declared, kind_of, out.entries);
    return 0;
}

int read_pset_sum_msg(const uint8_t* f, size_t len, std::vector<const uint8_t*>& records) {
    // Cleared before the length check, so a failed read leaves no stale pointers.
    records.clear();
    namespace L = layout::pset_sum;
    if (!has(f, len, L::RX_MIN)) return -1;
    // The claimed count is capped by the whole records present: len 500 gives (500-8)/164 = 3
    // records even if the frame claims more.
    const size_t n = std::min<size_t>(le_get16(f + L::COUNT), (len - L::FIRST) / SUMMARY_RECORD_SIZE);
    for (size_t k = 0; k < n; ++k) records.push_back(f + L::FIRST + SUMMARY_RECORD_SIZE * k);
    return 0;
}

int read_settings_info(const uint8_t* f, size_t len, uint8_t& live_index, const uint8_t*& record) {
    namespace L = layout::settings_info;
    // The minimum covers the whole 164-byte record at 8, so the caller may read all of it through
    // record.
    if (!has(f, len, L::RX_MIN)) return -1;
    live_index = f[L::LIVE];
    record = f + L::RECORD;
    return 0;
}

int read_pset_rename(const uint8_t* f, size_t len, uint8_t& preset, char (&name)[NAME_SIZE + 1]) {
    namespace L = layout::pset_rename;
    if (!has(f, len, L::RX_MIN)) return -1;
    preset = f[L::PRESET];
    // Copies the full 40-byte field; the zero at index 40 terminates it even when the field has no
    // zero of its own. Byte 47 is not checked.
    std::memcpy(name, f + L::NAME, NAME_SIZE);
    name[NAME_SIZE] = 0;
    return 0;
}

int read_pset_delete(const uint8_t* f, size_t len, uint16_t& first, uint16_t& count) {
    namespace L = layout::pset_delete;
    if (!has(f, len, L::RX_MIN)) return -1;
    first = le_get16(f + L::FIRST);
    count = le_get16(f + L::COUNT);
    return 0;
}

int read_pset_lock(const uint8_t* f, size_t len, uint8_t& preset, uint8_t& locked) {
    namespace L = layout::pset_lock;
    if (!has(f, len, L::RX_MIN)) return -1;
    preset = f[L::PRESET];
    locked = f[L::LOCKED];
    return 0;
}

int read_sgmap_version(const uint8_t* f, size_t len, uint16_t& version) {
    if (!has(f, len, layout::sgmap_version::RX_MIN)) return -1;
    version = le_get16(f + layout::sgmap_version::VERSION);
    return 0;
}

int read_tcp_meter(const uint8_t* f, size_t len, const uint8_t*& record) {
    if (!has(f, len, layout::tcp_meter::RX_MIN)) return -1;
    // The minimum ends where the meter record ends, so the whole record lies inside the frame.
    record = f + layout::tcp_meter::RECORD;
    return 0;
}

int read_reboot_enable(const uint8_t* f, size_t len, uint32_t& value) {
    if (!has(f, len, layout::reboot_enable::RX_MIN)) return -1;
    // Bytes 6 and 7 are not read; the value sits at 8.
    value = le_get32(f + layout::reboot_enable::VALUE);
    return 0;
}

int read_macaddr(const uint8_t* f, size_t len, uint8_t (&mac)[6]) {
    if (!has(f, len, layout::macaddr::RX_MIN)) return -1;
    std::memcpy(mac, f + layout::macaddr::MAC, MAC_SIZE);
    return 0;
}

int read_pset_request(const uint8_t* f, size_t len, uint8_t& preset) {
    if (!has(f, len, layout::pset_request::RX_MIN)) return -1;
    preset = f[layout::pset_request::PRESET];
    return 0;
}

int read_meter_request(const uint8_t* f, size_t len, uint16_t& udp_port, uint8_t& counter) {
    namespace L = layout::meter_request;
    if (!has(f, len, L::RX_MIN)) return -1;
    udp_port = le_get16(f + L::UDP_PORT);
    counter = f[L::COUNTER];
    return 0;
}

int read_download_data(const uint8_t* f, size_t len, uint16_t& block, uint16_t& blocks, uint16_t& count,
                       const uint8_t*& data) {
    namespace L = layout::download_data;
    // The minimum is 1036 bytes, which means a full 1024-byte data area, whatever count says.
    if (!has(f, len, L::RX_MIN)) return -1;
    block = le_get16(f + L::BLOCK);
    blocks = le_get16(f + L::BLOCKS);
    count = le_get16(f + L::COUNT);
    // Returning -1 here leaves block, blocks and count already set.
    if (count > DOWNLOAD_BLOCK_SIZE) return -1;
    data = f + L::DATA;
    return 0;
}

int read_login_request(const uint8_t* f, size_t len, uint32_t& password_value) {
    // A request carries the value at 8..11, so it needs 12 bytes, more than the 8 a reply needs.
    if (!has(f, len, layout::login::TX)) return -1;
    password_value = le_get32(f + layout::login::PASSWORD);
    return 0;
}

int read_tcp_meter_request(const uint8_t* f, size_t len, uint8_t& counter) {
    if (!has(f, len, layout::tcp_meter_request::RX_MIN)) return -1;
    counter = f[layout::tcp_meter_request::COUNTER];
    return 0;
}

int read_pset_take(const uint8_t* f, size_t len, uint16_t& mode, uint16_t& preset, uint16_t& live_index) {
    namespace L = layout::pset_take;
    if (!has(f, len, L::RX_MIN)) return -1;
    // Three 16-bit fields, at 6, 8 and 10.
    mode = le_get16(f + L::MODE);
    preset = le_get16(f + L::PRESET);
    live_index = le_get16(f + L::LIVE);
    return 0;
}

} // namespace tcIddApGui
