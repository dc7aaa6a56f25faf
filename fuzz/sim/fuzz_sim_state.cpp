// Feeds arbitrary bytes as the simulator's state file: a damaged file is
// refused whole (the state stays as it was) or loads into a state that
// saves and loads back unchanged.
#include "sim/tcSimState.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace zp90sim;

namespace {

std::string scratch(const char* name) {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/fuzz_sim_state_XXXXXX";
        return std::string(mkdtemp(tmpl) ? tmpl : "/tmp");
    }();
    return dir + "/" + name;
}

bool same_file(const std::string& a, const std::string& b) {
    FILE* fa = std::fopen(a.c_str(), "rb");
    FILE* fb = std::fopen(b.c_str(), "rb");
    bool same = fa && fb;
    while (same) {
        const int ca = std::fgetc(fa), cb = std::fgetc(fb);
        if (ca != cb) same = false;
        if (ca == EOF || cb == EOF) break;
    }
    if (fa) std::fclose(fa);
    if (fb) std::fclose(fb);
    return same;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in = scratch("in.state");
    if (FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    tcSimState state;
    const std::string before = scratch("before.state");
    if (state.save(before) != 0) abort();
    if (state.load(in) != 0) {
        // Refused: nothing of it was applied.
        const std::string after = scratch("after.state");
        if (state.save(after) != 0 || !same_file(before, after)) abort();
        return 0;
    }
    const std::string one = scratch("one.state"), two = scratch("two.state");
    if (state.save(one) != 0) abort();
    tcSimState again;
    if (again.load(one) != 0 || again.save(two) != 0 || !same_file(one, two)) abort();
    return 0;
}
