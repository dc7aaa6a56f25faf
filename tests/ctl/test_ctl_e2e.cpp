// The built zp90ctl program against an in-process simulator on loopback:
// parameters, preset slots and transfers, login refusal, meters, discovery
// and device files.
#include "ctl_run.h"

#include "link/tcIddApGui.h"
#include "locator/tcDevice.h"
#include "model/tcParamIds.h"
#include "presets/tcPresetFile.h"
#include "util/tcCrc32.h"
#include "util/tcDataFolders.h"

#include <chrono>

using namespace ctl_test;
using preset_test::tcTempDir;

namespace {

// Fixture giving each test its own simulator and temporary folder; every zp90ctl run gets that
// folder, and the files the tests make are put in it.
class CtlSim : public ::testing::Test {
protected:
    // Each test starts its own simulator, so the slot contents and frame counts a test sees come
    // from that test's runs alone.
    void SetUp() override { sim = start_sim(); }
    // The null check keeps TearDown from dereferencing an empty pointer when the simulator did not
    // start.
    void TearDown() override {
        if (sim) sim->stop();
    }
    // zp90ctl --port <sim> ARGS...
    tsRun ctl(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
        // The port option goes in front of the caller's arguments so that it comes before the
        // command: {"get"} runs as --port <sim port> get.
        args.insert(args.begin(), {"--port", std::to_string(sim->tcp_port())});
        return run_ctl(args, dir.path(), env);
    }
    // Takes the 0-based index the simulator uses, one below the 1-based number zp90ctl takes: the
    // program's preset 50 is slot(49).
    tsPresetSummary slot(unsigned n) const { return sim->preset_summary(n); }

    // Declared before sim, so it is destroyed after it: the simulator has stopped before the
    // temporary folder goes.
    tcTempDir dir;
    std::unique_ptr<zp90sim::tcSimServer> sim;
};

} // namespace

TEST_F(CtlSim, SetChangesTheSimulatorAndGetReadsItBack) {
    // Names come in three spellings (lower case without prefix, the full upper-case id, and a
    // mixed-case value text "Out"), so the name and value matching is exercised as well as the
    // sending.
    tsRun r = ctl({"set", "input_ana_gain=3.3", "VALUE_ID_INPUT_SRC=digital", "agc_in=Out", "test_level=40"});
    ASSERT_EQ(r.rc, EXIT_OK) << r.err;
    EXPECT_TRUE(contains(r.out, "VALUE_ID_INPUT_ANA_GAIN = + 3.5 dB")) << r.out; // snapped to the half-dB step
    EXPECT_TRUE(contains(r.out, "VALUE_ID_INPUT_SRC = Digital")) << r.out;
    EXPECT_TRUE(contains(r.out, "GLOBAL_ID_TEST_LEVEL = 40")) << r.out;
    // The processor has them when the program has ended.
    EXPECT_FLOAT_EQ(sim->live_float(VALUE_ID_INPUT_ANA_GAIN), 3.5f);
    // The value text Digital arrives as enumerator 1, and Out for agc_in as 0.
    EXPECT_EQ(sim->live_int(VALUE_ID_INPUT_SRC), 1u);
    EXPECT_EQ(sim->live_int(VALUE_ID_AGC_IN), 0u);
    EXPECT_EQ(sim->global_int(GLOBAL_ID_TEST_LEVEL), 40u);
    // Only the changed values went out: one settings message for three.
    EXPECT_EQ(sim->frames_received(tcIddApGui::SETTINGS_MSG), 1u);

    // get accepts a name with the VALUE_ID_ prefix dropped, in either case.
    r = ctl({"get", "INPUT_ANA_GAIN", "input_src"});
    ASSERT_EQ(r.rc, EXIT_OK) << r.err;
    EXPECT_TRUE(contains(r.out, "+ 3.5 dB")) << r.out;
    EXPECT_TRUE(contains(r.out, "Digital")) << r.out;
    // --json is a global option placed before the command; --globals switches get to the global
    // table, and raw carries the stored integer 40.
    r = ctl({"--json", "get", "--globals", "test_level"});
    EXPECT_TRUE(contains(r.out, "\"raw\":40")) << r.out;
    // Every live parameter, every global but the access values.
    r = ctl({"get"});
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 186);
    r = ctl({"get", "--globals"});
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 14);
    EXPECT_FALSE(contains(r.out, "GLOBAL_ID_RCRC"));
    // Naming an access value explicitly is a usage error (exit 2), not an empty listing.
    r = ctl({"get", "--globals", "rcrc"});
    EXPECT_EQ(r.rc, EXIT_USAGE);
}

