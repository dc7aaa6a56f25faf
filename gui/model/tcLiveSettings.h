// The live mirror of the processor's preset-scope settings: a number of live
// slots (8), each a SETTINGS with its preset summary. Every change of any
// slot's set reaches one change handler as handler(id, slot, source),
// called with the preset-scope mutex held.
#pragma once

#include <memory>
#include <vector>

#include "model/tcSettings.h"
#include "model/tsPresetSummary.h"

class tcLiveSettings {
public:
    static constexpr uint16_t SLOT_COUNT = 8;

    explicit tcLiveSettings(uint16_t slot_count = SLOT_COUNT, tfParamNotify handler = nullptr);
    tcLiveSettings(const tcLiveSettings&) = delete;
    tcLiveSettings& operator=(const tcLiveSettings&) = delete;

    uint16_t slot_count() const { return static_cast<uint16_t>(m_entries.size()); }
    // The slot shown on the control screens; always 0.
    uint16_t current_slot() const { return 0; }

    void set_change_handler(tfParamNotify handler);

    // The set of a slot, or null when the slot is out of range.
    SETTINGS* settings(uint16_t slot);

    // -1 when the slot is out of range or the stored summary equals
    // `summary`; otherwise stores a copy with the locked byte cleared, 0.
    int store_summary(uint16_t slot, const tsPresetSummary& summary);
    // Copies the slot's summary out; -1 when the slot is out of range.
    int get_summary(uint16_t slot, tsPresetSummary& out) const;

private:
    struct tsEntry {
        tsPresetSummary summary;
        std::unique_ptr<SETTINGS> settings;
    };
    std::vector<tsEntry> m_entries;
    tfParamNotify m_handler;
};
