// State file and command line.
#include "sim_fixture.h"

#include "sim/tcSimOptions.h"
#include "sim/tcSimState.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

std::string temp_path(const char* tag) {
    // The process id in the name keeps test programs running at the same time from sharing a state
    // file.
    return std::string(::testing::TempDir()) + "zp90sim_" + tag + "_" + std::to_string(getpid()) + ".state";
}

std::string read_file(const std::string& p) {
    std::ifstream in(p);
    // The extra parentheses around the first iterator keep the declaration from being parsed as a
    // function declaration; the string takes the whole file.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(SimTest, StateFileKeepsPresetsAndGlobalsAcrossRuns) {
    const std::string path = temp_path("keep");
    // Removing any leftover file makes the first server start from its defaults.
    std::remove(path.c_str());
    tsSimOptions o;
    o.state_file = path;
    start(o);
    auto c = login();
    ASSERT_TRUE(c->send(build_pset_rename(31, "Renamed Slot")));
    ASSERT_TRUE(c->send(build_pset_delete(32, 1)));
    ASSERT_TRUE(c->send_all(build_globals_msgs({{GLOBAL_ID_TEST_LEVEL, PARAM_INT, 77}})));
    // Frames from one client are acted on in order, so once the later globals frame is seen the
    // rename and delete have been handled too.
    ASSERT_TRUE(sim->wait_frames_received(GLOBALS_MSG, 1, 5000));
    // A front-panel change is made as well, so that live values are shown to survive the restart,
    // not only client edits.
    ASSERT_EQ(sim->set_live_float(VALUE_ID_COMP_DRV, 2.5f), 0);
    c.reset();
    // The state is expected to be saved by the time stop returns, since a new server reads the
    // file next.
    sim->stop();

    // A new server with the same options loads the file written by the first one.
    sim = std::make_unique<tcSimServer>(o);
    ASSERT_EQ(sim->start(), 0);
    EXPECT_EQ(sim->preset_summary(31).name_text(), "Renamed Slot");
    EXPECT_FALSE(sim->preset_summary(32).in_use);
    EXPECT_EQ(sim->global_int(GLOBAL_ID_TEST_LEVEL), 77u);
    EXPECT_FLOAT_EQ(sim->live_float(VALUE_ID_COMP_DRV), 2.5f);
    sim->stop();
    std::remove(path.c_str());
}

TEST(SimState, DamagedStateFileChangesNothing) {
    const std::string path = temp_path("damaged");
    tcSimState good;
    // Renaming slot 31 gives the saved file a summary, so the file cut in half below still holds a
    // partial record.
    good.rename(31, "Before");
    ASSERT_EQ(good.save(path), 0);
    const std::string text = read_file(path);
    // Cut short (no end marker), a bad hex summary, a value line for a
    // slot that has no summary, and a foreign header.
    const std::string damaged[] = {
        text.substr(0, text.size() / 2),
        "ZP90SIM STATE 1\nS 3 zz\nEND\n",
        "ZP90SIM STATE 1\nP 70 512 1\nEND\n",
        "SOMETHING ELSE\n",
    };
    for (const auto& d : damaged) {
        { std::ofstream(path) << d; }
        tcSimState s;
        // Slot 31 is renamed before the load so that a load that fails part way would show up as a
        // changed name or a changed set of used slots.
        s.rename(31, "Untouched");
        EXPECT_EQ(s.load(path), -1);
        EXPECT_EQ(s.summary(31).name_text(), "Untouched");
        // good also has slot 31 in use, so equal used_slots means the failed load neither added
        // nor cleared a slot.
        EXPECT_EQ(s.used_slots(), good.used_slots());
    }
    std::remove(path.c_str());
}

