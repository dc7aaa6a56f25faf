/*
 * POSIX path helpers working on '/'-separated text, plus stat(), getcwd() and mkdir().
 * path_absolute builds on path_join and path_working_folder, and path_make_folders on path_folder
 * and path_is_folder.
 */
#include "tcPath.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string path_join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + '/' + name;
}

std::string path_folder(const std::string& path) {
    // Examples: "a/b/c" gives "a/b", "/x" gives "/", "x" gives ".".
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string path_working_folder() {
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
        // Starting at 4096 bytes, the buffer doubles on each ERANGE; after a failed 2 MiB attempt,
        // or on any other error, "." is returned.
        if (errno != ERANGE || buf.size() > (1u << 20)) return ".";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

std::string path_absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    return path_join(path_working_folder(), path);
}

bool path_is_file(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool path_is_folder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int path_make_folders(const std::string& path) {
    if (path.empty()) return -1;
    if (path_is_folder(path)) return 0;
    const std::string parent = path_folder(path);
    // Parents are made first, recursing until the parent is "." or "/"; EEXIST on a folder covers
    // one created meanwhile.
    if (parent != path && parent != "." && parent != "/" && path_make_folders(parent) != 0) return -1;
    if (mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && path_is_folder(path))) return 0;
    return -1;
}