TEST_F(CtlSim, AWrongNameOrValueFailsAndNothingIsSent) {
    const std::vector<std::vector<std::string>> cases = {
        {"set", "no_such_parameter=1"},
        {"set", "input_src=banana"},
        {"set", "agc_in=maybe"},
        {"set", "input_ana_gain=1", "input_ana_gain=100"}, // the good one is not sent either
        {"set", "test_level=3", "rcrc=0"},                 // access values are not set here
    };
    // Each case must fail while its arguments are parsed: exit 2 and exactly two lines on standard
    // error.
    for (const auto& args : cases) {
        const tsRun r = ctl(args);
        EXPECT_EQ(r.rc, EXIT_USAGE) << args[1];
        EXPECT_EQ(r.lines_err(), 2) << r.err; // the reason and the help hint
    }
    // A name without '=' is refused as well.
    EXPECT_EQ(ctl({"set", "input_src"}).rc, EXIT_USAGE);
    // The frame counts add up over every case above, so zero shows that no case reached the
    // simulator.
    EXPECT_EQ(sim->frames_received(tcIddApGui::SETTINGS_MSG), 0u);
    EXPECT_EQ(sim->frames_received(tcIddApGui::GLOBALS_MSG), 0u);
    EXPECT_EQ(sim->frames_received(tcIddApGui::LOGIN_MSG), 0u) << "checked before connecting";
}

TEST_F(CtlSim, TakeSaveFetchAndStore) {
    // take loads preset 32 into the live settings; its name is read from the simulator's live
    // summary.
    tsRun r = ctl({"take", "32"});
    ASSERT_EQ(r.rc, EXIT_OK) << r.err;
    EXPECT_EQ(sim->live_summary().name_text(), "Evening Mellow");
    r = ctl({"status"});
    EXPECT_TRUE(contains(r.out, "Preset:   Evening Mellow")) << r.out;
    EXPECT_TRUE(contains(r.out, "MAC:      ")) << r.out;
    EXPECT_TRUE(contains(r.out, "Modified: no")) << r.out;
    // Changing one live value after the take makes status report the live preset as modified.
    ASSERT_EQ(ctl({"set", "mb00_thr=2"}).rc, EXIT_OK);
    EXPECT_TRUE(contains(ctl({"status"}).out, "Modified: yes"));

    // save writes the live settings, with the edited threshold, under a new name into preset 50,
    // index 49.
    r = ctl({"save", "50", "Edited Mellow"});
    ASSERT_EQ(r.rc, EXIT_OK) << r.err;
    EXPECT_EQ(slot(49).name_text(), "Edited Mellow");
    tcIddApGui::tsParamEntry e;
    ASSERT_TRUE(sim->preset_entry(49, VALUE_ID_MB00_THR, e));
    float v;
    // The entry keeps the float's bit pattern in a 4-byte field; memcpy reinterprets it without
    // breaking the aliasing rules.
    std::memcpy(&v, &e.bits, 4);
    EXPECT_FLOAT_EQ(v, 2.0f);

    // Fetched into a file and stored into another slot: the same preset.
    const std::string file = dir.file("mellow.zp90");
    // fetch copies preset 32 into a file in the temporary folder; store then writes that file into
    // preset 60, index 59.
    r = ctl({"fetch", "32", file});
    ASSERT_EQ(r.rc, EXIT_OK) << r.err;
    r = ctl({"store", file, "60"});
    ASSERT_EQ(r.rc, EXIT_OK) << r.err;
    // The same name, all three checksums and the same map version in slots 32 and 60 show that the
    // round trip through the file kept the preset whole.
    const tsPresetSummary a = slot(31), b = slot(59);
    EXPECT_TRUE(b.in_use);
    EXPECT_EQ(b.name_text(), a.name_text());
    EXPECT_EQ(b.main_crc, a.main_crc);
    EXPECT_EQ(b.follow_crc, a.follow_crc);
    EXPECT_EQ(b.secret_crc, a.secret_crc);
    EXPECT_EQ(b.map_version, a.map_version);

    // Refusals: an empty slot, a locked destination, a number out of range.
    r = ctl({"take", "70"});
    // An empty slot makes the command fail (exit 1), and the message gives the number in three
    // digits.
    EXPECT_EQ(r.rc, EXIT_FAILED);
    EXPECT_TRUE(contains(r.err, "070 is empty")) << r.err;
    r = ctl({"store", file, "31"}); // "Morning Drive" is locked
    EXPECT_EQ(r.rc, EXIT_FAILED);
    EXPECT_TRUE(contains(r.err, "locked")) << r.err;
    // The locked preset keeps its name after the refused store.
    EXPECT_EQ(slot(30).name_text(), "Morning Drive");
    EXPECT_EQ(ctl({"save", "31", "Nope"}).rc, EXIT_FAILED);
    // 0 and 81 lie outside 1 to 80, so they are usage errors (exit 2) rather than failed commands
    // (exit 1).
    EXPECT_EQ(ctl({"fetch", "0", file}).rc, EXIT_USAGE);
    EXPECT_EQ(ctl({"take", "81"}).rc, EXIT_USAGE);
}

