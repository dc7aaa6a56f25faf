/*
 * Builds the byte frames sent on the control link. Each builder gets a frame of one message id and
 * length from new_frame, then writes its fields at offsets from the layout namespaces, with 16-
 * and 32-bit values in little-endian order through le_put16 and le_put32. Arguments that are
 * refused give an empty vector. Long parameter lists go through split_entries, where each caller's
 * lambda fills the per-frame fields before put_entry writes the entries. The last group builds the
 * frames the processor sends.
 */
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
    // Ceiling division, so per_frame must be nonzero. For example, 300 entries at 148 per frame
    // give (300 + 147) / 148 = 3 frames. No entries give 0 frames, and an empty list comes back.
    const size_t total = (entries.size() + per_frame - 1) / per_frame;
    for (size_t i = 0; i < total; ++i) {
        const size_t first = i * per_frame;
        // The last frame takes only the remainder. With 300 entries the third frame starts at 296
        // and holds min(148, 4) = 4 entries.
        const size_t n = std::min(per_frame, entries.size() - first);
        // The length covers the fixed fields up to entries_at plus exactly n entries, so a short
        // last frame is also a shorter frame.
        tcFrameBytes f = new_frame(msgid, entries_at + ENTRY_SIZE * n);
        // head runs before the entries are written and gets the zero-based frame index.
        head(f.data(), i, total, n);
        for (size_t k = 0; k < n; ++k) put_entry(f.data() + entries_at + ENTRY_SIZE * k, entries[first + k]);
        frames.push_back(std::move(f));
    }
    return frames;
}

} // namespace

tcFrameBytes build_version_request() { return new_frame(VERSION_REQUEST_MSG, HEADER_SIZE); }

tcFrameBytes build_pset_request(uint8_t preset) {
    tcFrameBytes f = new_frame(PSET_REQUEST_MSG, layout::pset_request::TX);
    f[layout::pset_request::PRESET] = preset;
    return f;
}

tcFrameBytes build_pset_rename(uint8_t preset, const char* name) {
    namespace L = layout::pset_rename;
    tcFrameBytes f = new_frame(PSET_RENAME_MSG, L::TX);
    f[L::PRESET] = preset;
    // At most NAME_SIZE bytes are copied, stopping at a terminator. A longer name is cut to
    // NAME_SIZE bytes and sent without a terminator. A null name leaves the field as new_frame
    // made it.
    if (name) std::memcpy(f.data() + L::NAME, name, strnlen(name, NAME_SIZE));
    return f;
}

tcFrameBytes build_pset_delete(uint16_t first, uint16_t count) {
    namespace L = layout::pset_delete;
    tcFrameBytes f = new_frame(PSET_DELETE_MSG, L::TX);
    le_put16(f.data() + L::FIRST, first);
    le_put16(f.data() + L::COUNT, count);
    return f;
}

tcFrameBytes build_meter_request(uint16_t udp_port, uint8_t counter) {
    namespace L = layout::meter_request;
    tcFrameBytes f = new_frame(METER_REQUEST_MSG, L::TX);
    le_put16(f.data() + L::UDP_PORT, udp_port);
    f[L::COUNTER] = counter;
    return f;
}

tcFrameBytes build_pset_lock(uint8_t preset, uint8_t locked) {
    namespace L = layout::pset_lock;
    tcFrameBytes f = new_frame(PSET_LOCK_MSG, L::TX);
    f[L::PRESET] = preset;
    f[L::LOCKED] = locked;
    return f;
}

tcFrameBytes build_download_data(uint16_t block, uint16_t blocks, uint16_t count, const uint8_t* data) {
    // The frame always has length L::TX whatever count is. The COUNT field tells the receiver how
    // many bytes of DATA are used.
    if (!data || count == 0 || count > DOWNLOAD_BLOCK_SIZE) return {};
    namespace L = layout::download_data;
    tcFrameBytes f = new_frame(DOWNLOAD_DATA_MSG, L::TX);
    le_put16(f.data() + L::BLOCK, block);
    le_put16(f.data() + L::BLOCKS, blocks);
    le_put16(f.data() + L::COUNT, count);
    std::memcpy(f.data() + L::DATA, data, count);
    return f;
}

