/*
 * Each summary-table operation checks the preset number before taking the lock, then reads or
 * writes one entry, or the whole array, while holding it. This way a concurrent reader always gets
 * a consistent copy.
 */
#include "link/tcApStores.h"

#include <cstdio>

std::string tsMacAddress::text() const {
    if (!valid) return {};
    // Six two-digit groups and five colons make 17 characters, plus the terminating zero.
    char buf[18];
    std::snprintf(buf, sizeof buf, "%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                  bytes[5]);
    return buf;
}

int tcSummaryTable::get(size_t n, tsPresetSummary& out) const {
    if (n >= COUNT) return -1;
    std::lock_guard<std::mutex> g(m_lock);
    out = m_entries[n];
    return 0;
}

std::array<tsPresetSummary, tcSummaryTable::COUNT> tcSummaryTable::snapshot() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_entries;
}

int tcSummaryTable::set(size_t n, const tsPresetSummary& s) {
    if (n >= COUNT) return -1;
    std::lock_guard<std::mutex> g(m_lock);
    m_entries[n] = s;
    return 0;
}

int tcSummaryTable::set_name(size_t n, const char* name) {
    if (n >= COUNT || !name) return -1;
    std::lock_guard<std::mutex> g(m_lock);
    m_entries[n].set_name(name); // reads at most 40 bytes
    return 0;
}

int tcSummaryTable::set_locked(size_t n, uint8_t locked) {
    if (n >= COUNT) return -1;
    std::lock_guard<std::mutex> g(m_lock);
    m_entries[n].locked = locked;
    return 0;
}

size_t tcSummaryTable::clear(size_t first, size_t count) {
    std::lock_guard<std::mutex> g(m_lock);
    size_t done = 0;
    // The loop stops at the table's end even when count reaches past it: clear(78, 5) zeroes
    // entries 78 and 79 and returns 2.
    for (size_t n = first; n < COUNT && done < count; ++n, ++done) m_entries[n].clear();
    return done;
}
