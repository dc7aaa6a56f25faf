// The quick-save store behind the A/B buttons: two preset files
// "qsave_a.zp90" and "qsave_b.zp90" in the presets folder, a set mirroring
// each, and the active side. Runs on the GUI thread.
#pragma once

#include "model/tcLiveSettings.h"

#include <string>

extern const char* const QSAVE_FILE_A; // "qsave_a.zp90"
extern const char* const QSAVE_FILE_B; // "qsave_b.zp90"

class tcQuickSave {
public:
    enum : int { SIDE_A = 0, SIDE_B = 1 };

    // `folder` is the data folder's "presets" folder; `live` the live
    // settings whose current slot is saved and loaded.
    tcQuickSave(std::string folder, tcLiveSettings& live);

    // Loads both files into the A and B sets. A side whose file is missing
    // or damaged (its reason goes to `why`) keeps its set at the defaults
    // and holds nothing of its own (holds()). Returns 0, or -1 when a file
    // was refused.
    int load_all(std::string* why = nullptr);

    // Writes the live set to the side's file (summary "QSAVE", in use 1,
    // map version 0, checksums of the live set), then copies the live
    // values into the side's set. 0, or -1 (nothing changed) when the file
    // could not be written or the side is not 0 or 1.
    int save_to(int side, std::string* why = nullptr);
    // save_to(A), then save_to(B).
    int save_both(std::string* why = nullptr);
    // Nothing (1) when side is not 0 or 1 or already active. Otherwise
    // saves the live values to the other side, makes `side` active and
    // writes its set into the live set (every parameter, Follow I/O
    // included, source 4: the values go to the processor). When the save
    // fails nothing is switched and -1 comes back. A caller switching to a
    // side that holds nothing (holds()) saves it first, so the switch
    // changes nothing on air.
    int switch_to(int side, std::string* why = nullptr);

    int active() const { return m_active; }
    // Label of the control that copies the active side over the other:
    // "B = A" while A is active, "A = B" while B is active.
    const char* save_both_label() const { return m_active == SIDE_A ? "B = A" : "A = B"; }
    std::string path(int side) const;
    SETTINGS& side_set(int side) { return side == SIDE_B ? m_b : m_a; }
    // True when the side holds values of its own (read from its file or
    // saved this run).
    bool holds(int side) const { return side == SIDE_B ? m_holds_b : m_holds_a; }

private:
    std::string m_folder;
    tcLiveSettings& m_live;
    SETTINGS m_a;
    SETTINGS m_b;
    int m_active = SIDE_A;
    bool m_holds_a = false;
    bool m_holds_b = false;
};
