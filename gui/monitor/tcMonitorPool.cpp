/*
 * Runs a set of monitor sessions on one background thread. add() only records configurations;
 * start() builds and starts one session for each and launches loop(). loop() polls every session,
 * bumps a round counter and notifies waiters, then sleeps for the check interval or until stop()
 * sets the quit flag.
 */
#include "monitor/tcMonitorPool.h"

#include <chrono>

void tcMonitorPool::add(const tsMonitorDevice& device, const tsMonitorIntervals& intervals,
                        const tsAlarmLimits& limits) {
    m_devices.push_back(device);
    m_intervals.push_back(intervals);
    m_limits.push_back(limits);
}

void tcMonitorPool::start() {
    if (m_thread.joinable()) return;
    m_quit = false;
    // Sessions are rebuilt from the stored configurations on every start.
    m_sessions.clear();
    for (size_t i = 0; i < m_devices.size(); ++i) {
        m_sessions.push_back(std::make_unique<tcMonitorSession>(m_devices[i], m_host, m_intervals[i], m_limits[i]));
        m_sessions.back()->start();
    }
    m_thread = std::thread([this] { loop(); });
}

void tcMonitorPool::stop() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_quit = true;
    }
    m_cv.notify_all();
    if (m_thread.joinable()) m_thread.join();
    for (auto& s : m_sessions) s->stop();
}

std::vector<tsMonitorStatus> tcMonitorPool::statuses() const {
    std::vector<tsMonitorStatus> out;
    out.reserve(m_sessions.size());
    for (const auto& s : m_sessions) out.push_back(s->status());
    return out;
}

void tcMonitorPool::loop() {
    std::unique_lock<std::mutex> g(m_lock);
    while (!m_quit) {
        // Polling runs with the lock released, so wait_until and stop are not held off by slow
        // sessions.
        g.unlock();
        for (auto& s : m_sessions) s->poll_now();
        g.lock();
        // Each finished round bumps the counter that wait_until compares, so waiters re-test their
        // predicate once per round.
        ++m_rounds;
        m_cv.notify_all();
        m_cv.wait_for(g, std::chrono::milliseconds(m_check_ms), [this] { return m_quit; });
    }
}
