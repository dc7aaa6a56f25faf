// Runs the built zp90ctl program as a child process with its output
// captured, and starts simulators on ephemeral loopback ports for it.
#pragma once

#include "presets/preset_fixture.h"
#include "sim/tcSimServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

// The program's exit statuses, as documented.
enum : int { EXIT_OK = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

namespace ctl_test {

// Result of one run: rc stays -1 when the program could not be started; otherwise it is the exit
// status, or 128 plus the signal number when a signal ended it.
struct tsRun {
    int rc = -1;
    std::string out, err;
    // Counts newline characters, so a last line without one is not counted: "a\nb\n" gives 2 and
    // "a\nb" gives 1.
    int lines_err() const {
        int n = 0;
        for (char ch : err) n += ch == '\n';
        return n;
    }
};

inline std::string read_text(const std::string& path) {
    const preset_test::tcBytes b = preset_test::slurp(path);
    return std::string(b.begin(), b.end());
}

// Runs zp90ctl with `args`; `env` entries ("NAME=value") are added to the
// environment, each replacing an inherited variable of the same name.
inline tsRun run_ctl(const std::vector<std::string>& args, const std::string& scratch,
                     const std::vector<std::string>& env = {}) {
    // Both files are truncated on every run, so a later run in the same scratch folder replaces
    // the earlier output.
    const std::string out_path = scratch + "/ctl.out", err_path = scratch + "/ctl.err";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Standard input is /dev/null, so a child that tries to read input gets end of file.
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all{ZP90CTL_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    std::vector<std::string> envs;
    // An inherited entry is dropped when it begins with an override's name and '=': "HOME=/x"
    // replaces "HOME=/old" but keeps "HOMEDIR=/y". An override without '=' replaces nothing,
    // though it is still added below.
    const auto overridden = [&](const char* entry) {
        for (const std::string& e : env) {
            const size_t eq = e.find('=');
            if (eq == std::string::npos) continue;
            if (std::strncmp(entry, e.c_str(), eq + 1) == 0) return true;
        }
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!overridden(*e)) envs.emplace_back(*e);
    envs.insert(envs.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& e : envs) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    tsRun r;
    pid_t pid = 0;
    if (posix_spawn(&pid, ZP90CTL_PATH, &fa, nullptr, argv.data(), envp.data()) != 0) {
        ADD_FAILURE() << "cannot start " << ZP90CTL_PATH;
        posix_spawn_file_actions_destroy(&fa);
        return r;
    }
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by signal 9 reports 137, as a shell would.
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = read_text(out_path);
    r.err = read_text(err_path);
    return r;
}

inline std::unique_ptr<zp90sim::tcSimServer> start_sim(const std::string& password = "", bool locator = false) {
    zp90sim::tsSimOptions o;
    // Port 0 lets the kernel choose the locator port; -1 runs no locator.
    o.locator_port = locator ? 0 : -1;
    o.meter_rate_hz = 50;
    o.password = password;
    o.log = [](const std::string&) {};
    auto sim = std::make_unique<zp90sim::tcSimServer>(o);
    // A failed start only marks the test as failed; the simulator is still returned.
    EXPECT_EQ(sim->start(), 0);
    return sim;
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace ctl_test
