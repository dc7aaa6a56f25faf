/*
 * Carries one processor's message protocol in both directions. Bytes from the TCP client's receive
 * thread go to the frame parser. The parser hands each whole frame to `dispatch`, which checks its
 * length against the message catalogue and picks a handler. Each handler decodes with a `read_*`
 * function and writes into the context objects or tells the host; it drops the message if decoding
 * fails or its target is absent. Two atomic flags are shared across threads: `m_reset_pending`,
 * set on every link event and consumed before the next bytes are parsed, and `m_first_summary`,
 * which ends at the first summary message. Each sender builds its frames with a `build_*` function
 * and writes them with `send_bytes`.
 */
#include "link/tcApIface.h"

#include "link/tcFirmwareFile.h"
#include "link/tcIddApRx.h"
#include "link/tcLeField.h"
#include "link/tcMeterIface.h"
#include "link/tcSummaryWire.h"
#include "model/tcParamModel.h"
#include "os/tcPrint.h"

#include <vector>

using namespace tcIddApGui;

namespace {

// Writes received entries into a set; the kind came from the same set.
void apply_entries(tcParamSet& set, const std::vector<tsParamEntry>& entries, teChangeSource source) {
    // Entries whose kind is none of float, int or bool are skipped. The kind was looked up in this
    // same set, so decoding and storing agree on each id's type.
    for (const tsParamEntry& e : entries) {
        switch (e.kind) {
        case PARAM_FLOAT: set.set_float(e.id, e.as_float(), source); break;
        case PARAM_INT: set.set_int(e.id, e.bits, source); break;
        case PARAM_BOOL: set.set_bool(e.id, e.bits != 0, source); break;
        default: break;
        }
    }
}

// The lambda holds a reference to set, so it may be used only while set lives; each caller uses it
// within the one read call.
tfKindOf kind_in(const tcParamSet& set) {
    return [&set](uint16_t id) { return set.kind(id); };
}

} // namespace

// ---- life -----------------------------------------------------------------

tcApIface::tcApIface(const char* address, const tsApIfaceContext& context, tcApIfaceHost* host, uint16_t port)
    : m_ctx(context), m_host(host), m_parser(*this),
      m_tcp(std::make_unique<tcQTcpClient>(address, port, static_cast<tcTcpListener*>(this))) {}

tcApIface::~tcApIface() {
    // No callback may reach the members once they start to go.
    stop();
}

bool tcApIface::connected() const { return m_tcp->connected(); }
void tcApIface::disconnect() { m_tcp->disconnect(); }
void tcApIface::stop() { m_tcp->stop(); }
void tcApIface::recv(const uint8_t* bytes, size_t count) { m_parser.recv(bytes, count); }

void tcApIface::on_tcp_bytes(const uint8_t* bytes, int count) {
    // exchange(false) reads and clears the flag in one step, so each requested reset happens once.
    // The flag starts true, so the first bytes of a link meet a fresh parser. A count of zero or
    // less only performs the pending reset.
    if (m_reset_pending.exchange(false)) m_parser.reset();
    if (count > 0) m_parser.recv(bytes, static_cast<size_t>(count));
}

void tcApIface::on_tcp_event(int event) {
    // The parser itself belongs to the receive thread, and this event may
    // come from a sender's thread: the reset happens before the next bytes.
    m_reset_pending = true;
    if (m_host) m_host->link_event(event);
}

// ---- dispatch -------------------------------------------------------------

void tcApIface::tcParser::process(int link, const tsGenericMsg& frame) {
    m_owner.dispatch(link, frame.bytes, frame.length());
}

