#include "tcSkinPack.h"

#include "os/tcPrint.h"
#include "tcAtomicFile.h"
#include "tcPath.h"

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

extern char** environ;

const char* const tcSkinPkg::TEMP_FOLDER = "SkinTemp";
const char* const tcSkinPkg::RESULTS_FILE = "skin_packer_results.txt";
const char* const tcSkinPkg::EXTENSION = ".skin";

namespace {

constexpr size_t k_copy_chunk = 64 * 1024;

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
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
    std::string abs = path_absolute(path);
    while (abs.size() > 1 && abs.back() == '/') abs.pop_back();
    return abs;
}

struct tcFileCloser {
    FILE* f;
    ~tcFileCloser() {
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
        count -= got;
        if (got < want) return false;
    }
    return true;
}

uint64_t monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

} // namespace

// ---- layout -----------------------------------------------------------------

tsSkinPkgEntryHead skinpkg_read_entry_head(const uint8_t* head) {
    tsSkinPkgEntryHead h;
    const uint8_t* n = head + SKINPKG_NAME_LEN_OFFSET;
    const uint8_t* d = head + SKINPKG_DATA_LEN_OFFSET;
    h.name_len = static_cast<uint16_t>(n[0] | (n[1] << 8));
    h.data_len = static_cast<uint32_t>(d[0]) | (static_cast<uint32_t>(d[1]) << 8) |
                 (static_cast<uint32_t>(d[2]) << 16) | (static_cast<uint32_t>(d[3]) << 24);
    return h;
}

void skinpkg_write_entry_head(uint8_t* head, const tsSkinPkgEntryHead& fields) {
    head[0] = 0;
    head[1] = 0;
    head[SKINPKG_NAME_LEN_OFFSET] = static_cast<uint8_t>(fields.name_len & 0xFF);
    head[SKINPKG_NAME_LEN_OFFSET + 1] = static_cast<uint8_t>(fields.name_len >> 8);
    for (int i = 0; i < 4; ++i)
        head[SKINPKG_DATA_LEN_OFFSET + static_cast<size_t>(i)] = static_cast<uint8_t>(fields.data_len >> (8 * i));
}

std::string skinpkg_entry_name(const uint8_t* bytes, size_t n) {
    const void* zero = n ? std::memchr(bytes, 0, n) : nullptr;
    if (!zero) return std::string();
    std::string name(reinterpret_cast<const char*>(bytes), static_cast<const uint8_t*>(zero) - bytes);
    if (name.empty() || name == "." || name == "..") return std::string();
    if (name.find_first_of("/\\") != std::string::npos) return std::string();
    return name;
}

// ---- tcSkinPkg --------------------------------------------------------------

tcSkinPkg::tcSkinPkg() : m_error("Unknown Error") {}

tcSkinPkg::~tcSkinPkg() = default;

int tcSkinPkg::fail(const std::string& text) {
    m_error = text;
    os_print("%s\n", text.c_str());
    return -1;
}

std::string tcSkinPkg::make_temp_folder(const std::string& base) {
    const std::string folder = path_join(base, TEMP_FOLDER);
    return path_make_folders(folder) == 0 ? folder : std::string();
}

int tcSkinPkg::unpack(const std::string& package, const std::string& dest) {
    m_written.clear();
    if (!path_is_folder(dest)) return fail("Failed attempting to create temporary skin directory");
    m_temp = dest;

    const std::string name = file_part(package);
    tcFileCloser in{std::fopen(package.c_str(), "rb")};
    if (!in.f || !path_is_file(package))
        return fail(format("Failed attempting to open skin \"%s\":\"%s\"", path_folder(package).c_str(), name.c_str()));

    uint8_t header[SKINPKG_HEADER_BYTES];
    if (std::fread(header, 1, sizeof header, in.f) != sizeof header)
        return fail(format("Failed attempting to read header of skin \"%s\"", name.c_str()));
    if (std::memcmp(header, SKINPKG_MAGIC, sizeof SKINPKG_MAGIC) != 0)
        return fail(format("Failed attempting to parse header of skin \"%s\"", name.c_str()));

    std::vector<uint8_t> buf(k_copy_chunk);
    std::vector<uint8_t> name_bytes;
    for (int index = 1;; ++index) {
        uint8_t head[SKINPKG_ENTRY_HEAD_BYTES];
        if (std::fread(head, 1, sizeof head, in.f) != sizeof head) break;
        const tsSkinPkgEntryHead h = skinpkg_read_entry_head(head);
        name_bytes.resize(h.name_len);
        if (h.name_len > 0 && std::fread(name_bytes.data(), 1, h.name_len, in.f) != h.name_len) {
            os_print("skin \"%s\": entry %d ends inside its name\n", name.c_str(), index);
            break;
        }
        const std::string file = skinpkg_entry_name(name_bytes.data(), name_bytes.size());
        if (file.empty()) {
            // A name that could reach outside the folder: nothing of this
            // package may stay.
            take_back(dest);
            return fail(format("Failed attempting to unpack skin \"%s\": entry %d has no plain file name", name.c_str(),
                               index));
        }
        tcAtomicFile out(path_join(dest, file));
        if (!out.open()) {
            os_print("skin \"%s\": cannot create \"%s\"\n", name.c_str(), file.c_str());
            break;
        }
        if (!copy_bytes(in.f, out.file(), h.data_len, buf)) {
            out.discard();
            os_print("skin \"%s\": entry \"%s\" is cut short; it is not written\n", name.c_str(), file.c_str());
            break;
        }
        if (out.commit() != 0) {
            os_print("skin \"%s\": cannot write \"%s\"\n", name.c_str(), file.c_str());
            break;
        }
        m_written.push_back(file);
    }
    return 0;
}

