#include "model/tcLiveSettings.h"

using tcLock = std::lock_guard<std::recursive_mutex>;

tcLiveSettings::tcLiveSettings(uint16_t slot_count, tfParamNotify handler) : m_handler(std::move(handler)) {
    m_entries.resize(slot_count);
    for (uint16_t s = 0; s < slot_count; ++s) {
        m_entries[s].summary.clear();
        m_entries[s].summary.set_name("Unknown");
        m_entries[s].settings = std::make_unique<SETTINGS>(
            [this](uint16_t id, uint16_t slot, teChangeSource source) {
                if (m_handler) m_handler(id, slot, source);
            },
            s);
    }
}

void tcLiveSettings::set_change_handler(tfParamNotify handler) {
    tcLock lock(tcSettings::scope_mutex());
    m_handler = std::move(handler);
}

SETTINGS* tcLiveSettings::settings(uint16_t slot) {
    return slot < m_entries.size() ? m_entries[slot].settings.get() : nullptr;
}

// Summaries are written by the receive thread and read by the GUI thread;
// the preset-scope mutex guards them.
int tcLiveSettings::store_summary(uint16_t slot, const tsPresetSummary& summary) {
    if (slot >= m_entries.size()) return -1;
    tcLock lock(tcSettings::scope_mutex());
    // The live copy never holds a lock, so compare with the lock cleared:
    // otherwise a locked preset's summary, sent again unchanged, would count
    // as a change every time.
    tsPresetSummary incoming;
    incoming.copy_from(summary);
    incoming.locked = PRESET_UNLOCKED;
    tsPresetSummary& stored = m_entries[slot].summary;
    if (stored == incoming) return -1;
    stored.copy_from(incoming);
    return 0;
}

int tcLiveSettings::get_summary(uint16_t slot, tsPresetSummary& out) const {
    if (slot >= m_entries.size()) return -1;
    tcLock lock(tcSettings::scope_mutex());
    out.copy_from(m_entries[slot].summary);
    return 0;
}
