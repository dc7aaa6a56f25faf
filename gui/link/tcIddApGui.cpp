/*
 * Builds and parses frames of the message protocol: a catalogue of message ids sorted by id, with
 * names, directions and lengths; helpers that write sync and length into new frames; codecs for
 * 8-byte parameter entries; and a receive state machine. Senders call new_frame, fill the payload
 * using put_entry or layout offsets, then send the vector. Receivers feed bytes to
 * tcCmndRecvState::recv, which assembles each whole frame in its own buffer and hands it to the
 * subclass's process(). get_entry needs a kind lookup because the wire carries no kind.
 */
#include "link/tcIddApGui.h"

#include "link/tcIddApLayout.h"
#include "link/tcLeField.h"
#include "model/tcMapType.h"

#include <algorithm>
#include <cstring>

namespace tcIddApGui {

// Lets a kind taken from the model be stored in an entry, and the reverse, with a plain cast; the
// build stops if the two enumerations drift apart.
static_assert(int(ENTRY_KIND_FLOAT) == int(PARAM_FLOAT) && int(ENTRY_KIND_INT) == int(PARAM_INT) &&
                  int(ENTRY_KIND_BOOL) == int(PARAM_BOOL) && int(ENTRY_KIND_NONE) == int(PARAM_NONE),
              "entry kinds are the model's parameter kinds");

const std::vector<tsMsgInfo>& catalogue() {
    namespace L = layout;
    constexpr uint16_t H = HEADER_SIZE;
    // Built once, on the first call; rows must stay in ascending id order because msg_info
    // searches the table with lower_bound.
    static const std::vector<tsMsgInfo> table = {
        {MSG_NONE, "(none)", DIR_RX, 0, MIN_RX_LENGTH},
        {VERSION_REQUEST_MSG, "VERSION_REQUEST_MSG", DIR_TX, H, H},
        {VERSION_MSG, "VERSION_MSG", DIR_RX, 0, L::version::RX_MIN},
        {PSET_REQUEST_MSG, "PSET_REQUEST_MSG", DIR_TX, L::pset_request::TX, L::pset_request::RX_MIN},
        {PSET_RENAME_MSG, "PSET_RENAME_MSG", DIR_BOTH, L::pset_rename::TX, L::pset_rename::RX_MIN},
        {PSET_DELETE_MSG, "PSET_DELETE_MSG", DIR_BOTH, L::pset_delete::TX, L::pset_delete::RX_MIN},
        {METER_REQUEST_MSG, "METER_REQUEST_MSG", DIR_TX, L::meter_request::TX, L::meter_request::RX_MIN},
        {GLOBALS_MSG, "GLOBALS_MSG", DIR_BOTH, 0, L::entries::GLOBALS_RX_MIN},
        {PSET_LOCK_MSG, "PSET_LOCK_MSG", DIR_BOTH, L::pset_lock::TX, L::pset_lock::RX_MIN},
        {DOWNLOAD_DATA_MSG, "DOWNLOAD_DATA_MSG", DIR_TX, L::download_data::TX, L::download_data::RX_MIN},
        {DOWNLOAD_STATUS_MSG, "DOWNLOAD_STATUS_MSG", DIR_RX, 0, L::download_status::RX_MIN},
        {LOGIN_MSG, "LOGIN_MSG", DIR_BOTH, L::login::TX, L::login::RX_MIN},
        {PING_MSG, "PING_MSG", DIR_BOTH, H, H},
        {TCP_METER_REQUEST_MSG, "TCP_METER_REQUEST_MSG", DIR_TX, L::tcp_meter_request::TX,
         L::tcp_meter_request::RX_MIN},
        {TCP_METER_MSG, "TCP_METER_MSG", DIR_RX, 0, L::tcp_meter::RX_MIN},
        {TCP_METER_ACK_MSG, "TCP_METER_ACK_MSG", DIR_TX, H, H},
        {SGMAP_VERSION_MSG, "SGMAP_VERSION_MSG", DIR_BOTH, L::sgmap_version::TX, L::sgmap_version::RX_MIN},
        {PSET_SUM_MSG, "PSET_SUM_MSG", DIR_BOTH, L::pset_sum::TX, L::pset_sum::RX_MIN},
        {SETTINGS_MSG, "SETTINGS_MSG", DIR_BOTH, 0, L::entries::SETTINGS_RX_MIN},
        {PSET_TAKE_MSG, "PSET_TAKE_MSG", DIR_TX, L::pset_take::TX, L::pset_take::RX_MIN},
        {PSET_MSG, "PSET_MSG", DIR_BOTH, 0, L::entries::PSET_RX_MIN},
        {SETTINGS_INFO_MSG, "SETTINGS_INFO_MSG", DIR_BOTH, L::settings_info::TX, L::settings_info::RX_MIN},
        {REBOOT_ENABLE_MSG, "REBOOT_ENABLE_MSG", DIR_RX, 0, L::reboot_enable::RX_MIN},
        {REBOOT_MSG, "REBOOT_MSG", DIR_TX, H, H},
        {MACADDR_MSG, "MACADDR_MSG", DIR_RX, 0, L::macaddr::RX_MIN},
    };
    return table;
}

const tsMsgInfo* msg_info(uint16_t id) {
    const auto& t = catalogue();
    // Binary search for the first row whose id is not below the wanted one; for id 7, which has no
    // row, it lands on GLOBALS_MSG (8), the id check fails and nullptr is returned.
    auto it = std::lower_bound(t.begin(), t.end(), id, [](const tsMsgInfo& m, uint16_t v) { return m.id < v; });
    return it != t.end() && it->id == id ? &*it : nullptr;
}

const char* msg_name(uint16_t id) {
    const tsMsgInfo* m = msg_info(id);
    return m ? m->name : nullptr;
}

uint16_t tsGenericMsg::sync() const { return le_get16(bytes + OFS_SYNC); }
uint16_t tsGenericMsg::length() const { return le_get16(bytes + OFS_LENGTH); }
uint16_t tsGenericMsg::msgid() const {
    // A 5-byte frame holds only the low byte of its id, so the field is not read and MSG_NONE is
    // returned.
    return length() < HEADER_SIZE ? uint16_t(MSG_NONE) : le_get16(bytes + OFS_MSGID);
}

int seal_frame(uint8_t* frame, size_t length) {
    // Range 6..1200: below 6 the msgid would not fit, and above 1200 the receive parser rejects
    // the length.
    if (!frame || length < HEADER_SIZE || length > MAX_FRAME) return -1;
    le_put16(frame + OFS_SYNC, SYNC_WORD);
    le_put16(frame + OFS_LENGTH, static_cast<uint16_t>(length));
    return 0;
}

std::vector<uint8_t> new_frame(uint16_t msgid, size_t length) {
    std::vector<uint8_t> f(length, 0);
    // Sealing fails for lengths outside 6..1200, including 0, where data() may be null; returning
    // here keeps the msgid write inside the buffer.
    if (seal_frame(f.data(), length) != 0) return {};
    le_put16(f.data() + OFS_MSGID, msgid);
    return f;
}

void put_entry(uint8_t* at, const tsParamEntry& e) {
    le_put16(at, e.id);
    // Bytes 2 and 3 are always zero on the way out; get_entry never reads them.
    at[2] = at[3] = 0;
    if (e.kind == ENTRY_KIND_BOOL) {
        at[4] = e.bits ? 1 : 0;
        at[5] = at[6] = at[7] = 0;
    } else {
        // Float and int both go out as the raw 32-bit pattern, little-endian; any kind other than
        // bool, NONE included, takes this path.
        le_put32(at + 4, e.bits);
    }
}

bool get_entry(const uint8_t* at, const tfKindOf& kind_of, tsParamEntry& out) {
    out.id = le_get16(at);
    // With no lookup every entry counts as NONE and is rejected.
    out.kind = kind_of ? kind_of(out.id) : uint8_t(ENTRY_KIND_NONE);
    switch (out.kind) {
    case ENTRY_KIND_FLOAT:
    case ENTRY_KIND_INT: out.bits = le_get32(at + 4); return true;
    case ENTRY_KIND_BOOL: out.bits = at[4] ? 1 : 0; return true;
    // out.bits keeps its old value when the id is not in the set.
    default: return false;
    }
}

// ---- receive parser -------------------------------------------------------

tcCmndRecvState::tcCmndRecvState(int link) : m_link(link) {}

void tcCmndRecvState::reset() {
    m_state = 0;
    m_length = 0;
    m_count = 0;
}

void tcCmndRecvState::recv(const uint8_t* bytes, size_t count) {
    if (!bytes) return;
    const uint8_t* p = bytes;
    const uint8_t* const end = bytes + count;
    while (p < end) {
        switch (m_state) {
        case 0: { // hunt: skip to the next 0xA5 in one step
            const void* hit = std::memchr(p, SYNC_BYTE, static_cast<size_t>(end - p));
            // With no sync byte in the rest of the input, all of it is dropped and the parser
            // keeps hunting on the next call.
            if (!hit) return;
            p = static_cast<const uint8_t*>(hit) + 1;
            m_state = 1;
            break;
        }
        case 1: m_state = *p++ == SYNC_BYTE ? 2 : 0; break;
        case 2:
            m_length = *p++;
            m_state = 3;
            break;
        case 3:
            // The length is little-endian: the low byte came in state 2 and the high byte arrives
            // here, so 0x0A then 0x00 give 10.
            m_length = static_cast<uint16_t>(m_length | (*p++ << 8));
            // Below 5 no byte would follow sync and length; above 1200 the frame would not fit the
            // buffer. Either way the parser hunts again from the next byte without rescanning the
            // length bytes.
            if (m_length < MIN_RX_LENGTH || m_length > MAX_FRAME) {
                reset();
            } else {
                le_put16(m_frame.bytes + OFS_SYNC, SYNC_WORD);
                le_put16(m_frame.bytes + OFS_LENGTH, m_length);
                // The four header bytes already consumed are rebuilt in the buffer, so counting
                // resumes at 4 and the body copy starts at the msgid.
                m_count = 4;
                m_state = 4;
            }
            break;
        default: { // body: copy as much as is here and still missing
            // For a 10-byte frame, 6 bytes are missing after the header: a 3-byte input copies 3
            // (count 7); a following 7-byte input copies 3 more (count 10) and delivers the frame,
            // and its last 4 bytes go back to hunting.
            const size_t n = std::min(static_cast<size_t>(end - p), static_cast<size_t>(m_length - m_count));
            std::memcpy(m_frame.bytes + m_count, p, n);
            p += n;
            m_count = static_cast<uint16_t>(m_count + n);
            if (m_count == m_length) {
                // The state returns to hunting before process() runs; the buffer stays intact
                // until the next frame's length is accepted.
                m_state = 0;
                process(m_link, m_frame);
            }
            break;
        }
        }
    }
}

} // namespace tcIddApGui