void tcApIface::dispatch(int, const uint8_t* f, size_t len) {
    // The link number is not used. Frames outside MIN_RX_LENGTH..MAX_FRAME are dropped without a
    // message.
    if (!f || len < MIN_RX_LENGTH || len > MAX_FRAME) return;
    if (len < HEADER_SIZE) {
        // Half a message id: nothing of it can be trusted.
        os_print_tagged(PRINT_LEVEL_INFO, this, "RX UNKNOWN MSGID: %04X\n", unsigned(f[OFS_MSGID]));
        return;
    }
    const uint16_t id = le_get16(f + OFS_MSGID);
    // The catalogue's receive minimum is the one length check: a frame too
    // short for its message is dropped here, before any handler reads it.
    if (const tsMsgInfo* info = msg_info(id); info && (info->dir & DIR_RX) && len < info->rx_min) {
        os_print_tagged(PRINT_LEVEL_INFO, this, "RX SHORT %s: %u bytes\n", info->name, unsigned(len));
        return;
    }
    switch (id) {
    // These ids are accepted and need no action.
    case MSG_NONE:
    case PING_MSG: break;
    case VERSION_MSG: on_version(f, len); break;
    case PSET_RENAME_MSG: on_rename(f, len); break;
    case PSET_DELETE_MSG: on_delete(f, len); break;
    case GLOBALS_MSG: on_globals(f, len); break;
    case PSET_LOCK_MSG: on_lock(f, len); break;
    case DOWNLOAD_STATUS_MSG: on_download_status(f, len); break;
    case LOGIN_MSG: on_login(f, len); break;
    case TCP_METER_MSG: on_tcp_meter(f, len); break;
    case SGMAP_VERSION_MSG: process_sgmap_version_msg(f, len); break;
    case PSET_SUM_MSG: on_pset_sum(f, len); break;
    case SETTINGS_MSG: on_settings(f, len); break;
    case PSET_MSG: on_pset(f, len); break;
    case SETTINGS_INFO_MSG: on_settings_info(f, len); break;
    case REBOOT_ENABLE_MSG: on_reboot_enable(f, len); break;
    case MACADDR_MSG: on_macaddr(f, len); break;
    default: os_print_tagged(PRINT_LEVEL_INFO, this, "RX UNKNOWN MSGID: %04X\n", unsigned(id)); break;
    }
}

void tcApIface::on_version(const uint8_t* f, size_t len) {
    tsVersionRecord v;
    // Like every handler here, it drops the message when the decoder returns nonzero, before
    // touching any store or host.
    if (read_version(f, len, v) != 0) return;
    if (m_ctx.version) m_ctx.version->set(v);
    if (m_host) m_host->recv_version();
}

void tcApIface::on_rename(const uint8_t* f, size_t len) {
    os_print_tagged(PRINT_LEVEL_INFO, this, "RX MSGID: %04X  pset rename\n", unsigned(PSET_RENAME_MSG));
    uint8_t n = 0;
    // The buffer has one byte more than NAME_SIZE for the decoded name.
    char name[NAME_SIZE + 1];
    if (read_pset_rename(f, len, n, name) != 0 || !m_ctx.summaries) return;
    m_ctx.summaries->set_name(n, name);
}

void tcApIface::on_delete(const uint8_t* f, size_t len) {
    os_print_tagged(PRINT_LEVEL_INFO, this, "RX MSGID: %04X  pset delete\n", unsigned(PSET_DELETE_MSG));
    uint16_t first = 0, count = 0;
    if (read_pset_delete(f, len, first, count) != 0 || !m_ctx.summaries) return;
    m_ctx.summaries->clear(first, count);
}

void tcApIface::on_globals(const uint8_t* f, size_t len) {
    if (!m_ctx.model) return;
    GLOBALS& globals = m_ctx.model->globals();
    tsEntryFrame ef;
    if (read_globals_msg(f, len, kind_in(globals), ef) != 0) return;
    // Values are marked as coming from the processor, which keeps them apart from edits made in
    // this program.
    apply_entries(globals, ef.entries, teChangeSource::PROCESSOR);
}

void tcApIface::on_lock(const uint8_t* f, size_t len) {
    uint8_t n = 0, locked = 0;
    if (read_pset_lock(f, len, n, locked) != 0 || !m_ctx.summaries) return;
    m_ctx.summaries->set_locked(n, locked);
}

