// Dirty marks: one bit per registered parameter id, set when a change must
// be sent to the processor (map marks) or redrawn (gui marks). Each dirty
// set has its own recursive mutex, always taken after a parameter set's
// mutex, never before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class tcSettingsDirty {
public:
    virtual ~tcSettingsDirty() = default;
    tcSettingsDirty(const tcSettingsDirty&) = delete;
    tcSettingsDirty& operator=(const tcSettingsDirty&) = delete;

    // Sets every registered bit.
    virtual void mark_all();
    // Rebuilds the id list of the scope.
    virtual void register_ids() = 0;

    void mark(uint16_t id); // ignored for an unregistered id
    void clear(uint16_t id);
    bool is_dirty(uint16_t id) const; // false for an unregistered id
    // Clears the mark and tells whether it was set (one locked step).
    bool take(uint16_t id);
    // Appends a clear bit for `id` (a registered id is remapped to it).
    void add(uint16_t id);
    void reset(); // removes all bits and ids

    std::vector<uint16_t> ids() const; // registration order
    size_t dirty_count() const;

protected:
    tcSettingsDirty() = default;

private:
    // Bit number + 1 of `id`, 0 when unregistered. Caller holds the mutex.
    size_t bit_of(uint16_t id) const { return id < m_bit_of_id.size() ? m_bit_of_id[id] : 0; }

    mutable std::recursive_mutex m_mutex;
    std::vector<uint8_t> m_marks;
    std::vector<uint16_t> m_ids;
    std::vector<uint16_t> m_bit_of_id;
};

// Marks of the preset scope, registered in definition-row order.
class SETTINGS_DIRTY : public tcSettingsDirty {
public:
    SETTINGS_DIRTY() { SETTINGS_DIRTY::register_ids(); }
    void register_ids() override;
};

// Marks of the global scope, registered in definition-row order.
class tcGlobalsDirty : public tcSettingsDirty {
public:
    tcGlobalsDirty() { tcGlobalsDirty::register_ids(); }
    void register_ids() override;
};

class GLOBALS_DIRTY : public tcGlobalsDirty {};

// One SETTINGS_DIRTY per live slot; marks for slots at or above the length
// are ignored.
class tcLiveSettingsDirty {
public:
    explicit tcLiveSettingsDirty(uint16_t length);

    uint16_t length() const { return static_cast<uint16_t>(m_entries.size()); }
    // The entry of `slot`, or null at or above the length.
    SETTINGS_DIRTY* entry(uint16_t slot);
    // True when the slot has an entry (and the id was marked if registered).
    bool mark(uint16_t slot, uint16_t id);

private:
    std::vector<std::unique_ptr<SETTINGS_DIRTY>> m_entries;
};
