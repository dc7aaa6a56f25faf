/*
 * Turns parameter changes into pending work and hands it out. The change callbacks installed in
 * the constructor choose marks by change source, set map and gui dirty marks, then tell the
 * observer and the owner's events. The drains later walk a set in id order and take those marks,
 * either packing values into batched entries for a sender or passing ids to a refresh callback.
 */
#include "model/tcParamModel.h"

#include <cstring>

tsMarks settings_marks(teChangeSource source) {
    switch (source) {
    case teChangeSource::GUI:
    case teChangeSource::PRESET: return {true, true};
    case teChangeSource::PROCESSOR: return {false, true};
    default: return {false, false};
    }
}

// Unlike settings_marks, a PRESET change here falls to the default and marks nothing.
tsMarks globals_marks(teChangeSource source) {
    switch (source) {
    case teChangeSource::GUI: return {true, true};
    case teChangeSource::PROCESSOR: return {false, true};
    default: return {false, false};
    }
}

size_t drain_map(const tcParamSet& set, tcSettingsDirty* dirty, size_t batch_max, const tfEntrySender& send) {
    // With a zero batch size nothing is sent and no mark is taken.
    if (batch_max == 0) return 0;
    std::vector<tsParamEntry> batch;
    batch.reserve(batch_max);
    size_t sent = 0;
    for (uint16_t id = set.first_id(); id != PARAM_ID_END; id = set.next_id(id)) {
        // The mark is cleared before the value is read: a change racing with
        // this walk is either read here or marked again for the next drain.
        if (dirty && !dirty->take(id)) continue;
        tsParamEntry e{id, set.kind(id), 0};
        switch (e.kind) {
        case PARAM_FLOAT: {
            const float f = set.get_float(id);
            // memcpy keeps the raw float bits in the integer field, e.g. 1.0f becomes 0x3F800000.
            std::memcpy(&e.bits, &f, sizeof(f));
            break;
        }
        case PARAM_INT: e.bits = set.get_int(id); break;
        // Any kind other than float or int is sent as a bool, 1 or 0.
        default: e.bits = set.get_bool(id) ? 1 : 0; break;
        }
        batch.push_back(e);
        // For example, 300 marked entries with a maximum of 148 go out here as 148 and 148, then 4
        // after the loop.
        if (batch.size() == batch_max) {
            send(batch.data(), batch.size());
            sent += batch.size();
            batch.clear();
        }
    }
    if (!batch.empty()) {
        send(batch.data(), batch.size());
        sent += batch.size();
    }
    return sent;
}

size_t drain_gui(const tcParamSet& set, tcSettingsDirty& dirty, const tfIdCallback& refresh) {
    size_t n = 0;
    for (uint16_t id = set.first_id(); id != PARAM_ID_END; id = set.next_id(id)) {
        if (dirty.take(id)) {
            refresh(id);
            ++n;
        }
    }
    return n;
}

// Both callbacks capture this. m_globals and m_live are declared after the dirty sets, so every
// dirty set exists before either set can call back.
tcParamModel::tcParamModel(tcModelEvents* events)
    : m_events(events),
      m_globals([this](uint16_t id, uint16_t, teChangeSource source) { on_globals_change(id, source); }),
      m_live(tcLiveSettings::SLOT_COUNT,
             [this](uint16_t id, uint16_t slot, teChangeSource source) { on_settings_change(id, slot, source); }) {}

void tcParamModel::on_settings_change(uint16_t id, uint16_t slot, teChangeSource source) {
    const tsMarks marks = settings_marks(source);
    // Events fire only when mark() returns true, but the observer hears of every change.
    const bool map = marks.map && m_map_dirty.mark(slot, id);
    const bool gui = marks.gui && m_gui_dirty.mark(slot, id);
    if (m_observer) m_observer(false, id, slot, source);
    if (!m_events) return;
    if (map) m_events->map_settings_dirty(slot);
    if (gui) m_events->gui_settings_dirty(slot);
}

void tcParamModel::on_globals_change(uint16_t id, teChangeSource source) {
    const tsMarks marks = globals_marks(source);
    // The results of mark() are ignored here, so every marked global change fires its event.
    if (marks.map) m_map_globals_dirty.mark(id);
    if (marks.gui) m_gui_globals_dirty.mark(id);
    if (m_observer) m_observer(true, id, 0, source);
    if (!m_events) return;
    if (marks.map) m_events->map_globals_dirty();
    if (marks.gui) m_events->gui_globals_dirty();
}

size_t tcParamModel::drain_map_settings(uint16_t slot,
                                        const std::function<void(uint16_t, const tsParamEntry*, size_t)>& send) {
    SETTINGS* set = m_live.settings(slot);
    SETTINGS_DIRTY* dirty = m_map_dirty.entry(slot);
    if (!set || !dirty) return 0;
    // The sender is wrapped to prefix the slot, since drain_map knows nothing of slots.
    return drain_map(*set, dirty, PRESET_BATCH_MAX, [&](const tsParamEntry* e, size_t n) { send(slot, e, n); });
}

size_t tcParamModel::drain_gui_settings(uint16_t slot, const tfIdCallback& refresh) {
    SETTINGS* set = m_live.settings(m_live.current_slot());
    SETTINGS_DIRTY* dirty = m_gui_dirty.entry(slot);
    if (!set || !dirty) return 0;
    return drain_gui(*set, *dirty, refresh);
}

size_t tcParamModel::drain_map_globals(const tfEntrySender& send) {
    return drain_map(m_globals, &m_map_globals_dirty, GLOBAL_BATCH_MAX, send);
}

size_t tcParamModel::send_all_globals(const tfEntrySender& send) {
    // A null dirty set sends every id and leaves all marks as they are.
    return drain_map(m_globals, nullptr, GLOBAL_BATCH_MAX, send);
}

size_t tcParamModel::drain_gui_globals(const tfIdCallback& refresh, const std::function<void()>& access_changed) {
    // Ids 7, 8 and 9 still count in the result, since drain_gui counts every mark it takes
    // whatever the callback does.
    return drain_gui(m_globals, m_gui_globals_dirty, [&](uint16_t id) {
        if (id == GLOBAL_ID_RCRC) return;
        if (id == GLOBAL_ID_UCRC || id == GLOBAL_ID_UFLAGS) {
            if (access_changed) access_changed();
            return;
        }
        if (refresh) refresh(id);
    });
}