TEST_F(CtlSim, RenameLockUnlockAndDelete) {
    ASSERT_EQ(ctl({"rename", "33", "Party Time"}).rc, EXIT_OK);
    EXPECT_EQ(slot(32).name_text(), "Party Time");
    // lock takes a list of preset numbers; 33 and 36 are indices 32 and 35.
    ASSERT_EQ(ctl({"lock", "33", "36"}).rc, EXIT_OK);
    EXPECT_EQ(slot(32).locked, PRESET_LOCKED);
    EXPECT_EQ(slot(35).locked, PRESET_LOCKED);

    // delete checks the whole list first: 33 is locked, so 37 is refused as well and neither is
    // deleted.
    tsRun r = ctl({"delete", "33", "37"});
    EXPECT_EQ(r.rc, EXIT_FAILED);
    // The results for each preset go to standard output, one line each, while standard error gets
    // a single line.
    EXPECT_EQ(r.out, "033 refused: locked; unlock it first\n"
                     "037 refused: not deleted: preset 033 in the list is locked\n");
    EXPECT_EQ(r.lines_err(), 1) << r.err;
    EXPECT_TRUE(slot(36).in_use); // nothing deleted
    // Renaming a locked preset is refused just as deleting it is.
    EXPECT_EQ(ctl({"rename", "33", "Other"}).rc, EXIT_FAILED);

    r = ctl({"unlock", "1"}); // factory locked
    EXPECT_EQ(r.rc, EXIT_FAILED);
    EXPECT_EQ(r.out, "001 refused: factory locked\n");
    EXPECT_EQ(slot(0).locked, PRESET_FACTORY_LOCKED);

    ASSERT_EQ(ctl({"unlock", "33", "36"}).rc, EXIT_OK);
    // Once 33 is unlocked the same delete succeeds; 36 was never in the delete list and stays in
    // use.
    ASSERT_EQ(ctl({"delete", "33", "37"}).rc, EXIT_OK);
    EXPECT_FALSE(slot(32).in_use);
    EXPECT_FALSE(slot(36).in_use);
    EXPECT_TRUE(slot(35).in_use);

    // In JSON an empty slot carries only its number and used:false, while a used one carries its
    // name and lock state.
    r = ctl({"--json", "presets"});
    EXPECT_TRUE(contains(r.out, "{\"number\":33,\"used\":false}")) << r.out.substr(0, 200);
    EXPECT_TRUE(contains(r.out, "\"name\":\"Morning Drive\",\"lock\":\"locked\"")) << r.out.substr(0, 200);
    r = ctl({"presets"});
    // One line per slot, 80 in all, whatever state each is in.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 80);
    EXPECT_TRUE(contains(r.out, "001  ")) << r.out.substr(0, 100);
    EXPECT_TRUE(contains(r.out, "factory locked")) << r.out.substr(0, 100);

    // A list reports every preset on its own: a factory locked one does not
    // hide the one that was locked, and an empty slot is not "deleted".
    int empty = -1;
    // Searches down from index 79 to 1 for an unused slot, stopping at the first one found; index
    // 0 is never looked at.
    for (unsigned n = 79; n > 0 && empty < 0; --n)
        if (!slot(n).in_use) empty = static_cast<int>(n);
    ASSERT_GE(empty, 0);
    // e is that slot's 1-based number, the form zp90ctl expects.
    const std::string e = std::to_string(empty + 1);
    // The list mixes a factory-locked preset, an unlocked one and an empty one: 36 is still locked
    // although the other two fail, and the exit is 1.
    r = ctl({"lock", "1", "36", e});
    EXPECT_EQ(r.rc, EXIT_FAILED);
    char expect[200];
    // %03d pads the empty slot's number to three digits as the program prints it, so 78 becomes
    // 078.
    std::snprintf(expect, sizeof expect, "001 refused: factory locked\n036 locked\n%03d empty\n", empty + 1);
    EXPECT_EQ(r.out, expect);
    EXPECT_EQ(slot(35).locked, PRESET_LOCKED);
    // Each JSON result names its preset by its plain number: done for the one changed, empty for
    // the other.
    r = ctl({"--json", "unlock", "36", e});
    EXPECT_EQ(r.out, "[{\"number\":36,\"result\":\"done\"},{\"number\":" + e + ",\"result\":\"empty\"}]\n");
    EXPECT_EQ(slot(35).locked, PRESET_UNLOCKED);
    // Nothing in this list is locked, so 36 is deleted even though the empty slot makes the
    // command fail.
    r = ctl({"delete", "36", e});
    EXPECT_EQ(r.rc, EXIT_FAILED);
    std::snprintf(expect, sizeof expect, "036 deleted\n%03d empty\n", empty + 1);
    EXPECT_EQ(r.out, expect);
    EXPECT_FALSE(slot(35).in_use);
}

