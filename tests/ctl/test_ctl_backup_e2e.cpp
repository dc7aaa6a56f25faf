// Backup and restore with the built program: a backup restored into a fresh
// simulator reproduces every slot and global it carries; locked slots need
// --force; a second restore changes nothing.
#include "ctl_run.h"

#include "link/tcIddApGui.h"

#include "model/tcGlobals.h"
#include "model/tcParamIds.h"
#include "presets/tcDeviceBackup.h"

using namespace ctl_test;
using preset_test::tcTempDir;

namespace {

tsRun ctl_at(const zp90sim::tcSimServer& sim, std::vector<std::string> args, const tcTempDir& dir) {
    args.insert(args.begin(), {"--port", std::to_string(sim.tcp_port())});
    return run_ctl(args, dir.path());
}

} // namespace

TEST(CtlBackup, ARestoreIntoAFreshSimulatorReproducesEverySlotAndGlobalCarried) {
    tcTempDir dir;
    auto a = start_sim();
    // Make the source differ from the factory state: a global, a renamed
    // and a new preset.
    ASSERT_EQ(ctl_at(*a, {"set", "test_level=63", "hdpn_level=-5"}, dir).rc, EXIT_OK);
    ASSERT_EQ(ctl_at(*a, {"take", "33"}, dir).rc, EXIT_OK);
    ASSERT_EQ(ctl_at(*a, {"set", "mb01_thr=1.5"}, dir).rc, EXIT_OK);
    ASSERT_EQ(ctl_at(*a, {"save", "33", "Renamed Party"}, dir).rc, EXIT_OK);
    ASSERT_EQ(ctl_at(*a, {"save", "70", "Late Addition"}, dir).rc, EXIT_OK);
    const std::string file = dir.file("station.zp90bak");
    tsRun r = ctl_at(*a, {"backup", file}, dir);
    ASSERT_EQ(r.rc, EXIT_OK) << r.err;
    EXPECT_TRUE(contains(r.out, "46 presets and 14 globals")) << r.out;

    tsDeviceBackup b;
    std::string why;
    ASSERT_EQ(read_backup_file(file, b, why), 0) << why;

    // The fresh simulator holds locked presets where the backup has others:
    // refused without --force, nothing changed.
    auto fresh = start_sim();
    ASSERT_EQ(ctl_at(*fresh, {"lock", "33"}, dir).rc, EXIT_OK);
    r = ctl_at(*fresh, {"restore", file}, dir);
    EXPECT_EQ(r.rc, EXIT_FAILED);
    EXPECT_TRUE(contains(r.err, "033")) << r.err;
    EXPECT_EQ(fresh->preset_summary(32).name_text(), "Weekend Party");
    EXPECT_FALSE(fresh->preset_summary(69).in_use);

    r = ctl_at(*fresh, {"restore", file, "--force"}, dir);
    ASSERT_EQ(r.rc, EXIT_OK) << r.err;
    EXPECT_TRUE(contains(r.out, "preset 033: Weekend Party (locked) -> Renamed Party (unlocked)\n"
                                "  VALUE_ID_MB01_THR: "))
        << r.out;
    EXPECT_TRUE(contains(r.out, " \xE2\x86\x92 ")) << r.out; // name: old -> new, with an arrow
    EXPECT_TRUE(contains(r.out, "preset 070: (empty) -> Late Addition (unlocked)")) << r.out;
    EXPECT_TRUE(contains(r.out, "GLOBAL_ID_TEST_LEVEL: 25 -> 63")) << r.out;

    for (const tsBackupPreset& p : b.presets) {
        const tsPresetSummary s = fresh->preset_summary(static_cast<unsigned>(p.number));
        ASSERT_TRUE(s.in_use) << p.number;
        EXPECT_EQ(s.name_text(), p.summary.name_text()) << p.number;
        EXPECT_EQ(s.locked, p.summary.locked) << p.number;
        EXPECT_EQ(s.main_crc, p.summary.main_crc) << p.number;
        EXPECT_EQ(s.follow_crc, p.summary.follow_crc) << p.number;
        EXPECT_EQ(s.secret_crc, p.summary.secret_crc) << p.number;
        EXPECT_EQ(s.map_version, p.summary.map_version) << p.number;
        for (uint16_t id = p.settings->first_id(); id != PARAM_ID_END; id = p.settings->next_id(id)) {
            tcIddApGui::tsParamEntry e;
            ASSERT_TRUE(fresh->preset_entry(static_cast<unsigned>(p.number), id, e));
            const uint32_t want = p.settings->kind(id) == PARAM_FLOAT
                                      ? [&] {
                                            const float f = p.settings->get_float(id);
                                            uint32_t u;
                                            std::memcpy(&u, &f, 4);
                                            return u;
                                        }()
                                      : p.settings->get_raw(id);
            ASSERT_EQ(e.bits, want) << "preset " << p.number << " id " << id;
        }
    }
    const GLOBALS kinds;
    for (const tsBackupGlobal& g : b.globals) {
        if (kinds.kind(g.id) == PARAM_FLOAT) {
            EXPECT_FLOAT_EQ(fresh->global_float(g.id), kinds.position_to_value(g.id, g.raw)) << g.id;
        } else {
            EXPECT_EQ(fresh->global_int(g.id), g.raw) << g.id;
        }
    }
    EXPECT_EQ(fresh->global_int(GLOBAL_ID_TEST_LEVEL), 63u);

    // Everything is in place now: a second restore changes nothing.
    r = ctl_at(*fresh, {"--json", "restore", file}, dir);
    ASSERT_EQ(r.rc, EXIT_OK) << r.err;
    EXPECT_TRUE(contains(r.out, "\"changes\":[]")) << r.out;

    // A damaged backup is refused before anything is sent.
    preset_test::tcBytes bytes = preset_test::slurp(file);
    bytes.resize(bytes.size() / 2);
    preset_test::spit(dir.file("cut.zp90bak"), bytes);
    r = ctl_at(*fresh, {"restore", dir.file("cut.zp90bak")}, dir);
    EXPECT_EQ(r.rc, EXIT_FAILED);
    EXPECT_EQ(r.lines_err(), 1) << r.err;
    // So is one with a single flipped byte, and nothing connects for it.
    const uint64_t logins = fresh->frames_received(tcIddApGui::LOGIN_MSG);
    bytes = preset_test::slurp(file);
    bytes[bytes.size() / 2] ^= 0x04;
    preset_test::spit(dir.file("flipped.zp90bak"), bytes);
    r = ctl_at(*fresh, {"restore", dir.file("flipped.zp90bak")}, dir);
    EXPECT_EQ(r.rc, EXIT_FAILED);
    EXPECT_TRUE(contains(r.err, "check sum does not match")) << r.err;
    EXPECT_EQ(fresh->frames_received(tcIddApGui::LOGIN_MSG), logins);
}
