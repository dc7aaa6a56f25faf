// History records: their CSV form, times with offsets, filters, and the
// per-device file.
#include "history/tcHistoryLog.h"

#include "history_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// The device name holds a comma, a quote and a newline, old_text holds a comma, and old_raw is
// above the signed 32-bit range. Each record therefore tests quoting and unsigned raw values.
tsHistoryRecord record(int64_t time_ms, teHistorySource source, const std::string& name, const std::string& shown) {
    tsHistoryRecord r;
    r.time_ms = time_ms;
    r.device = "Studio, \"A\"\nrack 2";
    r.source = source;
    r.step = 7;
    r.param_id = 600;
    r.param_name = name;
    r.display_name = shown;
    r.old_text = "-3,5 dB";
    r.new_text = "2.0 dB";
    r.old_raw = 4000000000u;
    r.new_raw = 12;
    return r;
}

// Runs the body with TZ set, restoring the caller's zone.
class TimeZone {
public:
    // The old TZ is saved together with whether it existed at all, so an unset zone is unset again
    // rather than set to an empty string. tzset makes the C library reread the variable.
    explicit TimeZone(const char* zone) {
        const char* old = getenv("TZ");
        m_had = old != nullptr;
        if (old) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

TEST(HistoryRecord, EverySourceRoundTripsThroughTheFile) {
    ScratchFolder scratch;
    const tcHistoryLog log(history_folder(scratch.path()), "Studio, \"A\"\nrack 2");
    std::vector<tsHistoryRecord> written;
    // Loops over every source value from 0 to COMMAND_LINE. The times differ by 1 ms each, to show
    // that milliseconds survive.
    for (int s = 0; s <= static_cast<int>(teHistorySource::COMMAND_LINE); ++s)
        written.push_back(record(1765000000000 + s, static_cast<teHistorySource>(s), "VALUE_ID_X", "Gain, \"in\""));
    ASSERT_EQ(log.append(written), 0);
    std::vector<tsHistoryRecord> back;
    // Preset to 99 so that a read which leaves it untouched is caught.
    size_t skipped = 99;
    // An empty filter matches every record.
    ASSERT_EQ(log.read({}, back, nullptr, &skipped), 0);
    EXPECT_EQ(skipped, 0u);
    ASSERT_EQ(back.size(), written.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].time_ms, written[i].time_ms);
        EXPECT_EQ(back[i].device, written[i].device);
        EXPECT_EQ(back[i].source, written[i].source);
        EXPECT_EQ(back[i].display_name, "Gain, \"in\"");
        EXPECT_EQ(back[i].old_text, "-3,5 dB");
        EXPECT_EQ(back[i].old_raw, 4000000000u);
        EXPECT_EQ(back[i].new_raw, 12u);
        EXPECT_EQ(back[i].step, 7u);
    }
    // The device name cannot lead the file out of the history folder.
    EXPECT_EQ(log.log().path(), history_folder(scratch.path()) + "/Studio, \"A\"_rack 2.csv");
}

TEST(HistoryRecord, BrokenRowsAreSkippedNotTrusted) {
    // Columns run time, device, source, step, param id, two names, two texts and two raw values.
    // Each row breaks one of them: too few fields, month 13, an unknown source, param id 70000
    // above the 16-bit range, a negative raw value, and 4294967296, one past the 32-bit range.
    const std::vector<tvCsvRow> bad = {
        {"x"},
        {"2026-13-01T00:00:00Z", "d", "take", "1", "600", "n", "s", "a", "b", "1", "2"},
        {"2026-12-01T00:00:00Z", "d", "nobody", "1", "600", "n", "s", "a", "b", "1", "2"},
        {"2026-12-01T00:00:00Z", "d", "take", "1", "70000", "n", "s", "a", "b", "1", "2"},
        {"2026-12-01T00:00:00Z", "d", "take", "1", "600", "n", "s", "a", "b", "-1", "2"},
        {"2026-12-01T00:00:00Z", "d", "take", "1", "600", "n", "s", "a", "b", "1", "4294967296"},
    };
    for (const tvCsvRow& row : bad) {
        tsHistoryRecord r;
        EXPECT_FALSE(history_from_row(row, r)) << csv_line(row);
    }
}

