/*
 * Restores a device backup into a processor. plan_restore() compares each backup preset with the
 * slot summaries and lists the steps and any locks that refuse the restore. apply_restore() runs
 * those steps through a tcRestorePort, restoring slot contents first and lock states after, then
 * writes and sends the differing globals and ends with a barrier. Every change made is recorded
 * for the caller, and the first step that fails stops the run. tcSessionRestorePort is the port
 * that forwards each call to a tcApSession.
 */
#include "presets/tcBackupRestore.h"

#include "model/tcParamIds.h"
#include "model/tcParamText.h"
#include "presets/tcApSession.h"
#include "presets/tcPresetName.h"

bool same_preset(const tsPresetSummary& a, const tsPresetSummary& b) {
    // Unused slots never match, so even two empty summaries compare unequal.
    return a.in_use && b.in_use && a.name_text() == b.name_text() && a.main_crc == b.main_crc &&
           a.follow_crc == b.follow_crc && a.secret_crc == b.secret_crc && a.map_version == b.map_version;
}

tsRestorePlan plan_restore(const tsDeviceBackup& backup, const tcSlotSummaries& slots, bool force) {
    tsRestorePlan plan;
    for (size_t k = 0; k < backup.presets.size(); ++k) {
        const tsBackupPreset& p = backup.presets[k];
        tsPresetSummary now{};
        // A number outside the slot table leaves a zeroed, unused summary, which never equals the
        // backup's, so that preset is always stored.
        if (p.number >= 0 && static_cast<size_t>(p.number) < slots.size()) now = slots[static_cast<size_t>(p.number)];
        const bool same = same_preset(now, p.summary);
        if (same && now.locked == p.summary.locked) continue;
        // A used, locked slot refuses the plan whether its contents change or only its lock does.
        // With force it gets a step and is unlocked when it is applied.
        if (now.in_use && now.locked != PRESET_UNLOCKED && !force) plan.locked.push_back(p.number);
        plan.steps.push_back({p.number, k, now, !same});
    }
    return plan;
}

namespace {

// The values of `now` that `then` changes.
std::vector<tsValueChange> changed_values(const SETTINGS& now, const tcSettings& then) {
    std::vector<tsValueChange> out;
    // Only the ids of the held set are walked; each one whose raw value differs yields a name with
    // the old and new value texts.
    for (uint16_t id = now.first_id(); id != PARAM_ID_END; id = now.next_id(id))
        if (now.get_raw(id) != then.get_raw(id))
            out.push_back({now.id_name(id), trimmed_text(now.current_text(id)), trimmed_text(then.current_text(id))});
    return out;
}

// One slot brought to the backup's contents and lock state; false with the
// reason.
bool restore_slot(const tsRestoreStep& step, const tsBackupPreset& p, tcRestorePort& port, tsRestoreChange& change,
                  std::string& why) {
    const int n = step.number;
    const std::string slot = "preset " + preset_number_text(n);
    // The slot is read again here, not taken from the plan, so the decision follows the
    // processor's current state.
    const tsPresetSummary now = port.slot(n);
    change.number = n;
    change.before = now;
    change.after = p.summary;
    // A slot that already holds the preset only has its lock state to change.
    if (!same_preset(now, p.summary)) {
        if (now.in_use) {
            // What the slot holds now, to list the values the backup changes.
            SETTINGS held;
            // The held preset is fetched before anything changes, to record the values the backup
            // replaces.
            if (!port.fetch(n, held, why)) return false;
            change.values = changed_values(held, *p.settings);
        }
        if (now.in_use && now.locked != PRESET_UNLOCKED && !port.set_lock(n, PRESET_UNLOCKED)) {
            why = slot + " could not be unlocked";
            return false;
        }
        tsPresetSummary sum = p.summary;
        // The preset is stored unlocked; the backup's lock state is set afterwards as its own
        // step.
        sum.locked = PRESET_UNLOCKED;
        if (!port.store(n, *p.settings, sum, why)) return false;
    }
    // The slot is read again after the store, because the processor's new summary decides whether
    // the lock still has to change.
    if (port.slot(n).locked != p.summary.locked && !port.set_lock(n, p.summary.locked)) {
        why = slot + " could not be given its lock state";
        return false;
    }
    return true;
}

} // namespace

tsRestoreResult apply_restore(const tsRestorePlan& plan, const tsDeviceBackup& backup, tcRestorePort& port,
                              const tfRestoreProgress& progress) {
    tsRestoreResult r;
    // A refused plan returns before anything is sent.
    if (plan.refused()) {
        r.why = "locked presets would be overwritten";
        return r;
    }
    for (size_t k = 0; k < plan.steps.size(); ++k) {
        const tsRestoreStep& step = plan.steps[k];
        if (progress) progress(k + 1, plan.steps.size(), step.number);
        tsRestoreChange change;
        std::string why;
        // at() throws for a step whose preset index is outside the backup. On failure the changes
        // already made stay in the result.
        if (!restore_slot(step, backup.presets.at(step.preset), port, change, why)) {
            r.why = why + "; restore stopped";
            return r;
        }
        r.changes.push_back(std::move(change));
    }

    GLOBALS& g = port.globals();
    bool any_global = false;
    for (const tsBackupGlobal& e : backup.globals) {
        if (g.get_raw(e.id) == e.raw) continue;
        const std::string before = trimmed_text(g.current_text(e.id));
        // set_raw with the GUI source marks the global as a user edit, which send_global_edits()
        // then sends. A value it does not take is skipped and not recorded.
        if (!g.set_raw(e.id, e.raw, teChangeSource::GUI)) continue;
        any_global = true;
        tsRestoreChange change;
        change.global = {g.id_name(e.id), before, trimmed_text(g.current_text(e.id))};
        r.changes.push_back(std::move(change));
    }
    // The barrier runs even when no global changed, so a successful result means the processor has
    // handled everything sent before it.
    if ((any_global && port.send_global_edits() != 0) || port.barrier() != 0) {
        r.why = "the processor did not confirm the globals";
        return r;
    }
    r.ok = true;
    return r;
}

// Each port call goes straight to the session, which does its own waiting on the caller's thread.
tsPresetSummary tcSessionRestorePort::slot(int number) { return m_session.slot(number); }
bool tcSessionRestorePort::fetch(int number, SETTINGS& set, std::string& why) {
    return m_session.fetch_preset(number, set, why);
}
bool tcSessionRestorePort::store(int number, const SETTINGS& set, const tsPresetSummary& summary, std::string& why) {
    return m_session.store_preset(number, set, summary, why);
}
bool tcSessionRestorePort::set_lock(int number, uint8_t state) { return m_session.set_lock(number, state); }
GLOBALS& tcSessionRestorePort::globals() { return m_session.model().globals(); }
int tcSessionRestorePort::send_global_edits() { return m_session.send_global_edits(); }
int tcSessionRestorePort::barrier() { return m_session.barrier(); }
