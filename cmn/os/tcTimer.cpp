/*
 * Timers compare a wrapping 32-bit tick with a stored deadline. Each one adds itself to the OS
 * registry on construction, removes itself on destruction and describes itself for it.
 */
#include "tcTimer.h"

#include <chrono>
#include <cstdio>

uint32_t os_tick_ms() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

tcTimer::tcTimer(tfTickFunc tick)
    : m_tick(tick ? tick : os_tick_ms), m_serial(os_registry_add(teOsObjKind::TIMER, this)) {}

tcTimer::~tcTimer() { os_registry_remove(teOsObjKind::TIMER, this); }

void tcTimer::start(uint32_t ms) {
    if (ms > MAX_MS) ms = MAX_MS;
    m_deadline = m_tick() + ms;
    m_enabled = true;
}

bool tcTimer::expired(uint32_t* remaining) const {
    if (!m_enabled) {
        if (remaining) *remaining = 0;
        return false;
    }
    const uint32_t now = m_tick();
    const uint32_t left = m_deadline - now;
    // Because the interval is capped, any difference above MAX_MS means the deadline has passed.
    // For example, start(1000) at tick 4294967000 gives deadline 704. At tick 500, left is 204. At
    // tick 800, left wraps to 4294967200 and the timer has expired.
    const bool done = now == m_deadline || left > MAX_MS;
    if (remaining) *remaining = done ? 0 : left;
    return done;
}

void tcTimer::describe(char* text, size_t size) const {
    std::snprintf(text, size, "Timer-%d enabled: %d value: %d", m_serial, m_enabled ? 1 : 0,
                  static_cast<int>(m_deadline));
}
