/*
 * Carries out the preset library's actions on the live settings, the processor's preset slots,
 * preset files and the preset clipboard, reaching them through the callbacks and objects in m_ctx.
 * An action returns a tsPresetResult whose messages the window shows. Its code is -1 when the
 * action was refused or a step failed, and 1 when the user or a flag stopped it. Most slot actions
 * check being online before anything else.
 */
#include "presets/tcPresetOps.h"

#include "link/tcApIface.h"
#include "link/tcApStores.h"
#include "model/tcParamIds.h"
#include "model/tcParamModel.h"
#include "presets/tcPresetFile.h"
#include "presets/tcPresetName.h"

#include <cstdio>

const char* const PRESET_ONLINE_TEXT = "You must be online to perform this action.";

namespace {

constexpr int PRESET_SLOTS = static_cast<int>(PRESET_COUNT);

tsPresetResult refused(const std::string& title, const std::string& text) {
    tsPresetResult r;
    r.code = -1;
    r.messages.push_back({title, text});
    return r;
}

} // namespace

// Null when no interface callback is set.
tcApIface* tcPresetOps::iface() const { return m_ctx.iface ? m_ctx.iface() : nullptr; }

bool tcPresetOps::is_online() const {
    tcApIface* i = iface();
    if (!i || !i->connected()) return false;
    // A connected interface counts as online unless an online callback says otherwise.
    return m_ctx.online ? m_ctx.online() : true;
}

// Returns true when the action must stop; the result then has code -1 and the online message under
// the action's title. A false return also means iface() is non-null, which the actions below rely
// on when they call it unchecked.
bool tcPresetOps::need_online(tsPresetResult& r, const char* action) const {
    if (is_online()) return false;
    r.code = -1;
    r.messages.push_back({action, PRESET_ONLINE_TEXT});
    return true;
}

// A slot counts as locked only when its summary can be read, it is in use and its lock state is
// other than unlocked; without a summary table no slot is locked.
bool tcPresetOps::slot_locked(int number) const {
    tsPresetSummary s{};
    if (!m_ctx.summaries || m_ctx.summaries->get(static_cast<size_t>(number), s) != 0) return false;
    return s.in_use && s.locked != PRESET_UNLOCKED;
}

tsPresetResult tcPresetOps::save_live_preset(int number, const std::string& name) {
    tsPresetResult r;
    if (need_online(r, "Save preset")) return r;
    if (number < 0 || number >= PRESET_SLOTS) return refused("Save preset", "There is no such preset.");
    std::string why;
    if (!check_preset_name(name, why)) return refused("Save preset", "Illegal preset name\n" + why);
    if (slot_locked(number)) return refused("Save preset", "The destination preset is locked.");

    // The saved preset is the live slot's settings with its summary, renamed and marked in use,
    // with checksums stamped from those settings.
    tcLiveSettings& live = m_ctx.model->live();
    const uint16_t slot = live.current_slot();
    SETTINGS* set = live.settings(slot);
    tsPresetSummary s{};
    live.get_summary(slot, s);
    s.set_name(name.c_str());
    s.in_use = 1;
    stamp_checksums(*set, s);
    if (m_ctx.summaries) m_ctx.summaries->set(static_cast<size_t>(number), s);

    tcApIface* i = iface();
    const uint8_t n = static_cast<uint8_t>(number);
    i->send_pset(n, *set);
    i->send_pset_rename(n, s.name);
    tsPresetSummary stored = s;
    // The summary is read back from the table after it is set, so the processor and the live slot
    // get what the table holds; if the read fails, the local copy is sent.
    if (m_ctx.summaries) m_ctx.summaries->get(static_cast<size_t>(number), stored);
    i->send_pset_sum(n, stored);
    i->send_settings_info(static_cast<uint8_t>(slot), stored);
    // The live preset is now the saved one.
    live.store_summary(slot, stored);
    return r;
}

tsPresetResult tcPresetOps::save_live_to_file(const std::string& folder, const std::string& name) {
    std::string why;
    if (!check_preset_name(name, why)) return refused("Save preset", "Illegal preset name\n" + why);
    tcLiveSettings& live = m_ctx.model->live();
    const uint16_t slot = live.current_slot();
    SETTINGS* set = live.settings(slot);
    tsPresetSummary s{};
    live.get_summary(slot, s);
    s.set_name(name.c_str());
    s.in_use = 1;
    // The name has passed check_preset_name, so it holds no path separator and the file lands in
    // `folder`; an existing file of that name is replaced.
    const std::string path = folder + "/" + name + PRESET_FILE_EXT;
    if (write_preset_file(path, s, *set, &why) != PRESET_FILE_OK)
        return refused("Error", "Error saving preset:\n" + why);
    // The live summary changes only once the file is written, and the processor is told only when
    // an interface exists, whether online or not.
    live.store_summary(slot, s);
    if (tcApIface* i = iface()) i->send_settings_info(static_cast<uint8_t>(slot), s);
    return {};
}