TEST(CtlLogin, WrongPasswordIsRefusedAndTheRightOneAccepted) {
    tcTempDir dir;
    auto sim = start_sim("letmein");
    const std::string port = std::to_string(sim->tcp_port());
    // A wrong password and, below, no password at all are both refused with exit 1.
    tsRun r = run_ctl({"--port", port, "--password", "guess", "status"}, dir.path());
    EXPECT_EQ(r.rc, EXIT_FAILED);
    EXPECT_TRUE(contains(r.err, "login refused")) << r.err;
    EXPECT_EQ(r.lines_err(), 1);
    r = run_ctl({"--port", port, "status"}, dir.path());
    EXPECT_EQ(r.rc, EXIT_FAILED);

    r = run_ctl({"--port", port, "--password", "letmein", "status"}, dir.path());
    EXPECT_EQ(r.rc, EXIT_OK) << r.err;
    // The password file holds the password with a trailing newline, and the login still succeeds.
    preset_test::spit(dir.file("pw"), std::string("letmein\n"));
    r = run_ctl({"--port", port, "--password-file", dir.file("pw"), "status"}, dir.path());
    EXPECT_EQ(r.rc, EXIT_OK) << r.err;

    // A configured device gives the address and the stored login value.
    const tsDataFolders f = data_folders("ctltest", dir.path(), dir.path());
    ASSERT_EQ(make_data_folders(f), 0);
    {
        // The block ends the device object's life before zp90ctl runs.
        tcDevice d(f.maps, "Studio");
        ASSERT_EQ(d.set_address("127.0.0.1"), 0);
        // The stored login value is the IEEE CRC-32 of the seven bytes of the password, not the
        // password text.
        ASSERT_EQ(d.set_login(crc32_ieee("letmein", 7)), 0);
    }
    // No --password is given, so the login must come from the device's stored value; --port still
    // points at the simulator.
    r = run_ctl({"--device", "Studio", "-data", "ctltest", "--port", port, "--json", "status"}, dir.path(),
                {"XDG_DOCUMENTS_DIR=" + dir.path()});
    EXPECT_EQ(r.rc, EXIT_OK) << r.err;
    EXPECT_TRUE(contains(r.out, "\"mac\":\"")) << r.out;
}

