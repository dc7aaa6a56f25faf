/*
 * Opens a path without blocking, checks with fstat that the opened descriptor is a regular file,
 * then restores blocking mode and wraps it in a stdio stream. read_regular_file reads the whole
 * file through that stream under a size cap, and every failure fills the optional reason through
 * say().
 */
#include "tcReadFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A null why drops the reason.
void say(std::string* why, const std::string& text) {
    if (why) *why = text;
}

} // namespace

bool is_regular_file(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FILE* open_regular_file(const std::string& path, std::string* why) {
    // O_NONBLOCK: opening a FIFO with no writer must not wait for one.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        say(why, "cannot open " + path + ": " + std::strerror(errno));
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        say(why, path + " is not a regular file");
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    // Blocking mode is restored only after the check, so reads from the stream wait normally.
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        close(fd);
        say(why, "cannot open " + path + ": " + std::strerror(errno));
    }
    return f;
}

int read_regular_file(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string* why) {
    out.clear();
    FILE* f = open_regular_file(path, why);
    if (!f) return -1;
    uint8_t buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // out never exceeds limit, so the subtraction cannot wrap. With limit 10000 the second
        // 8192-byte chunk is refused, while a file of exactly limit bytes is accepted.
        if (n > limit - out.size()) {
            std::fclose(f);
            out.clear();
            say(why, path + " is too large");
            return -2;
        }
        out.insert(out.end(), buf, buf + n);
    }
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        out.clear();
        say(why, "cannot read " + path);
        return -1;
    }
    return 0;
}
