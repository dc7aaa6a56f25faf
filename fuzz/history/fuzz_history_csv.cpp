// Fuzzes the reading of a history file: CSV text split into rows, each row
// read as a record. Every record that reads must write back to a row that
// reads to the same record, and every parsed row must write to CSV that
// parses back to itself.
#include "history/tsHistoryRecord.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const tvCsvRow& row : csv_parse(text)) {
        const std::vector<tvCsvRow> again = csv_parse(csv_line(row));
        const bool blank = row.size() == 1 && row[0].empty();
        if (!blank && (again.size() != 1 || again[0] != row)) abort();
        tsHistoryRecord r;
        if (!history_from_row(row, r)) continue;
        tsHistoryRecord back;
        if (!history_from_row(history_row(r), back)) abort();
        if (back.time_ms != r.time_ms || back.source != r.source || back.old_raw != r.old_raw ||
            back.new_raw != r.new_raw || back.param_id != r.param_id || back.device != r.device)
            abort();
    }
    return 0;
}
