// Restoring a device backup: the plan decided from summaries alone, the
// steps run against the simulator, and failures of each step played by a
// port that refuses where told.
#include "model/tcParamIds.h"
#include "presets/tcApSession.h"
#include "presets/tcBackupRestore.h"
#include "presets/tcPresetFile.h"
#include "sim/tcSimServer.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Checks how a device backup is planned and applied. plan_restore compares each backup preset's
// summary with the slot's current one and, given the force flag, produces store or lock steps plus
// a list of locked slots that make the plan refused. The first test drives it from summaries
// alone. apply_restore runs a plan through a tcRestorePort: tcFakePort records every call and
// refuses one named step, showing where a run stops and what reason it gives. The last test runs a
// backup, change and restore cycle against the simulator through tcSessionRestorePort.
tsPresetSummary summary(const char* name, uint32_t crc, uint8_t locked) {
    tsPresetSummary s{};
    s.in_use = 1;
    s.set_name(name);
    s.main_crc = crc;
    s.locked = locked;
    return s;
}

void add(tsDeviceBackup& b, int number, const tsPresetSummary& s) {
    tsBackupPreset p;
    p.number = number;
    p.summary = s;
    // Each backup preset gets default settings; planning only looks at the summaries.
    p.settings = std::make_unique<SETTINGS>();
    b.presets.push_back(std::move(p));
}

std::string steps_text(const tsRestorePlan& plan) {
    std::string out;
    for (const tsRestoreStep& s : plan.steps)
        out += (out.empty() ? "" : " ") + std::to_string(s.number) + (s.store ? "+store" : "+lock");
    return out;
}

} // namespace

TEST(RestorePlan, DecidesFromTheSummaries) {
    // Each row gives slot 3's current and backed-up summary and the expected plan. An equal name,
    // checksum and lock need no step. A differing lock alone gives a lock step, refused only when
    // it would unlock. Other contents over a locked or factory-locked slot are refused unless
    // forced.
    struct {
        const char* name;
        tsPresetSummary now; // slot 3 on the processor
        tsPresetSummary backup;
        bool force;
        std::string steps;
        std::vector<int> locked;
    } const cases[] = {
        {"the same preset and lock", summary("A", 1, PRESET_LOCKED), summary("A", 1, PRESET_LOCKED), false, "", {}},
        {"an empty slot", tsPresetSummary{}, summary("A", 1, PRESET_UNLOCKED), false, "3+store", {}},
        {"other contents, unlocked",
         summary("A", 2, PRESET_UNLOCKED),
         summary("A", 1, PRESET_LOCKED),
         false,
         "3+store",
         {}},
        {"another name", summary("B", 1, PRESET_UNLOCKED), summary("A", 1, PRESET_UNLOCKED), false, "3+store", {}},
        {"only the lock, to be locked",
         summary("A", 1, PRESET_UNLOCKED),
         summary("A", 1, PRESET_LOCKED),
         false,
         "3+lock",
         {}},
        {"only the lock, to be unlocked: refused",
         summary("A", 1, PRESET_LOCKED),
         summary("A", 1, PRESET_UNLOCKED),
         false,
         "3+lock",
         {3}},
        {"locked other contents: refused",
         summary("A", 2, PRESET_FACTORY_LOCKED),
         summary("A", 1, PRESET_UNLOCKED),
         false,
         "3+store",
         {3}},
        {"locked other contents, forced",
         summary("A", 2, PRESET_LOCKED),
         summary("A", 1, PRESET_UNLOCKED),
         true,
         "3+store",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tsDeviceBackup b;
        add(b, 3, c.backup);
        tcSlotSummaries slots{};
        // Only slot 3 is set; every other slot stays a zeroed summary, and the backup holds a
        // preset only for slot 3.
        slots[3] = c.now;
        const tsRestorePlan plan = plan_restore(b, slots, c.force);
        EXPECT_EQ(steps_text(plan), c.steps);
        EXPECT_EQ(plan.locked, c.locked);
        // refused() is expected to be true exactly when the plan lists locked slots.
        EXPECT_EQ(plan.refused(), !c.locked.empty());
    }
}

namespace {

// A processor that keeps summaries and refuses the step it is told to.
class tcFakePort : public tcRestorePort {
public:
    std::map<int, tsPresetSummary> slots;
    // Only the named step fails; an empty string lets every call succeed. "unlock" and "lock" are
    // told apart by the state requested in set_lock.
    std::string refuse; // "fetch", "store", "unlock", "lock", "globals"
    std::vector<std::string> calls;
    GLOBALS g;

    // An absent slot reads as a zeroed summary without being inserted into the map.
    tsPresetSummary slot(int n) override { return slots.count(n) ? slots[n] : tsPresetSummary{}; }
    bool fetch(int n, SETTINGS&, std::string& why) override {
        calls.push_back("fetch " + std::to_string(n));
        if (refuse != "fetch") return true;
        why = "no fetch";
        return false;
    }
    bool store(int n, const SETTINGS&, const tsPresetSummary& s, std::string& why) override {
        calls.push_back("store " + std::to_string(n));
        if (refuse == "store") {
            why = "no store";
            return false;
        }
        // Keeping the stored summary lets later slot() calls see the result of the store.
        slots[n] = s;
        return true;
    }
    bool set_lock(int n, uint8_t state) override {
        calls.push_back("lock " + std::to_string(n) + "=" + std::to_string(state));
        // The refused lock request still appears in calls, since it is recorded before the check.
        if (refuse == (state == PRESET_UNLOCKED ? "unlock" : "lock")) return false;
        slots[n].locked = state;
        return true;
    }
    GLOBALS& globals() override { return g; }
    int send_global_edits() override {
        calls.push_back("globals");
        return refuse == "globals" ? -1 : 0;
    }
    int barrier() override { return 0; }
};

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : ", ") + s;
    return out;
}

} // namespace

