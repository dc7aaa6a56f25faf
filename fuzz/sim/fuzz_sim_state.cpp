// Feeds arbitrary bytes as the simulator's state file: a damaged file is
// refused whole (the state stays as it was) or loads into a state that
// saves and loads back unchanged. Everything stays in memory: the file
// functions only wrap these texts in a read and an atomic write, and the
// state under test is put back to a small fixed one before each input
// instead of being built afresh.
#include "sim/tcSimState.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace zp90sim;

namespace {

// A small but complete state: the globals, a few live values, one preset.
const char* const k_base = "ZP90SIM STATE 1\n"
                           "G 1 10000\n"
                           "G 4 1\n"
                           "L 512 1\n"
                           "M 3\n"
                           "END\n";

struct tsStates {
    tcSimState state, again;
    std::string base_text;
    tsStates() {
        if (state.load_text(k_base) != 0) std::abort();
        base_text = state.save_text();
    }
};

tsStates& states() {
    static tsStates s;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tsStates& s = states();
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (s.state.load_text(input) != 0) {
        // Refused: nothing of it was applied.
        if (s.state.save_text() != s.base_text) std::abort();
        return 0;
    }
    const std::string one = s.state.save_text();
    if (s.again.load_text(one) != 0 || s.again.save_text() != one) std::abort();
    if (s.state.load_text(k_base) != 0) std::abort();
    return 0;
}