void tcApIface::on_download_status(const uint8_t* f, size_t len) {
    tsDownloadStatus st;
    if (read_download_status(f, len, st) != 0) return;
    tcFirmware::deliver_status(st); // the running firmware downloader, if any
    if (m_host) m_host->download_status(st);
}

void tcApIface::on_login(const uint8_t* f, size_t len) {
    uint16_t result = 0;
    if (!m_host || read_login_result(f, len, result) != 0) return;
    // A result code other than accepted or rejected makes no host call.
    if (result == LOGIN_ACCEPTED)
        m_host->login_result(true);
    else if (result == LOGIN_REJECTED)
        m_host->login_result(false);
}

void tcApIface::on_tcp_meter(const uint8_t* f, size_t len) {
    const uint8_t* record = nullptr;
    if (read_tcp_meter(f, len, record) != 0) return;
    // The acknowledgement never changes: built once, not for every record.
    static const tcFrameBytes k_ack = build_tcp_meter_ack();
    // The acknowledgement goes out before the record is handed on, even when neither meters nor
    // host is there to take it. Meters take precedence over the host.
    send_frame(k_ack);
    if (m_ctx.meters)
        m_ctx.meters->accept_record(record, METER_RECORD_BYTES);
    else if (m_host)
        m_host->meter_record(record);
}

void tcApIface::process_sgmap_version_msg(const uint8_t* f, size_t len) {
    uint16_t version = 0;
    if (read_sgmap_version(f, len, version) != 0) return;
    os_print("RX  SGMAP_VERSION_MSG  %04X\n", unsigned(version));
    os_print_tagged(PRINT_LEVEL_INFO, this, "RX  SGMAP_VERSION_MSG  %04X\n", unsigned(version));
    if (!m_ctx.model) return;
    tcLiveSettings& live = m_ctx.model->live();
    // Only summary 0 of the live settings takes the map version. With no slots the message is only
    // logged.
    if (live.slot_count() == 0) return;
    // Read, change and store under the scope lock, so a GUI-thread update
    // of the same summary cannot slip in between.
    std::lock_guard<std::recursive_mutex> g(tcSettings::scope_mutex());
    tsPresetSummary s;
    live.get_summary(0, s);
    s.map_version = version;
    live.store_summary(0, s);
}

void tcApIface::on_pset_sum(const uint8_t* f, size_t len) {
    os_print_tagged(PRINT_LEVEL_INFO, this, "RX MSGID: %04X  pset sum\n", unsigned(PSET_SUM_MSG));
    std::vector<const uint8_t*> records;
    if (read_pset_sum_msg(f, len, records) != 0) return;
    for (const uint8_t* r : records) {
        tsPresetSummary s;
        const uint8_t n = summary_from_wire(r, s);
        // Records numbered PRESET_COUNT or above are skipped. A preset store waiting for this
        // preset counts as finished once its summary comes back.
        if (n >= PRESET_COUNT) continue;
        if (m_ctx.summaries) m_ctx.summaries->set(n, s);
        if (m_ctx.pusher && m_ctx.pusher->waiting_preset() == int(n)) m_ctx.pusher->mark_done();
    }
    if (m_host) m_host->summary_changed();
    // This ends first_summary_pending without the factory-preset install, which only
    // on_settings_info performs.
    m_first_summary = false;
}

void tcApIface::on_settings(const uint8_t* f, size_t len) {
    os_print_tagged(PRINT_LEVEL_INFO, this, "RX MSGID: %04X  settings\n", unsigned(SETTINGS_MSG));
    // Frames shorter than 8 bytes are dropped before byte 6 is read as the live-set index, and an
    // index with no set drops the message.
    if (!m_ctx.model || len < 8) return;
    SETTINGS* set = m_ctx.model->live().settings(f[6]);
    if (!set) return;
    tsEntryFrame ef;
    if (read_settings_msg(f, len, kind_in(*set), ef) != 0) return;
    apply_entries(*set, ef.entries, teChangeSource::PROCESSOR);
}