TEST(HistoryTime, LocalIsoWithOffset) {
    // The POSIX rule gives UTC+1 in winter, with summer time between the last Sundays of March and
    // October, so December is fixed at +01:00.
    TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // 2025-12-13 16:40:01.250 UTC is 17:40 in winter, offset +01:00.
    const int64_t t = 1765644001250;
    EXPECT_EQ(iso_local_time(t), "2025-12-13T17:40:01.250+01:00");
    int64_t back = 0;
    // Parsing the formatted text gives back the same millisecond.
    ASSERT_TRUE(parse_iso_time(iso_local_time(t), back));
    EXPECT_EQ(back, t);
    // Traced: 12:40:01,25 at -04:00 is 16:40:01.250 UTC, with a comma as the decimal sign and 25
    // read as 250 ms. Text without a zone is local, so 17:40 equals t. The date alone is local
    // midnight, which is 23:00 UTC the day before.
    const struct {
        const char* text;
        int64_t ms;
    } cases[] = {
        {"2025-12-13T16:40:01.250Z", t},     {"2025-12-13T12:40:01,25-04:00", t},
        {"2025-12-13 17:40:01.250", t}, // local
        {"2025-12-13T17:40", 1765644000000}, {"2025-12-13", 1765580400000},
    };
    for (const auto& c : cases) {
        int64_t ms = 0;
        ASSERT_TRUE(parse_iso_time(c.text, ms)) << c.text;
        EXPECT_EQ(ms, c.ms) << c.text;
    }
    // Rejected: empty text, a word, hour 25, an offset without hh:mm, and a decimal point with no
    // digits.
    for (const char* text : {"", "yesterday", "2025-12-13T25:00", "2025-12-13T10:00+1", "2025-12-13T10:00:00.Z"}) {
        int64_t ms = 0;
        EXPECT_FALSE(parse_iso_time(text, ms)) << text;
    }
}

TEST(HistoryFilter, BySinceParamAndSource) {
    // a is a TAKE record at 1000 ms and b an ELSEWHERE record at 2000 ms.
    const tsHistoryRecord a = record(1000, teHistorySource::TAKE, "VALUE_ID_AGC_DRIVE", "AGC Drive");
    const tsHistoryRecord b = record(2000, teHistorySource::ELSEWHERE, "GLOBAL_ID_DELAY", "Delay");
    const struct {
        tsHistoryFilter filter;
        bool a, b;
    } cases[] = {
        {{}, true, true},
        {{1500, "", 0}, false, true},
        {{INT64_MIN, "agc_drive", 0}, true, false},
        {{INT64_MIN, "value_id_agc_drive", 0}, true, false},
        {{INT64_MIN, "delay", 0}, false, true},
        {{INT64_MIN, "AGC drive", 0}, true, false},
        {{INT64_MIN, "", 1u << static_cast<int>(teHistorySource::ELSEWHERE)}, false, true},
        {{INT64_MIN, "nothing", 0}, false, false},
    };
    // From the table: since 1500 drops a. The param text is compared without regard to case, so
    // agc_drive, the full lower-case name and the display name AGC drive all find a. A mask
    // holding only ELSEWHERE's bit keeps b, and mask 0 with INT64_MIN limits neither source nor
    // time.
    for (const auto& c : cases) {
        EXPECT_EQ(c.filter.matches(a), c.a) << c.filter.param << " " << c.filter.since_ms;
        EXPECT_EQ(c.filter.matches(b), c.b) << c.filter.param << " " << c.filter.since_ms;
    }
}

} // namespace