// Nothing listens on the port: the refusal is reported at once, not after
// the time-out, with exit 1 (and the JSON error document when asked).
TEST(CtlConnect, ARefusedConnectionFailsAtOnce) {
    tcTempDir dir;
    // The port is taken from a running simulator, which is then stopped so that nothing listens
    // there.
    auto sim = start_sim();
    const std::string port = std::to_string(sim->tcp_port());
    sim->stop();
    const auto start = std::chrono::steady_clock::now();
    // With a 120 s time-out, finishing in under 60 s shows that the refusal ended the wait.
    tsRun r = run_ctl({"--port", port, "--timeout", "120", "status"}, dir.path());
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.rc, EXIT_FAILED);
    EXPECT_LT(took, std::chrono::seconds(60)) << "it waited for the time-out";
    EXPECT_EQ(r.err, "zp90ctl: cannot connect to 127.0.0.1:" + port +
                         ": the connection was refused or the address cannot be reached (nothing listens there, "
                         "or the processor is restarting)\n");
    // With --json the error document goes to standard output; it starts with the error field and
    // ends with the exit code.
    r = run_ctl({"--json", "--port", port, "presets"}, dir.path());
    EXPECT_EQ(r.rc, EXIT_FAILED);
    EXPECT_EQ(r.out.rfind("{\"error\":\"cannot connect to 127.0.0.1:" + port, 0), 0u) << r.out;
    EXPECT_TRUE(contains(r.out, "\"exit\":1}")) << r.out;

    // A name that is no host is reported as such.
    r = run_ctl({"--host", "no_such_host!", "--port", port, "status"}, dir.path());
    EXPECT_EQ(r.rc, EXIT_FAILED);
    // The message quotes the name that could not be resolved.
    EXPECT_TRUE(contains(r.err, "unknown host \"no_such_host!\"")) << r.err;
}

// A processor that is restarting drops the link and closes new ones at
// once: that is said, not "no answer to the login".
TEST(CtlConnect, ARestartingProcessorIsReportedAsRestarting) {
    tcTempDir dir;
    zp90sim::tsSimOptions o;
    o.locator_port = -1;
    // After a reboot the simulator refuses connections for 600000 ms, far longer than the 30 s
    // time-out below, so the status run meets it in that state.
    o.reboot_refuse_ms = 600000;
    // An empty log function keeps the simulator's messages out of the test output.
    o.log = [](const std::string&) {};
    zp90sim::tcSimServer sim(o);
    ASSERT_EQ(sim.start(), 0);
    const std::string port = std::to_string(sim.tcp_port());
    // reboot needs --yes; without it the command is a usage error.
    ASSERT_EQ(run_ctl({"--port", port, "reboot", "--yes"}, dir.path()).rc, EXIT_OK);
    // Waits up to 10000 ms for the reboot frame to arrive before the next connection is tried.
    ASSERT_TRUE(sim.wait_frames_received(tcIddApGui::REBOOT_MSG, 1, 10000));
    const tsRun r = run_ctl({"--port", port, "--timeout", "30", "status"}, dir.path());
    EXPECT_EQ(r.rc, EXIT_FAILED);
    EXPECT_TRUE(contains(r.err, "closed the connection before answering the login (it may be restarting)")) << r.err;
    EXPECT_FALSE(contains(r.err, "no answer")) << r.err;
    sim.stop();
}

TEST_F(CtlSim, MetersAreDecodedOverUdpAndTcp) {
    // The same command runs once over UDP and once with --tcp, and the simulator reports which
    // transport the last meter request used.
    for (const bool tcp : {false, true}) {
        std::vector<std::string> args{"meters", "--count", "3"};
        if (tcp) args.push_back("--tcp");
        tsRun r = ctl(args);
        ASSERT_EQ(r.rc, EXIT_OK) << r.err;
        // --count 3 gives three lines, each with its in, out and gr columns.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out;
        EXPECT_TRUE(contains(r.out, "in ") && contains(r.out, " out ") && contains(r.out, " gr ")) << r.out;
        EXPECT_EQ(sim->last_meter_request().tcp, tcp);
    }
    // The JSON form carries the input readings both as received and in dB.
    const tsRun r = ctl({"--json", "meters"});
    EXPECT_TRUE(contains(r.out, "\"input\":[") && contains(r.out, "\"input_db\":[")) << r.out;
}

