// What the preset library reads and what it may ask for. The window's
// preset commands stand behind it; the library never sees the window.
// GUI thread only.
#pragma once

#include "presets/tcPresetOps.h"

#include <string>

class tcApConfig;
class tcParamModel;
class tcSummaryTable;

class tcPresetLibraryHost {
public:
    virtual ~tcPresetLibraryHost() = default;
    // The configuration (folders, service levels, installed packages), or
    // null when the window has none.
    virtual tcApConfig* config() const = 0;
    // The parameter model: live settings and globals for the reports.
    virtual tcParamModel* model() const = 0;
    // The processor's preset summaries as last reported.
    virtual tcSummaryTable& summaries() = 0;
    // Transfers and file operations, run with the window's wait and
    // progress feedback.
    virtual tcPresetOps& ops() = 0;
    virtual tcPresetClipboard& clipboard() = 0;
    // The name of the running preset (the live summary's).
    virtual std::string running_preset_name() const = 0;
    // Takes a preset from the processor or from a file into the running
    // preset, as the window's own "Take" does: one undo step.
    virtual tsPresetResult take_preset(int number) = 0;
    virtual tsPresetResult take_file(const std::string& path) = 0;
    // Shows a result's messages the way the window shows its own.
    virtual void show_result(const tsPresetResult& result) = 0;
};
