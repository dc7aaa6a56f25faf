// The plugin-style check against simulated processors: its exit codes,
// status line and performance data.
#include "ctl/ctl_run.h"

#include "sim/tcSimServer.h"

#include <gtest/gtest.h>

using namespace ctl_test;

// Runs the ctl check command once per case against one simulator. The exit code is 0 for OK, 1 for
// WARNING, 2 for CRITICAL and 3 for UNKNOWN, and the state word heads the single output line.
TEST(MonitorCheck, ExitCodesFollowThePluginConvention) {
    struct tsCase {
        const char* what;
        void (*apply)(zp90sim::tsSimMisbehaviour&);
        std::vector<std::string> args;
        int rc;
        const char* state;
    };
    const auto none = [](zp90sim::tsSimMisbehaviour&) {};
    // With the default limits, 47 °C warns and 51 °C is critical. Warning at 20 and critical at 90
    // turn the healthy simulator's temperature into a warning. Unreadable or crossed limits and
    // unknown options give UNKNOWN.
    const tsCase cases[] = {
        {"healthy", none, {}, 0, "OK"},
        {"warm", [](zp90sim::tsSimMisbehaviour& m) { m.temperature_c = 47; }, {}, 1, "WARNING"},
        {"own limits", none, {"--warn-temp", "20", "--crit-temp", "90"}, 1, "WARNING"},
        {"hot", [](zp90sim::tsSimMisbehaviour& m) { m.temperature_c = 51; }, {}, 2, "CRITICAL"},
        {"input failed", [](zp90sim::tsSimMisbehaviour& m) { m.fail_inputs = 1; }, {}, 2, "CRITICAL"},
        {"silent", [](zp90sim::tsSimMisbehaviour& m) { m.silent = true; }, {}, 1, "WARNING"},
        {"no meters", [](zp90sim::tsSimMisbehaviour& m) { m.mute_meters = true; }, {}, 2, "CRITICAL"},
        {"hung", [](zp90sim::tsSimMisbehaviour& m) { m.frozen = true; }, {}, 2, "CRITICAL"},
        {"refused", [](zp90sim::tsSimMisbehaviour& m) { m.refuse_login = true; }, {}, 3, "UNKNOWN"},
        {"bad limit", none, {"--warn-temp", "hot"}, 3, "UNKNOWN"},
        {"limits crossed", none, {"--warn-temp", "60", "--crit-temp", "50"}, 3, "UNKNOWN"},
        {"bad argument", none, {"--verbose"}, 3, "UNKNOWN"},
    };
    const std::string scratch = ::testing::TempDir();
    auto sim = start_sim();
    for (const auto& c : cases) {
        zp90sim::tsSimMisbehaviour m;
        c.apply(m);
        sim->set_misbehaviour(m);
        // Options before "check" are global. Each case's own arguments are appended after it.
        std::vector<std::string> args{"--port", std::to_string(sim->tcp_port()), "--timeout", "4", "check"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const tsRun r = run_ctl(args, scratch);
        EXPECT_EQ(r.rc, c.rc) << c.what << ": " << r.out << r.err;
        EXPECT_EQ(r.out.rfind(std::string("ZP90 ") + c.state + " - ", 0), 0u) << c.what << ": " << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.what << ": one line";
        // Performance data follows " | " in every state except UNKNOWN. The temperature appears in
        // it only for OK and WARNING.
        if (c.rc < 3) {
            EXPECT_TRUE(contains(r.out, " | ")) << c.what << ": performance data";
        }
        if (c.rc <= 1) {
            EXPECT_TRUE(contains(r.out, "temperature=")) << c.what << ": " << r.out;
        }
        // The misbehaviour is reset and links are dropped so that each case starts from a healthy,
        // fresh connection.
        sim->set_misbehaviour(zp90sim::tsSimMisbehaviour());
        sim->drop_all_links(); // a frozen link must not linger into the next case
    }
    // Once the simulator is stopped, nothing listens on the port and the check reports CRITICAL
    // with "offline".
    sim->stop();
    const tsRun r = run_ctl({"--port", std::to_string(sim->tcp_port()), "--timeout", "4", "check"}, scratch);
    EXPECT_EQ(r.rc, 2) << "nothing listens: " << r.out;
    EXPECT_TRUE(contains(r.out, "offline")) << r.out;
}
