#include "link/tcIddApRx.h"

#include "link/tcLeField.h"

#include <algorithm>
#include <cstring>

namespace tcIddApGui {

namespace {

bool has(const uint8_t* f, size_t len, size_t need) { return f && len >= need; }

// Reads up to declared entries at offset at, no further than the frame end.
void read_entries(const uint8_t* f, size_t len, size_t at, size_t declared,
                  const tfKindOf& kind_of, std::vector<tsParamEntry>& out) {
    out.clear();
    const size_t fit = len > at ? (len - at) / ENTRY_SIZE : 0;
    const size_t n = std::min(declared, fit);
    out.reserve(n);
    tsParamEntry e;
    for (size_t k = 0; k < n; ++k)
        if (get_entry(f + at + ENTRY_SIZE * k, kind_of, e)) out.push_back(e);
}

} // namespace

int read_version(const uint8_t* f, size_t len, tsVersionRecord& out) {
    if (!has(f, len, HEADER_SIZE)) return -1;
    out = tsVersionRecord{};
    std::memcpy(out.raw, f, std::min(len, VERSION_RECORD_SIZE));
    const uint8_t* r = out.raw;
    out.major = le_get16(r + 6);
    out.minor = le_get16(r + 8);
    out.build = le_get16(r + 10);
    for (int i = 0; i < 3; ++i)
        std::memcpy(out.text[i], r + 12 + VERSION_TEXT_SIZE * i, VERSION_TEXT_SIZE);
    out.boot_id = le_get32(r + 108);
    out.boot_major = r[112];
    out.boot_minor = r[113];
    out.boot_check = le_get16(r + 114);
    return 0;
}

int read_download_status(const uint8_t* f, size_t len, tsDownloadStatus& out) {
    if (!has(f, len, 14)) return -1;
    out.block = le_get16(f + 6);
    out.blocks = le_get16(f + 8);
    out.kind = le_get16(f + 12);
    const char* text = reinterpret_cast<const char*>(f + 14);
    out.text.assign(text, strnlen(text, len - 14)); // an unterminated text ends with the frame
    return 0;
}

int read_login_result(const uint8_t* f, size_t len, uint16_t& result) {
    if (!has(f, len, 8)) return -1;
    result = le_get16(f + 6);
    return 0;
}

int read_settings_msg(const uint8_t* f, size_t len, const tfKindOf& kind_of, tsEntryFrame& out) {
    if (!has(f, len, 8)) return -1;
    out = tsEntryFrame{};
    out.live_index = f[6];
    out.declared = f[7];
    read_entries(f, len, 8, out.declared, kind_of, out.entries);
    return 0;
}

int read_globals_msg(const uint8_t* f, size_t len, const tfKindOf& kind_of, tsEntryFrame& out) {
    if (!has(f, len, 8)) return -1;
    out = tsEntryFrame{};
    out.declared = le_get16(f + 6);
    read_entries(f, len, 8, out.declared, kind_of, out.entries);
    return 0;
}

int read_pset_msg(const uint8_t* f, size_t len, const tfKindOf& kind_of, tsEntryFrame& out) {
    if (!has(f, len, 12)) return -1;
    out = tsEntryFrame{};
    out.preset = f[8];
    out.block = f[9];
    out.blocks = f[10];
    out.declared = f[11];
    read_entries(f, len, 12, out.declared, kind_of, out.entries);
    return 0;
}

int read_pset_sum_msg(const uint8_t* f, size_t len, std::vector<const uint8_t*>& records) {
    records.clear();
    if (!has(f, len, 8)) return -1;
    const size_t n = std::min<size_t>(le_get16(f + 6), (len - 8) / SUMMARY_RECORD_SIZE);
    for (size_t k = 0; k < n; ++k) records.push_back(f + 8 + SUMMARY_RECORD_SIZE * k);
    return 0;
}

int read_settings_info(const uint8_t* f, size_t len, uint8_t& live_index, const uint8_t*& record) {
    if (!has(f, len, 8 + SUMMARY_RECORD_SIZE)) return -1;
    live_index = f[6];
    record = f + 8;
    return 0;
}

int read_pset_rename(const uint8_t* f, size_t len, uint8_t& preset, char (&name)[NAME_SIZE + 1]) {
    if (!has(f, len, 7 + NAME_SIZE)) return -1;
    preset = f[6];
    std::memcpy(name, f + 7, NAME_SIZE);
    name[NAME_SIZE] = 0;
    return 0;
}

int read_pset_delete(const uint8_t* f, size_t len, uint16_t& first, uint16_t& count) {
    if (!has(f, len, 10)) return -1;
    first = le_get16(f + 6);
    count = le_get16(f + 8);
    return 0;
}

int read_pset_lock(const uint8_t* f, size_t len, uint8_t& preset, uint8_t& locked) {
    if (!has(f, len, 8)) return -1;
    preset = f[6];
    locked = f[7];
    return 0;
}

int read_sgmap_version(const uint8_t* f, size_t len, uint16_t& version) {
    if (!has(f, len, 8)) return -1;
    version = le_get16(f + 6);
    return 0;
}

int read_tcp_meter(const uint8_t* f, size_t len, const uint8_t*& record) {
    if (!has(f, len, 8 + METER_RECORD_SIZE)) return -1;
    record = f + 8;
    return 0;
}

int read_reboot_enable(const uint8_t* f, size_t len, uint32_t& value) {
    if (!has(f, len, 12)) return -1;
    value = le_get32(f + 8);
    return 0;
}

int read_macaddr(const uint8_t* f, size_t len, uint8_t (&mac)[6]) {
    if (!has(f, len, 12)) return -1;
    std::memcpy(mac, f + 6, 6);
    return 0;
}

int read_pset_request(const uint8_t* f, size_t len, uint8_t& preset) {
    if (!has(f, len, 8)) return -1;
    preset = f[6];
    return 0;
}

int read_meter_request(const uint8_t* f, size_t len, uint16_t& udp_port, uint8_t& counter) {
    if (!has(f, len, 12)) return -1;
    udp_port = le_get16(f + 6);
    counter = f[8];
    return 0;
}

int read_download_data(const uint8_t* f, size_t len, uint16_t& block, uint16_t& blocks,
                       uint16_t& count, const uint8_t*& data) {
    if (!has(f, len, 12 + DOWNLOAD_BLOCK_SIZE)) return -1;
    block = le_get16(f + 6);
    blocks = le_get16(f + 8);
    count = le_get16(f + 10);
    if (count > DOWNLOAD_BLOCK_SIZE) return -1;
    data = f + 12;
    return 0;
}

int read_login_request(const uint8_t* f, size_t len, uint32_t& password_value) {
    if (!has(f, len, 12)) return -1;
    password_value = le_get32(f + 8);
    return 0;
}

int read_tcp_meter_request(const uint8_t* f, size_t len, uint8_t& counter) {
    if (!has(f, len, 8)) return -1;
    counter = f[6];
    return 0;
}

int read_pset_take(const uint8_t* f, size_t len, uint16_t& mode, uint16_t& preset,
                   uint16_t& live_index) {
    if (!has(f, len, 12)) return -1;
    mode = le_get16(f + 6);
    preset = le_get16(f + 8);
    live_index = le_get16(f + 10);
    return 0;
}

} // namespace tcIddApGui