TEST(CtlDiscover, AQueryToLoopbackListsTheSimulator) {
    tcTempDir dir;
    // The second argument starts the locator service, whose port must then be known.
    auto sim = start_sim("", true);
    ASSERT_NE(sim->locator_port(), 0);
    const std::string target = "127.0.0.1:" + std::to_string(sim->locator_port());
    // --listen-port 0 leaves the reply port to the system, and the query waits 0.5 s for answers.
    tsRun r = run_ctl({"discover", "--target", target, "--listen-port", "0", "--wait", "0.5"}, dir.path());
    ASSERT_EQ(r.rc, EXIT_OK) << r.err;
    EXPECT_TRUE(contains(r.out, "127.0.0.1")) << r.out;
    EXPECT_TRUE(contains(r.out, "00:1B:5C:90:00:01")) << r.out;
    r = run_ctl({"--json", "discover", "--target", target, "--listen-port", "0", "--wait", "0.5"}, dir.path());
    EXPECT_TRUE(contains(r.out, "\"mac\":\"00:1B:5C:90:00:01\"")) << r.out;

    // Nobody answers: a failure that says so.
    const std::string silent = "127.0.0.1:" + std::to_string(sim->locator_port());
    // With the simulator stopped the locator port gives no answer: exit 1, a message naming the
    // target and the wait, and nothing on standard output.
    sim->stop();
    r = run_ctl({"discover", "--target", silent, "--listen-port", "0", "--wait", "0.2"}, dir.path());
    EXPECT_EQ(r.rc, EXIT_FAILED);
    EXPECT_EQ(r.err, "zp90ctl: no unit answered the locator query to 127.0.0.1 within 0.2 s\n");
    EXPECT_TRUE(r.out.empty()) << r.out;
}

TEST_F(CtlSim, AMisbehavingProcessorGivesAClearFailureOrStillWorks) {
    // Each case holds a name for messages, the fault to inject, the exit expected and the text the
    // error must contain.
    struct {
        const char* what;
        zp90sim::tsSimMisbehaviour m;
        int rc;
        const char* reason; // on failure
    } cases[] = {
        {"junk between frames", {}, EXIT_OK, ""},
        {"slow link", {}, EXIT_OK, ""},
        {"refused login", {}, EXIT_FAILED, "login refused"},
        {"no acknowledgements", {}, EXIT_FAILED, "no answer to the login"},
        {"hung firmware", {}, EXIT_FAILED, "no answer to the login"},
    };
    // The table leaves every fault value-initialised; these lines set the one field each case
    // differs in.
    cases[0].m.garbage_bytes = 7;
    cases[1].m.slow_send_us = 20;
    cases[2].m.refuse_login = true;
    cases[3].m.withhold_acks = true;
    cases[4].m.frozen = true;
    // The cases run in order against the same simulator.
    for (const auto& c : cases) {
        sim->set_misbehaviour(c.m);
        // Failures are waited for two seconds; a slow link gets the default.
        const tsRun r = c.rc == EXIT_OK ? ctl({"status"}) : ctl({"--timeout", "2", "status"});
        EXPECT_EQ(r.rc, c.rc) << c.what << ": " << r.err;
        if (c.rc == EXIT_OK) {
            EXPECT_TRUE(contains(r.out, "Preset:")) << c.what;
        } else {
            EXPECT_TRUE(contains(r.err, c.reason)) << c.what << ": " << r.err;
            // A failure gives exactly one line on standard error.
            EXPECT_EQ(r.lines_err(), 1) << c.what;
        }
    }
    // A slow but answering processor: the store waits for its summary.
    sim->set_misbehaviour({});
    const std::string file = dir.file("x.zp90");
    ASSERT_EQ(ctl({"fetch", "32", file}).rc, EXIT_OK);
    zp90sim::tsSimMisbehaviour late;
    // Each acknowledgement comes 400 ms late, yet the store into preset 70, index 69, must finish
    // and leave the fetched preset there.
    late.ack_delay_ms = 400;
    sim->set_misbehaviour(late);
    const tsRun r = ctl({"store", file, "70"});
    EXPECT_EQ(r.rc, EXIT_OK) << r.err;
    EXPECT_EQ(slot(69).name_text(), "Evening Mellow");
}