void tcApIface::on_pset(const uint8_t* f, size_t len) {
    os_print_tagged(PRINT_LEVEL_INFO, this, "RX MSGID: %04X  pset\n", unsigned(PSET_MSG));
    tcApPresetFetch* grabber = m_ctx.grabber;
    // A frame for any preset other than the one the fetch waits for is dropped, so stray PSET
    // frames never reach the scratch set.
    if (!grabber || len < layout::entries::PSET_RX_MIN ||
        grabber->waiting_preset() != int(f[layout::entries::PSET_PRESET]))
        return;
    SETTINGS* scratch = grabber->scratch();
    if (!scratch) return;
    tsEntryFrame ef;
    if (read_pset_msg(f, len, kind_in(*scratch), ef) != 0) return;
    apply_entries(*scratch, ef.entries, teChangeSource::FETCH);
    // The fetch completes on the frame whose block number equals its block count.
    if (ef.block == ef.blocks) grabber->mark_done();
}

void tcApIface::on_settings_info(const uint8_t* f, size_t len) {
    uint8_t index = 0;
    const uint8_t* record = nullptr;
    if (read_settings_info(f, len, index, record) != 0) return;
    // exchange lets only the first SETTINGS_INFO message install factory presets. The flag is
    // cleared even when there is no host or no model.
    if (m_first_summary.exchange(false) && m_host) m_host->install_factory_presets();
    os_print_tagged(PRINT_LEVEL_INFO, this, "RX MSGID: %04X  settings info\n", unsigned(SETTINGS_INFO_MSG));
    if (!m_ctx.model) return;
    tsPresetSummary s;
    summary_from_wire(record, s);
    // If the store refuses the summary, the host hears nothing of it.
    if (m_ctx.model->live().store_summary(index, s) != 0) return;
    if (m_host) {
        m_host->crc_check();
        m_host->sgmap_version_update(index, s.map_version);
    }
}

void tcApIface::on_reboot_enable(const uint8_t* f, size_t len) {
    uint32_t value = 0;
    if (read_reboot_enable(f, len, value) != 0) return;
    // Only the value 1 enables rebooting; any other value disables it.
    if (m_host) m_host->reboot_enable(value == 1);
}

void tcApIface::on_macaddr(const uint8_t* f, size_t len) {
    tsMacAddress mac;
    if (read_macaddr(f, len, mac.bytes) != 0) return;
    mac.valid = true;
    if (m_ctx.mac) m_ctx.mac->set(mac);
    const uint8_t* b = mac.bytes;
    os_print_tagged(PRINT_LEVEL_INFO, this, "RX MACADDR %02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4],
                    b[5]);
    if (m_host) m_host->recv_macaddr();
}

// ---- senders --------------------------------------------------------------

int tcApIface::send_bytes(const uint8_t* bytes, size_t length) {
    // Sending counts as success only when the client took all bytes in one call; a partial send
    // returns -1.
    return m_tcp->send(bytes, static_cast<int>(length)) == static_cast<int>(length) ? 0 : -1;
}

int tcApIface::send_msg(uint8_t* frame, size_t length) {
    // Sealing changes the caller's buffer in place, so it holds the sealed bytes afterward.
    if (seal_frame(frame, length) != 0) return -1;
    return send_bytes(frame, length);
}

int tcApIface::send_frame(const tcFrameBytes& frame) {
    // An empty frame is not sent and counts as a failure.
    if (frame.empty()) return -1;
    return send_bytes(frame.data(), frame.size());
}

int tcApIface::send_frames(const std::vector<tcFrameBytes>& frames) {
    // Stops at the first failed frame; the frames after it are not sent.
    for (const tcFrameBytes& f : frames)
        if (send_frame(f) != 0) return -1;
    return 0;
}