tcFrameBytes build_login(uint32_t password_value) {
    tcFrameBytes f = new_frame(LOGIN_MSG, layout::login::TX);
    le_put32(f.data() + layout::login::PASSWORD, password_value);
    return f;
}

tcFrameBytes build_ping() { return new_frame(PING_MSG, HEADER_SIZE); }

tcFrameBytes build_tcp_meter_request(uint8_t counter) {
    tcFrameBytes f = new_frame(TCP_METER_REQUEST_MSG, layout::tcp_meter_request::TX);
    f[layout::tcp_meter_request::COUNTER] = counter;
    return f;
}

tcFrameBytes build_tcp_meter_ack() { return new_frame(TCP_METER_ACK_MSG, HEADER_SIZE); }

tcFrameBytes build_sgmap_version(uint16_t version) {
    tcFrameBytes f = new_frame(SGMAP_VERSION_MSG, layout::sgmap_version::TX);
    le_put16(f.data() + layout::sgmap_version::VERSION, version);
    return f;
}

tcFrameBytes build_pset_sum(uint8_t preset, const uint8_t* record) {
    // Presets run from 0 to PRESET_COUNT - 1. A null record or a preset outside that range returns
    // an empty frame.
    if (!record || preset >= PRESET_COUNT) return {};
    namespace L = layout::pset_sum;
    tcFrameBytes f = new_frame(PSET_SUM_MSG, L::TX);
    // Each frame carries a single summary record.
    le_put16(f.data() + L::COUNT, 1);
    std::memcpy(f.data() + L::FIRST, record, SUMMARY_RECORD_SIZE);
    // The record's own preset byte is overwritten, so a record read from another preset goes out
    // under this preset's number.
    f[L::FIRST + layout::summary::W_PRESET] = preset;
    return f;
}

tcFrameBytes build_pset_take(uint16_t mode, uint16_t preset, uint16_t live_index) {
    namespace L = layout::pset_take;
    tcFrameBytes f = new_frame(PSET_TAKE_MSG, L::TX);
    le_put16(f.data() + L::MODE, mode);
    le_put16(f.data() + L::PRESET, preset);
    le_put16(f.data() + L::LIVE, live_index);
    return f;
}

tcFrameBytes build_settings_info(uint8_t live_index, const uint8_t* record) {
    if (!record) return {};
    namespace L = layout::settings_info;
    tcFrameBytes f = new_frame(SETTINGS_INFO_MSG, L::TX);
    f[L::LIVE] = live_index;
    std::memcpy(f.data() + L::RECORD, record, SUMMARY_RECORD_SIZE);
    // Unlike build_pset_sum, the preset byte inside the record is cleared, not set.
    f[L::RECORD + layout::summary::W_PRESET] = 0;
    return f;
}

tcFrameBytes build_reboot() { return new_frame(REBOOT_MSG, HEADER_SIZE); }

std::vector<tcFrameBytes> build_settings_msgs(uint8_t live_index, const std::vector<tsParamEntry>& entries) {
    namespace L = layout::entries;
    // Each settings frame carries the live set index and its entry count, both as single bytes.
    // The frame index and total are not used.
    return split_entries(SETTINGS_MSG, L::SETTINGS_FIRST, SETTINGS_PER_FRAME, entries,
                         [live_index](uint8_t* f, size_t, size_t, size_t n) {
                             f[L::SETTINGS_LIVE] = live_index;
                             f[L::SETTINGS_COUNT] = static_cast<uint8_t>(n);
                         });
}

std::vector<tcFrameBytes> build_globals_msgs(const std::vector<tsParamEntry>& entries) {
    namespace L = layout::entries;
    // Globals frames have no set index, and their entry count is a 16-bit field.
    return split_entries(
        GLOBALS_MSG, L::GLOBALS_FIRST, GLOBALS_PER_FRAME, entries,
        [](uint8_t* f, size_t, size_t, size_t n) { le_put16(f + L::GLOBALS_COUNT, static_cast<uint16_t>(n)); });
}

