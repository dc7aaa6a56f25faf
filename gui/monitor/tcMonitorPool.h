// A set of monitor sessions with a thread of its own that polls them, for
// programs without an event loop (the exporter, the check). The fleet
// window polls its sessions from a timer instead.
#pragma once

#include "monitor/tcMonitorSession.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class tcMonitorPool {
public:
    // check_ms: the time between two polls of every session.
    explicit tcMonitorPool(int check_ms = 250) : m_check_ms(check_ms) {}
    ~tcMonitorPool() { stop(); }
    tcMonitorPool(const tcMonitorPool&) = delete;
    tcMonitorPool& operator=(const tcMonitorPool&) = delete;

    // Before start() only.
    void add(const tsMonitorDevice& device, const tsMonitorIntervals& intervals = tsMonitorIntervals(),
             const tsAlarmLimits& limits = tsAlarmLimits());
    // Hears the sessions' events on the pool's thread. Before start() only.
    void set_host(tcMonitorHost* host) { m_host = host; }

    // Starts every session and the polling thread (idempotent).
    void start();
    // Stops the thread and every session (idempotent).
    void stop();

    size_t size() const { return m_sessions.size(); }
    // Copies of every session's status, in the order added. Any thread.
    std::vector<tsMonitorStatus> statuses() const;
    // Waits until pred(statuses()) holds or timeout_ms passes.
    template <typename P> bool wait_until(P pred, int timeout_ms) const;

private:
    void loop();

    int m_check_ms;
    tcMonitorHost* m_host = nullptr;
    std::vector<std::unique_ptr<tcMonitorSession>> m_sessions;
    std::vector<tsMonitorDevice> m_devices;
    std::vector<tsMonitorIntervals> m_intervals;
    std::vector<tsAlarmLimits> m_limits;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_cv;
    bool m_quit = false;
    unsigned m_rounds = 0;
    std::thread m_thread;
};

template <typename P> bool tcMonitorPool::wait_until(P pred, int timeout_ms) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (pred(statuses())) return true;
        std::unique_lock<std::mutex> g(m_lock);
        const unsigned seen = m_rounds;
        if (m_cv.wait_until(g, end, [&] { return m_rounds != seen || m_quit; }) == false) {
            g.unlock();
            return pred(statuses());
        }
        if (m_quit) return false;
    }
}