tsPresetResult tcPresetOps::take_from_file(const std::string& path) {
    SETTINGS scratch;
    tsPresetSummary s{};
    std::string why;
    // The file is loaded into a scratch set, so a bad file leaves the live settings as they were.
    if (load_preset_file(path, s, scratch, &why) != PRESET_FILE_OK)
        return refused("Error", "Error taking preset:\n" + why);

    tcLiveSettings& live = m_ctx.model->live();
    const uint16_t slot = live.current_slot();
    SETTINGS* set = live.settings(slot);
    const bool follow = m_ctx.model->globals().get_bool(GLOBAL_ID_SYS_FOLLOW);
    // FILTER_KEEP_FOLLOW_IO is passed to assign_from unless follow is on; what it keeps is decided
    // there.
    if (set->assign_from(&scratch, follow ? 0 : FILTER_KEEP_FOLLOW_IO) != 0)
        return refused("Error", "Error taking preset:\nThe live settings refused the preset.");
    tcApIface* i = iface();
    // The values first (they carry source 4 and are marked for sending),
    // then the summary that names them.
    if (i) i->send_settings_dirty(slot);
    live.store_summary(slot, s);
    if (i) i->send_settings_info(static_cast<uint8_t>(slot), s);
    return {};
}

tsPresetResult tcPresetOps::take_from_processor(int number) {
    tsPresetResult r;
    if (need_online(r, "Take preset")) return r;
    if (number < 0 || number >= PRESET_SLOTS) return refused("Take preset", "There is no such preset.");
    const bool follow = m_ctx.model->globals().get_bool(GLOBAL_ID_SYS_FOLLOW);
    // Only sends the request with the current live slot and the slot number; nothing changes
    // locally here.
    iface()->send_pset_take(m_ctx.model->live().current_slot(), static_cast<uint16_t>(number), follow ? 0 : 2);
    return r;
}

tsPresetResult tcPresetOps::copy_files(const std::vector<std::string>& paths) {
    tsPresetResult r;
    if (!m_ctx.clipboard) return refused("Error", "There is no preset clipboard.");
    // The clipboard is cleared before loading, so it ends empty even when every file fails; each
    // failing file adds its own message and the rest are still copied.
    m_ctx.clipboard->clear();
    for (const std::string& path : paths) {
        SETTINGS scratch;
        tsPresetSummary s{};
        std::string why;
        if (load_preset_file(path, s, scratch, &why) != PRESET_FILE_OK) {
            r.code = -1;
            r.messages.push_back({"Error", "Error copying preset:\n" + path + "\n" + why});
            continue;
        }
        m_ctx.clipboard->append(s, scratch);
    }
    return r;
}

tsPresetResult tcPresetOps::copy_presets(const std::vector<int>& numbers) {
    tsPresetResult r;
    if (need_online(r, "Preset Copy")) return r;
    if (!m_ctx.clipboard || !m_ctx.grabber) return refused("Error", "There is no preset clipboard.");
    m_ctx.clipboard->clear();
    for (int n : numbers) {
        tsPresetSummary s{};
        // Slots without a readable summary, or not in use, are skipped without a message.
        if (!m_ctx.summaries || m_ctx.summaries->get(static_cast<size_t>(n), s) != 0 || !s.in_use) continue;
        SETTINGS values;
        m_ctx.grabber->grab_preset(iface(), n, &values, *m_ctx.ui);
        if (!m_ctx.grabber->completed()) {
            r.code = -1;
            char text[96];
            std::snprintf(text, sizeof text, "Preset %03d could not be fetched from the processor.", n + 1);
            r.messages.push_back({"Preset Copy", text});
            continue;
        }
        // Copies enter the clipboard unlocked, whatever the lock state of the source slot.
        s.locked = PRESET_UNLOCKED;
        m_ctx.clipboard->append(s, values);
    }
    return r;
}

