// Frames of the processor's message protocol: the frame record, the message
// catalogue, parameter entries and the receive parser. Pure code over byte
// buffers; no sockets.
//
// Frame: sync 0xA5A5, u16 total length (header included), u16 msgid,
// payload. All fields little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/tsParamEntry.h"

namespace tcIddApGui {

constexpr uint16_t SYNC_WORD = 0xA5A5;
constexpr uint8_t SYNC_BYTE = 0xA5;
constexpr size_t MAX_FRAME = 1200;
constexpr size_t MIN_RX_LENGTH = 5; // shortest length the parser accepts
constexpr size_t HEADER_SIZE = 6;
constexpr size_t OFS_SYNC = 0;
constexpr size_t OFS_LENGTH = 2;
constexpr size_t OFS_MSGID = 4;
constexpr size_t OFS_PAYLOAD = 6;

constexpr size_t SUMMARY_RECORD_SIZE = 164;
constexpr size_t NAME_SIZE = 40;
constexpr size_t DOWNLOAD_BLOCK_SIZE = 1024;
using ::PRESET_COUNT;
constexpr size_t SETTINGS_PER_FRAME = PRESET_BATCH_MAX;
constexpr size_t GLOBALS_PER_FRAME = GLOBAL_BATCH_MAX;
constexpr size_t PSET_PER_BLOCK = PRESET_BATCH_MAX;

enum teMsgId : uint16_t {
    MSG_NONE = 0,
    VERSION_REQUEST_MSG = 1,
    VERSION_MSG = 2,
    PSET_REQUEST_MSG = 3,
    PSET_RENAME_MSG = 4,
    PSET_DELETE_MSG = 5,
    METER_REQUEST_MSG = 6,
    GLOBALS_MSG = 8,
    PSET_LOCK_MSG = 9,
    DOWNLOAD_DATA_MSG = 10,
    DOWNLOAD_STATUS_MSG = 11,
    LOGIN_MSG = 12,
    PING_MSG = 13,
    TCP_METER_REQUEST_MSG = 16,
    TCP_METER_MSG = 17,
    TCP_METER_ACK_MSG = 18,
    SGMAP_VERSION_MSG = 19,
    PSET_SUM_MSG = 20,
    SETTINGS_MSG = 21,
    PSET_TAKE_MSG = 22,
    PSET_MSG = 23,
    SETTINGS_INFO_MSG = 25,
    REBOOT_ENABLE_MSG = 0x1001,
    REBOOT_MSG = 0x1002,
    MACADDR_MSG = 0x6000,
};

enum teMsgDir : uint8_t { DIR_TX = 1, DIR_RX = 2, DIR_BOTH = 3 };

// One catalogue row. tx_length is the fixed length the application sends
// (0: variable or not sent); rx_min the shortest frame a reader accepts.
struct tsMsgInfo {
    uint16_t id;
    const char* name;
    uint8_t dir;
    uint16_t tx_length;
    uint16_t rx_min;
};

// The whole catalogue, in id order.
const std::vector<tsMsgInfo>& catalogue();
// Row of an id, nullptr when the id is not in the catalogue.
const tsMsgInfo* msg_info(uint16_t id);
// Name of an id ("SETTINGS_MSG"), nullptr when unknown.
const char* msg_name(uint16_t id);

// A frame as the parser assembles it: the bytes of one whole frame.
struct tsGenericMsg {
    uint8_t bytes[MAX_FRAME];

    uint16_t sync() const;
    // The length field (the parser guarantees 5..1200).
    uint16_t length() const;
    // The message id; MSG_NONE for a 5-byte frame, whose id is cut short.
    uint16_t msgid() const;
};
static_assert(sizeof(tsGenericMsg) == MAX_FRAME, "frame buffer holds the longest frame");

// Writes sync and length into the first four bytes of a caller-built frame.
// Returns 0, or -1 (frame untouched) when length is below 6 or above 1200:
// such a frame must not be sent.
int seal_frame(uint8_t* frame, size_t length);
// A zero-filled sealed frame of the given length with its msgid set.
std::vector<uint8_t> new_frame(uint16_t msgid, size_t length);

// Parameter value kinds; the kind is not on the wire.
enum : uint8_t { ENTRY_KIND_FLOAT = 1, ENTRY_KIND_INT = 2, ENTRY_KIND_BOOL = 3, ENTRY_KIND_NONE = 255 };

constexpr size_t ENTRY_SIZE = 8;

// One parameter entry (the model's record): id, kind and the 32-bit payload.
using ::tsParamEntry;

// Kind of a parameter id in the receiving set; anything but 1, 2 or 3 means
// "not in the set" and the entry is skipped.
using tfKindOf = std::function<uint8_t(uint16_t id)>;

// Writes one 8-byte entry. A bool travels as one byte 0/1 and three zeros.
void put_entry(uint8_t* at, const tsParamEntry& e);
// Reads one 8-byte entry with the kind from kind_of. Returns false when the
// id is not in the set.
bool get_entry(const uint8_t* at, const tfKindOf& kind_of, tsParamEntry& out);

// Receive parser: cuts frames out of a byte stream at the sync word and
// calls process() for each whole frame, in order. A partial frame is kept
// across recv() calls. No checksum, no time-out inside a frame.
class tcCmndRecvState {
public:
    explicit tcCmndRecvState(int link = 0);
    virtual ~tcCmndRecvState() = default;

    // Feeds received bytes; may deliver any number of frames.
    void recv(const uint8_t* bytes, size_t count);
    // Drops any partial frame and hunts for the next sync word. Call when
    // the connection opens and when it closes.
    void reset();

    int state() const { return m_state; }
    uint16_t expected_length() const { return m_length; }
    uint16_t byte_count() const { return m_count; }
    int link() const { return m_link; }

protected:
    // One whole frame; frame.length() bytes are valid. Called on the thread
    // that calls recv().
    virtual void process(int link, const tsGenericMsg& frame) = 0;

private:
    int m_state = 0;
    uint16_t m_length = 0;
    uint16_t m_count = 0;
    int m_link;
    tsGenericMsg m_frame{};
};

} // namespace tcIddApGui
