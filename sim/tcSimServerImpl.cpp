/*
 * Runs the simulated processor's server side. start() opens a TCP listener, a UDP meter socket and
 * an optional locator, then runs two threads. listen_loop accepts and reaps links, and tick_loop
 * paces meter output, finishes flash writes and saves state. Each link's received frames pass
 * through dispatch to an on_* handler, which reads or changes the shared m_state and answers the
 * sender, all other logged-in links, or both. m_links_lock guards the link list, m_misc_lock
 * guards the misbehaviour settings and counters, and each link's meter_lock and download_lock
 * guard that link's own state.
 */
#include "sim/tcSimServerImpl.h"

#include "link/tcIddApRx.h"
#include "link/tcIddApTx.h"
#include "link/tcLeField.h"
#include "link/tcSummaryWire.h"
#include "util/tcCrc32.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zp90sim {

using namespace tcIddApGui;
using tcClock = std::chrono::steady_clock;
using tsEntry = tcIddApGui::tsParamEntry;

namespace {

// How many summary records fit after the 8-byte header of one frame; build_pset_sum_frames splits
// its list into chunks of this size.
constexpr size_t SUMS_PER_FRAME = (MAX_FRAME - 8) / SUMMARY_RECORD_SIZE; // 7
const uint8_t SIM_MAC[6] = {0x00, 0x1B, 0x5C, 0x90, 0x00, 0x01};

// Uses the steady clock, so the reboot deadline compared against it is unaffected by changes to
// the wall clock.
int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(tcClock::now().time_since_epoch()).count();
}

bool parse_ipv4(const std::string& text, in_addr& out) { return inet_pton(AF_INET, text.c_str(), &out) == 1; }

// Fixed identity reported both in answer to a version request and in the login dump, so every
// client sees the same values.
tsVersionRecord sim_version() {
    tsVersionRecord v;
    v.major = 1;
    v.minor = 2;
    v.build = 19;
    std::snprintf(v.text[0], sizeof v.text[0], "ZP90 Simulator");
    std::snprintf(v.text[1], sizeof v.text[1], "DSP 4.07 FPGA 2.11");
    std::snprintf(v.text[2], sizeof v.text[2], "SGMAP 0012");
    v.boot_id = 0x5A9001;
    v.boot_major = 2;
    v.boot_minor = 3;
    v.boot_check = 0xBEEF;
    return v;
}

} // namespace

// Packs summaries into as few PSET_SUM frames as possible, each carrying its record count at
// offset 6. For example, 16 summaries at 7 per frame give frames holding 7, 7 and 2 records. An
// empty list yields no frames at all.
tcFrames build_pset_sum_frames(const std::vector<std::pair<uint8_t, tsPresetSummary>>& list) {
    tcFrames out;
    for (size_t i = 0; i < list.size(); i += SUMS_PER_FRAME) {
        const size_t n = std::min(SUMS_PER_FRAME, list.size() - i);
        tcFrame f = new_frame(PSET_SUM_MSG, 8 + SUMMARY_RECORD_SIZE * n);
        le_put16(f.data() + 6, static_cast<uint16_t>(n));
        for (size_t k = 0; k < n; ++k) {
            uint8_t rec[SUMMARY_RECORD_SIZE];
            summary_to_wire(list[i + k].second, list[i + k].first, rec);
            std::memcpy(f.data() + 8 + SUMMARY_RECORD_SIZE * k, rec, SUMMARY_RECORD_SIZE);
        }
        out.push_back(std::move(f));
    }
    return out;
}

// A preset fetch is answered with block 1 of 1 and zero entries when the slot holds nothing, so
// the requester still sees a last block and ends its fetch.
tcFrame build_empty_pset_msg(uint8_t preset) {
    tcFrame f = new_frame(PSET_MSG, 12);
    f[8] = preset;
    f[9] = 1;  // block 1
    f[10] = 1; // of 1
    f[11] = 0; // no entries
    return f;
}

// The live set is sent with slot number 0 written into its wire record.
tcFrame build_settings_info_frame(uint8_t live_index, const tsPresetSummary& s) {
    uint8_t rec[SUMMARY_RECORD_SIZE];
    summary_to_wire(s, 0, rec);
    return build_settings_info(live_index, rec);
}

tcFrame build_rename_frame(uint8_t preset, const tsPresetSummary& s) {
    // The extra zeroed byte keeps the name terminated even when the stored name fills all
    // NAME_SIZE bytes.
    char name[NAME_SIZE + 1] = {};
    std::memcpy(name, s.name, NAME_SIZE);
    return build_pset_rename(preset, name);
}

