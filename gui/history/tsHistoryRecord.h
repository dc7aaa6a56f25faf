// One change of one parameter of one processor, as the change history
// keeps it, and the texts of its CSV form.
#pragma once

#include "history/tcCsvLog.h"

#include <cstdint>
#include <string>

// Where a change came from.
enum class teHistorySource : int {
    THIS_WINDOW, // an edit on this program's surface
    ELSEWHERE,   // reported by the processor: another client, the front panel
    TAKE,        // a preset taken on air
    QUICK_SAVE,  // a quick-save buffer switched in
    RESTORE,     // a backup or preset file restored
    UNDO,
    REDO,
    COMMAND_LINE, // zp90ctl
};

// "this window", "elsewhere", "take", "quick save", "restore", "undo",
// "redo", "command line".
const char* history_source_text(teHistorySource source);
// The source named by `text`; false when it names none.
bool history_source_from_text(const std::string& text, teHistorySource& source);

struct tsHistoryRecord {
    int64_t time_ms = 0;   // milliseconds since the epoch
    std::string time_text; // local ISO 8601 with its offset, as written
    std::string device;
    teHistorySource source = teHistorySource::THIS_WINDOW;
    uint64_t step = 0; // records of one step (a take, an undo) share it; 0: none
    uint16_t param_id = 0;
    std::string param_name;   // the id name, "VALUE_ID_..." / "GLOBAL_ID_..."
    std::string display_name; // the name the surface shows
    std::string old_text;
    std::string new_text;
    uint32_t old_raw = 0;
    uint32_t new_raw = 0;
};

// The column names of the history file.
const tvCsvRow& history_header();
tvCsvRow history_row(const tsHistoryRecord& record);
// Reads a row of the history file; false (record untouched) when the row
// is not one: wrong column count, unknown source or numbers that do not
// read.
bool history_from_row(const tvCsvRow& row, tsHistoryRecord& record);

// `time_ms` as local ISO 8601 with milliseconds and offset,
// "2026-12-13T17:40:01.250+01:00".
std::string iso_local_time(int64_t time_ms);
// Reads ISO 8601 "YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS[.mmm]]" with an
// optional "Z" or "+HH:MM"/"-HH:MM" (a space may stand for the T). Without
// an offset the time is local. False when the text is no such time.
bool parse_iso_time(const std::string& text, int64_t& time_ms);
