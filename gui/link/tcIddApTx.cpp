#include "link/tcIddApTx.h"

#include "link/tcIddApRx.h"
#include "link/tcLeField.h"

#include <algorithm>
#include <cstring>

namespace tcIddApGui {

namespace {

// Cuts entries into frames of at most per_frame entries. head(frame, index
// of the frame, frame count, entries in it) fills the fields before the
// entries, which start at offset entries_at.
template <typename Head>
std::vector<tcFrameBytes> split_entries(uint16_t msgid, size_t entries_at, size_t per_frame,
                                        const std::vector<tsParamEntry>& entries, Head head) {
    std::vector<tcFrameBytes> frames;
    const size_t total = (entries.size() + per_frame - 1) / per_frame;
    for (size_t i = 0; i < total; ++i) {
        const size_t first = i * per_frame;
        const size_t n = std::min(per_frame, entries.size() - first);
        tcFrameBytes f = new_frame(msgid, entries_at + ENTRY_SIZE * n);
        head(f.data(), i, total, n);
        for (size_t k = 0; k < n; ++k)
            put_entry(f.data() + entries_at + ENTRY_SIZE * k, entries[first + k]);
        frames.push_back(std::move(f));
    }
    return frames;
}

} // namespace

tcFrameBytes build_version_request() { return new_frame(VERSION_REQUEST_MSG, 6); }

tcFrameBytes build_pset_request(uint8_t preset) {
    tcFrameBytes f = new_frame(PSET_REQUEST_MSG, 8);
    f[6] = preset;
    return f;
}

tcFrameBytes build_pset_rename(uint8_t preset, const char* name) {
    tcFrameBytes f = new_frame(PSET_RENAME_MSG, 48);
    f[6] = preset;
    if (name) std::memcpy(f.data() + 7, name, strnlen(name, NAME_SIZE));
    return f;
}

tcFrameBytes build_pset_delete(uint16_t first, uint16_t count) {
    tcFrameBytes f = new_frame(PSET_DELETE_MSG, 10);
    le_put16(f.data() + 6, first);
    le_put16(f.data() + 8, count);
    return f;
}

tcFrameBytes build_meter_request(uint16_t udp_port, uint8_t counter) {
    tcFrameBytes f = new_frame(METER_REQUEST_MSG, 12);
    le_put16(f.data() + 6, udp_port);
    f[8] = counter;
    return f;
}

tcFrameBytes build_pset_lock(uint8_t preset, uint8_t locked) {
    tcFrameBytes f = new_frame(PSET_LOCK_MSG, 8);
    f[6] = preset;
    f[7] = locked;
    return f;
}

tcFrameBytes build_download_data(uint16_t block, uint16_t blocks, uint16_t count,
                                 const uint8_t* data) {
    if (!data || count == 0 || count > DOWNLOAD_BLOCK_SIZE) return {};
    tcFrameBytes f = new_frame(DOWNLOAD_DATA_MSG, 12 + DOWNLOAD_BLOCK_SIZE);
    le_put16(f.data() + 6, block);
    le_put16(f.data() + 8, blocks);
    le_put16(f.data() + 10, count);
    std::memcpy(f.data() + 12, data, count);
    return f;
}

tcFrameBytes build_login(uint32_t password_value) {
    tcFrameBytes f = new_frame(LOGIN_MSG, 12);
    le_put32(f.data() + 8, password_value);
    return f;
}

tcFrameBytes build_ping() { return new_frame(PING_MSG, 6); }

tcFrameBytes build_tcp_meter_request(uint8_t counter) {
    tcFrameBytes f = new_frame(TCP_METER_REQUEST_MSG, 8);
    f[6] = counter;
    return f;
}

tcFrameBytes build_tcp_meter_ack() { return new_frame(TCP_METER_ACK_MSG, 6); }

tcFrameBytes build_sgmap_version(uint16_t version) {
    tcFrameBytes f = new_frame(SGMAP_VERSION_MSG, 8);
    le_put16(f.data() + 6, version);
    return f;
}

tcFrameBytes build_pset_sum(uint8_t preset, const uint8_t* record) {
    if (!record || preset >= PRESET_COUNT) return {};
    tcFrameBytes f = new_frame(PSET_SUM_MSG, 8 + SUMMARY_RECORD_SIZE);
    le_put16(f.data() + 6, 1);
    std::memcpy(f.data() + 8, record, SUMMARY_RECORD_SIZE);
    f[8] = preset;
    return f;
}

tcFrameBytes build_pset_take(uint16_t mode, uint16_t preset, uint16_t live_index) {
    tcFrameBytes f = new_frame(PSET_TAKE_MSG, 12);
    le_put16(f.data() + 6, mode);
    le_put16(f.data() + 8, preset);
    le_put16(f.data() + 10, live_index);
    return f;
}

tcFrameBytes build_settings_info(uint8_t live_index, const uint8_t* record) {
    if (!record) return {};
    tcFrameBytes f = new_frame(SETTINGS_INFO_MSG, 8 + SUMMARY_RECORD_SIZE);
    f[6] = live_index;
    std::memcpy(f.data() + 8, record, SUMMARY_RECORD_SIZE);
    f[8] = 0;
    return f;
}

tcFrameBytes build_reboot() { return new_frame(REBOOT_MSG, 6); }

std::vector<tcFrameBytes> build_settings_msgs(uint8_t live_index,
                                              const std::vector<tsParamEntry>& entries) {
    return split_entries(SETTINGS_MSG, 8, SETTINGS_PER_FRAME, entries,
                         [live_index](uint8_t* f, size_t, size_t, size_t n) {
                             f[6] = live_index;
                             f[7] = static_cast<uint8_t>(n);
                         });
}

std::vector<tcFrameBytes> build_globals_msgs(const std::vector<tsParamEntry>& entries) {
    return split_entries(GLOBALS_MSG, 8, GLOBALS_PER_FRAME, entries,
                         [](uint8_t* f, size_t, size_t, size_t n) {
                             le_put16(f + 6, static_cast<uint16_t>(n));
                         });
}

std::vector<tcFrameBytes> build_pset_msgs(uint8_t preset,
                                          const std::vector<tsParamEntry>& entries) {
    if (entries.size() > 255 * PSET_PER_BLOCK) return {};
    return split_entries(PSET_MSG, 12, PSET_PER_BLOCK, entries,
                         [preset](uint8_t* f, size_t i, size_t total, size_t n) {
                             f[8] = preset;
                             f[9] = static_cast<uint8_t>(i + 1);
                             f[10] = static_cast<uint8_t>(total);
                             f[11] = static_cast<uint8_t>(n);
                         });
}

// ---- processor side -------------------------------------------------------

tcFrameBytes build_version_msg(const tsVersionRecord& v) {
    tcFrameBytes f = new_frame(VERSION_MSG, VERSION_RECORD_SIZE);
    le_put16(f.data() + 6, v.major);
    le_put16(f.data() + 8, v.minor);
    le_put16(f.data() + 10, v.build);
    for (int i = 0; i < 3; ++i)
        std::memcpy(f.data() + 12 + VERSION_TEXT_SIZE * i, v.text[i],
                    strnlen(v.text[i], VERSION_TEXT_SIZE));
    le_put32(f.data() + 108, v.boot_id);
    f[112] = v.boot_major;
    f[113] = v.boot_minor;
    le_put16(f.data() + 114, v.boot_check);
    return f;
}

tcFrameBytes build_login_reply(uint16_t result) {
    tcFrameBytes f = new_frame(LOGIN_MSG, 8);
    le_put16(f.data() + 6, result);
    return f;
}

tcFrameBytes build_download_status(uint16_t block, uint16_t blocks, uint16_t kind,
                                   const char* text) {
    const size_t n = text ? strnlen(text, MAX_FRAME - 15) : 0;
    tcFrameBytes f = new_frame(DOWNLOAD_STATUS_MSG, 14 + n + 1);
    le_put16(f.data() + 6, block);
    le_put16(f.data() + 8, blocks);
    le_put16(f.data() + 12, kind);
    if (n) std::memcpy(f.data() + 14, text, n);
    return f;
}

tcFrameBytes build_tcp_meter_msg(const uint8_t* record612) {
    if (!record612) return {};
    tcFrameBytes f = new_frame(TCP_METER_MSG, 8 + METER_RECORD_SIZE);
    std::memcpy(f.data() + 8, record612, METER_RECORD_SIZE);
    return f;
}

tcFrameBytes build_reboot_enable(uint32_t value) {
    tcFrameBytes f = new_frame(REBOOT_ENABLE_MSG, 12);
    le_put32(f.data() + 8, value);
    return f;
}

tcFrameBytes build_macaddr(const uint8_t mac[6]) {
    tcFrameBytes f = new_frame(MACADDR_MSG, 12);
    std::memcpy(f.data() + 6, mac, 6);
    return f;
}

} // namespace tcIddApGui
