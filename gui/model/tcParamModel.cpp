#include "model/tcParamModel.h"

#include <cstring>

int settings_marks(int source) {
    switch (source) {
    case SOURCE_GUI:
    case SOURCE_PRESET: return MARK_MAP | MARK_GUI;
    case SOURCE_PROCESSOR: return MARK_GUI;
    default: return 0;
    }
}

int globals_marks(int source) {
    switch (source) {
    case SOURCE_GUI: return MARK_MAP | MARK_GUI;
    case SOURCE_PROCESSOR: return MARK_GUI;
    default: return 0;
    }
}

size_t drain_map(const tcParamSet& set, tcSettingsDirty* dirty, size_t batch_max, const tfEntrySender& send) {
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
            std::memcpy(&e.bits, &f, sizeof(f));
            break;
        }
        case PARAM_INT: e.bits = set.get_int(id); break;
        default: e.bits = set.get_bool(id) ? 1 : 0; break;
        }
        batch.push_back(e);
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

tcParamModel::tcParamModel(tcModelEvents* events)
    : events_(events), globals_(&tcParamModel::on_globals_change, this),
      live_(tcLiveSettings::SLOT_COUNT, &tcParamModel::on_settings_change, this) {}

void tcParamModel::on_settings_change(void* self, uint16_t id, uint16_t slot, int source) {
    auto* m = static_cast<tcParamModel*>(self);
    const int marks = settings_marks(source);
    const bool map = (marks & MARK_MAP) && m->map_dirty_.mark(slot, id);
    const bool gui = (marks & MARK_GUI) && m->gui_dirty_.mark(slot, id);
    if (!m->events_) return;
    if (map) m->events_->map_settings_dirty(slot);
    if (gui) m->events_->gui_settings_dirty(slot);
}

void tcParamModel::on_globals_change(void* self, uint16_t id, uint16_t, int source) {
    auto* m = static_cast<tcParamModel*>(self);
    const int marks = globals_marks(source);
    if (marks & MARK_MAP) m->map_globals_dirty_.mark(id);
    if (marks & MARK_GUI) m->gui_globals_dirty_.mark(id);
    if (!m->events_) return;
    if (marks & MARK_MAP) m->events_->map_globals_dirty();
    if (marks & MARK_GUI) m->events_->gui_globals_dirty();
}

size_t tcParamModel::drain_map_settings(uint16_t slot,
                                        const std::function<void(uint16_t, const tsParamEntry*, size_t)>& send) {
    SETTINGS* set = live_.settings(slot);
    SETTINGS_DIRTY* dirty = map_dirty_.entry(slot);
    if (!set || !dirty) return 0;
    return drain_map(*set, dirty, PRESET_BATCH_MAX, [&](const tsParamEntry* e, size_t n) { send(slot, e, n); });
}

size_t tcParamModel::drain_gui_settings(uint16_t slot, const tfIdCallback& refresh) {
    SETTINGS* set = live_.settings(live_.current_slot());
    SETTINGS_DIRTY* dirty = gui_dirty_.entry(slot);
    if (!set || !dirty) return 0;
    return drain_gui(*set, *dirty, refresh);
}

size_t tcParamModel::drain_map_globals(const tfEntrySender& send) {
    return drain_map(globals_, &map_globals_dirty_, GLOBAL_BATCH_MAX, send);
}

size_t tcParamModel::send_all_globals(const tfEntrySender& send) {
    return drain_map(globals_, nullptr, GLOBAL_BATCH_MAX, send);
}

size_t tcParamModel::drain_gui_globals(const tfIdCallback& refresh, const std::function<void()>& access_changed) {
    return drain_gui(globals_, gui_globals_dirty_, [&](uint16_t id) {
        if (id == GLOBAL_ID_RCRC) return;
        if (id == GLOBAL_ID_UCRC || id == GLOBAL_ID_UFLAGS) {
            if (access_changed) access_changed();
            return;
        }
        if (refresh) refresh(id);
    });
}
