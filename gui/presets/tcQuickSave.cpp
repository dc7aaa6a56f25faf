/*
 * Mirrors the two quick-save files in two sets and tracks which side is active. load_all() fills
 * the sets from disk and records which sides hold values. save_to() writes the live current slot
 * first and updates a side's set only once the file is written. switch_to() first saves the live
 * values into the side being left and only then writes the chosen side into the live set.
 */
#include "presets/tcQuickSave.h"

#include "presets/tcPresetFile.h"

#include <utility>

const char* const QSAVE_FILE_A = "qsave_a.zp90";
const char* const QSAVE_FILE_B = "qsave_b.zp90";

namespace {
// assign_from() filter that passes every parameter, Follow I/O included.
constexpr int FILTER_EVERY = 4;
} // namespace

tcQuickSave::tcQuickSave(std::string folder, tcLiveSettings& live) : m_folder(std::move(folder)), m_live(live) {}

std::string tcQuickSave::path(int side) const {
    return m_folder + "/" + (side == SIDE_B ? QSAVE_FILE_B : QSAVE_FILE_A);
}

int tcQuickSave::load_all(std::string* why) {
    int rc = 0;
    // Both sides are tried even when the first fails; `why` keeps the last reason given.
    for (int side : {SIDE_A, SIDE_B}) {
        SETTINGS loaded;
        tsPresetSummary summary;
        const int r = load_preset_file(path(side), summary, loaded, why);
        (side == SIDE_B ? m_holds_b : m_holds_a) = r == PRESET_FILE_OK;
        if (r == PRESET_FILE_OK)
            side_set(side).copy_from(loaded);
        else if (r != PRESET_FILE_UNREADABLE)
            rc = -1;
    }
    return rc;
}

int tcQuickSave::save_to(int side, std::string* why) {
    if (side != SIDE_A && side != SIDE_B) return -1;
    // Returns -1 when the current slot has no live set, before any file is touched.
    SETTINGS* live = m_live.settings(m_live.current_slot());
    if (!live) return -1;
    tsPresetSummary summary{};
    summary.set_name("QSAVE");
    summary.in_use = 1;
    summary.map_version = MAP_VERSION_LEGACY;
    // Stamped before writing, so the file carries the checksums of exactly these values.
    stamp_checksums(*live, summary);
    if (write_preset_file(path(side), summary, *live, why) != PRESET_FILE_OK) return -1;
    // Reached only after a successful write, so a failure leaves the side's set and holds() as
    // they were.
    side_set(side).assign_from(live, 0);
    (side == SIDE_B ? m_holds_b : m_holds_a) = true;
    return 0;
}

int tcQuickSave::save_both(std::string* why) {
    const int a = save_to(SIDE_A, why);
    // B is attempted even when A fails, and B's reason may overwrite A's in `why`.
    const int b = save_to(SIDE_B, why);
    return a == 0 && b == 0 ? 0 : -1;
}

int tcQuickSave::switch_to(int side, std::string* why) {
    if ((side != SIDE_A && side != SIDE_B) || side == m_active) return 1;
    // For example, switching to B saves the live values into A. On failure m_active stays A.
    if (save_to(side == SIDE_A ? SIDE_B : SIDE_A, why) != 0) return -1;
    m_active = side;
    SETTINGS* live = m_live.settings(m_live.current_slot());
    // With no live set the active side still changes, but nothing is written.
    if (live) live->assign_from(&side_set(side), FILTER_EVERY);
    return 0;
}