int tcApIface::send_login(uint32_t password_value) { return send_frame(build_login(password_value)); }
int tcApIface::send_version_request() { return send_frame(build_version_request()); }
int tcApIface::send_pset_request(uint8_t preset) { return send_frame(build_pset_request(preset)); }

int tcApIface::send_pset_rename(uint8_t preset, const char* name) {
    return send_frame(build_pset_rename(preset, name));
}

int tcApIface::send_pset_delete(uint16_t first, uint16_t count) { return send_frame(build_pset_delete(first, count)); }

int tcApIface::send_pset_lock(uint8_t preset, uint8_t state) { return send_frame(build_pset_lock(preset, state)); }

int tcApIface::send_settings_dirty(uint16_t live_index) {
    if (!m_ctx.model) return -1;
    int rc = 0;
    // The callback runs once per slot with that slot's drained entries. A failed send only sets
    // rc, so draining continues and every mark is cleared.
    m_ctx.model->drain_map_settings(live_index, [&](uint16_t slot, const tsParamEntry* e, size_t n) {
        if (send_frames(build_settings_msgs(static_cast<uint8_t>(slot), {e, e + n})) != 0) rc = -1;
    });
    return rc;
}

int tcApIface::send_pset(uint8_t preset, const tcSettings& settings) {
    std::vector<tsParamEntry> all;
    // With no dirty marks and settings.count() as the limit, every entry is gathered into one list
    // before the PSET frames are built from it.
    drain_map(settings, nullptr, settings.count(),
              [&](const tsParamEntry* e, size_t n) { all.insert(all.end(), e, e + n); });
    return send_frames(build_pset_msgs(preset, all));
}

int tcApIface::send_globals(tcSettingsDirty* dirty) {
    if (!m_ctx.model) return -1;
    int rc = 0;
    // Each batch of up to GLOBAL_BATCH_MAX entries is sent as it drains, and a failure does not
    // stop the draining.
    drain_map(m_ctx.model->globals(), dirty, GLOBAL_BATCH_MAX, [&](const tsParamEntry* e, size_t n) {
        if (send_frames(build_globals_msgs({e, e + n})) != 0) rc = -1;
    });
    return rc;
}

int tcApIface::send_ping() { return send_frame(build_ping()); }

int tcApIface::send_pset_sum(unsigned preset, const tsPresetSummary& summary) {
    if (preset >= PRESET_COUNT) return -1;
    uint8_t record[SUMMARY_RECORD_SIZE];
    summary_to_wire(summary, static_cast<uint8_t>(preset), record);
    return send_frame(build_pset_sum(static_cast<uint8_t>(preset), record));
}

int tcApIface::send_pset_take(uint16_t live_index, uint16_t preset, uint16_t mode) {
    // The builder takes mode, preset and live index, the reverse of this method's parameter order.
    return send_frame(build_pset_take(mode, preset, live_index));
}

int tcApIface::send_settings_info(uint8_t live_index, const tsPresetSummary& summary) {
    uint8_t record[SUMMARY_RECORD_SIZE];
    // The record is encoded with preset number 0; the live index travels as its own field of the
    // frame.
    summary_to_wire(summary, 0, record);
    return send_frame(build_settings_info(live_index, record));
}

int tcApIface::send_download_data(uint16_t block, uint16_t blocks, uint16_t count, const uint8_t* bytes) {
    return send_frame(build_download_data(block, blocks, count, bytes));
}

int tcApIface::send_sgmap_version_msg(int, uint16_t, uint16_t version) {
    // The link and live-index arguments are not used; only the version goes into the frame.
    os_print_tagged(PRINT_LEVEL_INFO, this, "TX  SGMAP_VERSION_MSG  %04X\n", unsigned(version));
    return send_frame(build_sgmap_version(version));
}

int tcApIface::send_reboot() { return send_frame(build_reboot()); }

// The meter interface builds the request, and the transport is chosen by tcp.
int tcApIface::send_meter_request(METERIFACE& meters, bool tcp) { return send_frame(meters.next_request(tcp)); }
