/*
 * Converts change-history records to and from the rows of the history CSV file, and converts times
 * to and from ISO 8601 text. `history_row` writes a record's time, source and numbers as text.
 * `history_from_row` reads them back with `parse_iso_time`, the source name table and the bounded
 * `read_u64`, and rejects the whole row if any field fails. The same table of source names serves
 * both directions, so any text written for a source also reads back as that source.
 */
#include "history/tsHistoryRecord.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

struct tsSourceName {
    teHistorySource source;
    const char* text;
};

// Both lookups scan this table in order; a source missing from it writes as "?", and "?" reads
// back as no source.
const tsSourceName k_source_names[] = {
    {teHistorySource::THIS_WINDOW, "this window"},
    {teHistorySource::ELSEWHERE, "elsewhere"},
    {teHistorySource::TAKE, "take"},
    {teHistorySource::QUICK_SAVE, "quick save"},
    {teHistorySource::RESTORE, "restore"},
    {teHistorySource::UNDO, "undo"},
    {teHistorySource::REDO, "redo"},
    {teHistorySource::COMMAND_LINE, "command line"},
};

// Accepts only decimal digits, up to 20 characters, with leading zeros allowed. Before each step
// it checks that v * 10 + d stays at or below max. For max 65535 and "65536": at v = 6553 and d =
// 6, the bound is (65535 - 6) / 10 = 6552, so the text is refused; with "65535" the bound is 6553
// and the text passes.
bool read_u64(const std::string& text, uint64_t max, uint64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t d = static_cast<uint64_t>(c - '0');
        if (v > (max - d) / 10) return false;
        v = v * 10 + d;
    }
    out = v;
    return true;
}

// Reads exactly `n` digits at `pos`.
bool digits(const std::string& t, size_t pos, size_t n, int& out) {
    if (pos + n > t.size()) return false;
    int v = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(t[pos + i]))) return false;
        v = v * 10 + (t[pos + i] - '0');
    }
    out = v;
    return true;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t days_from_civil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

} // namespace

const char* history_source_text(teHistorySource source) {
    for (const tsSourceName& n : k_source_names)
        if (n.source == source) return n.text;
    return "?";
}

bool history_source_from_text(const std::string& text, teHistorySource& source) {
    for (const tsSourceName& n : k_source_names)
        if (text == n.text) {
            source = n.source;
            return true;
        }
    return false;
}

const tvCsvRow& history_header() {
    static const tvCsvRow header = {"time",         "device",   "source",   "step",    "param_id", "param",
                                    "display_name", "old_text", "new_text", "old_raw", "new_raw"};
    return header;
}

// A stored time_text is written unchanged, so a record read back and written again keeps its
// original text and offset.
tvCsvRow history_row(const tsHistoryRecord& r) {
    return {r.time_text.empty() ? iso_local_time(r.time_ms) : r.time_text,
            r.device,
            history_source_text(r.source),
            std::to_string(r.step),
            std::to_string(r.param_id),
            r.param_name,
            r.display_name,
            r.old_text,
            r.new_text,
            std::to_string(r.old_raw),
            std::to_string(r.new_raw)};
}

// Parses into a local record and moves it out only after every field has read. Each number is
// bounded by the width of its field before it is narrowed.
bool history_from_row(const tvCsvRow& row, tsHistoryRecord& record) {
    if (row.size() != history_header().size()) return false;
    tsHistoryRecord r;
    uint64_t step = 0, id = 0, old_raw = 0, new_raw = 0;
    if (!parse_iso_time(row[0], r.time_ms) || !history_source_from_text(row[2], r.source) ||
        !read_u64(row[3], UINT64_MAX, step) || !read_u64(row[4], 0xFFFF, id) ||
        !read_u64(row[9], 0xFFFFFFFFu, old_raw) || !read_u64(row[10], 0xFFFFFFFFu, new_raw))
        return false;
    r.time_text = row[0];
    r.device = row[1];
    r.step = step;
    r.param_id = static_cast<uint16_t>(id);
    r.param_name = row[5];
    r.display_name = row[6];
    r.old_text = row[7];
    r.new_text = row[8];
    r.old_raw = static_cast<uint32_t>(old_raw);
    r.new_raw = static_cast<uint32_t>(new_raw);
    record = std::move(r);
    return true;
}

