/*
 * Packs a folder's regular files into a skin package and unpacks one into a folder. A package is a
 * fixed header starting with SKINPKG_MAGIC, then entries, each made of a head with little-endian
 * name and data lengths, a NUL-terminated file name and the data. unpack() checks every entry
 * before writing anything, writes the files into a scratch folder beside the destination, then
 * moves them in and undoes the moves on failure. pack() either writes the format itself through an
 * atomic file or runs an external packer program under a deadline. Every failure goes through
 * fail(), which records and prints the message.
 */
#include "tcSkinPack.h"

#include "os/tcPrint.h"
#include "tcAtomicFile.h"
#include "tcPath.h"
#include "tcReadFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// The current environment, passed unchanged to the spawned packer.
extern char** environ;

const char* const tcSkinPkg::TEMP_FOLDER = "SkinTemp";
const char* const tcSkinPkg::RESULTS_FILE = "skin_packer_results.txt";
const char* const tcSkinPkg::EXTENSION = ".skin";

namespace {

constexpr size_t k_copy_chunk = 64 * 1024;

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Two-pass printf: the first vsnprintf measures on a copy of the list and the second fills the
// string, because a va_list cannot be reused once consumed.
std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(&out[0], out.size() + 1, fmt, args);
    va_end(args);
    return out;
}

std::string file_part(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// `path` made absolute, without trailing slashes (a root stays "/").
std::string absolute_folder(const std::string& path) {
    // Example: "skins/blue/" with working folder "/w" gives "/w/skins/blue", so path_folder and
    // file_part then yield the parent and the base name.
    std::string abs = path_absolute(path);
    while (abs.size() > 1 && abs.back() == '/') abs.pop_back();
    return abs;
}

// Closes its stream on every return path; a null stream is allowed.
struct tsFileCloser {
    FILE* f;
    ~tsFileCloser() {
        if (f) std::fclose(f);
    }
};

// Copies exactly `count` bytes from `in` to `out`; false when `in` ends
// early or a write fails.
bool copy_bytes(FILE* in, FILE* out, uint64_t count, std::vector<uint8_t>& buf) {
    while (count > 0) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(count, buf.size()));
        const size_t got = std::fread(buf.data(), 1, want, in);
        if (got > 0 && std::fwrite(buf.data(), 1, got, out) != got) return false;
        // count drops by what was read before the short-read test; a failed write stops at once.
        count -= got;
        if (got < want) return false;
    }
    return true;
}

uint64_t monotonic_ms() {
    timespec ts{};
    // Monotonic time, so the packer deadline is not moved by changes to the wall clock.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

} // namespace

// ---- layout -----------------------------------------------------------------

tsSkinPkgEntryHead skinpkg_read_entry_head(const uint8_t* head) {
    tsSkinPkgEntryHead h;
    const uint8_t* n = head + SKINPKG_NAME_LEN_OFFSET;
    const uint8_t* d = head + SKINPKG_DATA_LEN_OFFSET;
    // Both lengths are little-endian: name bytes 05 00 give 5, and data bytes 00 10 00 00 give
    // 4096.
    h.name_len = static_cast<uint16_t>(n[0] | (n[1] << 8));
    h.data_len = static_cast<uint32_t>(d[0]) | (static_cast<uint32_t>(d[1]) << 8) |
                 (static_cast<uint32_t>(d[2]) << 16) | (static_cast<uint32_t>(d[3]) << 24);
    return h;
}

void skinpkg_write_entry_head(uint8_t* head, const tsSkinPkgEntryHead& fields) {
    // Only the first two bytes and the two length fields are set here.
    head[0] = 0;
    head[1] = 0;
    head[SKINPKG_NAME_LEN_OFFSET] = static_cast<uint8_t>(fields.name_len & 0xFF);
    head[SKINPKG_NAME_LEN_OFFSET + 1] = static_cast<uint8_t>(fields.name_len >> 8);
    for (int i = 0; i < 4; ++i)
        head[SKINPKG_DATA_LEN_OFFSET + static_cast<size_t>(i)] = static_cast<uint8_t>(fields.data_len >> (8 * i));
}

std::string skinpkg_entry_name(const uint8_t* bytes, size_t n) {
    // The name must end with a NUL within the n bytes, and bytes after the first NUL are ignored.
    // Example: "a.png\0" with n 6 gives "a.png".
    const void* zero = n ? std::memchr(bytes, 0, n) : nullptr;
    if (!zero) return std::string();
    std::string name(reinterpret_cast<const char*>(bytes), static_cast<const uint8_t*>(zero) - bytes);
    // An empty result means refusal: empty, "." and ".." names and any '/' or '\\' would step
    // outside the destination folder.
    if (name.empty() || name == "." || name == "..") return std::string();
    if (name.find_first_of("/\\") != std::string::npos) return std::string();
    return name;
}