// The meter rate is clamped to between 1 and 100 Hz, so tick_loop's period division never divides
// by zero and never drops below 10 ms.
tcSimServerImpl::tcSimServerImpl(const tsSimOptions& o) : m_opt(o), m_mis(o.misbehaviour) {
    if (m_opt.meter_rate_hz < 1) m_opt.meter_rate_hz = 1;
    if (m_opt.meter_rate_hz > 100) m_opt.meter_rate_hz = 100;
}

// stop() returns at once when the server never started, so destroying an unstarted server is
// harmless.
tcSimServerImpl::~tcSimServerImpl() { stop(); }

// Falls back to standard error, with a prefix, when no log callback was supplied.
void tcSimServerImpl::log(const std::string& line) const {
    if (m_opt.log)
        m_opt.log(line);
    else
        std::cerr << "zp90sim: " + line + "\n";
}

// Logs only in verbose mode and only frames long enough to hold a header. A direction starting
// with 'R' is worded as "from" the peer; any other is worded as "to" it.
void tcSimServerImpl::log_frame(const char* dir, const tcSimLink& link, const uint8_t* f, size_t len) {
    if (!m_opt.verbose || len < HEADER_SIZE) return;
    const uint16_t id = le_get16(f + OFS_MSGID);
    const char* name = msg_name(id);
    char text[160];
    std::snprintf(text, sizeof text, "%s %-22s len=%4zu %s %s", dir, name ? name : "UNKNOWN", len,
                  dir[0] == 'R' ? "from" : "to", link.peer_text().c_str());
    log(text);
}

// Returns a copy taken under the lock, so a caller works from one consistent set of flags even if
// another thread changes them.
tsSimMisbehaviour tcSimServerImpl::misbehaviour() const {
    std::lock_guard<std::mutex> g(m_misc_lock);
    return m_mis;
}

