// The process-wide parameter model and the rules that turn changes into
// pending work: which dirty marks each change source sets, and the drains
// that hand marked values to a sender (map marks) or to the control
// binding (gui marks). Usable by the main window, the command-line client
// and the tests alike: the owner supplies a tcModelEvents and calls the
// drains from its own (GUI) thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "model/tcGlobals.h"
#include "model/tcLiveSettings.h"
#include "model/tcSettingsDirty.h"
#include "model/tsParamEntry.h"

// Marks a change sets: `map` queues the value for the processor, `gui` for
// the controls.
struct tsMarks {
    bool map;
    bool gui;
    bool operator==(const tsMarks& o) const { return map == o.map && gui == o.gui; }
};
// Preset scope: user edits and presets mark map and gui, processor reports
// gui only, others none.
tsMarks settings_marks(teChangeSource source);
// Global scope: user edits mark map and gui, processor reports gui only,
// others none.
tsMarks globals_marks(teChangeSource source);

using tfEntrySender = std::function<void(const tsParamEntry* entries, size_t count)>;

// Told of every effective change after the marks are set: (global scope,
// id, live slot (0 for globals), source). Runs on the writer's thread with
// the set's mutex held; only record and queue work there.
using tfModelObserver = std::function<void(bool global, uint16_t id, uint16_t slot, teChangeSource source)>;
using tfIdCallback = std::function<void(uint16_t id)>;

// Walks the ids of `set` in ascending order; for each id marked in `dirty`
// (every id when `dirty` is null) clears the mark, then reads the value.
// Full batches of `batch_max` entries are sent at once, the rest at the end;
// an empty batch is never sent. Returns the number of entries sent.
size_t drain_map(const tcParamSet& set, tcSettingsDirty* dirty, size_t batch_max, const tfEntrySender& send);
// Walks the ids of `set` in ascending order; for each id marked in `dirty`
// clears the mark and calls `refresh(id)`. Returns the number of ids.
size_t drain_gui(const tcParamSet& set, tcSettingsDirty& dirty, const tfIdCallback& refresh);

// What the model tells its owner after marking (called on the writer's
// thread with the parameter set's mutex held: only queue work here).
class tcModelEvents {
public:
    virtual ~tcModelEvents() = default;
    virtual void map_settings_dirty(uint16_t slot) = 0;
    virtual void gui_settings_dirty(uint16_t slot) = 0;
    virtual void map_globals_dirty() = 0;
    virtual void gui_globals_dirty() = 0;
};

// The live settings, the global set and their dirty sets, created in the
// start-up order: map and gui live dirty sets (one slot each), map and gui
// global dirty sets, the global set, the 8 live sets.
class tcParamModel {
public:
    explicit tcParamModel(tcModelEvents* events = nullptr);
    tcParamModel(const tcParamModel&) = delete;
    tcParamModel& operator=(const tcParamModel&) = delete;

    tcLiveSettingsDirty& map_dirty() { return m_map_dirty; }
    tcLiveSettingsDirty& gui_dirty() { return m_gui_dirty; }
    GLOBALS_DIRTY& map_globals_dirty() { return m_map_globals_dirty; }
    GLOBALS_DIRTY& gui_globals_dirty() { return m_gui_globals_dirty; }
    GLOBALS& globals() { return m_globals; }
    tcLiveSettings& live() { return m_live; }
    // One observer of every change (the undo stack and history); empty: none.
    // Set it before other threads write the model.
    void set_observer(tfModelObserver observer) { m_observer = std::move(observer); }

    // Sends the map-marked values of live slot `slot` in batches of at most
    // 148 entries; `send(slot, entries, count)`. Nothing without a dirty
    // entry for the slot.
    size_t drain_map_settings(uint16_t slot, const std::function<void(uint16_t, const tsParamEntry*, size_t)>& send);
    // Tells `refresh` each gui-marked id of slot `slot` (walking the
    // current slot's set).
    size_t drain_gui_settings(uint16_t slot, const tfIdCallback& refresh);
    // Sends the map-marked globals in batches of at most 149 entries.
    size_t drain_map_globals(const tfEntrySender& send);
    // Sends every global value (no marks involved).
    size_t send_all_globals(const tfEntrySender& send);
    // Gui drain of the globals: id 7 does nothing, ids 8 and 9 call
    // `access_changed`, any other id goes to `refresh`.
    size_t drain_gui_globals(const tfIdCallback& refresh, const std::function<void()>& access_changed);

private:
    void on_settings_change(uint16_t id, uint16_t slot, teChangeSource source);
    void on_globals_change(uint16_t id, teChangeSource source);

    tcModelEvents* m_events;
    tfModelObserver m_observer;
    tcLiveSettingsDirty m_map_dirty{1};
    tcLiveSettingsDirty m_gui_dirty{1};
    GLOBALS_DIRTY m_map_globals_dirty;
    GLOBALS_DIRTY m_gui_globals_dirty;
    GLOBALS m_globals;
    tcLiveSettings m_live;
};
