#include "model/tcLiveSettings.h"

using tcLock = std::lock_guard<std::recursive_mutex>;

tcLiveSettings::tcLiveSettings(uint16_t slot_count, tfParamNotify handler, void* user)
    : handler_(handler), user_(user) {
    entries_.resize(slot_count);
    for (uint16_t s = 0; s < slot_count; ++s) {
        entries_[s].summary.clear();
        entries_[s].summary.set_name("Unknown");
        entries_[s].settings = std::make_unique<SETTINGS>(&tcLiveSettings::on_change, this, s);
    }
}

void tcLiveSettings::set_change_handler(tfParamNotify handler, void* user) {
    tcLock lock(tcSettings::scope_mutex());
    handler_ = handler;
    user_ = user;
}

void tcLiveSettings::on_change(void* self, uint16_t id, uint16_t slot, int source) {
    auto* live = static_cast<tcLiveSettings*>(self);
    if (live->handler_) live->handler_(live->user_, id, slot, source);
}

SETTINGS* tcLiveSettings::settings(uint16_t slot) {
    return slot < entries_.size() ? entries_[slot].settings.get() : nullptr;
}

// Summaries are written by the receive thread and read by the GUI thread;
// the preset-scope mutex guards them.
int tcLiveSettings::store_summary(uint16_t slot, const tsPresetSummary& summary) {
    if (slot >= entries_.size()) return -1;
    tcLock lock(tcSettings::scope_mutex());
    // The live copy never holds a lock, so compare with the lock cleared:
    // otherwise a locked preset's summary, sent again unchanged, would count
    // as a change every time.
    tsPresetSummary incoming;
    incoming.copy_from(summary);
    incoming.locked = PRESET_UNLOCKED;
    tsPresetSummary& stored = entries_[slot].summary;
    if (stored == incoming) return -1;
    stored.copy_from(incoming);
    return 0;
}

int tcLiveSettings::get_summary(uint16_t slot, tsPresetSummary& out) const {
    if (slot >= entries_.size()) return -1;
    tcLock lock(tcSettings::scope_mutex());
    out.copy_from(entries_[slot].summary);
    return 0;
}
