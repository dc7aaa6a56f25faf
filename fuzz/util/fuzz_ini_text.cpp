// Fuzzes the plain-text INI reader (the skin scale file and every store in
// profile mode): any bytes parse; a write of a found key keeps every other
// line and reads back; the profile calls on the same bytes as a file agree
// with the parser.
#include "util/tcIniFile.h"
#include "util/tcIniStore.h"

#include "fuzz_scratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string& scratch_file() {
    static const std::string path = fuzz_scratch_folder("ini-text") + "/input.ini";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    tcIniFile ini;
    ini.parse(text);
    std::string value;
    const bool found = ini.find("scale", "X", value);
    ini.set("scale", "Y", "2.5");
    std::string y;
    if (!ini.find("scale", "Y", y) || y != "2.5") abort();
    std::string x_again;
    if (ini.find("scale", "X", x_again) != found || (found && x_again != value)) abort();

    // The same bytes as a file, read through the profile calls and a store
    // in profile mode.
    const std::string& path = scratch_file();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const std::string got = profile_get_string("scale", "X", "\x01", path);
    if (found && got != value) abort();
    if (!found && got != "\x01") abort();
    (void)profile_get_int("scale", "Y", 7, path);
    const tcIniStore store(path, INI_MODE_PROFILE);
    (void)store.get_text("scale", "X", "1.0");
    return 0;
}
