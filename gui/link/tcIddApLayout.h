// Where each field of each message sits: byte offsets from the start of the
// frame (sync word at 0, length at 2, message id at 4), and the frame
// lengths the catalogue gives (TX: what the application sends; RX_MIN: the
// shortest frame a reader accepts). The readers, the builders, the
// catalogue, the simulator and the tests all take their numbers from here.
#pragma once

#include "link/tcIddApGui.h"
#include "link/tcMeterRecord.h"

#include <cstddef>
#include <cstdint>

namespace tcIddApGui {

constexpr size_t VERSION_RECORD_SIZE = 116;
constexpr size_t VERSION_TEXT_SIZE = 32;
constexpr size_t VERSION_TEXT_COUNT = 3;
constexpr size_t MAC_SIZE = 6;

// LOGIN_MSG reply results.
enum teLoginResult : uint16_t { LOGIN_ACCEPTED = 2, LOGIN_REJECTED = 3 };

// DOWNLOAD_STATUS_MSG status kinds. ACK and DONE count only for the block
// just sent.
enum teDownloadStatus : uint16_t {
    DOWNLOAD_ACK = 0,      // block acknowledged: progress, next block
    DOWNLOAD_DONE = 1,     // the whole download is complete
    DOWNLOAD_TEXT = 2,     // a progress text to show
    DOWNLOAD_ERROR = 3,    // an error text; the download fails
    DOWNLOAD_PROGRESS = 4, // a progress text that also moves the indicator to the block
};

namespace layout {

namespace summary { // the 164-byte summary record inside PSET_SUM_MSG and SETTINGS_INFO_MSG
constexpr size_t W_PRESET = 0, W_NAME = 1, W_IN_USE = 41, W_LOCKED = 42;
constexpr size_t W_MAIN_CRC = 44, W_FOLLOW_CRC = 48, W_SECRET_CRC = 52, W_RESERVED_WORD = 56;
constexpr size_t W_MAIN_COUNT = 60, W_FOLLOW_COUNT = 62, W_SECRET_COUNT = 64, W_RESERVED_HALF = 66;
constexpr size_t W_FILE_A = 68, W_FILE_B = 72, W_EXTRA1 = 76, W_EXTRA2 = 116, W_MAP_VERSION = 160;
static_assert(W_NAME + NAME_SIZE == W_IN_USE, "in-use flag follows the name");
static_assert(W_MAP_VERSION + 4 == SUMMARY_RECORD_SIZE, "map version ends the record");
} // namespace summary

namespace version { // VERSION_MSG
constexpr size_t MAJOR = 6, MINOR = 8, BUILD = 10, TEXTS = 12;
constexpr size_t BOOT_ID = 108, BOOT_MAJOR = 112, BOOT_MINOR = 113, BOOT_CHECK = 114;
constexpr size_t RX_MIN = HEADER_SIZE; // shorter records read as zeros
static_assert(TEXTS + VERSION_TEXT_COUNT * VERSION_TEXT_SIZE == BOOT_ID, "texts end at the boot id");
static_assert(BOOT_CHECK + 2 == VERSION_RECORD_SIZE, "boot check ends the record");
} // namespace version

namespace pset_request { // PSET_REQUEST_MSG
constexpr size_t PRESET = 6, TX = 8, RX_MIN = TX;
}

namespace pset_rename {                                                        // PSET_RENAME_MSG
constexpr size_t PRESET = 6, NAME = 7, TX = NAME + NAME_SIZE + 1, RX_MIN = TX; // name, then a zero
} // namespace pset_rename

namespace pset_delete { // PSET_DELETE_MSG
constexpr size_t FIRST = 6, COUNT = 8, TX = 10, RX_MIN = TX;
}

namespace meter_request { // METER_REQUEST_MSG
constexpr size_t UDP_PORT = 6, COUNTER = 8, TX = 12, RX_MIN = TX;
}

namespace entries { // SETTINGS_MSG, GLOBALS_MSG, PSET_MSG
constexpr size_t SETTINGS_LIVE = 6, SETTINGS_COUNT = 7, SETTINGS_FIRST = 8;
constexpr size_t GLOBALS_COUNT = 6, GLOBALS_FIRST = 8;
constexpr size_t PSET_PRESET = 8, PSET_BLOCK = 9, PSET_BLOCKS = 10, PSET_COUNT = 11, PSET_FIRST = 12;
constexpr size_t SETTINGS_RX_MIN = SETTINGS_FIRST, GLOBALS_RX_MIN = GLOBALS_FIRST, PSET_RX_MIN = PSET_FIRST;
static_assert(SETTINGS_FIRST + SETTINGS_PER_FRAME * ENTRY_SIZE <= MAX_FRAME, "a full SETTINGS_MSG fits");
static_assert(GLOBALS_FIRST + GLOBALS_PER_FRAME * ENTRY_SIZE <= MAX_FRAME, "a full GLOBALS_MSG fits");
static_assert(PSET_FIRST + PSET_PER_BLOCK * ENTRY_SIZE <= MAX_FRAME, "a full PSET_MSG block fits");
static_assert(GLOBALS_FIRST + (GLOBALS_PER_FRAME + 1) * ENTRY_SIZE > MAX_FRAME, "149 is the most that fit");
} // namespace entries

namespace pset_lock { // PSET_LOCK_MSG
constexpr size_t PRESET = 6, LOCKED = 7, TX = 8, RX_MIN = TX;
}

namespace download_data { // DOWNLOAD_DATA_MSG
constexpr size_t BLOCK = 6, BLOCKS = 8, COUNT = 10, DATA = 12, TX = DATA + DOWNLOAD_BLOCK_SIZE, RX_MIN = TX;
}

namespace download_status { // DOWNLOAD_STATUS_MSG
constexpr size_t BLOCK = 6, BLOCKS = 8, KIND = 12, TEXT = 14, RX_MIN = TEXT;
}

namespace login { // LOGIN_MSG: the request carries the value, the reply the result
constexpr size_t PASSWORD = 8, TX = 12;
constexpr size_t RESULT = 6, RX_MIN = 8;
} // namespace login

namespace tcp_meter_request { // TCP_METER_REQUEST_MSG
constexpr size_t COUNTER = 6, TX = 8, RX_MIN = TX;
}

namespace tcp_meter { // TCP_METER_MSG
constexpr size_t RECORD = 8, RX_MIN = RECORD + METER_RECORD_BYTES;
}

namespace sgmap_version { // SGMAP_VERSION_MSG
constexpr size_t VERSION = 6, TX = 8, RX_MIN = TX;
}

namespace pset_sum { // PSET_SUM_MSG
constexpr size_t COUNT = 6, FIRST = 8, TX = FIRST + SUMMARY_RECORD_SIZE, RX_MIN = FIRST;
}

namespace pset_take { // PSET_TAKE_MSG
constexpr size_t MODE = 6, PRESET = 8, LIVE = 10, TX = 12, RX_MIN = TX;
}

namespace settings_info { // SETTINGS_INFO_MSG
constexpr size_t LIVE = 6, RECORD = 8, TX = RECORD + SUMMARY_RECORD_SIZE, RX_MIN = TX;
}

namespace reboot_enable { // REBOOT_ENABLE_MSG
constexpr size_t VALUE = 8, RX_MIN = 12;
}

namespace macaddr { // MACADDR_MSG
constexpr size_t MAC = 6, RX_MIN = 12;
}

} // namespace layout
} // namespace tcIddApGui
