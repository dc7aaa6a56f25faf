/*
 * Keeps each device's parameter history as its own CSV log in the history folder and reads it back
 * through a filter. append converts every record with history_row and passes them to tcCsvLog in
 * one call. read parses each row with history_from_row, counts the rows that fail, keeps those the
 * filter accepts and sorts them by time.
 */
#include "history/tcHistoryLog.h"

#include "util/tcPath.h"

#include <algorithm>
#include <cctype>

const char* const HISTORY_FOLDER = "history";

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Strips one leading "value_id_" or "global_id_", so both spellings of a parameter name compare
// equal.
std::string without_prefix(const std::string& name) {
    for (const char* prefix : {"value_id_", "global_id_"}) {
        const std::string p(prefix);
        if (name.compare(0, p.size(), p) == 0) return name.substr(p.size());
    }
    return name;
}

} // namespace

std::string history_folder(const std::string& data_folder) { return path_join(data_folder, HISTORY_FOLDER); }

std::string history_file(const std::string& folder, const std::string& device) {
    return path_join(folder, csv_safe_file_name(device) + ".csv");
}

bool tsHistoryFilter::matches(const tsHistoryRecord& r) const {
    if (r.time_ms < since_ms) return false;
    // A sources value of 0 accepts every source; otherwise bit n selects source n, so 0b101
    // accepts sources 0 and 2.
    if (sources != 0 && (sources & (1u << static_cast<int>(r.source))) == 0) return false;
    if (!param.empty()) {
        const std::string want = lower(param);
        const std::string id = lower(r.param_name);
        // Case aside, the wanted name matches the full id, the id without its prefix, or the
        // display name; "Gain" matches "value_id_gain" once both prefixes are stripped.
        if (want != id && without_prefix(want) != without_prefix(id) && want != lower(r.display_name)) return false;
    }
    return true;
}

tcHistoryLog::tcHistoryLog(const std::string& folder, const std::string& device, tsCsvLogLimits limits)
    : m_device(device), m_log(history_file(folder, device), history_header(), limits) {}

int tcHistoryLog::append(const std::vector<tsHistoryRecord>& records, std::string* why) const {
    try {
        std::vector<tvCsvRow> rows;
        rows.reserve(records.size());
        for (const tsHistoryRecord& r : records) rows.push_back(history_row(r));
        return m_log.append_rows(rows, why);
    } catch (const std::exception& e) {
        // An exception thrown while building the rows becomes -1 with its message, in the same
        // form as a log error.
        if (why) *why = e.what();
        return -1;
    }
}

int tcHistoryLog::read(const tsHistoryFilter& filter, std::vector<tsHistoryRecord>& out, std::string* why,
                       size_t* skipped) const {
    out.clear();
    std::vector<tvCsvRow> rows;
    // The log's code is returned even when rows are dropped; unparsable rows are only counted in
    // skipped.
    const int rc = m_log.read_all(rows, why);
    size_t bad = 0;
    for (const tvCsvRow& row : rows) {
        tsHistoryRecord r;
        if (!history_from_row(row, r)) {
            ++bad;
            continue;
        }
        if (filter.matches(r)) out.push_back(std::move(r));
    }
    // Rotated files come first, but keep time order even if clocks jumped.
    std::stable_sort(out.begin(), out.end(),
                     [](const tsHistoryRecord& a, const tsHistoryRecord& b) { return a.time_ms < b.time_ms; });
    if (skipped) *skipped = bad;
    return rc;
}