TEST(RestoreApply, StopsAtTheFirstStepNotConfirmed) {
    // Each row gives the refused step, the expected reason, the call log and the change count.
    // With nothing refused, slot 1 is unlocked, stored and relocked, slot 2 is stored and the
    // globals are sent, giving three changes. Any refusal before the globals leaves no changes. A
    // refused globals send keeps the three changes but still reports a reason. Reasons number
    // slots from one, so slot 1 appears as preset 002.
    struct {
        const char* refuse;
        std::string why;
        std::string calls;
        size_t changes;
    } const cases[] = {
        {"", "", "fetch 1, lock 1=0, store 1, lock 1=1, store 2, globals", 3},
        {"fetch", "no fetch; restore stopped", "fetch 1", 0},
        {"unlock", "preset 002 could not be unlocked; restore stopped", "fetch 1, lock 1=0", 0},
        {"store", "no store; restore stopped", "fetch 1, lock 1=0, store 1", 0},
        {"lock", "preset 002 could not be given its lock state; restore stopped",
         "fetch 1, lock 1=0, store 1, lock 1=1", 0},
        {"globals", "the processor did not confirm the globals",
         "fetch 1, lock 1=0, store 1, lock 1=1, store 2, globals", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refuse);
        tsDeviceBackup b;
        add(b, 1, summary("Locked Now", 1, PRESET_LOCKED));
        add(b, 2, summary("New", 5, PRESET_UNLOCKED));
        const uint16_t id = GLOBAL_ID_TEST_LEVEL;
        tcFakePort port;
        // The backup holds the test level one above the port's value, so the globals differ and a
        // globals step follows the presets.
        b.globals.push_back({id, port.g.get_raw(id) + 1});
        port.slots[1] = summary("Other", 2, PRESET_LOCKED);
        port.refuse = c.refuse;
        tcSlotSummaries slots{};
        slots[1] = port.slots[1];
        // Forced, so the locked slot 1 with other contents gives a store step instead of a
        // refusal.
        const tsRestorePlan plan = plan_restore(b, slots, true);
        std::vector<int> told;
        // The callback gets the step index, the step count and the slot; k*100+slot packs them
        // together, so 101 means the first report is step 1 for slot 1, made even when the fetch
        // then fails.
        const tsRestoreResult r = apply_restore(plan, b, port, [&](size_t k, size_t n, int slot) {
            EXPECT_EQ(n, 2u);
            told.push_back(static_cast<int>(k) * 100 + slot);
        });
        EXPECT_EQ(r.ok, c.why.empty());
        EXPECT_EQ(r.why, c.why);
        EXPECT_EQ(joined(port.calls), c.calls);
        EXPECT_EQ(r.changes.size(), c.changes);
        EXPECT_EQ(told.front(), 101);
    }
    // A refused plan sends nothing.
    tsDeviceBackup b;
    add(b, 1, summary("A", 1, PRESET_UNLOCKED));
    tcFakePort port;
    port.slots[1] = summary("B", 1, PRESET_LOCKED);
    tcSlotSummaries slots{};
    slots[1] = port.slots[1];
    // Unforced, the locked slot 1 with other contents refuses the plan, and apply_restore makes no
    // port call at all.
    const tsRestoreResult r = apply_restore(plan_restore(b, slots, false), b, port);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(port.calls.empty());
}