TEST(SimState, RoundTripKeepsEveryValue) {
    const std::string path = temp_path("roundtrip");
    tcSimState a;
    // One float and one int live value, so both kinds of value must survive the file.
    a.apply_live({{VALUE_ID_PEQ1_F, PARAM_FLOAT, float_bits(1234.0f)}, {VALUE_ID_DELAY, PARAM_INT, 48000}});
    a.set_lock(33, PRESET_LOCKED);
    a.remove(40, 2);
    ASSERT_EQ(a.save(path), 0);
    // A successful save clears the dirty flag.
    EXPECT_FALSE(a.dirty());
    tcSimState b;
    ASSERT_EQ(b.load(path), 0);
    EXPECT_EQ(b.live_entries(), a.live_entries());
    EXPECT_EQ(b.global_entries(), a.global_entries());
    // Every slot is compared, including the locked slot 33 and the removed slot 40, by summary and
    // by the result of reading its stored values.
    for (unsigned n = 0; n < SLOT_COUNT; ++n) {
        EXPECT_TRUE(b.summary(n) == a.summary(n)) << n;
        SETTINGS va, vb;
        EXPECT_EQ(a.preset_values(n, va), b.preset_values(n, vb));
    }
    std::remove(path.c_str());
}

TEST(SimOptions, CommandLine) {
    struct Case {
        std::vector<const char*> args;
        teParseResult result;
        std::function<bool(const tsSimOptions&)> check;
    } cases[] = {
        {{},
         PARSE_RUN,
         [](const tsSimOptions& o) {
             // Defaults when no option is given.
             return o.tcp_port == 55986 && o.locator_port == 55555 && o.bind_address == "127.0.0.1" && !o.verbose;
         }},
        {{"--bind", "127.0.0.2", "--port", "0", "--locator-port", "-1", "-v"},
         PARSE_RUN,
         [](const tsSimOptions& o) {
             // A TCP port of 0 and a locator port of -1 are accepted; -1 turns the locator off, as
             // LocatorCanBeTurnedOff shows.
             return o.bind_address == "127.0.0.2" && o.tcp_port == 0 && o.locator_port == -1 && o.verbose;
         }},
        {{"--password", "on air", "--state", "/tmp/x", "--meter-rate", "10"},
         PARSE_RUN,
         [](const tsSimOptions& o) {
             return o.password == "on air" && o.state_file == "/tmp/x" && o.meter_rate_hz == 10;
         }},
        {{"--refuse-login", "--drop-after", "500", "--garbage", "3", "--ack-delay", "250", "--withhold-acks",
          "--slow-send", "100", "--fail-download"},
         PARSE_RUN,
         [](const tsSimOptions& o) {
             const auto& m = o.misbehaviour;
             return m.refuse_login && m.drop_after_bytes == 500 && m.garbage_bytes == 3 && m.ack_delay_ms == 250 &&
                    m.withhold_acks && m.slow_send_us == 100 && m.fail_download;
         }},
        {{"--help"}, PARSE_HELP, nullptr},
        {{"--port", "70000"}, PARSE_ERROR, nullptr},
        {{"--port"}, PARSE_ERROR, nullptr},
        {{"--bind", "localhost"}, PARSE_ERROR, nullptr},
        {{"--meter-rate", "0"}, PARSE_ERROR, nullptr},
        {{"--frobnicate"}, PARSE_ERROR, nullptr},
    };
    for (const auto& k : cases) {
        // argv[0] is the program name, which the parser skips as a real command line would have
        // it.
        std::vector<const char*> argv{"zp90sim"};
        argv.insert(argv.end(), k.args.begin(), k.args.end());
        tsSimOptions o;
        std::string error;
        const teParseResult r = parse_command_line(static_cast<int>(argv.size()), argv.data(), o, error);
        EXPECT_EQ(r, k.result) << (k.args.empty() ? "(none)" : k.args[0]);
        if (r == PARSE_ERROR) {
            // Every refused command line comes with a message for the user.
            EXPECT_FALSE(error.empty());
        }
        if (k.check) {
            EXPECT_TRUE(k.check(o)) << k.args.size();
        }
    }
    // Every option the parser knows is documented.
    const std::string help = usage_text();
    // --flash-ms and --reboot-ms are only checked for here, in the help text, not parsed in the
    // cases above.
    for (const char* opt : {"--bind", "--port", "--locator-port", "--password", "--state", "--meter-rate",
                            "--refuse-login", "--drop-after", "--garbage", "--ack-delay", "--withhold-acks",
                            "--slow-send", "--fail-download", "--flash-ms", "--reboot-ms", "--verbose", "--help"})
        EXPECT_NE(help.find(opt), std::string::npos) << opt;
}
