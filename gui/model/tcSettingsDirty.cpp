/*
 * Keeps one byte mark per registered parameter id, with m_bit_of_id mapping an id to its mark's
 * position plus one, so that zero means unregistered. Every member takes the set's own recursive
 * mutex, so a caller already holding it can nest calls. The preset and global subclasses rebuild
 * their ids from the definition rows. The live container holds one preset set per slot.
 */
#include "model/tcSettingsDirty.h"

#include <algorithm>

#include "model/tcParamDefs.h"

using tcLock = std::lock_guard<std::recursive_mutex>;

// Marks exist only for registered ids, so this sets exactly the registered bits; an empty set
// stays empty.
void tcSettingsDirty::mark_all() {
    tcLock lock(m_mutex);
    std::fill(m_marks.begin(), m_marks.end(), 1);
}

void tcSettingsDirty::mark(uint16_t id) {
    tcLock lock(m_mutex);
    if (const size_t b = bit_of(id)) m_marks[b - 1] = 1;
}

void tcSettingsDirty::clear(uint16_t id) {
    tcLock lock(m_mutex);
    if (const size_t b = bit_of(id)) m_marks[b - 1] = 0;
}

bool tcSettingsDirty::is_dirty(uint16_t id) const {
    tcLock lock(m_mutex);
    const size_t b = bit_of(id);
    return b && m_marks[b - 1];
}

// The test and the clear happen under one lock, so two drainers can't both take the same mark, and
// a mark set between a separate is_dirty and clear can't be lost.
bool tcSettingsDirty::take(uint16_t id) {
    tcLock lock(m_mutex);
    const size_t b = bit_of(id);
    if (!b || !m_marks[b - 1]) return false;
    m_marks[b - 1] = 0;
    return true;
}

void tcSettingsDirty::add(uint16_t id) {
    tcLock lock(m_mutex);
    // The reverse map grows to cover the id; the new slots hold 0, which means unregistered.
    if (id >= m_bit_of_id.size()) m_bit_of_id.resize(static_cast<size_t>(id) + 1, 0);
    m_marks.push_back(0);
    m_ids.push_back(id);
    // The map stores the new size, that is, index + 1. Adding the same id twice leaves two bits
    // and two entries in ids(), but lookups reach only the newest bit.
    m_bit_of_id[id] = static_cast<uint16_t>(m_marks.size());
}

void tcSettingsDirty::reset() {
    tcLock lock(m_mutex);
    m_marks.clear();
    m_ids.clear();
    m_bit_of_id.clear();
}

std::vector<uint16_t> tcSettingsDirty::ids() const {
    tcLock lock(m_mutex);
    return m_ids;
}

size_t tcSettingsDirty::dirty_count() const {
    tcLock lock(m_mutex);
    // Counts marks equal to 1; this code only ever writes 0 or 1.
    return static_cast<size_t>(std::count(m_marks.begin(), m_marks.end(), 1));
}

namespace {

void register_rows(tcSettingsDirty& dirty, const tsParamDefs& defs) {
    // Resetting first makes a second registration replace the ids rather than append to them.
    dirty.reset();
    for (uint16_t r = 0; r < defs.count; ++r) dirty.add(defs.rows[r].id);
}

} // namespace

void SETTINGS_DIRTY::register_ids() { register_rows(*this, preset_defs()); }

void tcGlobalsDirty::register_ids() { register_rows(*this, global_defs()); }

// Each entry is heap-allocated because a set owns a mutex and can't be copied or moved. A length
// of 0 makes every mark call return false.
tcLiveSettingsDirty::tcLiveSettingsDirty(uint16_t length) {
    for (uint16_t i = 0; i < length; ++i) m_entries.push_back(std::make_unique<SETTINGS_DIRTY>());
}

SETTINGS_DIRTY* tcLiveSettingsDirty::entry(uint16_t slot) {
    return slot < m_entries.size() ? m_entries[slot].get() : nullptr;
}

// The result says whether the slot exists, not whether the id was registered.
bool tcLiveSettingsDirty::mark(uint16_t slot, uint16_t id) {
    SETTINGS_DIRTY* e = entry(slot);
    if (!e) return false;
    e->mark(id);
    return true;
}
