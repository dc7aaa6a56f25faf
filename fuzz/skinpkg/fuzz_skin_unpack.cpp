// Feeds arbitrary bytes as a skin package to the unpacker, which writes into
// a scratch folder (on /dev/shm when there is one, so the per-file syncs
// stay cheap). After each run nothing may exist beside the package and the
// destination folder, and a successful unpack may have written only plain
// names; then the folder is emptied and removed again.
#include "util/tcPath.h"
#include "util/tcSkinPack.h"

#include "fuzz_scratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& scratch() { return fuzz_scratch_folder("skinpkg"); }

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> out;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") out.push_back(n);
        }
        closedir(d);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = scratch();
    const std::string package = path_join(root, "in.skin");
    const std::string dest = path_join(root, "out");
    if (FILE* f = std::fopen(package.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    if (path_make_folders(dest) != 0) std::abort();

    tcSkinPkg pkg;
    const int result = pkg.unpack(package, dest);

    for (const std::string& n : names_in(root))
        if (n != "in.skin" && n != "out") {
            std::fprintf(stderr, "unpack wrote \"%s\" outside its folder\n", n.c_str());
            std::abort();
        }
    if (result == 0) {
        for (const std::string& n : pkg.unpacked_files())
            if (n.empty() || n == "." || n == ".." || n.find('/') != std::string::npos) std::abort();
        if (pkg.temp_folder() != dest) std::abort();
    }
    tcSkinPkg::remove_folder_files(dest);
    rmdir(dest.c_str());
    unlink(package.c_str());
    return 0;
}