// Splits off the milliseconds with a floor, not toward zero. For -1 ms, ms becomes 999 and secs
// becomes -1, giving 23:59:59.999 of the day before the epoch. tm_gmtoff holds seconds east of
// UTC; 3600 becomes +01:00, and -12600 becomes -03:30.
std::string iso_local_time(int64_t time_ms) {
    int64_t ms = time_ms % 1000;
    int64_t secs = time_ms / 1000;
    if (ms < 0) {
        ms += 1000;
        --secs;
    }
    const time_t t = static_cast<time_t>(secs);
    struct tm local {};
    localtime_r(&t, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    long off = local.tm_gmtoff / 60;
    const char sign = off < 0 ? '-' : '+';
    if (off < 0) off = -off;
    char out[64];
    std::snprintf(out, sizeof out, "%s.%03d%c%02ld:%02ld", date, static_cast<int>(ms), sign, off / 60, off % 60);
    return out;
}

bool parse_iso_time(const std::string& text, int64_t& time_ms) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    if (!digits(text, 0, 4, y) || text.size() < 10 || text[4] != '-' || !digits(text, 5, 2, mo) || text[7] != '-' ||
        !digits(text, 8, 2, d) || mo < 1 || mo > 12 || d < 1 || d > 31)
        return false;
    size_t pos = 10;
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
        if (!digits(text, pos + 1, 2, h) || pos + 3 >= text.size() || text[pos + 3] != ':' ||
            !digits(text, pos + 4, 2, mi) || h > 23 || mi > 59)
            return false;
        pos += 6;
        if (pos < text.size() && text[pos] == ':') {
            if (!digits(text, pos + 1, 2, s) || s > 60) return false;
            pos += 3;
            // Digits after the third are read but dropped, and fewer digits are scaled up. ".5"
            // gives 500 ms, and ".123456" gives 123 ms.
            if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
                size_t n = 0;
                int frac = 0;
                ++pos;
                while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
                    if (n < 3) frac = frac * 10 + (text[pos] - '0');
                    ++n;
                    ++pos;
                }
                if (n == 0) return false;
                for (size_t k = n; k < 3; ++k) frac *= 10;
                ms = frac;
            }
        }
    }
    const int64_t civil = (days_from_civil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s);
    // Text that ends after the date or the time, with no zone, is local time. A date alone means
    // local midnight.
    if (pos == text.size()) {
        // Local time: let the C library find the offset in force then.
        struct tm local {};
        local.tm_year = y - 1900;
        local.tm_mon = mo - 1;
        local.tm_mday = d;
        local.tm_hour = h;
        local.tm_min = mi;
        local.tm_sec = s;
        local.tm_isdst = -1;
        const time_t t = mktime(&local);
        // mktime returns -1 both on failure and for one second before the epoch. The civil seconds
        // tell these apart when the written time is itself 1969-12-31 23:59:59.
        if (t == static_cast<time_t>(-1) && civil != -1) return false;
        time_ms = static_cast<int64_t>(t) * 1000 + ms;
        return true;
    }
    int offset = 0;
    if (text[pos] == 'Z' && pos + 1 == text.size()) {
        offset = 0;
    } else if (text[pos] == '+' || text[pos] == '-') {
        int oh = 0, om = 0;
        if (!digits(text, pos + 1, 2, oh)) return false;
        size_t p = pos + 3;
        // The colon in the offset is optional, so "+0530" and "+05:30" both give 330 minutes.
        if (p < text.size() && text[p] == ':') ++p;
        if (!digits(text, p, 2, om) || p + 2 != text.size() || oh > 23 || om > 59) return false;
        offset = (oh * 60 + om) * (text[pos] == '-' ? -1 : 1);
    } else {
        return false;
    }
    // The offset is subtracted to reach UTC. "12:00+01:00" becomes 11:00 UTC.
    time_ms = (civil - offset * 60) * 1000 + ms;
    return true;
}
