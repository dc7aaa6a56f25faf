// Test stand-ins for the application around a tcApIface: a host that
// records every notification (thread-safe, with waits), preset fetch and
// store targets, and a capture of the diagnostic print lines.
#pragma once

#include "link/tcApIface.h"
#include "model/tcParamModel.h"
#include "os/tcPrint.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace iface_test {

// Every notification appends its name to m_calls under m_lock and wakes any waiters, so a test can
// wait for calls made on another thread. Readers get copies taken under the same lock.
class tcRecordingHost : public tcApIfaceHost {
    // Runs f with the lock held and returns its result by value, giving a snapshot that later
    // notifications cannot change.
    template <typename F> auto locked(F f) const -> decltype(f()) {
        std::lock_guard<std::mutex> g(m_lock);
        return f();
    }

public:
    std::vector<int> events() const {
        return locked([&] { return m_events; });
    }
    // Counts exact name matches over the whole call history.
    int count(const std::string& what) const {
        return locked([&] {
            int n = 0;
            for (const auto& c : m_calls) n += c == what;
            return n;
        });
    }
    std::vector<std::string> calls() const {
        return locked([&] { return m_calls; });
    }
    std::vector<std::pair<int, int>> sgmap_updates() const {
        return locked([&] { return m_sgmap; });
    }
    std::vector<tcIddApGui::tsDownloadStatus> downloads() const {
        return locked([&] { return m_dl; });
    }
    std::vector<std::vector<uint8_t>> meters() const {
        return locked([&] { return m_meters; });
    }

    // Waits until pred() holds under the host's lock; false on time-out.
    bool wait(const std::function<bool()>& pred, int timeout_ms = 15000) const {
        std::unique_lock<std::mutex> g(m_lock);
        return m_cv.wait_for(g, std::chrono::milliseconds(timeout_ms), pred);
    }
    // n is cumulative: calls recorded before the wait began count too.
    bool wait_count(const std::string& what, int n, int timeout_ms = 15000) const {
        return wait(
            [&] {
                int k = 0;
                for (const auto& c : m_calls) k += c == what;
                return k >= n;
            },
            timeout_ms);
    }
    bool wait_event(int event, int n, int timeout_ms = 15000) const {
        return wait(
            [&] {
                int k = 0;
                for (int e : m_events) k += e == event;
                return k >= n;
            },
            timeout_ms);
    }

    // Records the name and the event code in one locked step.
    void link_event(int e) override {
        record("event", [&] { m_events.push_back(e); });
    }
    void login_result(bool ok) override { record(ok ? "accepted" : "rejected"); }
    void summary_changed() override { record("summary_changed"); }
    void recv_version() override { record("version"); }
    void recv_macaddr() override { record("macaddr"); }
    void reboot_enable(bool on) override { record(on ? "reboot_on" : "reboot_off"); }
    void install_factory_presets() override { record("factory"); }
    void crc_check() override { record("crc_check"); }
    void sgmap_version_update(int i, int v) override {
        record("sgmap", [&] { m_sgmap.emplace_back(i, v); });
    }
    void download_status(const tcIddApGui::tsDownloadStatus& s) override {
        record("download", [&] { m_dl.push_back(s); });
    }
    void meter_record(const uint8_t* r) override {
        // Copies 612 bytes from r, so r must point at a full record of that size.
        record("meter", [&] { m_meters.emplace_back(r, r + 612); });
    }

private:
    // Extra data is stored under the same lock as the name, so a waiter that sees the name also
    // sees its data. notify_all wakes every waiter, and each rechecks its own predicate.
    void record(const char* what, const std::function<void()>& more = {}) {
        std::lock_guard<std::mutex> g(m_lock);
        m_calls.push_back(what);
        if (more) more();
        m_cv.notify_all();
    }

    // Mutable so that the const getters and waits can lock.
    mutable std::mutex m_lock;
    mutable std::condition_variable m_cv;
    std::vector<std::string> m_calls;
    std::vector<int> m_events;
    std::vector<std::pair<int, int>> m_sgmap;
    std::vector<tcIddApGui::tsDownloadStatus> m_dl;
    std::vector<std::vector<uint8_t>> m_meters;
};

// The preset grabber's part: waits for one preset into its own set.
class tcFetch : public tcApPresetFetch {
public:
    // -1 means no preset is awaited. The fields are atomic, so the test and the interface can
    // touch them without a lock.
    std::atomic<int> preset{-1};
    std::atomic<int> done{0};
    SETTINGS set;
    int waiting_preset() const override { return preset.load(); }
    // Fetched data lands in this set, which the test reads afterwards.
    SETTINGS* scratch() override { return &set; }
    // Counts completed fetches.
    void mark_done() override { ++done; }
};

class tcStore : public tcApPresetStore {
public:
    std::atomic<int> preset{-1};
    std::atomic<int> done{0};
    int waiting_preset() const override { return preset.load(); }
    void mark_done() override { ++done; }
};

// Collects the tagged and plain print lines while it lives.
class tcPrintCapture {
public:
    // s_self lets the static hooks find the live capture. The previous hooks are saved, and the
    // plain, tagged and alternate tagged hooks all feed add.
    tcPrintCapture() {
        s_self = this;
        m_old = os_print_hooks();
        tsPrintHooks h;
        h.plain = &plain;
        h.tagged = h.tagged_alt = &tagged;
        os_set_print_hooks(h);
    }
    // s_self holds only the newest capture and is set to null here, so an outer capture collects
    // nothing once an inner one has ended.
    ~tcPrintCapture() {
        os_set_print_hooks(m_old);
        s_self = nullptr;
    }
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> g(m_lock);
        return m_lines;
    }
    // Compares whole lines after add has stripped their trailing newlines.
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines()) n += l == line;
        return n;
    }
    void clear() {
        std::lock_guard<std::mutex> g(m_lock);
        m_lines.clear();
    }

private:
    // Formats into 512 bytes, so longer lines are cut to 511 characters. Trailing newlines are
    // stripped so that tests compare bare text, and with no capture alive the line is dropped.
    static void add(const char* fmt, va_list a) {
        char buf[512];
        std::vsnprintf(buf, sizeof buf, fmt, a);
        std::string s(buf);
        while (!s.empty() && s.back() == '\n') s.pop_back();
        tcPrintCapture* self = s_self.load();
        if (!self) return;
        std::lock_guard<std::mutex> g(self->m_lock);
        self->m_lines.push_back(s);
    }
    static void plain(const char* fmt, va_list a) { add(fmt, a); }
    // The tag and pointer arguments are ignored.
    static void tagged(int, const void*, const char* fmt, va_list a) { add(fmt, a); }

    static inline std::atomic<tcPrintCapture*> s_self{nullptr};
    tsPrintHooks m_old;
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// First id of a set with the given kind.
inline uint16_t first_of_kind(const tcParamSet& set, uint8_t kind, int skip = 0) {
    for (uint16_t id = set.first_id(); id != PARAM_ID_END; id = set.next_id(id))
        if (set.kind(id) == kind && skip-- == 0) return id;
    return 0;
}

} // namespace iface_test