// Sleeps in 5 ms steps and checks m_stop between steps, so stop() never waits long for a delayed
// acknowledgement or a frozen listener.
void tcSimServerImpl::pause_ms(uint32_t ms) const {
    const auto end = tcClock::now() + std::chrono::milliseconds(ms);
    while (!m_stop.load() && tcClock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Fails when already started. Order matters here: saved state is loaded before the RCRC global is
// set, so a configured password overrides the saved CRC, and a state with no CRC gets the CRC of
// an empty password, which is 0.
int tcSimServerImpl::start() {
    if (m_started) return -1;
    in_addr bind_addr{};
    if (!parse_ipv4(m_opt.bind_address, bind_addr)) {
        log("bad bind address " + m_opt.bind_address);
        return -1;
    }
    if (!m_opt.state_file.empty()) {
        if (m_state.load(m_opt.state_file) == 0)
            log("state loaded from " + m_opt.state_file);
        else if (access(m_opt.state_file.c_str(), F_OK) == 0)
            log("state file " + m_opt.state_file + " unreadable; factory state used, file kept until the next save");
    }
    {
        // The login password's CRC is the processor's RCRC global.
        const uint32_t crc = m_opt.password.empty() ? 0 : crc32_ieee(m_opt.password.data(), m_opt.password.size());
        // An empty password leaves a nonzero saved RCRC in place; it writes 0 only when none is
        // stored.
        if (!m_opt.password.empty() || m_state.global_int(GLOBAL_ID_RCRC) == 0)
            m_state.apply_globals({tsEntry{GLOBAL_ID_RCRC, ENTRY_KIND_INT, crc}});
    }

    m_listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(m_listen_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr = bind_addr;
    a.sin_port = htons(static_cast<uint16_t>(m_opt.tcp_port));
    socklen_t alen = sizeof a;
    // A tcp_port of 0 lets the system choose a port; getsockname then reads the chosen port back
    // into a for m_tcp_port.
    if (m_listen_fd < 0 || ::bind(m_listen_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(m_listen_fd, 8) != 0 || getsockname(m_listen_fd, reinterpret_cast<sockaddr*>(&a), &alen) != 0) {
        log("cannot listen on " + m_opt.bind_address + ":" + std::to_string(m_opt.tcp_port) + ": " +
            std::strerror(errno));
        if (m_listen_fd >= 0) ::close(m_listen_fd);
        m_listen_fd = -1;
        return -1;
    }
    m_tcp_port = ntohs(a.sin_port);

    // Meter datagrams leave from the bind address, so they stay on the
    // same network as the links they answer.
    m_meter_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // The port is left at 0, so the meter socket gets an ephemeral source port on the bind
    // address.
    sockaddr_in m{};
    m.sin_family = AF_INET;
    m.sin_addr = bind_addr;
    // Each failure path closes every socket opened before it and resets the descriptors to -1, so
    // a later start() begins from a clean state.
    if (m_meter_fd < 0 || ::bind(m_meter_fd, reinterpret_cast<sockaddr*>(&m), sizeof m) != 0) {
        log("cannot open the meter socket");
        if (m_meter_fd >= 0) ::close(m_meter_fd);
        ::close(m_listen_fd);
        m_meter_fd = m_listen_fd = -1;
        return -1;
    }

    // A negative locator port disables the locator entirely.
    if (m_opt.locator_port >= 0) {
        m_locator = std::make_unique<tcSimLocator>(
            ntohl(bind_addr.s_addr), SIM_MAC, [this](const std::string& s) { log(s); }, m_opt.verbose);
        if (m_locator->open(static_cast<uint16_t>(m_opt.locator_port)) != 0) {
            log("cannot bind the locator port " + std::to_string(m_opt.locator_port));
            m_locator.reset();
            ::close(m_meter_fd);
            ::close(m_listen_fd);
            m_meter_fd = m_listen_fd = -1;
            return -1;
        }
    }

    // The flags are set before the threads are launched, because both loops exit as soon as they
    // see m_stop set.
    m_stop = false;
    m_started = true;
    m_listener = std::thread([this] { listen_loop(); });
    m_ticker = std::thread([this] { tick_loop(); });
    log("listening on " + m_opt.bind_address + ":" + std::to_string(m_tcp_port) +
        (m_locator ? ", locator on port " + std::to_string(m_locator->port()) : std::string(", no locator")));
    return 0;
}

// The threads are joined before the links are reaped, so the listener cannot add a link while they
// are being closed. Only dirty state is saved at the end.
void tcSimServerImpl::stop() {
    if (!m_started) return;
    m_stop = true;
    if (m_listener.joinable()) m_listener.join();
    if (m_ticker.joinable()) m_ticker.join();
    if (m_locator) m_locator->stop();
    reap_links(true);
    if (m_listen_fd >= 0) ::close(m_listen_fd);
    if (m_meter_fd >= 0) ::close(m_meter_fd);
    m_listen_fd = m_meter_fd = -1;
    if (!m_opt.state_file.empty() && m_state.dirty() && m_state.save(m_opt.state_file) != 0)
        log("cannot write the state file " + m_opt.state_file);
    m_started = false;
    m_rx_cv.notify_all();
}

// With all false, only links that report finished() are removed. Closing and joining happen after
// the list lock is released, so link threads that are still inside broadcast or send_meters can
// take that lock and finish.
void tcSimServerImpl::reap_links(bool all) {
    std::vector<std::shared_ptr<tcSimLink>> ended;
    {
        std::lock_guard<std::mutex> g(m_links_lock);
        for (auto it = m_links.begin(); it != m_links.end();) {
            if (all || (*it)->finished()) {
                ended.push_back(*it);
                it = m_links.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& l : ended) {
        l->close();
        l->join();
    }
}

// Polls with a 100 ms timeout so that m_stop and finished links are checked at least that often,
// even when no client connects.
void tcSimServerImpl::listen_loop() {
    while (!m_stop.load()) {
        pollfd pfd{m_listen_fd, POLLIN, 0};
        const int r = ::poll(&pfd, 1, 100);
        reap_links(false);
        if (r <= 0) continue;
        // While frozen, the connection is left unaccepted, so a client sees its connect go
        // unanswered rather than refused.
        if (misbehaviour().frozen) {
            pause_ms(20); // leave the pending connection in the queue
            continue;
        }
        sockaddr_in peer{};
        socklen_t plen = sizeof peer;
        const int fd = ::accept4(m_listen_fd, reinterpret_cast<sockaddr*>(&peer), &plen, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // During the reboot window a connection is accepted and closed at once, so the client sees
        // it drop.
        if (now_ms() < m_reboot_until_ms.load()) {
            ::close(fd); // still rebooting
            continue;
        }
        // The link is in m_links before start() runs, so any frame it receives can already be
        // broadcast to, or reaped with, the rest.
        auto link = std::make_shared<tcSimLink>(*this, fd, peer);
        log("link " + link->peer_text() + " connected");
        {
            std::lock_guard<std::mutex> g(m_links_lock);
            m_links.push_back(link);
        }
        link->start();
    }
}

// Only closes links; listen_loop's reap_links removes and joins them once they report finished.
void tcSimServerImpl::drop_all_links() {
    std::lock_guard<std::mutex> g(m_links_lock);
    for (auto& l : m_links) l->close();
}

// Targets are collected under the lock and sent to after it is released. Only logged-in, open
// links other than except receive frames, and a link's remaining frames are skipped after its
// first failed send.
void tcSimServerImpl::broadcast(const tcFrames& frames, const tcSimLink* except) {
    std::vector<std::shared_ptr<tcSimLink>> targets;
    {
        std::lock_guard<std::mutex> g(m_links_lock);
        for (auto& l : m_links)
            if (l.get() != except && l->logged_in.load() && !l->closed()) targets.push_back(l);
    }
    for (auto& l : targets)
        for (const auto& f : frames)
            if (l->send_frame(f) != 0) break;
}

// Replies whose timing or presence the misbehaviour settings may alter go through here. A withheld
// acknowledgement is dropped entirely, and a delay blocks the calling link thread for
// ack_delay_ms.
void tcSimServerImpl::send_ack(tcSimLink& link, const tcFrames& frames) {
    const tsSimMisbehaviour m = misbehaviour();
    if (m.withhold_acks) {
        log("acknowledgement withheld");
        return;
    }
    if (m.ack_delay_ms) pause_ms(m.ack_delay_ms);
    for (const auto& f : frames)
        if (link.send_frame(f) != 0) return;
}

// Wakes every 5 ms. At 20 Hz, for instance, the period is 50000 µs.
void tcSimServerImpl::tick_loop() {
    tcMeterGen gen;
    const auto t0 = tcClock::now();
    const auto period = std::chrono::microseconds(static_cast<int64_t>(1e6 / m_opt.meter_rate_hz));
    auto next_meter = t0;
    auto next_save = t0 + std::chrono::seconds(1);
    while (!m_stop.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto now = tcClock::now();
        if (now >= next_meter) {
            next_meter += period;
            // After a stall longer than one period the schedule restarts from now, so missed
            // records are never sent in a burst.
            if (next_meter < now) next_meter = now + period; // fell behind: skip, do not burst
            send_meters(gen, std::chrono::duration<double>(now - t0).count());
        }
        std::vector<std::shared_ptr<tcSimLink>> snapshot;
        {
            std::lock_guard<std::mutex> g(m_links_lock);
            // A copy of the list is taken, so finish_flash can send acknowledgements without
            // holding m_links_lock.
            snapshot = m_links;
        }
        for (auto& l : snapshot) finish_flash(*l);
        // State is saved at most once a second, and only when it is dirty.
        if (now >= next_save) {
            next_save = now + std::chrono::seconds(1);
            save_state_if_dirty();
        }
    }
}

void tcSimServerImpl::save_state_if_dirty() {
    if (m_opt.state_file.empty() || !m_state.dirty()) return;
    if (m_state.save(m_opt.state_file) != 0) log("cannot write the state file " + m_opt.state_file);
}

// Lock order is m_links_lock first, then each link's meter_lock. Links wanting meters are chosen
// under the list lock, and all records are sent after it is released.
void tcSimServerImpl::send_meters(tcMeterGen& gen, double t) {
    const tsSimMisbehaviour m = misbehaviour();
    if (m.frozen || m.mute_meters) return;
    std::vector<std::shared_ptr<tcSimLink>> wanting;
    {
        std::lock_guard<std::mutex> g(m_links_lock);
        for (auto& l : m_links) {
            if (!l->logged_in.load() || l->closed()) continue;
            std::lock_guard<std::mutex> mg(l->meter_lock);
            if (l->meter.udp || l->meter.tcp) wanting.push_back(l);
        }
    }
    if (wanting.empty()) return;
    const tsMeterInputs in = meter_inputs(m_state);
    uint8_t rec[METER_RECORD_BYTES];
    for (auto& l : wanting) {
        tcSimLink::tsMeterState ms;
        {
            std::lock_guard<std::mutex> mg(l->meter_lock);
            ms = l->meter;
            // ms is copied before the flag is set, so it shows whether the previous record was
            // still awaiting its acknowledgement.
            if (ms.tcp) {
                // Paced on acknowledgements: one record outstanding at a
                // time; after 3 s without an ack the stream resumes.
                if (ms.tcp_waiting_ack && tcClock::now() - ms.tcp_sent < std::chrono::seconds(3)) continue;
                l->meter.tcp_waiting_ack = true;
                l->meter.tcp_sent = tcClock::now();
            }
        }
        // The generator advances ms.counter, a copy, so the link's stored counter is left as its
        // request set it.
        gen.next(in, t, ms.counter, rec);
        apply_conditions(m, rec);
        if (ms.tcp) {
            if (l->send_frame(build_tcp_meter_msg(rec)) == 0) ++m_meter_sent;
        } else {
            // The UDP record goes to the link's peer host on the port the client named in its
            // meter request.
            sockaddr_in to = l->peer(); // the link's own peer address, never another host
            to.sin_port = htons(ms.udp_port);
            if (::sendto(m_meter_fd, rec, sizeof rec, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
                static_cast<ssize_t>(sizeof rec))
                ++m_meter_sent;
        }
    }
}

// Silence zeroes both level and peak bytes. Bit 0 of fail_inputs fails the analog input and bit 1
// the digital one. A temperature of 0 keeps the generated value; any other value is copied into
// the record byte for byte.
void tcSimServerImpl::apply_conditions(const tsSimMisbehaviour& m, uint8_t* rec) {
    if (m.silent)
        for (size_t k = 0; k < 2; ++k) rec[MOFS_IN_LEVEL + k] = rec[MOFS_IN_PEAK + k] = 0;
    // Status bit 1 marks a failed input (bit 0 an idle one).
    if (m.fail_inputs & 1) rec[MOFS_ANA_STATUS] |= 2;
    if (m.fail_inputs & 2) rec[MOFS_DIG_STATUS] |= 2;
    if (m.temperature_c != 0) std::memcpy(rec + MOFS_TEMPERATURE, &m.temperature_c, sizeof m.temperature_c);
}

// Runs on the ticker thread for every link on every pass, and acts only once a flash is running
// and its flash_ms deadline has passed. The totals are copied and the flags cleared under the
// lock, so the final status is sent exactly once and outside the lock.
void tcSimServerImpl::finish_flash(tcSimLink& link) {
    uint16_t blocks = 0;
    uint64_t bytes = 0;
    uint32_t crc = 0;
    {
        std::lock_guard<std::mutex> g(link.download_lock);
        if (!link.download.flashing || tcClock::now() < link.download.flash_done) return;
        link.download.flashing = false;
        link.download.active = false;
        blocks = link.download.blocks;
        bytes = link.download.bytes;
        crc = link.download.crc;
    }
    // A forced failure sends the error without adding to the download totals.
    if (misbehaviour().fail_download) {
        send_ack(link, {build_download_status(blocks, blocks, DOWNLOAD_ERROR, "Flash verify failed at sector 12")});
        return;
    }
    m_download_total += bytes;
    m_download_crc = crc;
    send_ack(link, {build_download_status(blocks, blocks, DOWNLOAD_DONE, "Download complete")});
}

// ---------------------------------------------------------------- dispatch

void tcSimServerImpl::dispatch(tcSimLink& link, const tsGenericMsg& frame) {
    // Every frame is counted by message id, even those later ignored before login, and m_rx_cv is
    // notified so any waiter can recheck the counts.
    const uint8_t* f = frame.bytes;
    const size_t len = frame.length();
    const uint16_t id = frame.msgid();
    log_frame("RX", link, f, len);
    {
        std::lock_guard<std::mutex> g(m_misc_lock);
        ++m_rx_counts[id];
    }
    m_rx_cv.notify_all();

    // PING_MSG is let through but does nothing, so a client that has not logged in can still keep
    // its connection active.
    if (!link.logged_in.load() && id != LOGIN_MSG && id != PING_MSG) {
        // Nothing but a login before the login is accepted.
        if (m_opt.verbose) log("ignored before login");
        return;
    }
    switch (id) {
    case LOGIN_MSG: on_login(link, f, len); break;
    case PING_MSG: break;
    case VERSION_REQUEST_MSG: link.send_frame(build_version_msg(sim_version())); break;
    case SETTINGS_MSG: on_settings(link, f, len); break;
    case GLOBALS_MSG: on_globals(link, f, len); break;
    case PSET_TAKE_MSG: on_take(link, f, len); break;
    case PSET_REQUEST_MSG: on_pset_request(link, f, len); break;
    case PSET_MSG: on_pset_block(link, f, len); break;
    case PSET_SUM_MSG: on_pset_sum(link, f, len); break;
    case PSET_RENAME_MSG: on_rename(link, f, len); break;
    case PSET_DELETE_MSG: on_delete(link, f, len); break;
    case PSET_LOCK_MSG: on_lock(link, f, len); break;
    case SETTINGS_INFO_MSG: on_settings_info(link, f, len); break;
    case SGMAP_VERSION_MSG: on_sgmap(link, f, len); break;
    case METER_REQUEST_MSG: on_meter_request(link, f, len, false); break;
    case TCP_METER_REQUEST_MSG: on_meter_request(link, f, len, true); break;
    // Clears the pacing flag, so send_meters may send the next TCP record on its next pass.
    case TCP_METER_ACK_MSG: {
        std::lock_guard<std::mutex> g(link.meter_lock);
        link.meter.tcp_waiting_ack = false;
        break;
    }
    case DOWNLOAD_DATA_MSG: on_download(link, f, len); break;
    case REBOOT_MSG: on_reboot(link); break;
    default: {
        char text[64];
        std::snprintf(text, sizeof text, "RX UNKNOWN MSGID: %04X", id);
        log(text);
        break;
    }
    }
}

// An RCRC of 0 accepts any value, which is what happens with no password set.
void tcSimServerImpl::on_login(tcSimLink& link, const uint8_t* f, size_t len) {
    uint32_t value = 0;
    if (read_login_request(f, len, value) != 0) return;
    const uint32_t rcrc = m_state.global_int(GLOBAL_ID_RCRC);
    const bool refuse = misbehaviour().refuse_login || (rcrc != 0 && value != rcrc);
    if (refuse) {
        log("login from " + link.peer_text() + " rejected");
        send_ack(link, {build_login_reply(LOGIN_REJECTED)});
        return;
    }
    send_ack(link, {build_login_reply(LOGIN_ACCEPTED)});
    // A login that arrives again on a logged-in link is acknowledged again, but exchange ensures
    // the dump is sent only on the first acceptance.
    if (link.closed()) return;
    if (!link.logged_in.exchange(true)) {
        log("login from " + link.peer_text() + " accepted");
        send_login_dump(link);
    }
}

// A full summary is listed for every slot, including unused ones; any_preset is true when at least
// one slot is in use.
void tcSimServerImpl::send_login_dump(tcSimLink& link) {
    // A processor holding presets reports them before its live preset; one
    // without any reports the live preset first, which makes the
    // application offer its factory presets.
    std::vector<std::pair<uint8_t, tsPresetSummary>> sums;
    bool any_preset = false;
    for (unsigned n = 0; n < SLOT_COUNT; ++n) {
        sums.emplace_back(static_cast<uint8_t>(n), m_state.summary(n));
        any_preset = any_preset || sums.back().second.in_use;
    }
    tcFrames summaries = build_pset_sum_frames(sums);
    tcFrames out;
    if (any_preset) out = std::move(summaries);
    out.push_back(build_settings_info_frame(0, m_state.live_summary()));
    for (auto& fr : build_settings_msgs(0, m_state.live_entries())) out.push_back(std::move(fr));
    for (auto& fr : build_globals_msgs(m_state.global_entries())) out.push_back(std::move(fr));
    if (!any_preset)
        for (auto& fr : summaries) out.push_back(std::move(fr));
    out.push_back(build_sgmap_version(m_state.sgmap_version()));
    out.push_back(build_version_msg(sim_version()));
    out.push_back(build_macaddr(SIM_MAC));
    out.push_back(build_reboot_enable(1));
    for (const auto& fr : out)
        if (link.send_frame(fr) != 0) return;
}

void tcSimServerImpl::on_settings(tcSimLink& link, const uint8_t* f, size_t len) {
    tsEntryFrame ef;
    if (read_settings_msg(
            f, len, [this](uint16_t id) { return m_state.live_kind(id); }, ef) != 0)
        return;
    // Settings aimed at any live index other than 0 are dropped without a reply.
    if (ef.live_index != 0) return; // the processor runs one live set
    // Only entries that actually changed are echoed, and only to the other links, since the sender
    // already holds the values.
    const tcEntries changed = m_state.apply_live(ef.entries);
    if (!changed.empty()) broadcast(build_settings_msgs(0, changed), &link);
}

void tcSimServerImpl::on_globals(tcSimLink& link, const uint8_t* f, size_t len) {
    tsEntryFrame ef;
    if (read_globals_msg(
            f, len, [this](uint16_t id) { return m_state.global_kind(id); }, ef) != 0)
        return;
    const tcEntries changed = m_state.apply_globals(ef.entries);
    if (!changed.empty()) broadcast(build_globals_msgs(changed), &link);
}

// Only a take aimed at live set 0 is acted on. On success, every logged-in link, the requester
// included, receives the new live set.
void tcSimServerImpl::on_take(tcSimLink&, const uint8_t* f, size_t len) {
    uint16_t mode = 0, preset = 0, live = 0;
    if (read_pset_take(f, len, mode, preset, live) != 0 || live != 0) return;
    if (m_state.take(preset, mode) != 0) {
        log("take of empty or unknown preset " + std::to_string(preset) + " ignored");
        return;
    }
    broadcast_live_preset();
}

// The whole live set is sent, followed by its summary and the SGMAP version, as one broadcast to
// every logged-in link.
void tcSimServerImpl::broadcast_live_preset() {
    tcFrames out = build_settings_msgs(0, m_state.live_entries());
    out.push_back(build_settings_info_frame(0, m_state.live_summary()));
    out.push_back(build_sgmap_version(m_state.sgmap_version()));
    broadcast(out);
}

void tcSimServerImpl::on_pset_request(tcSimLink& link, const uint8_t* f, size_t len) {
    uint8_t n = 0;
    if (read_pset_request(f, len, n) != 0) return;
    SETTINGS values;
    if (m_state.preset_values(n, values) != 0) {
        // Nothing stored: one empty block, so the fetch still ends.
        link.send_frame(build_empty_pset_msg(n));
        return;
    }
    tcEntries entries;
    // Walks the preset's ids from first_id until PARAM_ID_END. Ids for which entry_of finds no
    // value are left out.
    for (uint16_t id = values.first_id(); id != PARAM_ID_END; id = values.next_id(id)) {
        tsEntry e;
        if (tcSimState::entry_of(values, id, e)) entries.push_back(e);
    }
    for (const auto& fr : build_pset_msgs(n, entries))
        if (link.send_frame(fr) != 0) return;
}

// Reassembles one incoming preset per link in link.preset_rx. Block 1 always starts afresh. For
// example, blocks 1, 2, 3 of 3 leave complete set, while blocks 1 then 3 reset the state when 3
// arrives.
void tcSimServerImpl::on_pset_block(tcSimLink& link, const uint8_t* f, size_t len) {
    tsEntryFrame ef;
    if (read_pset_msg(
            f, len, [this](uint16_t id) { return m_state.live_kind(id); }, ef) != 0)
        return;
    auto& rx = link.preset_rx;
    if (ef.preset >= SLOT_COUNT || ef.blocks == 0 || ef.block == 0 || ef.block > ef.blocks) return;
    if (ef.block == 1) {
        rx.values = std::make_unique<SETTINGS>();
        rx.preset = ef.preset;
        rx.next_block = 1;
        rx.complete = false;
    }
    if (!rx.values || rx.preset != ef.preset || rx.next_block != ef.block) {
        rx = tcSimLink::tsPresetRx(); // out of order: start again at block 1
        return;
    }
    for (const auto& e : ef.entries) tcSimState::apply_entry(*rx.values, e);
    ++rx.next_block;
    rx.complete = ef.block == ef.blocks;
}

// Stores every summary whose slot is in range. Values are attached only when this link's
// reassembled preset is complete and targets that same slot, after which the reassembly state is
// cleared. A summary for any other slot updates only its summary.
void tcSimServerImpl::on_pset_sum(tcSimLink& link, const uint8_t* f, size_t len) {
    std::vector<const uint8_t*> records;
    if (read_pset_sum_msg(f, len, records) != 0) return;
    std::vector<std::pair<uint8_t, tsPresetSummary>> stored;
    for (const uint8_t* r : records) {
        tsPresetSummary s{};
        const uint8_t n = summary_from_wire(r, s);
        if (n >= SLOT_COUNT) continue;
        auto& rx = link.preset_rx;
        const bool with_values = rx.complete && rx.preset == n && rx.values;
        m_state.store(n, with_values ? rx.values.get() : nullptr, s);
        if (with_values) rx = tcSimLink::tsPresetRx();
        stored.emplace_back(n, m_state.summary(n));
    }
    if (stored.empty()) return;
    const tcFrames frames = build_pset_sum_frames(stored);
    send_ack(link, frames); // the storing client waits for this summary
    broadcast(frames, &link);
}

// A rename that succeeds is sent to every logged-in link. A refused rename of a used slot sends
// the unchanged name back to the requester alone, and a refused rename of an unused slot gets no
// answer.
void tcSimServerImpl::on_rename(tcSimLink& link, const uint8_t* f, size_t len) {
    uint8_t n = 0;
    char name[NAME_SIZE + 1];
    if (read_pset_rename(f, len, n, name) != 0 || n >= SLOT_COUNT) return;
    if (m_state.rename(n, name) == 0) {
        broadcast(build_rename_frame(n, m_state.summary(n)));
    } else if (m_state.summary(n).in_use) {
        link.send_frame(build_rename_frame(n, m_state.summary(n))); // refused: the name stands
    }
}

void tcSimServerImpl::on_delete(tcSimLink&, const uint8_t* f, size_t len) {
    uint16_t first = 0, count = 0;
    if (read_pset_delete(f, len, first, count) != 0) return;
    tcFrames out;
    // One delete frame, with a count of 1, is built for each slot remove reports; the range that
    // was asked for is not echoed as sent.
    for (unsigned n : m_state.remove(first, count)) out.push_back(build_pset_delete(static_cast<uint16_t>(n), 1));
    if (!out.empty()) broadcast(out);
}

// Follows the same pattern as on_rename: a success goes to all logged-in links, and a refusal on a
// used slot returns the stored lock flag to the requester.
void tcSimServerImpl::on_lock(tcSimLink& link, const uint8_t* f, size_t len) {
    uint8_t n = 0, locked = 0;
    if (read_pset_lock(f, len, n, locked) != 0 || n >= SLOT_COUNT) return;
    if (m_state.set_lock(n, locked) == 0)
        broadcast(build_pset_lock(n, locked));
    else if (m_state.summary(n).in_use)
        link.send_frame(build_pset_lock(n, m_state.summary(n).locked));
}

// Only live set 0 is accepted. The stored summary, rather than the received record, is what the
// other links receive.
void tcSimServerImpl::on_settings_info(tcSimLink& link, const uint8_t* f, size_t len) {
    uint8_t live = 0;
    const uint8_t* rec = nullptr;
    if (read_settings_info(f, len, live, rec) != 0 || live != 0) return;
    tsPresetSummary s{};
    summary_from_wire(rec, s);
    m_state.set_live_summary(s);
    broadcast(build_settings_info_frame(0, m_state.live_summary()), &link);
}

void tcSimServerImpl::on_sgmap(tcSimLink& link, const uint8_t* f, size_t len) {
    uint16_t v = 0;
    if (read_sgmap_version(f, len, v) != 0) return;
    m_state.set_sgmap_version(v);
    broadcast(build_sgmap_version(v), &link);
}

// Each request replaces the link's whole meter state. A UDP request with port 0 turns UDP meters
// off, and a TCP request leaves the port at 0.
void tcSimServerImpl::on_meter_request(tcSimLink& link, const uint8_t* f, size_t len, bool tcp) {
    uint16_t port = 0;
    uint8_t counter = 0;
    if (tcp ? read_tcp_meter_request(f, len, counter) != 0 : read_meter_request(f, len, port, counter) != 0) return;
    {
        std::lock_guard<std::mutex> g(link.meter_lock);
        link.meter = tcSimLink::tsMeterState();
        link.meter.tcp = tcp;
        link.meter.udp = !tcp && port != 0;
        link.meter.udp_port = port;
        link.meter.counter = counter;
    }
    std::lock_guard<std::mutex> g(m_misc_lock);
    m_last_meter.valid = true;
    m_last_meter.tcp = tcp;
    m_last_meter.udp_port = port;
    m_last_meter.counter = counter;
    const std::string& p = link.peer_text();
    m_last_meter.host = p.substr(0, p.rfind(':'));
}

// Block 1 always resets the link's download. Blocks are accepted only in order, with an unchanged
// total, and never while the image is being flashed. Any mismatch reports an error and clears the
// state, so the client must restart at block 1.
void tcSimServerImpl::on_download(tcSimLink& link, const uint8_t* f, size_t len) {
    uint16_t block = 0, blocks = 0, count = 0;
    const uint8_t* data = nullptr;
    if (read_download_data(f, len, block, blocks, count, data) != 0 || blocks == 0) return;
    std::string error;
    bool last = false;
    uint16_t progress_every = 0;
    {
        std::lock_guard<std::mutex> g(link.download_lock);
        auto& d = link.download;
        if (block == 1) {
            d = tcSimLink::tsDownload();
            d.active = true;
            d.blocks = blocks;
        }
        if (!d.active || d.flashing || block != d.next_block || blocks != d.blocks || block > blocks) {
            char text[96];
            std::snprintf(text, sizeof text, "Unexpected block %u of %u", block, blocks);
            error = text;
            d = tcSimLink::tsDownload();
        } else {
            d.bytes += count;
            // The CRC is chained over the data blocks in the order they arrive, and finish_flash
            // reports it once flashing completes.
            d.crc = crc32_ieee(data, count, d.crc);
            ++d.next_block;
            last = block == blocks;
            if (last) {
                d.flashing = true;
                d.flash_done = tcClock::now() + std::chrono::milliseconds(m_opt.flash_ms);
            }
            // Progress text is sent every tenth of the transfer: 35 blocks gives every 3rd block,
            // and fewer than 20 gives every block.
            progress_every = static_cast<uint16_t>(std::max(1, blocks / 10));
        }
    }
    if (!error.empty()) {
        send_ack(link, {build_download_status(block, blocks, DOWNLOAD_ERROR, error.c_str())});
        return;
    }
    tcFrames out{build_download_status(block, blocks, DOWNLOAD_ACK, "")};
    // The last block carries the flashing notice instead of a progress line; the final status
    // comes later from finish_flash.
    if (last) {
        out.push_back(build_download_status(block, blocks, DOWNLOAD_TEXT, "Writing ZP90 image to flash ROM..."));
    } else if (block % progress_every == 0) {
        char text[64];
        std::snprintf(text, sizeof text, "Received %u of %u blocks", block, blocks);
        out.push_back(build_download_status(block, blocks, DOWNLOAD_PROGRESS, text));
    }
    send_ack(link, out);
}

// Closing the links here lets listen_loop reap them, and it closes new connections until
// reboot_refuse_ms has passed.
void tcSimServerImpl::on_reboot(tcSimLink&) {
    log("reboot requested: links dropped, connections refused for " + std::to_string(m_opt.reboot_refuse_ms) + " ms");
    m_reboot_until_ms = now_ms() + m_opt.reboot_refuse_ms;
    drop_all_links();
}

} // namespace zp90sim
