// Records the device interface writes on its receive thread and the GUI
// thread reads: the 80 processor preset summaries, the version record and
// the MAC address. Each store has its own lock and hands out whole copies,
// so a reader never sees a record half written.
#pragma once

#include "link/tcIddApRx.h"
#include "model/tsPresetSummary.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

// One record of type T behind a lock: set, get and clear whole.
template <typename T> class tcLockedRecord {
public:
    void set(const T& value) {
        std::lock_guard<std::mutex> g(m_lock);
        m_value = value;
    }
    T get() const {
        std::lock_guard<std::mutex> g(m_lock);
        return m_value;
    }
    void clear() { set(T{}); }

private:
    mutable std::mutex m_lock;
    T m_value{};
};

// The processor's Ethernet address; valid is false until one arrived.
struct tsMacAddress {
    bool valid = false;
    uint8_t bytes[6] = {};
    // "%02X:%02X:%02X:%02X:%02X:%02X", or "" when not valid.
    std::string text() const;
};

using tcVersionStore = tcLockedRecord<tcIddApGui::tsVersionRecord>;
using tcMacStore = tcLockedRecord<tsMacAddress>;

// The summaries of the processor's presets 0 to 79. Operations on a number
// out of range return -1 and change nothing.
class tcSummaryTable {
public:
    static constexpr size_t COUNT = PRESET_COUNT;

    int get(size_t n, tsPresetSummary& out) const;
    // All 80 summaries at once (taken under one lock).
    std::array<tsPresetSummary, COUNT> snapshot() const;
    int set(size_t n, const tsPresetSummary& s);
    // name: a 40-byte field, zero-padded or exactly 40 characters.
    int set_name(size_t n, const char* name);
    int set_locked(size_t n, uint8_t locked);
    // Zeroes count summaries from first on, stopping before COUNT; returns
    // how many were zeroed.
    size_t clear(size_t first, size_t count);
    void clear_all() { clear(0, COUNT); }

private:
    mutable std::mutex m_lock;
    std::array<tsPresetSummary, COUNT> m_entries{};
};
