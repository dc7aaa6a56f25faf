/*
 * Runs one headless session with a processor, for programs without a window: open() resolves the
 * host, starts the device interface, waits for the link, sends the login and waits for the
 * processor's state dump to settle, after which the callers' sends run on their own thread. The
 * receive thread reports through the host callbacks, which only set atomics and bump a message
 * counter in note(). wait_for() re-checks a caller's predicate each time that counter moves, and
 * every confirmation (a lock state, a stored preset, the barrier) is a predicate over what the
 * callbacks recorded. open() must succeed before the sending calls do anything; close() ends it
 * and may be called any number of times.
 */
#include "presets/tcApSession.h"

#include "link/tcMeterIface.h"
#include "model/tcParamIds.h"
#include "os/tcQTcp.h"
#include "presets/tcPresetName.h"

#include <chrono>

#include <arpa/inet.h>
#include <cctype>
#include <netdb.h>
#include <sys/socket.h>

namespace {
using tcClock = std::chrono::steady_clock;

// Monotonic milliseconds, so attempt durations are not disturbed by wall-clock changes.
int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(tcClock::now().time_since_epoch()).count();
}

// A connect attempt that fails sooner than this before its own limit did
// not time out: the peer answered with a refusal (or the network said it
// cannot be reached).
constexpr int k_fast_failure_margin_ms = 500;

// Letters, digits, '-' and '.', in labels of 1 to 63 characters.
bool host_name_syntax(const std::string& host) {
    // A name longer than 253 characters is rejected before its labels are scanned.
    if (host.empty() || host.size() > 253) return false;
    size_t label = 0;
    for (char ch : host) {
        if (ch == '.') {
            // An empty label (a leading dot or "..") fails here; "a..b" stops at the second dot.
            if (label == 0) return false;
            label = 0;
        } else if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '-') {
            if (++label > 63) return false;
        } else {
            return false;
        }
    }
    // A name ending in a dot passes, so "host." is accepted while "" never reaches this point.
    return label > 0 || host.back() == '.';
}
} // namespace

bool tcApSession::resolve_host(const std::string& host, std::string& address, std::string& why) {
    in_addr a{};
    // Dotted IPv4 text is kept as given and never reaches the resolver.
    if (inet_pton(AF_INET, host.c_str(), &a) == 1) {
        address = host;
        return true;
    }
    if (!host_name_syntax(host)) {
        why = "unknown host \"" + host + "\": not an IPv4 address or a host name";
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &res);
    if (rc != 0 || !res) {
        // With EAI_SYSTEM the real cause is in errno, which gai_strerror does not describe, so a
        // generic text is used instead.
        why = "unknown host \"" + host + "\": " + (rc == EAI_SYSTEM ? "lookup failed" : gai_strerror(rc));
        if (res) freeaddrinfo(res);
        return false;
    }
    char text[INET_ADDRSTRLEN] = "";
    // Only the first result is used; the AF_INET hint makes it a sockaddr_in.
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(res->ai_addr)->sin_addr, text, sizeof text);
    freeaddrinfo(res);
    address = text;
    return true;
}

tcApSession::tcApSession() : m_model(this) {
    tsPresetContext pc;
    pc.model = &m_model;
    pc.summaries = &m_summaries;
    // The lambdas read m_iface and online() when they are called, because each open() replaces the
    // interface that the preset operations use.
    pc.iface = [this] { return m_iface.get(); };
    pc.online = [this] { return online(); };
    pc.grabber = &m_grabber;
    pc.pusher = &m_pusher;
    pc.clipboard = &m_clipboard;
    pc.ui = &m_ui;
    m_ops = std::make_unique<tcPresetOps>(pc);
}

tcApSession::~tcApSession() { close(); }

// The counter is raised before the lock is taken. A waiter tests its predicate while it holds the
// lock, so the notify cannot fall between that test and the wait and be lost.
void tcApSession::note() {
    ++m_messages;
    std::lock_guard<std::mutex> g(m_lock);
    m_cv.notify_all();
}