// ---- tcSkinPkg --------------------------------------------------------------

tcSkinPkg::tcSkinPkg() : m_error("Unknown Error") {}

tcSkinPkg::~tcSkinPkg() = default;

int tcSkinPkg::fail(const std::string& text) {
    // Keeps the message for the caller, prints it and returns -1, so callers can write return
    // fail(...).
    m_error = text;
    os_print("%s\n", text.c_str());
    return -1;
}

std::string tcSkinPkg::make_temp_folder(const std::string& base) {
    const std::string folder = path_join(base, TEMP_FOLDER);
    // Empty on failure; an existing folder counts as made.
    return path_make_folders(folder) == 0 ? folder : std::string();
}

namespace {

// One checked entry: its file name and where its data lie in the package.
struct tsUnpackEntry {
    std::string name;
    // Offset of the entry's data from the start of the package, found during the checking pass.
    uint64_t offset = 0;
    uint32_t size = 0;
};

// The scratch folder of one unpack, beside the destination: "new" receives
// the package's files, "old" the destination's files they replace until
// the move is complete. Whatever happens, the scratch folder goes.
class tcUnpackScratch {
public:
    ~tcUnpackScratch() { remove(); }
    bool make(const std::string& parent, const std::string& base) {
        // mkdtemp fills in XXXXXX with a unique suffix. The hidden folder sits in the
        // destination's parent, so renames between it and the destination stay on one file system.
        std::string templ = path_join(parent, "." + base + ".unpack-XXXXXX");
        if (!mkdtemp(&templ[0])) return false;
        m_root = templ;
        // "new" becomes the destination itself when that did not exist, hence 0755; "old" only
        // holds replaced files.
        return mkdir(fresh().c_str(), 0755) == 0 && mkdir(kept().c_str(), 0700) == 0;
    }
    std::string fresh() const { return path_join(m_root, "new"); }
    std::string kept() const { return path_join(m_root, "old"); }
    void remove() {
        if (m_root.empty()) return;
        // Once "new" has been renamed to the destination it no longer exists here, so opendir
        // fails and nothing is touched. rmdir only succeeds on an emptied folder.
        for (const std::string& f : {fresh(), kept()}) {
            tcSkinPkg::remove_folder_files(f);
            rmdir(f.c_str());
        }
        rmdir(m_root.c_str());
        m_root.clear();
    }

private:
    std::string m_root;
};

bool exists_no_follow(const std::string& path, struct stat* st) { return lstat(path.c_str(), st) == 0; }

// rename() that never replaces an existing `to` (a folder or file that
// appeared meanwhile is not ours to replace).
int rename_no_replace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    // Atomic where the kernel supports the flag; EINVAL or ENOSYS fall back to an existence check
    // followed by a plain rename.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    struct stat st {};
    if (exists_no_follow(to, &st)) {
        errno = EEXIST;
        return -1;
    }
    return rename(from.c_str(), to.c_str());
}

bool write_entry(FILE* in, const tsUnpackEntry& e, const std::string& path, std::vector<uint8_t>& buf) {
    if (fseeko(in, static_cast<off_t>(e.offset), SEEK_SET) != 0) return false;
    // O_EXCL, so a file already present in the scratch folder is never written over.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    FILE* out = fdopen(fd, "wb");
    if (!out) {
        close(fd);
        return false;
    }
    // Data are flushed and synced before the file is moved into view, and the close result counts
    // too.
    bool ok = copy_bytes(in, out, e.size, buf) && std::fflush(out) == 0 && fsync(fileno(out)) == 0;
    ok = std::fclose(out) == 0 && ok;
    return ok;
}

} // namespace