tsPresetResult tcPresetOps::paste_to_processor(int first) {
    tsPresetResult r;
    if (need_online(r, "Preset Paste")) return r;
    // Without a clipboard or pusher, or with a start outside the slots, nothing happens and no
    // message is given.
    if (!m_ctx.clipboard || !m_ctx.pusher || first < 0 || first >= PRESET_SLOTS) return r;
    const size_t count = m_ctx.clipboard->size();
    // Every destination is checked before the first push, so one locked slot stops the paste with
    // nothing written. Entries that would land past the last slot are left out, here and below.
    for (size_t k = 0; k < count && first + static_cast<int>(k) < PRESET_SLOTS; ++k)
        if (slot_locked(first + static_cast<int>(k)))
            return refused("Preset Paste", "One or more of the destination presets is locked.");

    tcPresetUi& ui = *m_ctx.ui;
    ui.progress_begin();
    for (size_t k = 0; k < count && first + static_cast<int>(k) < PRESET_SLOTS; ++k) {
        const tcPresetClipboard::tsEntry& e = m_ctx.clipboard->at(k);
        // The percentage is taken before each push: with 4 entries it is 0, 25, 50 and 75. The
        // loop never runs when the clipboard is empty, so count is never 0 here.
        ui.progress(e.summary.name_text(), static_cast<int>(k * 100 / count));
        m_ctx.pusher->push_preset(iface(), first + static_cast<int>(k), *e.settings, e.summary, ui);
        if (!m_ctx.pusher->completed()) {
            r.code = -1;
            char text[96];
            std::snprintf(text, sizeof text, "Preset %03d was not confirmed by the processor.",
                          first + static_cast<int>(k) + 1);
            r.messages.push_back({"Preset Paste", text});
            // Stops at the first unconfirmed slot; the slots pushed before it stay written.
            break;
        }
    }
    ui.progress_end();
    return r;
}

tsPresetResult tcPresetOps::delete_presets(const std::vector<int>& numbers) {
    tsPresetResult r;
    if (need_online(r, "Preset Delete")) return r;
    // Numbers outside the slots are ignored, and a single locked slot refuses the whole delete
    // before the user is asked.
    for (int n : numbers)
        if (n >= 0 && n < PRESET_SLOTS && slot_locked(n))
            return refused("Preset Delete", "One or more of the selected presets is locked.");
    if (!m_ctx.ui->ask("Preset Delete", "Are you sure you want to delete the selected presets?")) {
        // A declined question returns code 1 with no message.
        r.code = 1;
        return r;
    }
    tcApIface* i = iface();
    for (int n : numbers)
        if (n >= 0 && n < PRESET_SLOTS) i->send_pset_delete(static_cast<uint16_t>(n), 1);
    return r;
}

tsPresetResult tcPresetOps::lock_each(const std::vector<int>& numbers, uint8_t state) {
    tsPresetResult r;
    if (need_online(r, "Preset Lock")) return r;
    tcApIface* i = iface();
    for (int n : numbers) {
        if (n < 0 || n >= PRESET_SLOTS) continue;
        tsPresetSummary s{};
        if (m_ctx.summaries) m_ctx.summaries->get(static_cast<size_t>(n), s);
        // Factory-locked slots are reported and skipped while the others still get the lock
        // request; the code is not set to -1 for them.
        if (s.locked == PRESET_FACTORY_LOCKED) {
            const std::string name = s.name_text();
            char text[128];
            if (state == PRESET_LOCKED)
                std::snprintf(text, sizeof text, "Presets %d \"%s\" is factory locked.", n + 1, name.c_str());
            else
                std::snprintf(text, sizeof text, "Preset %d \"%s\" is factory locked.", n + 1, name.c_str());
            r.messages.push_back({"Preset Lock Error", text});
            continue;
        }
        i->send_pset_lock(static_cast<uint8_t>(n), state);
    }
    return r;
}

tsPresetResult tcPresetOps::lock_presets(const std::vector<int>& numbers) { return lock_each(numbers, PRESET_LOCKED); }

tsPresetResult tcPresetOps::unlock_presets(const std::vector<int>& numbers) {
    return lock_each(numbers, PRESET_UNLOCKED);
}

tsPresetResult tcPresetOps::factory_lock_presets(const std::vector<int>& numbers, bool level_set) {
    tsPresetResult r;
    // Without level_set nothing is checked or sent and the code is 1; factory locking does not
    // look at current lock states.
    if (!level_set) {
        r.code = 1;
        return r;
    }
    if (need_online(r, "Preset Lock")) return r;
    for (int n : numbers)
        if (n >= 0 && n < PRESET_SLOTS) iface()->send_pset_lock(static_cast<uint8_t>(n), PRESET_FACTORY_LOCKED);
    return r;
}

tsPresetResult tcPresetOps::rename_preset(int number, const std::string& name) {
    tsPresetResult r;
    if (need_online(r, "Rename Preset")) return r;
    if (number < 0 || number >= PRESET_SLOTS) return refused("Rename Preset", "There is no such preset.");
    std::string why;
    if (!check_preset_name(name, why)) return refused("Rename Preset", "Illegal preset name\n" + why);
    // Only the processor is told; the summary table is not changed here.
    iface()->send_pset_rename(static_cast<uint8_t>(number), name.c_str());
    return r;
}