void tcApSession::link_event(int event) {
    if (event == TCP_EVENT_CONNECTING) m_attempt_start_ms = now_ms();
    if (event == TCP_EVENT_CONNECTED) m_connected = true;
    // With a connect wait of W ms, a disconnect before any connect that comes less than W-500 ms
    // after the attempt began is taken as a refusal. A start of 0 means no attempt has been seen
    // since open().
    if (event == TCP_EVENT_DISCONNECTED && !m_connected.load() && m_attempt_start_ms.load() != 0 &&
        now_ms() - m_attempt_start_ms.load() < tcQTcpClient::CONNECT_WAIT_MS - k_fast_failure_margin_ms)
        m_attempt_failed_fast = true;
    if (event == TCP_EVENT_DISCONNECTED || event == TCP_EVENT_DESTROYED) {
        // Only a link that had been up counts as lost; a failed connect attempt leaves m_lost
        // false.
        if (m_connected.load()) m_lost = true;
        m_connected = false;
    }
    note();
}

void tcApSession::login_result(bool accepted) {
    m_login = accepted ? 1 : -1;
    note();
}

bool tcApSession::online() const { return m_iface && m_iface->connected() && m_login.load() == 1 && !m_lost.load(); }

bool tcApSession::wait_for(const std::function<bool()>& pred, int timeout_ms) {
    // A negative time-out means the session's option, 10000 ms by default.
    const auto end = tcClock::now() + std::chrono::milliseconds(timeout_ms < 0 ? m_opt.timeout_ms : timeout_ms);
    for (;;) {
        // The predicate runs without our lock: it may take the model's
        // locks, which the receive thread holds while it notes a change.
        const unsigned seen = m_messages.load();
        // The counter is read before the predicate, so a message that arrives while the predicate
        // runs ends the next wait at once. A true predicate wins even when the link has just
        // dropped.
        if (pred()) return true;
        if (m_lost.load() || tcClock::now() >= end) return false;
        std::unique_lock<std::mutex> g(m_lock);
        m_cv.wait_for(g, std::chrono::milliseconds(20), [&] { return m_messages.load() != seen || m_lost.load(); });
    }
}

int tcApSession::open(const tsSessionOptions& options, std::string& why) {
    // The old interface's thread is stopped before the shared flags are reset below, so it cannot
    // write into this attempt's state.
    close();
    m_opt = options;
    m_login = 0;
    m_lost = false;
    m_connected = false;
    m_got_version = m_got_mac = m_got_reboot = false;
    m_attempt_start_ms = 0;
    m_attempt_failed_fast = false;
    const std::string where = m_opt.address + ":" + std::to_string(m_opt.port);
    std::string address;
    if (!resolve_host(m_opt.address, address, why)) return OPEN_NO_HOST;
    if (m_opt.meters)
        m_meters = std::make_unique<METERIFACE>(0, m_opt.meter_bind.empty() ? nullptr : m_opt.meter_bind.c_str());

    tsApIfaceContext c;
    c.model = &m_model;
    c.summaries = &m_summaries;
    c.version = &m_version;
    c.mac = &m_mac;
    c.meters = m_meters.get();
    c.grabber = &m_grabber;
    c.pusher = &m_pusher;
    m_iface = std::make_unique<tcApIface>(address.c_str(), c, this, m_opt.port);

    // Rounds up to whole seconds: 10000 ms gives "10 s" and 1500 ms gives "2 s".
    const auto seconds = [this] { return std::to_string((m_opt.timeout_ms + 999) / 1000) + " s"; };
    // A processor that is restarting accepts the connection and closes it
    // at once (or refuses it); only one that keeps the link open and says
    // nothing has not answered.
    const std::string restarting =
        "the processor at " + where + " closed the connection before answering the login (it may be restarting)";
    // The wait also ends on a fast failure, so m_connected is checked again: a refusal makes the
    // predicate true but is still a failure.
    if (!wait_for([this] { return m_connected.load() || m_attempt_failed_fast.load(); }) || !m_connected.load()) {
        if (m_lost.load())
            why = restarting;
        else if (m_attempt_failed_fast.load())
            why = "cannot connect to " + where +
                  ": the connection was refused or the address cannot be reached (nothing listens there, or the "
                  "processor is restarting)";
        else
            why = "cannot connect to " + where + ": no answer within " + seconds();
        close();
        return OPEN_NO_LINK;
    }
    const bool sent = m_iface->send_login(m_opt.login_value) == 0;
    if (!sent || !wait_for([this] { return m_login.load() != 0; })) {
        // A failed send, or a link that dropped while waiting, is reported as a processor that is
        // restarting; only silence gives the time-out text.
        why = !sent || m_lost.load() ? restarting : "no answer to the login from " + where + " within " + seconds();
        close();
        return OPEN_NO_LINK;
    }
    if (m_login.load() < 0) {
        why = "login refused by " + where + " (wrong password?)";
        close();
        return OPEN_REFUSED;
    }
    // The processor reports its state in its own order; the mirror is taken
    // as complete once the live preset and the versions are in and the link
    // has been quiet for a moment (the MAC address usually comes with them).
    const bool dumped = wait_for([this] { return !m_iface->first_summary_pending() && m_got_version.load(); });
    // The settle wait restarts its quiet period at each new message. With settle_ms 150 and
    // messages at 0 and 100 ms it ends at 250 ms, and it is still bounded by timeout_ms. Its
    // result is not checked; online() decides below.
    if (dumped) {
        const auto quiet = std::chrono::milliseconds(m_opt.settle_ms);
        unsigned last = m_messages.load();
        auto since = tcClock::now();
        wait_for([&] {
            const unsigned now = m_messages.load();
            if (now != last) {
                last = now;
                since = tcClock::now();
            }
            return tcClock::now() - since >= quiet;
        });
    }
    if (!dumped || !online()) {
        why = "the processor at " + where + " did not report its state";
        close();
        return OPEN_NO_MIRROR;
    }
    return OPEN_OK;
}