int tcSkinPkg::unpack(const std::string& package, const std::string& dest_in, bool create) {
    m_written.clear();
    // Absolute and without trailing slashes, so the parent and base name taken below are exact.
    const std::string dest = absolute_folder(dest_in);
    const std::string name = file_part(package);
    struct stat dst {};
    const bool dest_exists = stat(dest.c_str(), &dst) == 0;
    if (dest_exists && !S_ISDIR(dst.st_mode)) return fail(format("\"%s\" is not a folder", dest_in.c_str()));
    // A missing destination is only created when create is set, and only inside an existing parent
    // folder.
    if (!dest_exists && !create) return fail("Failed attempting to create temporary skin directory");
    if (!dest_exists && !path_is_folder(path_folder(dest)))
        return fail(format("Failed attempting to create skin folder \"%s\": its parent folder does not exist",
                           dest_in.c_str()));

    tsFileCloser in{open_regular_file(package)};
    struct stat pst {};
    if (!in.f || fstat(fileno(in.f), &pst) != 0)
        return fail(format("Failed attempting to open skin \"%s\":\"%s\"", path_folder(package).c_str(), name.c_str()));
    // Package size, used to check every declared length before it is read.
    const uint64_t total = static_cast<uint64_t>(pst.st_size);

    uint8_t header[SKINPKG_HEADER_BYTES];
    if (std::fread(header, 1, sizeof header, in.f) != sizeof header)
        return fail(format("Failed attempting to read header of skin \"%s\"", name.c_str()));
    if (std::memcmp(header, SKINPKG_MAGIC, sizeof SKINPKG_MAGIC) != 0)
        return fail(format("Failed attempting to parse header of skin \"%s\"", name.c_str()));

    // Every entry is checked before anything is written.
    auto refuse = [&](int index, const std::string& why) {
        return fail(format("Failed attempting to unpack skin \"%s\": entry %d %s", name.c_str(), index, why.c_str()));
    };
    std::vector<tsUnpackEntry> entries;
    std::vector<std::string> sorted;
    std::vector<uint8_t> name_bytes;
    uint64_t at = SKINPKG_HEADER_BYTES;
    // at is the offset of the next entry head, and the loop ends exactly at end of file; a
    // trailing fragment shorter than a head is refused. Entries are numbered from 1 in messages.
    for (int index = 1; at < total; ++index) {
        uint8_t head[SKINPKG_ENTRY_HEAD_BYTES];
        if (total - at < sizeof head || std::fread(head, 1, sizeof head, in.f) != sizeof head)
            return refuse(index, "is cut short in its head");
        at += sizeof head;
        const tsSkinPkgEntryHead h = skinpkg_read_entry_head(head);
        // Lengths are checked against the bytes left, so a length beyond the end is refused before
        // any read or allocation.
        if (h.name_len > total - at) return refuse(index, "is cut short in its name");
        name_bytes.resize(h.name_len);
        if (h.name_len > 0 && std::fread(name_bytes.data(), 1, h.name_len, in.f) != h.name_len)
            return refuse(index, "is cut short in its name");
        at += h.name_len;
        tsUnpackEntry e;
        e.name = skinpkg_entry_name(name_bytes.data(), name_bytes.size());
        if (e.name.empty()) return refuse(index, "has no plain file name");
        if (e.name.size() > SKINPKG_NAME_MAX)
            return refuse(index, format("has a name of %zu bytes (at most %zu)", e.name.size(), SKINPKG_NAME_MAX));
        if (h.data_len > total - at)
            return refuse(index,
                          format("(\"%s\") declares %u bytes but only %llu remain", e.name.c_str(),
                                 static_cast<unsigned>(h.data_len), static_cast<unsigned long long>(total - at)));
        struct stat st {};
        // A folder, link or special file of the same name in the destination is never replaced.
        if (dest_exists && exists_no_follow(path_join(dest, e.name), &st) && !S_ISREG(st.st_mode))
            return refuse(index, format("(\"%s\") would replace a %s in the destination", e.name.c_str(),
                                        S_ISDIR(st.st_mode) ? "folder" : "link or special file"));
        // sorted stays ordered, so a repeated name is found by binary search before the new one is
        // inserted.
        const auto pos = std::lower_bound(sorted.begin(), sorted.end(), e.name);
        if (pos != sorted.end() && *pos == e.name)
            return refuse(index, format("repeats the name \"%s\"", e.name.c_str()));
        sorted.insert(pos, e.name);
        e.offset = at;
        e.size = h.data_len;
        at += h.data_len;
        // Skips the data to the next head; the data are read again only when written out.
        if (fseeko(in.f, static_cast<off_t>(at), SEEK_SET) != 0) return refuse(index, "cannot be read");
        entries.push_back(std::move(e));
    }

    // Everything is written into a scratch folder beside the destination.
    tcUnpackScratch scratch;
    // The scratch folder is removed by its destructor on every return below.
    if (!scratch.make(path_folder(dest), file_part(dest)))
        return fail(format("Failed attempting to unpack skin \"%s\": cannot create a folder beside \"%s\"",
                           name.c_str(), dest_in.c_str()));
    std::vector<uint8_t> buf(k_copy_chunk);
    for (const tsUnpackEntry& e : entries)
        if (!write_entry(in.f, e, path_join(scratch.fresh(), e.name), buf))
            return fail(
                format("Failed attempting to unpack skin \"%s\": cannot write \"%s\"", name.c_str(), e.name.c_str()));

    // Then moved into place.
    if (!dest_exists) {
        // A new destination takes the whole "new" folder in one rename, which fails if something
        // appeared at dest meanwhile.
        if (rename_no_replace(scratch.fresh(), dest) != 0)
            return fail(
                format("Failed attempting to create skin folder \"%s\": %s", dest_in.c_str(), std::strerror(errno)));
    } else {
        // Each replaced file is kept until every new one is in place, so a
        // failure half way puts the destination back as it was.
        std::vector<std::pair<size_t, bool>> moved; // entry, replaced an old file
        int err = 0;
        // For each entry, any existing file moves to "old" and then the new one moves in. Example:
        // with entries a, b and c, if c cannot be moved in, c's old file goes back at once and the
        // loop below undoes b and then a.
        for (size_t k = 0; k < entries.size() && err == 0; ++k) {
            const std::string target = path_join(dest, entries[k].name);
            const std::string old = path_join(scratch.kept(), entries[k].name);
            struct stat st {};
            const bool replaces = exists_no_follow(target, &st);
            if (replaces && (!S_ISREG(st.st_mode) || rename(target.c_str(), old.c_str()) != 0)) {
                // A target that is no longer a regular file reports EISDIR; a failed rename
                // reports its errno.
                err = S_ISREG(st.st_mode) ? errno : EISDIR;
                break;
            }
            if (rename_no_replace(path_join(scratch.fresh(), entries[k].name), target) != 0) {
                err = errno;
                if (replaces) rename(old.c_str(), target.c_str());
                break;
            }
            moved.emplace_back(k, replaces);
        }
        if (err != 0) {
            // Undo in reverse order: remove each new file and put back the old one it replaced.
            for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
                const std::string target = path_join(dest, entries[it->first].name);
                unlink(target.c_str());
                if (it->second) rename(path_join(scratch.kept(), entries[it->first].name).c_str(), target.c_str());
            }
            return fail(format("Failed attempting to unpack skin \"%s\" into \"%s\": %s", name.c_str(), dest_in.c_str(),
                               std::strerror(err)));
        }
    }
    // m_temp keeps the destination as the caller gave it, for remove_temp(); m_written lists the
    // entry names in package order.
    m_temp = dest_in;
    for (const tsUnpackEntry& e : entries) m_written.push_back(e.name);
    return 0;
}

