// The simulated processor's memory: the live preset with its summary, the
// globals and 80 preset slots. Plain data with one lock; the server turns
// what these operations return into frames. Every operation is atomic under
// the state lock and never does I/O while holding it.
#pragma once

#include "link/tcIddApGui.h"
#include "link/tcIddApRx.h"
#include "model/tcGlobals.h"
#include "model/tcSettings.h"
#include "model/tsPresetSummary.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zp90sim {

using tcEntries = std::vector<tcIddApGui::tsParamEntry>;

constexpr unsigned SLOT_COUNT = PRESET_COUNT;

class tcSimState {
public:
    // Factory state: factory and user presets, empty slots, a live preset
    // recalled from the first factory preset.
    tcSimState();
    tcSimState(const tcSimState&) = delete;
    tcSimState& operator=(const tcSimState&) = delete;

    // Restores the factory state.
    void reset_factory();

    // --- kinds (for the frame readers)
    uint8_t live_kind(uint16_t id) const;
    uint8_t global_kind(uint16_t id) const;

    // --- whole-state snapshots for the login dump
    tcEntries live_entries() const;
    tcEntries global_entries() const;
    tsPresetSummary live_summary() const;
    tsPresetSummary summary(unsigned n) const; // cleared for n out of range
    uint16_t sgmap_version() const;

    // --- single values
    bool live_entry(uint16_t id, tcIddApGui::tsParamEntry& out) const;
    bool global_entry(uint16_t id, tcIddApGui::tsParamEntry& out) const;
    bool preset_entry(unsigned n, uint16_t id, tcIddApGui::tsParamEntry& out) const;
    float live_float(uint16_t id) const;
    uint32_t live_int(uint16_t id) const;
    float global_float(uint16_t id) const;
    uint32_t global_int(uint16_t id) const;

    // --- changes. Each returns the entries that changed, as now stored
    // (quantised and clamped), for the other clients.
    tcEntries apply_live(const tcEntries& in);
    tcEntries apply_globals(const tcEntries& in);

    // Recalls preset n into the live set (mode 2 keeps the live Follow I/O
    // values) and makes its summary the live summary. -1 for n out of range
    // or an empty slot.
    int take(unsigned n, uint16_t mode);

    // Stores values (all parameters; null: keep the slot's values, or
    // defaults for an empty slot) and summary as preset n. The stored
    // summary is in use, keeps the given name, lock and origin, and carries
    // checksums computed from the stored values. -1 for n out of range.
    int store(unsigned n, const SETTINGS* values, const tsPresetSummary& s);
    // -1 for n out of range, an empty slot or a locked one.
    int rename(unsigned n, const char* name);
    // Clears every slot of [first, first+count) below 80 that is not
    // locked; returns the cleared numbers.
    std::vector<unsigned> remove(unsigned first, unsigned count);
    // -1 for n out of range, an empty slot or a lock value above 2.
    int set_lock(unsigned n, uint8_t locked);
    void set_live_summary(const tsPresetSummary& s);
    void set_sgmap_version(uint16_t v);
    // Values of stored preset n into out; -1 for an empty slot.
    int preset_values(unsigned n, SETTINGS& out) const;

    // Number of in-use slots.
    unsigned used_slots() const;

    // --- persistence: a text file of raw values and summaries.
    // save() writes atomically; load() leaves the state untouched unless the
    // whole file was read. Both return 0 or -1.
    // load() reads only a regular file of at most STATE_FILE_MAX_BYTES.
    static constexpr size_t STATE_FILE_MAX_BYTES = 64u << 20;
    int save(const std::string& path) const;
    int load(const std::string& path);
    // The same text in memory (save_text() does not mark the state saved).
    std::string save_text() const;
    int load_text(const std::string& text);
    // True when something changed since the last save()/mark_saved().
    bool dirty() const;

    // Fills the checksums and counts of s from the values of set.
    static void stamp_checksums(const SETTINGS& set, tsPresetSummary& s);
    // Entry of id in set (kind from the set; the value as it travels).
    static bool entry_of(const tcParamSet& set, uint16_t id, tcIddApGui::tsParamEntry& out);
    // Applies one entry (kind from the set); true when the value changed.
    static bool apply_entry(tcParamSet& set, const tcIddApGui::tsParamEntry& e);

private:
    struct tsSlot {
        tsPresetSummary summary{};
        std::unique_ptr<SETTINGS> values;
    };

    void build_factory_locked();
    tcEntries apply_to(tcParamSet& set, const tcEntries& in);
    tcEntries entries_locked(const tcParamSet& set) const;
    bool slot_locked(unsigned n) const;

    mutable std::mutex m_lock;
    SETTINGS m_live;
    tsPresetSummary m_live_summary{};
    uint16_t m_sgmap = 0;
    GLOBALS m_globals;
    std::array<tsSlot, SLOT_COUNT> m_slots;
    bool m_dirty = false;
};

// The factory preset table: name and value recipe of each default preset.
// Fills slot values and summaries; used by tcSimState.
struct tsFactoryPreset {
    unsigned slot;
    const char* name;
    uint8_t locked;
    uint16_t map_version;
};
const std::vector<tsFactoryPreset>& factory_presets();
// Sets the values of a default preset: `style` picks the processing
// recipe, so presets differ in ways that show on every screen.
void apply_factory_style(SETTINGS& set, unsigned style);
// Default globals of a fresh processor.
void apply_factory_globals(GLOBALS& g);

} // namespace zp90sim
