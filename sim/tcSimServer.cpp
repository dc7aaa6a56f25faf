/*
 * Forwards the public tcSimServer interface to a tcSimServerImpl that holds the sockets, threads,
 * links and simulated state. Readers go straight to the state object. Front-panel writers apply a
 * change to the state and then broadcast the changed entries to the clients. The observation
 * methods read counters and link lists under the impl's locks: m_links_lock for links, and
 * m_misc_lock for receive counts, the last meter request and misbehaviour.
 */
#include "sim/tcSimServer.h"

#include "link/tcIddApTx.h"
#include "link/tcLeField.h"
#include "sim/tcSimServerImpl.h"
#include "util/tcCrc32.h"

#include <chrono>
#include <thread>

namespace zp90sim {

using tsEntry = tcIddApGui::tsParamEntry;

tcSimServer::tcSimServer(const tsSimOptions& options) : m_impl(std::make_unique<tcSimServerImpl>(options)) {}

tcSimServer::~tcSimServer() { stop(); }

int tcSimServer::start() { return m_impl->start(); }
void tcSimServer::stop() { m_impl->stop(); }
// A port of 0 means start never bound successfully; stopping() covers the period after stop has
// begun.
bool tcSimServer::running() const { return m_impl->m_tcp_port != 0 && !m_impl->stopping(); }

uint16_t tcSimServer::tcp_port() const { return m_impl->m_tcp_port; }
// Returns 0 when no locator exists, for example when locator_port was -1.
uint16_t tcSimServer::locator_port() const { return m_impl->m_locator ? m_impl->m_locator->port() : 0; }

bool tcSimServer::live_entry(uint16_t id, tsEntry& out) const { return m_impl->m_state.live_entry(id, out); }
bool tcSimServer::global_entry(uint16_t id, tsEntry& out) const { return m_impl->m_state.global_entry(id, out); }
float tcSimServer::live_float(uint16_t id) const { return m_impl->m_state.live_float(id); }
uint32_t tcSimServer::live_int(uint16_t id) const { return m_impl->m_state.live_int(id); }
float tcSimServer::global_float(uint16_t id) const { return m_impl->m_state.global_float(id); }
uint32_t tcSimServer::global_int(uint16_t id) const { return m_impl->m_state.global_int(id); }
tsPresetSummary tcSimServer::live_summary() const { return m_impl->m_state.live_summary(); }
uint16_t tcSimServer::sgmap_version() const { return m_impl->m_state.sgmap_version(); }
tsPresetSummary tcSimServer::preset_summary(unsigned n) const { return m_impl->m_state.summary(n); }
bool tcSimServer::preset_entry(unsigned n, uint16_t id, tsEntry& out) const {
    return m_impl->m_state.preset_entry(n, id, out);
}

namespace {

// Applies one front-panel change and reports it to every logged-in client.
int front_panel(tcSimServerImpl& s, bool global, uint16_t id, uint8_t want_kind, uint32_t bits) {
    // The kind is checked against the state's own entry. An unknown id is then expected to fail
    // ok_kind and return -1.
    const uint8_t kind = global ? s.m_state.global_kind(id) : s.m_state.live_kind(id);
    // A float write needs a float entry. An int write is accepted by both int and bool entries.
    const bool ok_kind = want_kind == PARAM_FLOAT ? kind == PARAM_FLOAT : (kind == PARAM_INT || kind == PARAM_BOOL);
    if (!ok_kind) return -1;
    // Bools are reduced to 0 or 1, so set_live_int(id, 7) on a bool entry stores 1.
    const tcEntries in{tsEntry{id, kind, kind == PARAM_BOOL ? (bits != 0 ? 1u : 0u) : bits}};
    const tcEntries changed = global ? s.m_state.apply_globals(in) : s.m_state.apply_live(in);
    // apply_* returns only the entries whose value actually changed, so writing the current value
    // returns -1 and sends nothing.
    if (changed.empty()) return -1;
    s.broadcast(global ? tcIddApGui::build_globals_msgs(changed) : tcIddApGui::build_settings_msgs(0, changed));
    return 0;
}

} // namespace

int tcSimServer::set_live_float(uint16_t id, float v) {
    return front_panel(*m_impl, false, id, PARAM_FLOAT, float_bits(v));
}
int tcSimServer::set_live_int(uint16_t id, uint32_t v) { return front_panel(*m_impl, false, id, PARAM_INT, v); }
int tcSimServer::set_global_float(uint16_t id, float v) {
    return front_panel(*m_impl, true, id, PARAM_FLOAT, float_bits(v));
}
int tcSimServer::set_global_int(uint16_t id, uint32_t v) { return front_panel(*m_impl, true, id, PARAM_INT, v); }

int tcSimServer::front_panel_take(unsigned n, uint16_t mode) {
    // When take fails (empty slot, n out of range), nothing is broadcast.
    if (m_impl->m_state.take(n, mode) != 0) return -1;
    m_impl->broadcast_live_preset();
    return 0;
}

void tcSimServer::drop_all_links() { m_impl->drop_all_links(); }

int tcSimServer::client_count() const {
    std::lock_guard<std::mutex> g(m_impl->m_links_lock);
    int n = 0;
    // The list can still hold links that have closed, so only open ones are counted.
    for (auto& l : m_impl->m_links) n += l->closed() ? 0 : 1;
    return n;
}

int tcSimServer::logged_in_count() const {
    std::lock_guard<std::mutex> g(m_impl->m_links_lock);
    int n = 0;
    for (auto& l : m_impl->m_links) n += (l->logged_in.load() && !l->closed()) ? 1 : 0;
    return n;
}

uint64_t tcSimServer::frames_received(uint16_t msgid) const {
    std::lock_guard<std::mutex> g(m_impl->m_misc_lock);
    auto it = m_impl->m_rx_counts.find(msgid);
    return it == m_impl->m_rx_counts.end() ? 0 : it->second;
}

bool tcSimServer::wait_frames_received(uint16_t msgid, uint64_t count, int timeout_ms) const {
    std::unique_lock<std::mutex> g(m_impl->m_misc_lock);
    // wait_for with a predicate re-checks the count after each wakeup and returns the predicate's
    // final value, so a count reached just at the deadline still yields true.
    return m_impl->m_rx_cv.wait_for(g, std::chrono::milliseconds(timeout_ms), [&] {
        auto it = m_impl->m_rx_counts.find(msgid);
        return it != m_impl->m_rx_counts.end() && it->second >= count;
    });
}

bool tcSimServer::wait_until(const std::function<bool()>& pred, int timeout_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!pred()) {
        // The predicate is evaluated once more at the deadline, so a condition that became true
        // during the last sleep is reported as success. With timeout_ms 0, pred is still called.
        if (std::chrono::steady_clock::now() >= end) return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

tsMeterRequest tcSimServer::last_meter_request() const {
    std::lock_guard<std::mutex> g(m_impl->m_misc_lock);
    return m_impl->m_last_meter;
}

uint64_t tcSimServer::meter_records_sent() const { return m_impl->m_meter_sent.load(); }
uint64_t tcSimServer::download_bytes() const { return m_impl->m_download_total.load(); }
uint32_t tcSimServer::download_crc() const { return m_impl->m_download_crc.load(); }

void tcSimServer::set_misbehaviour(const tsSimMisbehaviour& m) {
    std::lock_guard<std::mutex> g(m_impl->m_misc_lock);
    // The whole struct is replaced in a single step under m_misc_lock.
    m_impl->m_mis = m;
}

tsSimMisbehaviour tcSimServer::misbehaviour() const { return m_impl->misbehaviour(); }

void tcSimServer::set_password(const std::string& text) {
    // An empty text is stored as CRC 0, which stands for no password. The change goes through
    // apply_globals without a broadcast, unlike the front-panel setters.
    const uint32_t crc = text.empty() ? 0 : crc32_ieee(text.data(), text.size());
    m_impl->m_state.apply_globals({tsEntry{GLOBAL_ID_RCRC, tcIddApGui::ENTRY_KIND_INT, crc}});
}

} // namespace zp90sim