void tcSkinPkg::take_back(const std::string& dest) {
    for (const std::string& file : m_written) unlink(path_join(dest, file).c_str());
    m_written.clear();
    rmdir(dest.c_str()); // only when nothing else is left in it
    m_temp.clear();
}

int tcSkinPkg::remove_folder_files(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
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
        if (lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        if (unlink(p.c_str()) != 0) ++left;
    }
    return left;
}

void tcSkinPkg::remove_temp() {
    if (m_temp.empty()) return;
    remove_folder_files(m_temp);
    rmdir(m_temp.c_str());
    m_temp.clear();
    m_written.clear();
}

// ---- packing ----------------------------------------------------------------

std::string tcSkinPkg::skinpacker_exe_name() {
    const std::string name = format("DeduDivudiri_Q%d_%d_%d.exe", 5, 2, 1);
    os_print("Skin Packager EXE name: %s\n", name.c_str());
    return name;
}

bool tcSkinPkg::can_pack() const {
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
        if (n == "." || n == ".." || lstat(path_join(folder, n).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.push_back(n);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());

    const std::string package_abs = path_absolute(package);
    tcAtomicFile out(package);
    if (!out.open()) return fail(format("Failed attempting to create skin package \"%s\"", package.c_str()));
    uint8_t header[SKINPKG_HEADER_BYTES] = {};
    std::memcpy(header, SKINPKG_MAGIC, sizeof SKINPKG_MAGIC);
    std::fwrite(header, 1, sizeof header, out.file());

    std::vector<uint8_t> buf(k_copy_chunk);
    for (const std::string& n : names) {
        const std::string path = path_join(folder, n);
        if (path_absolute(path) == package_abs) continue; // an older copy of the package itself
        tcFileCloser in{std::fopen(path.c_str(), "rb")};
        struct stat st {};
        if (!in.f || fstat(fileno(in.f), &st) != 0)
            return fail(format("Failed attempting to read \"%s\"", path.c_str()));
        if (static_cast<uint64_t>(st.st_size) > UINT32_MAX || n.size() + 1 > UINT16_MAX)
            return fail(format("\"%s\" is too large for a skin package", path.c_str()));
        tsSkinPkgEntryHead h;
        h.name_len = static_cast<uint16_t>(n.size() + 1);
        h.data_len = static_cast<uint32_t>(st.st_size);
        uint8_t head[SKINPKG_ENTRY_HEAD_BYTES];
        skinpkg_write_entry_head(head, h);
        std::fwrite(head, 1, sizeof head, out.file());
        std::fwrite(n.c_str(), 1, n.size() + 1, out.file());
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
    const std::string images = path_join(path_folder(path_folder(folder_abs)), "skin_images");
    if (path_is_folder(images)) {
        args.push_back("-i");
        args.push_back(images);
    }
    args.push_back("-f");
    args.push_back(path_absolute(package));
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, RESULTS_FILE, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return fail(format("Failed attempting to start the skin packer: %s", std::strerror(rc)));

    const uint64_t deadline = monotonic_ms() + static_cast<uint64_t>(std::max(0, m_finish_ms));
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return fail("Failed attempting to wait for the skin packer");
        if (monotonic_ms() >= deadline) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
            return fail("The skin packer did not finish in time");
        }
        usleep(10000);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail(format("The skin packer failed (status %d)", WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    return 0;
}
