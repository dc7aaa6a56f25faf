// An append-only CSV log: one header line, then one line per row, in a file
// that several processes may append to at once. Each row is written with a
// single write() on a descriptor opened with O_APPEND while an advisory
// lock (flock) is held, so lines from two writers never interleave and
// none is lost. When a line would take the file past its size limit, the
// file is rotated first ("x.csv" -> "x.csv.1" -> ... -> "x.csv.<keep>",
// the oldest dropped) and a new file with the header is begun.
//
// Failures (disk full, unwritable folder) come back as -1 with a reason;
// nothing throws. The folder is made owner-only (0700), the files 0600.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using tvCsvRow = std::vector<std::string>;

struct tsCsvLogLimits {
    uint64_t max_bytes = 10u * 1024u * 1024u; // rotate before passing this size
    int keep = 5;                             // rotated files kept beside the current one
};

class tcCsvLog {
public:
    // `path` is the log file; its folder is made (owner-only) on the first
    // append. `header` names the columns.
    tcCsvLog(std::string path, tvCsvRow header, tsCsvLogLimits limits = {});

    // Appends one row as one whole line. Returns 0, or -1 with the reason in
    // `why` (when given). Safe to call from two threads and two processes.
    int append(const tvCsvRow& row, std::string* why = nullptr) const;
    // Appends several rows in one write (all or, on a failed write, none
    // that a reader would see half-written).
    int append_rows(const std::vector<tvCsvRow>& rows, std::string* why = nullptr) const;

    // The current file and the rotated ones, oldest first, that exist.
    std::vector<std::string> files_oldest_first() const;
    // Every row of every file (rotated ones first), header lines skipped.
    // Returns 0, or -1 when no file could be read (an absent log reads as
    // empty and returns 0).
    int read_all(std::vector<tvCsvRow>& rows, std::string* why = nullptr) const;

    const std::string& path() const { return m_path; }
    const tvCsvRow& header() const { return m_header; }
    const tsCsvLogLimits& limits() const { return m_limits; }

private:
    std::string m_path;
    tvCsvRow m_header;
    tsCsvLogLimits m_limits;
};

// One field quoted as CSV needs it: fields holding a comma, a quote, a
// line break or surrounding blanks are put in quotes with quotes doubled.
std::string csv_field(const std::string& text);
// A row as one CSV line ending in "\n".
std::string csv_line(const tvCsvRow& row);
// Splits CSV text into rows (RFC 4180: quoted fields may hold commas,
// doubled quotes and line breaks; "\r\n" and "\n" end rows). A quote left
// open at the end of the text ends the last field there. Blank lines are
// skipped.
std::vector<tvCsvRow> csv_parse(const std::string& text);

// A file name made from `name` that stays inside its folder: path
// separators, control characters and a leading dot become '_', an empty
// name becomes "_".
std::string csv_safe_file_name(const std::string& name);
