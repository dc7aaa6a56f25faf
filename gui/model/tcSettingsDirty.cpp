#include "model/tcSettingsDirty.h"

#include <algorithm>

#include "model/tcParamDefs.h"

using tcLock = std::lock_guard<std::recursive_mutex>;

void tcSettingsDirty::mark_all() {
    tcLock lock(mutex_);
    std::fill(marks_.begin(), marks_.end(), 1);
}

void tcSettingsDirty::mark(uint16_t id) {
    tcLock lock(mutex_);
    if (const size_t b = bit_of(id)) marks_[b - 1] = 1;
}

void tcSettingsDirty::clear(uint16_t id) {
    tcLock lock(mutex_);
    if (const size_t b = bit_of(id)) marks_[b - 1] = 0;
}

bool tcSettingsDirty::is_dirty(uint16_t id) const {
    tcLock lock(mutex_);
    const size_t b = bit_of(id);
    return b && marks_[b - 1];
}

bool tcSettingsDirty::take(uint16_t id) {
    tcLock lock(mutex_);
    const size_t b = bit_of(id);
    if (!b || !marks_[b - 1]) return false;
    marks_[b - 1] = 0;
    return true;
}

void tcSettingsDirty::add(uint16_t id) {
    tcLock lock(mutex_);
    if (id >= bit_of_id_.size()) bit_of_id_.resize(static_cast<size_t>(id) + 1, 0);
    marks_.push_back(0);
    ids_.push_back(id);
    bit_of_id_[id] = static_cast<uint16_t>(marks_.size());
}

void tcSettingsDirty::reset() {
    tcLock lock(mutex_);
    marks_.clear();
    ids_.clear();
    bit_of_id_.clear();
}

std::vector<uint16_t> tcSettingsDirty::ids() const {
    tcLock lock(mutex_);
    return ids_;
}

size_t tcSettingsDirty::dirty_count() const {
    tcLock lock(mutex_);
    return static_cast<size_t>(std::count(marks_.begin(), marks_.end(), 1));
}

namespace {

void register_rows(tcSettingsDirty& dirty, const tsParamDefs& defs) {
    dirty.reset();
    for (uint16_t r = 0; r < defs.count; ++r) dirty.add(defs.rows[r].id);
}

} // namespace

void SETTINGS_DIRTY::register_ids() { register_rows(*this, preset_defs()); }

void tcGlobalsDirty::register_ids() { register_rows(*this, global_defs()); }

tcLiveSettingsDirty::tcLiveSettingsDirty(uint16_t length) {
    for (uint16_t i = 0; i < length; ++i) entries_.push_back(std::make_unique<SETTINGS_DIRTY>());
}

SETTINGS_DIRTY* tcLiveSettingsDirty::entry(uint16_t slot) {
    return slot < entries_.size() ? entries_[slot].get() : nullptr;
}

bool tcLiveSettingsDirty::mark(uint16_t slot, uint16_t id) {
    SETTINGS_DIRTY* e = entry(slot);
    if (!e) return false;
    e->mark(id);
    return true;
}