std::vector<tcFrameBytes> build_pset_msgs(uint8_t preset, const std::vector<tsParamEntry>& entries) {
    // Block number and block count are single bytes, so the limit is 255 blocks. Beyond that, the
    // uint8_t cast of total would wrap.
    if (entries.size() > 255 * PSET_PER_BLOCK) return {};
    namespace L = layout::entries;
    return split_entries(PSET_MSG, L::PSET_FIRST, PSET_PER_BLOCK, entries,
                         [preset](uint8_t* f, size_t i, size_t total, size_t n) {
                             f[L::PSET_PRESET] = preset;
                             // Blocks are numbered from 1, so i = 0 is sent as block 1 of total.
                             f[L::PSET_BLOCK] = static_cast<uint8_t>(i + 1);
                             f[L::PSET_BLOCKS] = static_cast<uint8_t>(total);
                             f[L::PSET_COUNT] = static_cast<uint8_t>(n);
                         });
}

// ---- processor side -------------------------------------------------------

tcFrameBytes build_version_msg(const tsVersionRecord& v) {
    tcFrameBytes f = new_frame(VERSION_MSG, VERSION_RECORD_SIZE);
    namespace L = layout::version;
    le_put16(f.data() + L::MAJOR, v.major);
    le_put16(f.data() + L::MINOR, v.minor);
    le_put16(f.data() + L::BUILD, v.build);
    // Each text goes into its own fixed slot of VERSION_TEXT_SIZE bytes. A text that fills the
    // slot has no terminator.
    for (size_t i = 0; i < VERSION_TEXT_COUNT; ++i)
        std::memcpy(f.data() + L::TEXTS + VERSION_TEXT_SIZE * i, v.text[i], strnlen(v.text[i], VERSION_TEXT_SIZE));
    le_put32(f.data() + L::BOOT_ID, v.boot_id);
    f[L::BOOT_MAJOR] = v.boot_major;
    f[L::BOOT_MINOR] = v.boot_minor;
    le_put16(f.data() + L::BOOT_CHECK, v.boot_check);
    return f;
}

tcFrameBytes build_login_reply(uint16_t result) {
    // The reply reuses the LOGIN_MSG id of the request, at the RX_MIN length.
    tcFrameBytes f = new_frame(LOGIN_MSG, layout::login::RX_MIN);
    le_put16(f.data() + layout::login::RESULT, result);
    return f;
}

tcFrameBytes build_download_status(uint16_t block, uint16_t blocks, uint16_t kind, const char* text) {
    namespace L = layout::download_status;
    // The text is capped so that TEXT + n + 1 stays within MAX_FRAME. The extra byte after the
    // text is part of the frame but is not written here. A null text gives n = 0.
    const size_t n = text ? strnlen(text, MAX_FRAME - L::TEXT - 1) : 0;
    tcFrameBytes f = new_frame(DOWNLOAD_STATUS_MSG, L::TEXT + n + 1);
    le_put16(f.data() + L::BLOCK, block);
    le_put16(f.data() + L::BLOCKS, blocks);
    le_put16(f.data() + L::KIND, kind);
    if (n) std::memcpy(f.data() + L::TEXT, text, n);
    return f;
}

tcFrameBytes build_tcp_meter_msg(const uint8_t* record612) {
    if (!record612) return {};
    tcFrameBytes f = new_frame(TCP_METER_MSG, layout::tcp_meter::RX_MIN);
    // The caller must supply METER_RECORD_BYTES readable bytes.
    std::memcpy(f.data() + layout::tcp_meter::RECORD, record612, METER_RECORD_BYTES);
    return f;
}

tcFrameBytes build_reboot_enable(uint32_t value) {
    tcFrameBytes f = new_frame(REBOOT_ENABLE_MSG, layout::reboot_enable::RX_MIN);
    le_put32(f.data() + layout::reboot_enable::VALUE, value);
    return f;
}

tcFrameBytes build_macaddr(const uint8_t mac[6]) {
    tcFrameBytes f = new_frame(MACADDR_MSG, layout::macaddr::RX_MIN);
    // Exactly MAC_SIZE bytes are read from mac.
    std::memcpy(f.data() + layout::macaddr::MAC, mac, MAC_SIZE);
    return f;
}

} // namespace tcIddApGui
