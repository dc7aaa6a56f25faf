/*
 * Implements the shared CSV log and its quoting rules. append_rows builds the whole text of its
 * rows first, then opens the path with O_APPEND, takes an exclusive flock and checks that the
 * locked file is still the one at the path before it rotates or writes. A rotation closes the
 * descriptor and loops, so the next pass opens the new file, whose first write carries the header
 * line. read_all walks files_oldest_first and hands each file to csv_parse, dropping a leading
 * line equal to the header.
 */
#include "history/tcCsvLog.h"

#include "util/tcPath.h"
#include "util/tcReadFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Built right after the failing call, so errno still holds that call's error: "cannot open" and
// "/x/h.csv" give "cannot open /x/h.csv: " followed by the system's message.
std::string errno_text(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

void set_why(std::string* why, const std::string& text) {
    if (why) *why = text;
}

// Index 0 is the live file itself; index 2 of "h.csv" is "h.csv.2".
std::string rotated_name(const std::string& path, int index) {
    return index == 0 ? path : path + "." + std::to_string(index);
}

// Makes the log's folder and keeps it owner-only.
int prepare_folder(const std::string& path, std::string* why) {
    const std::string folder = path_folder(path);
    if (path_make_folders(folder) != 0) {
        set_why(why, errno_text("cannot make the folder", folder));
        return -1;
    }
    struct stat st {};
    // Only a folder owned by this user and open to group or others is narrowed to 0700; a folder
    // of another owner is left as it is, and a failed chmod is not reported.
    if (::stat(folder.c_str(), &st) == 0 && (st.st_mode & 077) != 0 && st.st_uid == ::getuid())
        ::chmod(folder.c_str(), 0700);
    return 0;
}

// Writes all of `text` to `fd`; -1 on a failed or short write.
int write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // A partial write resumes from the first unwritten byte; EINTR repeats the same write.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // A write of zero bytes would loop forever, so it is reported as a full disk.
        if (n == 0) {
            errno = ENOSPC;
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

} // namespace

tcCsvLog::tcCsvLog(std::string path, tvCsvRow header, tsCsvLogLimits limits)
    : m_path(std::move(path)), m_header(std::move(header)), m_limits(limits) {
    // A negative keep is clamped to 0, so the rotation loop and files_oldest_first start at index
    // 0 at the lowest.
    if (m_limits.keep < 0) m_limits.keep = 0;
}

int tcCsvLog::append(const tvCsvRow& row, std::string* why) const { return append_rows({row}, why); }

int tcCsvLog::append_rows(const std::vector<tvCsvRow>& rows, std::string* why) const {
    try {
        std::string body;
        for (const tvCsvRow& row : rows) body += csv_line(row);
        // Only an empty list gives an empty body, and it returns 0 without touching the folder or
        // the file.
        if (body.empty()) return 0;
        if (prepare_folder(m_path, why) != 0) return -1;
        // The file under the lock must still be the one at the path: another
        // writer may have rotated it while this one waited.
        for (int attempt = 0; attempt < 16; ++attempt) {
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0) {
                set_why(why, errno_text("cannot open", m_path));
                return -1;
            }
            int rc = 0;
            // flock blocks until other writers release the lock; a signal that interrupts the wait
            // just waits again.
            while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {}
            if (rc != 0) {
                set_why(why, errno_text("cannot lock", m_path));
                ::close(fd);
                return -1;
            }
            struct stat held {};
            struct stat named {};
            // Comparing inode and device catches a file that was renamed away or deleted between
            // open and lock; the descriptor is dropped and the path is opened again, for up to 16
            // passes.
            if (::fstat(fd, &held) != 0 || ::stat(m_path.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
                held.st_dev != named.st_dev) {
                ::close(fd);
                continue;
            }
            const uint64_t size = static_cast<uint64_t>(held.st_size);
            // A non-empty file is rotated when the body would take it past max_bytes; an empty
            // file always takes the body, so a body larger than the limit is still written.
            // Example: max 100, file 90, body 20 gives 110 > 100, so it rotates.
            if (size > 0 && size + body.size() > m_limits.max_bytes) {
                // Oldest first, so each rename has a free name to go to.
                bool rotated = true;
                // With keep 0 there is no rotated name to move the file to, so it is removed.
                if (m_limits.keep == 0) {
                    rotated = ::unlink(m_path.c_str()) == 0;
                } else {
                    ::unlink(rotated_name(m_path, m_limits.keep).c_str());
                    for (int i = m_limits.keep - 1; i >= 0; --i) {
                        const std::string from = rotated_name(m_path, i);
                        if (::rename(from.c_str(), rotated_name(m_path, i + 1).c_str()) != 0 && errno != ENOENT &&
                            i == 0)
                            rotated = false;
                    }
                }
                if (!rotated) {
                    set_why(why, errno_text("cannot rotate", m_path));
                    ::close(fd);
                    return -1;
                }
                ::close(fd); // the next pass opens the new file
                continue;
            }
            // A file that is empty under the lock was just created or rotated, so the header goes
            // in front of the rows in the same write.
            const std::string text = size == 0 ? csv_line(m_header) + body : body;
            // On a failed write the file is cut back to the size seen under the lock; the lock is
            // still held, so no other writer's lines lie in the cut part.
            if (write_all(fd, text) != 0) {
                set_why(why, errno_text("cannot write", m_path));
                // Leave no half line behind for the next writer to join.
                if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {}
                ::close(fd);
                return -1;
            }
            ::close(fd);
            return 0;
        }
        // Reached only when all 16 passes found the path replaced under the lock.
        set_why(why, "cannot hold " + m_path + ": it keeps being rotated");
        return -1;
    } catch (const std::exception& e) {
        // Errors thrown while building strings become -1 with a reason, so no exception leaves
        // this method.
        set_why(why, std::string("cannot append to ") + m_path + ": " + e.what());
        return -1;
    }
}

std::vector<std::string> tcCsvLog::files_oldest_first() const {
    std::vector<std::string> out;
    // Runs from the highest index down to 0 so the result is oldest first; indexes with no file
    // are skipped, so gaps are allowed.
    for (int i = m_limits.keep; i >= 0; --i) {
        const std::string name = rotated_name(m_path, i);
        if (path_is_file(name)) out.push_back(name);
    }
    return out;
}

int tcCsvLog::read_all(std::vector<tvCsvRow>& rows, std::string* why) const {
    rows.clear();
    const std::vector<std::string> files = files_oldest_first();
    int read = 0;
    for (const std::string& file : files) {
        std::vector<uint8_t> bytes;
        std::string reason;
        // A log is rotated at its size limit; allow a generous margin.
        if (read_regular_file(file, 4 * m_limits.max_bytes + (1u << 20), bytes, &reason) != 0) {
            // A file that cannot be read is skipped and its reason kept in why (the last failure
            // wins); the other files are still read.
            set_why(why, reason);
            continue;
        }
        const std::string text(bytes.begin(), bytes.end());
        ++read;
        std::vector<tvCsvRow> part = csv_parse(text);
        size_t first = 0;
        // Only a first row exactly equal to the header is dropped, so rows written under a
        // different header stay.
        if (!part.empty() && part.front() == m_header) first = 1;
        for (size_t i = first; i < part.size(); ++i) rows.push_back(std::move(part[i]));
    }
    // Three files with one unreadable give 0; all unreadable give -1; no files at all give 0.
    return files.empty() || read > 0 ? 0 : -1;
}

std::string csv_field(const std::string& text) {
    // Example: a"b becomes "a""b" in quotes; " x" with its leading blank is quoted; abc comes back
    // unchanged.
    bool quote = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    for (char c : text)
        if (c == ',' || c == '"' || c == '\n' || c == '\r') quote = true;
    if (!quote) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// An empty row yields just "\n", which csv_parse later skips as a blank line.
std::string csv_line(const tvCsvRow& row) {
    std::string out;
    for (size_t i = 0; i < row.size(); ++i) {
        if (i) out += ',';
        out += csv_field(row[i]);
    }
    out += '\n';
    return out;
}

std::vector<tvCsvRow> csv_parse(const std::string& text) {
    std::vector<tvCsvRow> rows;
    tvCsvRow row;
    std::string field;
    bool quoted = false; // inside quotes
    bool row_started = false;
    // Closes the current field into the row; a row holding one empty field counts as a blank line
    // and is dropped.
    auto end_row = [&] {
        row.push_back(std::move(field));
        field.clear();
        if (row.size() > 1 || !row.front().empty()) rows.push_back(std::move(row));
        row.clear();
        row_started = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // Inside quotes a doubled quote is a literal quote; a single one ends the quoting
                // but not the field, so the text after it joins the same field.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            row_started = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
            row_started = true;
        } else if (c == '\n') {
            end_row();
        } else if (c == '\r') {
            // In "\r\n" the \r is skipped and the \n ends the row; a lone \r ends a row by itself.
            if (i + 1 < text.size() && text[i + 1] == '\n') continue;
            end_row();
        } else {
            field += c;
            row_started = true;
        }
    }
    // Text without a final line break still yields its last row; "a," marks the row as started and
    // gives the two fields "a" and "".
    if (row_started || !field.empty() || !row.empty()) end_row();
    return rows;
}

// Example: "../a:b" becomes ".._a_b", then "_._a_b"; only the first character is checked for a
// dot.
std::string csv_safe_file_name(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F || c == ':') c = '_';
    }
    if (out.empty()) return "_";
    if (out.front() == '.') out.front() = '_';
    return out;
}
