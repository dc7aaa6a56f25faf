// The change history of one processor: `history/<device>.csv` in the data
// folder, written by the application and the command-line client alike.
// Appends are whole lines (see tcCsvLog), so both may write at once.
#pragma once

#include "history/tcCsvLog.h"
#include "history/tsHistoryRecord.h"

#include <cstdint>
#include <string>
#include <vector>

extern const char* const HISTORY_FOLDER; // "history"

// The history folder below the data folder.
std::string history_folder(const std::string& data_folder);
// The history file of `device` in `folder` (the name made file-safe).
std::string history_file(const std::string& folder, const std::string& device);

// Which records a reader wants. Empty or zero fields match everything.
struct tsHistoryFilter {
    int64_t since_ms = INT64_MIN; // records at or after this time
    std::string param;            // id name (with or without its prefix) or display name, any case
    uint32_t sources = 0;         // bit (1 << source) per wanted source; 0: all
    bool matches(const tsHistoryRecord& record) const;
};

class tcHistoryLog {
public:
    tcHistoryLog(const std::string& folder, const std::string& device, tsCsvLogLimits limits = {});

    // Appends the records (one line each, in one write). 0 or -1 with the
    // reason in `why`; never throws.
    int append(const std::vector<tsHistoryRecord>& records, std::string* why = nullptr) const;

    // The records that pass `filter`, oldest first. Rows that do not read
    // as records are skipped and counted in `skipped` when given.
    int read(const tsHistoryFilter& filter, std::vector<tsHistoryRecord>& out, std::string* why = nullptr,
             size_t* skipped = nullptr) const;

    const std::string& device() const { return m_device; }
    const tcCsvLog& log() const { return m_log; }

private:
    std::string m_device;
    tcCsvLog m_log;
};
