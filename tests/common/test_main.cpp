// The main of every test program: the tests own their environment. Before
// any test runs, HOME points at a fresh scratch folder and every XDG_*
// variable the caller's desktop set is cleared, so no test reads or writes
// the user's documents folder or depends on how the caller's session is set
// up. The scratch folder goes when the run ends. The locale is left as the
// caller set it: the suite is meant to pass under any of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace {

void clear_xdg_variables() {
    std::vector<std::string> names;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "XDG_", 4) != 0) continue;
        const char* eq = std::strchr(*e, '=');
        names.emplace_back(*e, eq ? static_cast<size_t>(eq - *e) : std::strlen(*e));
    }
    for (const std::string& name : names) unsetenv(name.c_str());
}

} // namespace

int main(int argc, char** argv) {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/zp90-test-home-XXXXXX";
    const bool made = mkdtemp(&folder[0]) != nullptr;
    clear_xdg_variables();
    if (made) {
        setenv("HOME", folder.c_str(), 1);
        // Qt wants a private runtime folder; give it one inside the scratch home.
        const std::string runtime = folder + "/run";
        if (mkdir(runtime.c_str(), 0700) == 0) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    if (made) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return rc;
}
