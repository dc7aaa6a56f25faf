// Builders for the frames the application sends, and the rules that split
// long parameter lists into frames. Each builder returns the whole sealed
// frame, or an empty vector when the arguments are refused.
#pragma once

#include "link/tcIddApGui.h"

#include <cstdint>
#include <vector>

namespace tcIddApGui {

using tcFrameBytes = std::vector<uint8_t>;

tcFrameBytes build_version_request();
tcFrameBytes build_pset_request(uint8_t preset);
// name: zero-terminated, or exactly 40 characters without terminator; at
// most 40 bytes are read.
tcFrameBytes build_pset_rename(uint8_t preset, const char* name);
tcFrameBytes build_pset_delete(uint16_t first, uint16_t count);
tcFrameBytes build_meter_request(uint16_t udp_port, uint8_t counter);
tcFrameBytes build_pset_lock(uint8_t preset, uint8_t locked);
// Refused when count is 0 or above 1024, or data is null.
tcFrameBytes build_download_data(uint16_t block, uint16_t blocks, uint16_t count, const uint8_t* data);
tcFrameBytes build_login(uint32_t password_value);
tcFrameBytes build_ping();
tcFrameBytes build_tcp_meter_request(uint8_t counter);
tcFrameBytes build_tcp_meter_ack();
tcFrameBytes build_sgmap_version(uint16_t version);
// One 164-byte summary record for preset n; its preset byte is set to n.
// Refused when n is 80 or above.
tcFrameBytes build_pset_sum(uint8_t preset, const uint8_t* record);
tcFrameBytes build_pset_take(uint16_t mode, uint16_t preset, uint16_t live_index);
// The record's preset byte is sent as zero.
tcFrameBytes build_settings_info(uint8_t live_index, const uint8_t* record);
tcFrameBytes build_reboot();

// SETTINGS_MSG frames for one live set: 148 entries per frame (1192 bytes),
// the rest in a last shorter frame; none for no entries.
std::vector<tcFrameBytes> build_settings_msgs(uint8_t live_index, const std::vector<tsParamEntry>& entries);
// GLOBALS_MSG frames: 149 entries per frame (1200 bytes).
std::vector<tcFrameBytes> build_globals_msgs(const std::vector<tsParamEntry>& entries);
// PSET_MSG blocks of a whole preset: ceil(n / 148) blocks numbered from 1,
// each carrying the block count; every block but the last holds 148 entries.
// None for no entries, or when more than 255 blocks would be needed.
std::vector<tcFrameBytes> build_pset_msgs(uint8_t preset, const std::vector<tsParamEntry>& entries);

// Frames the processor sends; used by the simulator and by tests.
struct tsVersionRecord;
tcFrameBytes build_version_msg(const tsVersionRecord& v);
tcFrameBytes build_login_reply(uint16_t result);
tcFrameBytes build_download_status(uint16_t block, uint16_t blocks, uint16_t kind, const char* text);
tcFrameBytes build_tcp_meter_msg(const uint8_t* record612);
tcFrameBytes build_reboot_enable(uint32_t value);
tcFrameBytes build_macaddr(const uint8_t mac[6]);

} // namespace tcIddApGui
