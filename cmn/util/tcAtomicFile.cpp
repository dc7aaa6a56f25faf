/*
 * open() creates a uniquely named temporary file beside the target, and the caller writes through
 * the returned stream. commit() flushes, syncs and closes it, then renames it over the target.
 * discard() and the destructor remove any leftover temporary. m_temp names the temporary only
 * while it exists on disk.
 */
#include "tcAtomicFile.h"

#include "tcPath.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Process-wide counter that, together with the process id, keeps temporary names apart across
// objects and threads.
std::atomic<unsigned> g_temp_counter{0};

} // namespace

tcAtomicFile::tcAtomicFile(std::string path) : m_path(std::move(path)) {}

tcAtomicFile::~tcAtomicFile() { discard(); }

FILE* tcAtomicFile::open() {
    discard();
    if (m_path.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    const size_t slash = m_path.find_last_of('/');
    // The folder keeps its trailing slash, so for "a/b.ini" the temporary is
    // "a/.b.ini.tmp-<pid>-<n>". A bare name places it in the working folder.
    const std::string folder = slash == std::string::npos ? std::string() : m_path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
    // O_EXCL never clobbers a stranger's file; mode 0666 lets the umask
    // apply as for a plain fopen(), and a replaced file keeps its own mode.
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        m_temp = folder + "." + name + ".tmp-" + std::to_string(getpid()) + "-" +
                 std::to_string(g_temp_counter.fetch_add(1));
        fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name clash retries, with the next counter value, up to 100 attempts. Any other
        // error stops at once.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        m_temp.clear();
        return nullptr;
    }
    struct stat st {};
    // An existing target lends its permission bits to the temporary, so the renamed file keeps
    // them.
    if (stat(m_path.c_str(), &st) == 0) fchmod(fd, st.st_mode & 07777);
    m_file = fdopen(fd, "w");
    if (!m_file) {
        const int err = errno;
        close(fd);
        unlink(m_temp.c_str());
        m_temp.clear();
        errno = err;
    }
    return m_file;
}

int tcAtomicFile::commit() {
    if (!m_file) return -1;
    bool ok = fflush(m_file) == 0 && !ferror(m_file);
    ok = ok && fsync(fileno(m_file)) == 0;
    // fclose runs even after a failed flush or sync, so the stream is always released and m_file
    // can be cleared.
    ok = (fclose(m_file) == 0) && ok;
    m_file = nullptr;
    // A rename within one folder replaces the target in one step. On any failure, errno from the
    // failing call is kept across the unlink.
    ok = ok && rename(m_temp.c_str(), m_path.c_str()) == 0;
    if (!ok) {
        const int err = errno;
        unlink(m_temp.c_str());
        m_temp.clear();
        errno = err;
        return -1;
    }
    m_temp.clear();
    // Make the rename itself durable.
    const int dir = ::open(path_folder(m_path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 0;
}

void tcAtomicFile::discard() {
    if (m_file) {
        fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        unlink(m_temp.c_str());
        m_temp.clear();
    }
}

int atomic_write_file(const std::string& path, const void* data, size_t size) {
    tcAtomicFile file(path);
    FILE* f = file.open();
    if (!f) return -1;
    // On a short write, the destructor removes the temporary and the target stays as it was.
    if (size && fwrite(data, 1, size, f) != size) return -1;
    return file.commit();
}
