// Preset reports as text: the CSV export, the lines of a printed preset
// and of a difference report, and the rows of the preset view. Two
// levels: the ordinary level shows display names and value texts without
// the Secret parameters; the full level shows every parameter with its id,
// kind, range, default and flags, and adds the device's globals.
#pragma once

#include "model/tcParamSet.h"
#include "model/tsPresetSummary.h"

#include <cstdint>
#include <string>
#include <vector>

// The report columns of one parameter, formatted by kind: floats "%10.2f",
// ints "%10d", bools "--" for min and max and "True"/"False".
struct tsReportValues {
    std::string type;   // "float", "int", "bool"
    std::string letter; // "F", "I", "B"
    std::string min, max, def, value;
    std::string text; // current display text
};
tsReportValues report_values(const tcParamSet& set, uint16_t id);

// The whole CSV text. `globals` is used at full level only (may be null).
std::string csv_report(const tcParamSet& preset, const tcParamSet* globals, bool full);
// Writes `text` to `path`, replacing it atomically. 0, or -1 with nothing
// written.
int write_text_file(const std::string& path, const std::string& text);

// Body lines of a printed preset.
std::vector<std::string> print_report_lines(const tcParamSet& preset, const tcParamSet* globals, bool full);

// Lines of the difference report between A and B (each with its summary,
// whose checksums are expected to be stamped).
std::vector<std::string> diff_report_lines(const tsPresetSummary& sa, const tcParamSet& a, const tsPresetSummary& sb,
                                           const tcParamSet& b, bool full);

// Column titles and rows of the preset view: first "Name", "Num IDs" and
// "CRC", then one row per parameter (Secret ones only at full level).
std::vector<std::string> view_columns(bool full);
std::vector<std::vector<std::string>> view_rows(const tsPresetSummary& summary, const tcParamSet& preset, bool full);

// Product and document titles of the printed reports.
extern const char* const REPORT_PRODUCT_TITLE;      // "Kestravine ZP90 Pro"
extern const char* const REPORT_DIFF_PRODUCT_TITLE; // "Kestravine ZP90"
extern const char* const REPORT_DIFF_TITLE;         // "Differences"

// Re-tags the preset file `path` as a factory preset: the ten Tweekers go
// back to their defaults and the map version becomes 0xFFFF. The file is
// rewritten atomically and is unchanged on any failure. PRESET_FILE_OK or
// a reader/writer error with the reason in `why`.
int sg_flag_clear_file(const std::string& path, std::string* why = nullptr);