int tcSkinPkg::remove_folder_files(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened counts as nothing left.
    if (!dir) return 0;
    std::vector<std::string> names;
    while (const dirent* e = readdir(dir)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(dir);
    int left = 0;
    for (const std::string& n : names) {
        const std::string p = path_join(folder, n);
        struct stat st {};
        // Subfolders and entries that cannot be inspected are skipped; the result counts files
        // that could not be unlinked.
        if (lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        if (unlink(p.c_str()) != 0) ++left;
    }
    return left;
}

void tcSkinPkg::remove_temp() {
    if (m_temp.empty()) return;
    remove_folder_files(m_temp);
    // rmdir succeeds only on an empty folder, so any subfolder keeps it in place.
    rmdir(m_temp.c_str());
    m_temp.clear();
    m_written.clear();
}

// ---- packing ----------------------------------------------------------------

std::string tcSkinPkg::skinpacker_exe_name() {
    // The packer's file name comes from a fixed format and is printed on every call.
    const std::string name = format("DeduDivudiri_Q%d_%d_%d.exe", 5, 2, 1);
    os_print("Skin Packager EXE name: %s\n", name.c_str());
    return name;
}

bool tcSkinPkg::can_pack() const {
    // The builtin writer is always available; otherwise the packer program must be a file in the
    // working folder.
    return m_builtin || path_is_file(path_join(path_working_folder(), skinpacker_exe_name()));
}

int tcSkinPkg::pack(const std::string& package, const std::string& folder) {
    return m_builtin ? pack_builtin(package, folder) : pack_external(package, folder);
}

int tcSkinPkg::pack_builtin(const std::string& package, const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return fail(format("Failed attempting to open skin folder \"%s\"", folder.c_str()));
    std::vector<std::string> names;
    while (const dirent* e = readdir(dir)) {
        const std::string n = e->d_name;
        struct stat st {};
        // Only regular files count: lstat does not follow links, so links, folders and special
        // files are skipped.
        if (n == "." || n == ".." || lstat(path_join(folder, n).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.push_back(n);
    }
    closedir(dir);
    // Sorted, so the same folder always packs in the same order.
    std::sort(names.begin(), names.end());

    const std::string package_abs = path_absolute(package);
    tcAtomicFile out(package);
    if (!out.open()) return fail(format("Failed attempting to create skin package \"%s\"", package.c_str()));
    uint8_t header[SKINPKG_HEADER_BYTES] = {};
    // The header is zero-filled, then begins with the magic bytes.
    std::memcpy(header, SKINPKG_MAGIC, sizeof SKINPKG_MAGIC);
    std::fwrite(header, 1, sizeof header, out.file());

    std::vector<uint8_t> buf(k_copy_chunk);
    for (const std::string& n : names) {
        const std::string path = path_join(folder, n);
        if (path_absolute(path) == package_abs) continue; // an older copy of the package itself
        tsFileCloser in{std::fopen(path.c_str(), "rb")};
        struct stat st {};
        if (!in.f || fstat(fileno(in.f), &st) != 0)
            return fail(format("Failed attempting to read \"%s\"", path.c_str()));
        // Limits of the head fields: data size fits 32 bits, and the name plus its NUL fits 16
        // bits.
        if (static_cast<uint64_t>(st.st_size) > UINT32_MAX || n.size() + 1 > UINT16_MAX)
            return fail(format("\"%s\" is too large for a skin package", path.c_str()));
        tsSkinPkgEntryHead h;
        // name_len includes the terminating NUL that skinpkg_entry_name requires when unpacking.
        h.name_len = static_cast<uint16_t>(n.size() + 1);
        h.data_len = static_cast<uint32_t>(st.st_size);
        uint8_t head[SKINPKG_ENTRY_HEAD_BYTES];
        skinpkg_write_entry_head(head, h);
        std::fwrite(head, 1, sizeof head, out.file());
        std::fwrite(n.c_str(), 1, n.size() + 1, out.file());
        // Copies exactly the size fstat reported, so a file that shrank meanwhile fails the copy.
        if (!copy_bytes(in.f, out.file(), h.data_len, buf))
            return fail(format("Failed attempting to read \"%s\"", path.c_str()));
    }
    if (out.commit() != 0) return fail(format("Failed attempting to write skin package \"%s\"", package.c_str()));
    return 0;
}

int tcSkinPkg::pack_external(const std::string& package, const std::string& folder) {
    const std::string exe = path_join(path_working_folder(), skinpacker_exe_name());
    if (!path_is_file(exe)) return fail(format("The skin packer program \"%s\" was not found", exe.c_str()));

    const std::string folder_abs = absolute_folder(folder);
    std::vector<std::string> args = {exe, "-p", "-d", folder_abs};
    // Looks for skin_images two levels above the folder: /a/skins/blue gives /a/skin_images, which
    // is passed with -i only when it exists.
    const std::string images = path_join(path_folder(path_folder(folder_abs)), "skin_images");
    if (path_is_folder(images)) {
        args.push_back("-i");
        args.push_back(images);
    }
    args.push_back("-f");
    args.push_back(path_absolute(package));
    std::vector<char*> argv;
    // argv points into the strings of args, which must stay alive until posix_spawn returns.
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes to RESULTS_FILE, a relative name opened in the working
    // folder the child inherits.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, RESULTS_FILE, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno.
    if (rc != 0) return fail(format("Failed attempting to start the skin packer: %s", std::strerror(rc)));

    // A negative m_finish_ms counts as 0, which still allows one poll before the deadline check.
    const uint64_t deadline = monotonic_ms() + static_cast<uint64_t>(std::max(0, m_finish_ms));
    int status = 0;
    for (;;) {
        // Polled with WNOHANG every 10 ms so the deadline can be checked; EINTR just polls again.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return fail("Failed attempting to wait for the skin packer");
        if (monotonic_ms() >= deadline) {
            // On timeout the packer is killed and then waited for, so no zombie process is left.
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
            return fail("The skin packer did not finish in time");
        }
        usleep(10000);
    }
    // Death by a signal reports status -1; any non-zero exit code is reported as it is.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail(format("The skin packer failed (status %d)", WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    return 0;
}
