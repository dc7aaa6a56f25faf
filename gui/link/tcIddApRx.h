// Readers of received frames. Each takes the frame bytes and the frame
// length, reads only inside that length, and returns 0, or -1 when the
// frame is too short for the fields it must carry. Counts in the payload are
// trusted only as far as the frame length backs them.
#pragma once

#include "link/tcIddApGui.h"
#include "link/tcIddApLayout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tcIddApGui {

// The version record: the raw bytes (frame offsets 0..115, zero past the
// frame) and its fields; texts are cut at 32 characters and terminated.
struct tsVersionRecord {
    uint8_t raw[VERSION_RECORD_SIZE] = {};
    uint16_t major = 0;
    uint16_t minor = 0;
    uint16_t build = 0;
    char text[VERSION_TEXT_COUNT][VERSION_TEXT_SIZE + 1] = {};
    uint32_t boot_id = 0;
    uint8_t boot_major = 0;
    uint8_t boot_minor = 0;
    uint16_t boot_check = 0;
};

// Entries of SETTINGS_MSG, GLOBALS_MSG or PSET_MSG. declared is the count
// the frame claims; entries holds those the frame really carries whose id
// is in the set.
struct tsEntryFrame {
    uint8_t live_index = 0; // SETTINGS_MSG
    uint8_t preset = 0;     // PSET_MSG
    uint8_t block = 0;      // PSET_MSG, from 1
    uint8_t blocks = 0;     // PSET_MSG
    uint16_t declared = 0;
    std::vector<tsParamEntry> entries;
};

struct tsDownloadStatus {
    uint16_t block = 0;
    uint16_t blocks = 0;
    uint16_t kind = 0;
    std::string text;
};

// A short VERSION_MSG is accepted; missing fields are zero.
int read_version(const uint8_t* f, size_t len, tsVersionRecord& out);
int read_download_status(const uint8_t* f, size_t len, tsDownloadStatus& out);
// LOGIN_MSG reply: result 2 accepted, 3 rejected.
int read_login_result(const uint8_t* f, size_t len, uint16_t& result);
int read_settings_msg(const uint8_t* f, size_t len, const tfKindOf& kind_of, tsEntryFrame& out);
int read_globals_msg(const uint8_t* f, size_t len, const tfKindOf& kind_of, tsEntryFrame& out);
int read_pset_msg(const uint8_t* f, size_t len, const tfKindOf& kind_of, tsEntryFrame& out);
// Pointers to the 164-byte summary records inside the frame (all of them;
// the caller skips preset numbers above 79).
int read_pset_sum_msg(const uint8_t* f, size_t len, std::vector<const uint8_t*>& records);
int read_settings_info(const uint8_t* f, size_t len, uint8_t& live_index, const uint8_t*& record);
// name receives the 40-byte field, always terminated.
int read_pset_rename(const uint8_t* f, size_t len, uint8_t& preset, char (&name)[NAME_SIZE + 1]);
int read_pset_delete(const uint8_t* f, size_t len, uint16_t& first, uint16_t& count);
int read_pset_lock(const uint8_t* f, size_t len, uint8_t& preset, uint8_t& locked);
int read_sgmap_version(const uint8_t* f, size_t len, uint16_t& version);
// Pointer to the 612-byte meter record inside the frame.
int read_tcp_meter(const uint8_t* f, size_t len, const uint8_t*& record);
int read_reboot_enable(const uint8_t* f, size_t len, uint32_t& value);
int read_macaddr(const uint8_t* f, size_t len, uint8_t (&mac)[6]);

// Readers of the frames the application sends (the simulator's side).
int read_pset_request(const uint8_t* f, size_t len, uint8_t& preset);
int read_meter_request(const uint8_t* f, size_t len, uint16_t& udp_port, uint8_t& counter);
int read_download_data(const uint8_t* f, size_t len, uint16_t& block, uint16_t& blocks, uint16_t& count,
                       const uint8_t*& data);
int read_login_request(const uint8_t* f, size_t len, uint32_t& password_value);
int read_tcp_meter_request(const uint8_t* f, size_t len, uint8_t& counter);
int read_pset_take(const uint8_t* f, size_t len, uint16_t& mode, uint16_t& preset, uint16_t& live_index);

} // namespace tcIddApGui