TEST(RestoreApply, BringsTheSimulatorBackToTheBackup) {
    zp90sim::tsSimOptions so;
    so.locator_port = -1;
    so.meter_rate_hz = 1;
    // The log sink discards the simulator's messages.
    so.log = [](const std::string&) {};
    zp90sim::tcSimServer sim(so);
    ASSERT_EQ(sim.start(), 0);
    tcApSession s;
    tsSessionOptions o;
    o.port = static_cast<uint16_t>(sim.tcp_port());
    std::string why;
    ASSERT_EQ(s.open(o, why), tcApSession::OPEN_OK) << why;

    // The backup: the first two used, unlocked slots and the globals as
    // they are now.
    std::vector<int> picked;
    const tcSlotSummaries start = s.summaries().snapshot();
    // Takes the first two slots that are in use and unlocked, so the lock and store that follow
    // can change both.
    for (size_t n = 0; n < start.size() && picked.size() < 2; ++n)
        if (start[n].in_use && start[n].locked == PRESET_UNLOCKED) picked.push_back(static_cast<int>(n));
    ASSERT_EQ(picked.size(), 2u);
    const int first = picked[0], second = picked[1];
    tsDeviceBackup b;
    for (int n : picked) {
        SETTINGS set;
        ASSERT_TRUE(s.fetch_preset(n, set, why)) << why;
        // Each backup entry takes the session's current summary for the slot together with the
        // fetched settings.
        backup_add_preset(b, n, s.slot(n), set);
    }
    backup_take_globals(b, s.model().globals());

    // Then the processor changes: the first slot is locked, the second
    // gets other values, a global moves.
    ASSERT_TRUE(s.set_lock(first, PRESET_LOCKED));
    SETTINGS changed;
    // b.presets[1] is the second picked slot. Its settings are copied and one threshold raised by
    // 3 raw steps, so the contents no longer match the backup.
    changed.copy_from(*b.presets[1].settings);
    const uint16_t id = VALUE_ID_MB01_THR;
    ASSERT_TRUE(changed.set_raw(id, changed.get_raw(id) + 3, teChangeSource::GUI));
    tsPresetSummary sum = b.presets[1].summary;
    // The checksums are stamped again so the stored summary describes the changed values, and the
    // planner then sees other contents.
    stamp_checksums(changed, sum);
    ASSERT_TRUE(s.store_preset(second, changed, sum, why)) << why;
    const uint32_t level = sim.global_int(GLOBAL_ID_TEST_LEVEL);
    ASSERT_TRUE(s.model().globals().set_raw(GLOBAL_ID_TEST_LEVEL, level + 7, teChangeSource::GUI));
    ASSERT_EQ(s.send_global_edits(), 0);
    // The barrier is awaited before the simulator's value is read back.
    ASSERT_EQ(s.barrier(), 0);
    ASSERT_EQ(sim.global_int(GLOBAL_ID_TEST_LEVEL), level + 7);

    // The lock refuses the plan unless forced.
    EXPECT_EQ(plan_restore(b, s.summaries().snapshot(), false).locked, std::vector<int>{first});
    const tsRestorePlan plan = plan_restore(b, s.summaries().snapshot(), true);
    // The first slot differs only in its lock, giving a lock step; the second differs in contents,
    // giving a store step.
    EXPECT_EQ(steps_text(plan), std::to_string(first) + "+lock " + std::to_string(second) + "+store");
    tcSessionRestorePort port(s);
    const tsRestoreResult r = apply_restore(plan, b, port);
    ASSERT_TRUE(r.ok) << r.why;
    // Three changes: the first slot's unlock with no values, the second slot with its one changed
    // threshold, and the global, reported with number -1.
    ASSERT_EQ(r.changes.size(), 3u);
    EXPECT_EQ(r.changes[0].number, first);
    EXPECT_EQ(r.changes[0].before.locked, PRESET_LOCKED);
    EXPECT_EQ(r.changes[0].after.locked, PRESET_UNLOCKED);
    EXPECT_TRUE(r.changes[0].values.empty());
    EXPECT_EQ(r.changes[1].number, second);
    ASSERT_EQ(r.changes[1].values.size(), 1u);
    EXPECT_EQ(r.changes[1].values[0].name, "VALUE_ID_MB01_THR");
    EXPECT_EQ(r.changes[2].number, -1);
    EXPECT_EQ(r.changes[2].global.name, "GLOBAL_ID_TEST_LEVEL");

    for (const tsBackupPreset& p : b.presets) {
        const tsPresetSummary now = sim.preset_summary(static_cast<unsigned>(p.number));
        EXPECT_TRUE(same_preset(now, p.summary)) << p.number;
        EXPECT_EQ(now.locked, p.summary.locked) << p.number;
    }
    // The global is back at the value taken into the backup, undoing the +7.
    EXPECT_EQ(sim.global_int(GLOBAL_ID_TEST_LEVEL), level);
    // Nothing is left to do.
    EXPECT_TRUE(plan_restore(b, s.summaries().snapshot(), false).steps.empty());
    s.close();
}
