// The CSV log: lines that read back as written, rotation, owner-only
// folders, two processes appending at once, and failures that report.
#include "history/tcCsvLog.h"

#include "history_test_support.h"
#include "util/tcPath.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every log in these tests uses this three-column header, so each file is expected to begin with
// the line a,b,c.
const tvCsvRow k_header = {"a", "b", "c"};

TEST(CsvText, FieldsRoundTripThroughQuotes) {
    // The cases cover commas, doubled quotes, CR and LF inside fields, padding spaces and empty
    // fields. The all-empty row must come back as three empty fields, so its line has to differ
    // from the blank lines the parser skips.
    const std::vector<tvCsvRow> cases = {
        {"plain", "", "x"},  {"with, comma", "say \"hi\"", "two\nlines"},
        {"\"", ",", "\r\n"}, {" padded ", "trailing\n", ""},
        {"", "", ""},
    };
    std::string text;
    // Lines are simply joined, so each written line must end itself cleanly even when a field
    // holds a newline.
    for (const tvCsvRow& row : cases) text += csv_line(row);
    const std::vector<tvCsvRow> back = csv_parse(text);
    ASSERT_EQ(back.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(back[i], cases[i]) << "row " << i;
    // Worked case: a,b holds a comma, so it is wrapped in quotes. c"d has its quote doubled to
    // c""d and is wrapped as well.
    EXPECT_EQ(csv_line({"a,b", "c\"d"}), "\"a,b\",\"c\"\"d\"\n");
}

TEST(CsvText, ParsesCrLfAndUnclosedQuotes) {
    // A CR before the LF ends the row and is not kept in the last field.
    EXPECT_EQ(csv_parse("x,y\r\n1,2\r\n"), (std::vector<tvCsvRow>{{"x", "y"}, {"1", "2"}}));
    // An unclosed quote at the end of the text still yields the field's text up to the end instead
    // of failing.
    EXPECT_EQ(csv_parse("x,\"open"), (std::vector<tvCsvRow>{{"x", "open"}}));
    // Blank lines produce no row at all.
    EXPECT_EQ(csv_parse("\n\n1\n"), (std::vector<tvCsvRow>{{"1"}}));
}

TEST(CsvText, SafeFileNamesStayInTheFolder) {
    // Traced: each slash and the leading dot become underscores while inner dots stay. The result
    // has no path separator, so it cannot climb out of the folder.
    EXPECT_EQ(csv_safe_file_name("../../etc/passwd"), "_._.._etc_passwd");
    EXPECT_EQ(csv_safe_file_name(".hidden"), "_hidden");
    // An empty name still yields a non-empty file name. A newline is replaced, but spaces are
    // kept.
    EXPECT_EQ(csv_safe_file_name(""), "_");
    EXPECT_EQ(csv_safe_file_name("Studio A\n"), "Studio A_");
    EXPECT_EQ(csv_safe_file_name("Studio A"), "Studio A");
}

TEST(CsvLog, WritesHeaderOnceAndOwnerOnlyFolder) {
    ScratchFolder scratch;
    // The history folder does not exist yet, so the log has to create it when it first writes.
    const tcCsvLog log(scratch.file("history/dev.csv"), k_header);
    ASSERT_EQ(log.append({"1", "x,y", "z"}), 0);
    ASSERT_EQ(log.append({"2", "", "w"}), 0);
    // The header appears once across two appends, and only the field with a comma is quoted.
    EXPECT_EQ(read_text(log.path()), "a,b,c\n1,\"x,y\",z\n2,,w\n");
    struct stat st {};
    ASSERT_EQ(stat(scratch.file("history").c_str(), &st), 0);
    // Masking with 0777 keeps only the permission bits: the folder must be owner-only 0700 and the
    // file 0600.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(log.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::vector<tvCsvRow> rows;
    ASSERT_EQ(log.read_all(rows), 0);
    // read_all returns the data rows without the header line.
    EXPECT_EQ(rows, (std::vector<tvCsvRow>{{"1", "x,y", "z"}, {"2", "", "w"}}));
}

TEST(CsvLog, RotationKeepsFiveAndTheNewestRows) {
    ScratchFolder scratch;
    // 200 is the per-file byte limit checked below, and 5 matches the five rotated files expected.
    const tsCsvLogLimits limits{200, 5};
    const tcCsvLog log(scratch.file("dev.csv"), k_header, limits);
    // A row with a three-digit number is 31 bytes here, so after the 6-byte header a 200-byte file
    // holds at most six rows (6 + 7 × 31 = 223). The 400 rows therefore force many rotations.
    for (int i = 0; i < 400; ++i) ASSERT_EQ(log.append({std::to_string(i), "some text to fill", "the file"}), 0);
    const std::vector<std::string> files = log.files_oldest_first();
    ASSERT_EQ(files.size(), 6u); // the current file and five rotated ones
    // The highest suffix is the oldest, so .5 comes first and the current file last.
    EXPECT_EQ(files.front(), log.path() + ".5");
    EXPECT_FALSE(path_is_file(log.path() + ".6"));
    for (const std::string& f : files) {
        const std::string text = read_text(f);
        // rfind at position 0 is a starts-with check: every rotated file begins with its own
        // header.
        EXPECT_EQ(text.rfind("a,b,c\n", 0), 0u) << f;
        EXPECT_LE(text.size(), limits.max_bytes) << f;
    }
    std::vector<tvCsvRow> rows;
    ASSERT_EQ(log.read_all(rows), 0);
    ASSERT_FALSE(rows.empty());
    // With six files of at most six rows each, at most 36 rows survive, and they must be the
    // newest.
    EXPECT_EQ(rows.back()[0], "399");
    // What is kept is a contiguous run ending with the newest row.
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(std::stoi(rows[i][0]), std::stoi(rows[i - 1][0]) + 1);
}

// Two processes append at once; every line arrives whole, once, and in
// each writer's order.
void two_writers(const tsCsvLogLimits& limits, int per_writer) {
    ScratchFolder scratch;
    const tcCsvLog log(scratch.file("history/dev.csv"), k_header, limits);
    // The third field puts a newline, a comma and a quote between two 57-character runs. Every
    // line is therefore quoted, spans two physical lines and has a doubled quote, so a torn or
    // interleaved write shows up as a wrong field count or text.
    const std::string filler(57, 'x');
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
        // Each child gets its own copy of the log object for the same path, so both processes
        // append to the same files.
        children[w] = fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            int failures = 0;
            for (int i = 0; i < per_writer; ++i)
                failures += log.append({std::to_string(w), std::to_string(i), filler + "\n,\"" + filler}) != 0;
            // _exit ends the child without running atexit handlers or flushing the stdio and test
            // state inherited from the parent. The exit status reports whether any append failed.
            _exit(failures == 0 ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that died from a signal or had a failed append fails the test here, before the
        // file is read.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<tvCsvRow> rows;
    ASSERT_EQ(log.read_all(rows), 0);
    // Missing keys read as 0, so each writer's first row must carry index 0.
    std::map<std::string, int> next;
    for (const tvCsvRow& row : rows) {
        ASSERT_EQ(row.size(), 3u);
        ASSERT_EQ(row[2], filler + "\n,\"" + filler);
        // Each index must be exactly the next expected one, so a lost, repeated or reordered row
        // from either writer fails here.
        EXPECT_EQ(std::stoi(row[1]), next[row[0]]) << "writer " << row[0];
        next[row[0]] = std::stoi(row[1]) + 1;
    }
    EXPECT_EQ(next["0"], per_writer);
    EXPECT_EQ(next["1"], per_writer);
    // The total rules out rows from anywhere else.
    EXPECT_EQ(rows.size(), 2u * static_cast<size_t>(per_writer));
}

// Rows are at most 128 bytes, so the 4000 rows total about 512 KB, far below 10 MiB. This case
// never rotates and tests plain concurrent appends.
TEST(CsvLog, TwoProcessesLoseNothingAndInterleaveNothing) { two_writers({10u * 1024u * 1024u, 5}, 2000); }

// Rows are at most 127 bytes, so a 4096-byte file holds about 32 after its header. The 2000 rows
// need some 63 rotations, while 201 files could hold over 6000 rows.
TEST(CsvLog, TwoProcessesRotatingLoseNothing) {
    // Enough rotated files that nothing is dropped, small enough that the
    // writers rotate under each other many times.
    two_writers({4096, 200}, 1000);
}

TEST(CsvLog, UnwritablePlacesReportAndDoNotThrow) {
    ScratchFolder scratch;
    // A regular file named blocker sits where the log's parent folder must go, so creating the
    // folders fails.
    write_text(scratch.file("blocker"), "a file where a folder should be");
    const tcCsvLog blocked(scratch.file("blocker/history/dev.csv"), k_header);
    std::string why;
    // The failure comes back as -1, with the reason in the optional string, rather than as an
    // exception.
    EXPECT_EQ(blocked.append({"1", "2", "3"}, &why), -1);
    EXPECT_NE(why.find("blocker"), std::string::npos) << why;
    std::vector<tvCsvRow> rows;
    EXPECT_EQ(blocked.read_all(rows), 0); // nothing there reads as empty
    EXPECT_TRUE(rows.empty());
}

TEST(CsvLog, FullDiskReportsAndDoesNotThrow) {
    // On Linux, /dev/full opens but every write to it fails with no space left, which reaches the
    // write-error path. Machines without it skip the test.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full on this machine";
    const tcCsvLog full("/dev/full", k_header);
    std::string why;
    EXPECT_EQ(full.append({"1", "2", "3"}, &why), -1);
    EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
}

} // namespace
