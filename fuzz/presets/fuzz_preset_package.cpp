// Fuzzes the preset package reader: any input decodes without fault; an
// accepted package has only safe entry paths inside the input, and packing
// its entries again gives back the same bytes after the signature.
#include "presets/tcPresetPackage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<tsPackageEntry> entries;
    std::string why;
    const int rc = parse_preset_package(data, size, entries, &why);
    if (rc != PACKAGE_OK) {
        if (!entries.empty() || why.empty()) abort();
        if (rc != PACKAGE_FAILED && rc != PACKAGE_NOT_PACKAGE) abort();
        return 0;
    }
    std::vector<uint8_t> again(data, data + PRESET_PACKAGE_HEADER);
    for (const tsPackageEntry& e : entries) {
        if (!package_path_safe(e.path)) abort();
        if (e.path == ".." || e.path.rfind("../", 0) == 0 || e.path.find("/../") != std::string::npos) abort();
        if (e.path[0] == '/' || e.offset > size || e.size > size - e.offset) abort();
        const size_t plen = e.path.size();
        const uint8_t head[8] = {0xCD,
                                 0xAB,
                                 static_cast<uint8_t>(plen),
                                 static_cast<uint8_t>(plen >> 8),
                                 static_cast<uint8_t>(e.size),
                                 static_cast<uint8_t>(e.size >> 8),
                                 static_cast<uint8_t>(e.size >> 16),
                                 static_cast<uint8_t>(e.size >> 24)};
        again.insert(again.end(), head, head + 8);
        again.insert(again.end(), e.path.begin(), e.path.end());
        again.insert(again.end(), data + e.offset, data + e.offset + e.size);
    }
    if (again.size() != size || std::memcmp(again.data(), data, size) != 0) abort();
    return 0;
}
