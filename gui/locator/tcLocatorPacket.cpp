/*
 * Implements the locator packet format in two layers. build_packet and parse_packet frame a
 * payload with the 12-byte header, whose check word is a wrapping 16-bit sum. tcElementReader and
 * tcElementWriter walk and produce the tag-length-value elements inside a payload. parse_dev_info
 * sends each element through the value readers into a tsDevInfo, and write_dev_info writes a
 * tsDevInfo through a tcElementWriter, whose bytes can then be handed to build_packet. One table
 * maps text slots to tags and is used in both directions.
 */
#include "locator/tcLocatorPacket.h"

#include <algorithm>
#include <cstring>

namespace IddTlnkLocator {

namespace {

// Tag of each text slot 0..8.
constexpr uint8_t SLOT_TAGS[TEXT_SLOTS] = {5, 2, 3, 6, 7, 8, 9, 10, 11};

// Little-endian helpers for the header fields after the check word; the check word itself is
// stored most significant byte first, by hand.
uint16_t get16le(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void put16le(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

} // namespace

// A slot past 8 gives 0, which is in no table entry, so text_tag_slot(0) answers -1.
uint8_t text_slot_tag(unsigned slot) { return slot < TEXT_SLOTS ? SLOT_TAGS[slot] : 0; }

// Linear search over the nine tags: tag 5 gives slot 0, and tag 4, which is not in the table,
// gives -1.
int text_tag_slot(uint8_t tag) {
    for (unsigned i = 0; i < TEXT_SLOTS; ++i)
        if (SLOT_TAGS[i] == tag) return static_cast<int>(i);
    return -1;
}

// The cast wraps the sum modulo 65536. For reserved 0, type 1 and length 0: 0xDEED + 12 + 1 =
// 0xDEFA.
uint16_t check_word(uint16_t reserved, uint16_t type, uint16_t payload_len) {
    return static_cast<uint16_t>(MAGIC + HEADER_SIZE + reserved + type + payload_len);
}

std::vector<uint8_t> build_packet(uint16_t type, const uint8_t* payload, size_t len, uint16_t reserved) {
    // The length is checked before the uint16_t casts, so a payload over 1440 bytes cannot be
    // narrowed into a header field that looks valid.
    if (len > MAX_PAYLOAD || (len && !payload)) return {};
    std::vector<uint8_t> p(HEADER_SIZE + len);
    const uint16_t check = check_word(reserved, type, static_cast<uint16_t>(len));
    p[0] = MAGIC_HI;
    p[1] = MAGIC_LO;
    p[2] = static_cast<uint8_t>(check >> 8);
    p[3] = static_cast<uint8_t>(check);
    put16le(&p[4], HEADER_SIZE);
    put16le(&p[6], reserved);
    put16le(&p[8], type);
    put16le(&p[10], static_cast<uint16_t>(len));
    if (len) std::memcpy(&p[HEADER_SIZE], payload, len);
    return p;
}

int parse_packet(const uint8_t* data, size_t len, tsPacketView& out, unsigned* errors) {
    unsigned errs = 0;
    int result = -1;
    // Stopping at i + 1 < len keeps the read of data[i + 1] in bounds; a null data pointer skips
    // the loop, and the result is -1.
    for (size_t i = 0; data && i + 1 < len; ++i) {
        // Bytes other than DE are passed over without counting. Only a DE not followed by ED, a
        // header cut short, or a refused header adds to errors.
        if (data[i] != MAGIC_HI) continue;
        if (data[i + 1] != MAGIC_LO) {
            ++errs;
            continue;
        }
        // Fewer than 12 bytes from this DE ED means no later start can hold a header either, so
        // the hunt ends here.
        if (len - i < HEADER_SIZE) {
            ++errs;
            break;
        }
        const uint8_t* h = data + i;
        const uint16_t check = static_cast<uint16_t>((h[2] << 8) | h[3]);
        const uint16_t hlen = get16le(h + 4);
        const uint16_t reserved = get16le(h + 6);
        const uint16_t type = get16le(h + 8);
        const uint16_t plen = get16le(h + 10);
        // The subtraction cannot wrap because len - i >= HEADER_SIZE was checked above. After a
        // refusal the hunt resumes at the next byte, so a DE ED inside the refused header can
        // still match.
        if (hlen != HEADER_SIZE || check != check_word(reserved, type, plen) || plen > MAX_PAYLOAD ||
            plen > len - i - HEADER_SIZE) {
            ++errs;
            continue;
        }
        out.type = type;
        out.reserved = reserved;
        out.payload_len = plen;
        // The payload points into the caller's datagram and is valid only as long as it is. Bytes
        // after the payload are ignored.
        out.payload = h + HEADER_SIZE;
        result = 0;
        break;
    }
    // errors is added to, not reset, so one counter can gather results over many datagrams.
    if (errors) *errors += errs;
    return result;
}

// Each element is a tag byte, a length byte and then that many value bytes. No bytes left is a
// clean end; one byte left counts as truncated. Once the reader is truncated, every later call
// returns false.
bool tcElementReader::next(tsElement& out) {
    if (m_truncated || m_pos + 2 > m_len) {
        if (m_pos < m_len) m_truncated = true; // a lone tag byte
        return false;
    }
    const uint8_t tag = m_p[m_pos];
    const uint8_t n = m_p[m_pos + 1];
    // The length byte is at most 255. At position 10 of a 14-byte payload, a length of 3 needs 15
    // bytes, so the element is truncated.
    if (m_pos + 2 + n > m_len) {
        m_truncated = true;
        return false;
    }
    out.tag = tag;
    out.len = n;
    out.value = m_p + m_pos + 2;
    m_pos += 2 + n;
    return true;
}

// Only a value of exactly 4 bytes is accepted; the bytes 0A 00 00 01 give 0x0A000001.
bool element_u32(const tsElement& e, uint32_t& out) {
    if (e.len != 4) return false;
    out = (static_cast<uint32_t>(e.value[0]) << 24) | (static_cast<uint32_t>(e.value[1]) << 16) |
          (static_cast<uint32_t>(e.value[2]) << 8) | e.value[3];
    return true;
}

// Longer values are accepted, and only their first byte is read.
bool element_u8(const tsElement& e, uint8_t& out) {
    if (e.len < 1) return false;
    out = e.value[0];
    return true;
}

// A value with no zero becomes the whole text; a zero inside the value ends the text there.
std::string element_text(const tsElement& e) {
    size_t n = 0;
    while (n < e.len && e.value[n]) ++n;
    return std::string(reinterpret_cast<const char*>(e.value), n);
}

// For "ab\0cd\0", name is "ab" and value is "cd". For "ab\0cd" the result is the same. For "ab"
// with no zero the pair is refused.
bool element_pair(const tsElement& e, std::string& name, std::string& value) {
    size_t n = 0;
    while (n < e.len && e.value[n]) ++n;
    if (n >= e.len) return false; // no terminator after the name
    name.assign(reinterpret_cast<const char*>(e.value), n);
    size_t v = n + 1, m = 0;
    while (v + m < e.len && e.value[v + m]) ++m;
    value.assign(reinterpret_cast<const char*>(e.value + v), m);
    return true;
}

// The limit of 255 comes from the one-byte length. The 1440 limit counts the 2 tag and length
// bytes. Once the writer has failed, every later put is refused, so the bytes never have a gap.
bool tcElementWriter::room(size_t value_len) {
    if (m_failed || value_len > 255 || m_bytes.size() + 2 + value_len > MAX_PAYLOAD) {
        m_failed = true;
        return false;
    }
    return true;
}

bool tcElementWriter::put_bytes(uint8_t tag, const uint8_t* value, size_t len) {
    if ((len && !value) || !room(len)) {
        m_failed = true;
        return false;
    }
    m_bytes.push_back(tag);
    m_bytes.push_back(static_cast<uint8_t>(len));
    m_bytes.insert(m_bytes.end(), value, value + len);
    return true;
}

bool tcElementWriter::put_u32(uint8_t tag, uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v)};
    return put_bytes(tag, b, 4);
}

bool tcElementWriter::put_u8(uint8_t tag, uint8_t v) { return put_bytes(tag, &v, 1); }

// The terminator adds one byte, so a text longer than 254 characters is refused.
bool tcElementWriter::put_text(uint8_t tag, const std::string& text) {
    std::vector<uint8_t> v(text.begin(), text.end());
    v.push_back(0);
    return put_bytes(tag, v.data(), v.size());
}

bool tcElementWriter::put_pair(uint8_t tag, const std::string& name, const std::string& value) {
    // Cutting each text to 100 characters keeps a pair at 202 bytes or less, within the 255 limit.
    std::vector<uint8_t> v(name.begin(), name.begin() + std::min(name.size(), PAIR_TEXT_MAX));
    v.push_back(0);
    v.insert(v.end(), value.begin(), value.begin() + std::min(value.size(), PAIR_TEXT_MAX));
    v.push_back(0);
    return put_bytes(tag, v.data(), v.size());
}

bool tcElementWriter::put_mac(const uint8_t mac[6]) { return put_bytes(TAG_MAC, mac, 6); }

// out is not cleared first, so fields the payload lacks keep their earlier values. A repeated
// text, detail or number tag overwrites the earlier value, while pairs accumulate. A number of the
// wrong length clears its has_ flag but leaves the old value.
int parse_dev_info(const uint8_t* payload, size_t len, tsDevInfo& out) {
    tcElementReader r(payload, len);
    tsElement e;
    while (r.next(e)) {
        const int slot = text_tag_slot(e.tag);
        if (slot >= 0) {
            out.text[slot] = element_text(e);
            out.text_set[slot] = true;
            continue;
        }
        switch (e.tag) {
        case TAG_DETAILS: out.details.assign(e.value, e.value + e.len); break;
        case TAG_DETAIL_PAIR:
        case TAG_DETAIL_ADD: {
            tsDevInfo::tsDetail d;
            if (element_pair(e, d.name, d.value)) {
                d.added = e.tag == TAG_DETAIL_ADD;
                out.pairs.push_back(d);
            }
            break;
        }
        case TAG_CHECK: out.has_check = element_u32(e, out.check); break;
        case TAG_FLAG: out.has_flag = element_u8(e, out.flag); break;
        case TAG_MAC:
            if (e.len == 6) {
                std::memcpy(out.mac, e.value, 6);
                out.has_mac = true;
            }
            break;
        case TAG_IPADDR: out.has_ipaddr = element_u32(e, out.ipaddr); break;
        case TAG_NETMASK: out.has_netmask = element_u32(e, out.netmask); break;
        case TAG_GATEWAY: out.has_gateway = element_u32(e, out.gateway); break;
        case TAG_REBOOT: {
            uint8_t b = 0;
            if (element_u8(e, b)) out.reboot = b & 1;
            break;
        }
        // The mark fields have no has_ flag, so a value of the wrong length leaves them as they
        // were.
        case TAG_ADDR_MARKS: element_u32(e, out.addr_marks); break;
        case TAG_DETAIL_MARKS: element_u32(e, out.detail_marks); break;
        case TAG_PREV_CHECK: out.has_prev_check = element_u32(e, out.prev_check); break;
        default: break;
        }
    }
    // Only truncation fails; unknown tags and values of the wrong length do not.
    return r.truncated() ? -1 : 0;
}

int write_dev_info(const tsDevInfo& info, bool with_prev_check, tcElementWriter& w) {
    if (with_prev_check) w.put_u32(TAG_PREV_CHECK, info.prev_check);
    if (info.has_mac) w.put_mac(info.mac);
    if (info.has_ipaddr) w.put_u32(TAG_IPADDR, info.ipaddr);
    if (info.has_netmask) w.put_u32(TAG_NETMASK, info.netmask);
    if (info.has_gateway) w.put_u32(TAG_GATEWAY, info.gateway);
    for (unsigned slot = 1; slot <= TEXT_SLOTS; ++slot) {
        const unsigned s = slot % TEXT_SLOTS; // 1..8, then 0
        if (info.text_set[s]) w.put_text(text_slot_tag(s), info.text[s]);
    }
    if (info.has_flag) w.put_u8(TAG_FLAG, info.flag);
    for (const auto& d : info.pairs) w.put_pair(d.added ? TAG_DETAIL_ADD : TAG_DETAIL_PAIR, d.name, d.value);
    // Reboot and both mark words are written every time, even when zero, unlike the optional
    // fields above.
    w.put_u8(TAG_REBOOT, info.reboot ? 1 : 0);
    w.put_u32(TAG_ADDR_MARKS, info.addr_marks);
    w.put_u32(TAG_DETAIL_MARKS, info.detail_marks);
    if (info.has_check) w.put_u32(TAG_CHECK, info.check);
    // The result also reflects failures on this writer before this call.
    return w.failed() ? -1 : 0;
}

} // namespace IddTlnkLocator
