// Packets of the locator protocol: a 12-byte header (magic DE ED, check
// word, header length, reserved, type, payload length) and a payload of
// tag-length-value elements. Pure functions over byte buffers; no sockets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace IddTlnkLocator {

constexpr uint8_t MAGIC_HI = 0xDE;
constexpr uint8_t MAGIC_LO = 0xED;
constexpr uint16_t MAGIC = 0xDEED;
constexpr size_t HEADER_SIZE = 12;
constexpr size_t MAX_PAYLOAD = 1440;
constexpr size_t MAX_PACKET = HEADER_SIZE + MAX_PAYLOAD;
constexpr size_t PAIR_TEXT_MAX = 100; // each text of a name/value pair
constexpr size_t TEXT_SLOTS = 9;

enum : uint16_t {
    TYPE_QUERY = 1,
    TYPE_DEV_INFO = 2,
    TYPE_DEV_GONE = 3,
    TYPE_CHANGE = 4,
};

enum : uint8_t {
    TAG_DETAILS = 1, // opaque list of detail entries
    TAG_TEXT_SLOT1 = 2,
    TAG_TEXT_SLOT2 = 3,
    TAG_TEXT_SLOT0 = 5,
    TAG_TEXT_SLOT3 = 6,
    TAG_TEXT_SLOT4 = 7,
    TAG_TEXT_SLOT5 = 8,
    TAG_TEXT_SLOT6 = 9,
    TAG_TEXT_SLOT7 = 10,
    TAG_TEXT_SLOT8 = 11,
    TAG_DETAIL_PAIR = 14, // name and value texts
    TAG_CHECK = 15,       // 32-bit check value of the information
    TAG_FLAG = 16,        // flag byte
    TAG_MAC = 17,         // 6 bytes
    TAG_IPADDR = 18,
    TAG_NETMASK = 19,
    TAG_GATEWAY = 20,
    TAG_REBOOT = 21,       // bit 0: the unit can reboot
    TAG_ADDR_MARKS = 22,   // bit n: address entry n changed (0 IP, 1 mask, 2 gateway)
    TAG_DETAIL_MARKS = 23, // bit n: detail entry n changed
    TAG_DETAIL_ADD = 24,   // name and value texts, an added detail
    TAG_PREV_CHECK = 25,   // previous check value / check value of a unit gone
};

// Text slot meanings, in the column order of the management view.
enum : uint8_t {
    SLOT_HOST_DATA = 0,
    SLOT_LOCATION = 1,
    SLOT_CATEGORY = 2,
    SLOT_VENDOR = 3,
    SLOT_PRODUCT = 4,
    SLOT_COMPONENT = 5,
    SLOT_SW_VERSION = 6,
    SLOT_HW_VERSION = 7,
    SLOT_SERVER_IP = 8,
};

// Tag that carries text slot `slot` (0..8), 0 for a bad slot; and the
// slot of a text tag, -1 when the tag is not a text tag.
uint8_t text_slot_tag(unsigned slot);
int text_tag_slot(uint8_t tag);

// Check word of a header: 16-bit sum of 0xDEED, 12, reserved, type and
// payload length. Sent most significant byte first.
uint16_t check_word(uint16_t reserved, uint16_t type, uint16_t payload_len);

// A whole packet (header and payload); empty when the payload is longer
// than 1440 bytes or null with a non-zero length.
std::vector<uint8_t> build_packet(uint16_t type, const uint8_t* payload, size_t len, uint16_t reserved = 0);

// A packet found in a datagram. payload points into the datagram.
struct tsPacketView {
    uint16_t type = 0;
    uint16_t reserved = 0;
    uint16_t payload_len = 0;
    const uint8_t* payload = nullptr;
};

// Finds the first valid packet in a datagram: hunts for DE ED, then checks
// header length 12, the check word and a payload length of at most 1440
// that the datagram holds. 0 on success, -1 when no valid packet is found.
// errors (optional) counts bytes skipped and headers refused.
int parse_packet(const uint8_t* data, size_t len, tsPacketView& out, unsigned* errors = nullptr);

// One element of a payload.
struct tsElement {
    uint8_t tag = 0;
    uint8_t len = 0;
    const uint8_t* value = nullptr;
};

// Walks the elements of a payload; an element whose length runs past the
// payload ends the walk.
class tcElementReader {
public:
    tcElementReader(const uint8_t* payload, size_t len) : m_p(payload), m_len(len) {}
    // Next element; false at the end (or at a truncated element).
    bool next(tsElement& out);
    // True when the walk ended at an element that ran past the payload.
    bool truncated() const { return m_truncated; }

private:
    const uint8_t* m_p;
    size_t m_len;
    size_t m_pos = 0;
    bool m_truncated = false;
};

// Value readers of one element; false when the element's length does not
// fit the kind.
bool element_u32(const tsElement& e, uint32_t& out); // most significant byte first
bool element_u8(const tsElement& e, uint8_t& out);
// Text up to the first zero or the end of the value.
std::string element_text(const tsElement& e);
// Two zero-terminated texts (the second may lack its terminator).
bool element_pair(const tsElement& e, std::string& name, std::string& value);

// Builds a payload element by element. A put that would pass the payload
// limit (or a value longer than 255 bytes) is refused and marks the writer
// as failed; the bytes written so far stay valid.
class tcElementWriter {
public:
    bool put_u32(uint8_t tag, uint32_t value); // length 4, most significant byte first
    bool put_u8(uint8_t tag, uint8_t value);
    bool put_text(uint8_t tag, const std::string& text); // length + 1, zero-terminated
    // Two texts, each cut to 100 characters and zero-terminated.
    bool put_pair(uint8_t tag, const std::string& name, const std::string& value);
    bool put_mac(const uint8_t mac[6]);
    bool put_bytes(uint8_t tag, const uint8_t* value, size_t len);

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    bool failed() const { return m_failed; }

private:
    bool room(size_t value_len);
    std::vector<uint8_t> m_bytes;
    bool m_failed = false;
};

// Unit information: what a unit reports about itself.
struct tsDevInfo {
    uint32_t check = 0;
    bool has_check = false;
    std::vector<uint8_t> details; // tag 1, opaque
    std::string text[TEXT_SLOTS];
    bool text_set[TEXT_SLOTS] = {};
    uint32_t ipaddr = 0, netmask = 0, gateway = 0; // host order
    bool has_ipaddr = false, has_netmask = false, has_gateway = false;
    bool reboot = false;
    uint8_t mac[6] = {};
    bool has_mac = false;
    uint8_t flag = 0;
    bool has_flag = false;
    // Detail name/value pairs (tags 14 and 24); added marks tag 24.
    struct tsDetail {
        std::string name, value;
        bool added = false;
    };
    std::vector<tsDetail> pairs;
    uint32_t addr_marks = 0;   // tag 22
    uint32_t detail_marks = 0; // tag 23
    uint32_t prev_check = 0;   // tag 25, 0 when absent
    bool has_prev_check = false;
};

// Reads the elements of a unit information, query filter or change
// request; unknown tags are skipped. Returns 0, or -1 when an element ran
// past the payload (what was read before it stays in `out`).
int parse_dev_info(const uint8_t* payload, size_t len, tsDevInfo& out);

// Writes information elements in the order of a change request: 25 (only
// when with_prev_check), 17, 18-20, text slots 1..8 then 0, 16, detail
// pairs, 21, 22, 23, 15 (only when has_check). Elements of absent fields are
// omitted. -1 when the payload limit is passed.
int write_dev_info(const tsDevInfo& info, bool with_prev_check, tcElementWriter& w);

} // namespace IddTlnkLocator