void tcApSession::close() {
    // The interface is stopped before the meter interface is closed, because its thread writes
    // into the meters.
    if (m_iface) m_iface->stop();
    m_iface.reset();
    if (m_meters) m_meters->close();
    m_meters.reset();
}

int tcApSession::send_live_edits() {
    if (!online()) return -1;
    // Sends only the current live slot's dirty values; nothing waits for the processor to confirm
    // them.
    return m_iface->send_settings_dirty(m_model.live().current_slot());
}

int tcApSession::send_global_edits() {
    if (!online()) return -1;
    return m_iface->send_globals(&m_model.map_globals_dirty());
}

tsPresetSummary tcApSession::slot(int n) {
    tsPresetSummary sum{};
    // A negative number skips the lookup and leaves a zeroed summary.
    if (n >= 0) m_summaries.get(static_cast<size_t>(n), sum);
    return sum;
}

bool tcApSession::fetch_preset(int n, SETTINGS& set, std::string& why) {
    // The check uses the last reported summary, so an empty slot is reported without sending
    // anything.
    if (!slot(n).in_use) {
        why = "preset " + preset_number_text(n) + " is empty";
        return false;
    }
    // The wait limit is set on every call, so a time-out changed by a later open() applies.
    m_grabber.set_wait_limit(m_opt.timeout_ms);
    m_grabber.grab_preset(iface(), n, &set, m_ui);
    if (!m_grabber.completed()) {
        why = "the processor did not send preset " + preset_number_text(n);
        return false;
    }
    return true;
}

bool tcApSession::store_preset(int n, const SETTINGS& set, const tsPresetSummary& summary, std::string& why) {
    m_pusher.set_wait_limit(m_opt.timeout_ms);
    m_pusher.push_preset(iface(), n, set, summary, m_ui);
    if (!m_pusher.completed()) {
        why = "the processor did not confirm storing preset " + preset_number_text(n);
        return false;
    }
    return true;
}

bool tcApSession::set_lock(int n, uint8_t state) {
    // The slot number is narrowed to a byte. The wait ends when a summary change shows the
    // requested lock state, because summary_changed() calls note().
    if (!iface() || iface()->send_pset_lock(static_cast<uint8_t>(n), state) != 0) return false;
    return wait_for([&] { return slot(n).locked == state; });
}

int tcApSession::barrier() {
    if (!online()) return -1;
    // recv_version() raises m_versions on each reply, so any change from this snapshot means the
    // answer to this request has arrived.
    const unsigned before = m_versions.load();
    if (m_iface->send_version_request() != 0) return -1;
    return wait_for([&] { return m_versions.load() != before; }) ? 0 : -1;
}

bool tcApSession::live_modified() {
    tcLiveSettings& live = m_model.live();
    tsPresetSummary s{};
    // When no summary is available for the live slot, the set is reported as unmodified.
    if (live.get_summary(live.current_slot(), s) != 0) return false;
    SETTINGS* set = live.settings(live.current_slot());
    uint32_t main_crc = 0, follow_crc = 0;
    uint16_t count = 0;
    set->checksum_main(main_crc, count);
    set->checksum_follow(follow_crc, count);
    bool unchanged = s.main_crc == main_crc;
    // The follow checksum counts only while the Follow global is on; otherwise a difference in it
    // alone is not a change.
    if (m_model.globals().get_bool(GLOBAL_ID_SYS_FOLLOW)) unchanged = unchanged && s.follow_crc == follow_crc;
    return !unchanged;
}
