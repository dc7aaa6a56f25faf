// A private scratch folder for fuzz targets that must go through files. It
// lives on /dev/shm when there is one, so writes and syncs never wait on a
// disk, and it is removed with everything in it when the process exits.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string& fuzz_scratch_folder(const char* tag) {
    static const std::string folder = [tag] {
        struct stat st {};
        const char* root = (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)) ? "/dev/shm" : "/tmp";
        char templ[256];
        std::snprintf(templ, sizeof templ, "%s/zp90-fuzz-%s-XXXXXX", root, tag);
        if (!mkdtemp(templ)) std::abort();
        return std::string(templ);
    }();
    static const int registered = std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    (void)registered;
    return folder;
}
