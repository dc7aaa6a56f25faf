// Preset transfers against the simulator, in-process over loopback on
// ephemeral ports: grab, push, take, copy, paste, delete, lock, rename.
#include "link/iface_host.h"
#include "preset_fixture.h"
#include "model/tcParamIds.h"
#include "presets/tcPresetFile.h"
#include "presets/tcPresetOps.h"
#include "sim/tcSimServer.h"

#include <chrono>

using namespace preset_test;
using namespace tcIddApGui;
using iface_test::tcPrintCapture;
using iface_test::tcRecordingHost;
using zp90sim::tcSimServer;

namespace {

constexpr int WAIT_MS = 20000;

// Polls pred through the simulator's helper with the shared WAIT_MS limit; the result is the
// helper's verdict, which the callers assert on, so a slow poll fails the test instead of hanging
// it.
bool wait_until(const std::function<bool()>& pred) { return tcSimServer::wait_until(pred, WAIT_MS); }

// Reduces one parameter to the 32-bit form the simulator's entries carry in `bits`, so model and
// simulator compare with a single equality: a float by its bit pattern through fbits, an int as
// stored, and any other kind as 1 or 0 from get_bool.
uint32_t bits_of(const tcParamSet& set, uint16_t id) {
    switch (set.kind(id)) {
    case PARAM_FLOAT: return fbits(set.get_float(id));
    case PARAM_INT: return set.get_int(id);
    default: return set.get_bool(id) ? 1u : 0u;
    }
}

// Records the progress and answers questions as told.
class tcTestUi : public tcPresetUiPlain {
public:
    // The reply every ask() returns; a test sets it false to decline a confirmation and back to
    // true to accept.
    bool answer = true;
    // Counts ask() calls, so a test can show that a refusal came before any question was put.
    int asked = 0;
    // Counts progress_begin and progress_end calls; a refused paste must leave begun at 0, and a
    // paste that runs must pair one begin with one end.
    int begun = 0, ended = 0;
    // Lets a test prove that an off-line fetch returned without entering the wait loop at all.
    int pumps = 0; // how often a transfer waited
    // Each label and percent passed to progress(), in call order, compared whole against the
    // expected sequence.
    std::vector<std::pair<std::string, int>> steps;

    // Counts first, then defers to the base, so a transfer's wait still behaves as it does with
    // the plain UI.
    void pump() override {
        ++pumps;
        tcPresetUiPlain::pump();
    }

    bool ask(const std::string&, const std::string&) override {
        ++asked;
        return answer;
    }
    void progress_begin() override { ++begun; }
    void progress(const std::string& label, int percent) override { steps.emplace_back(label, percent); }
    void progress_end() override { ++ended; }
};

// Each test gets its own simulator, interface and tcPresetOps, all wired to the one model, summary
// table, grabber, pusher and clipboard held here, so a transfer's effect shows both in the
// simulator and in these objects.
class PresetSim : public ::testing::Test {
protected:
    tcParamModel model;
    tcSummaryTable sums;
    tcRecordingHost host;
    tcPresetGrabber grabber;
    tcPresetPusher pusher;
    tcPresetClipboard clipboard;
    tcTestUi ui;
    // Held by unique_ptr so TearDown can end them in a set order, and so a test can drop the
    // interface to go off-line.
    std::unique_ptr<tcSimServer> sim;
    std::unique_ptr<tcApIface> iface;
    std::unique_ptr<tcPresetOps> ops;
    tcTempDir dir;

    void SetUp() override {
        zp90sim::tsSimOptions o;
        o.locator_port = -1;
        o.meter_rate_hz = 1;
        // Discards the simulator's log lines to keep the test output quiet.
        o.log = [](const std::string&) {};
        sim = std::make_unique<tcSimServer>(o);
        // Stops SetUp at once when the simulator fails to start; the connection below would
        // otherwise wait for nothing.
        ASSERT_EQ(sim->start(), 0);
        tsApIfaceContext c;
        c.model = &model;
        c.summaries = &sums;
        c.grabber = &grabber;
        c.pusher = &pusher;
        // Connects over loopback to the simulator's ephemeral TCP port; the recording host
        // receives the interface's events.
        iface = std::make_unique<tcApIface>("127.0.0.1", c, &host, sim->tcp_port());
        // Login is sent only after the connected event, then the test waits for one "accepted"
        // count before relying on the session.
        ASSERT_TRUE(host.wait_event(TCP_EVENT_CONNECTED, 1));
        ASSERT_EQ(iface->send_login(0), 0);
        ASSERT_TRUE(host.wait_count("accepted", 1));
        // Every test starts from a model that already equals the simulator, so later waits on
        // mirrored() measure only the test's own changes.
        ASSERT_TRUE(wait_until([&] { return mirrored(); })) << "the login dump did not arrive";

        tsPresetContext pc;
        pc.model = &model;
        pc.summaries = &sums;
        // A lambda rather than a stored pointer: ops reads iface at each call, so after
        // iface.reset() it sees null and reports that it is off-line, as the off-line test
        // expects.
        pc.iface = [this] { return iface.get(); };
        pc.grabber = &grabber;
        pc.pusher = &pusher;
        pc.clipboard = &clipboard;
        pc.ui = &ui;
        ops = std::make_unique<tcPresetOps>(pc);
    }
    void TearDown() override {
        // The interface is destroyed first, while the simulator it is connected to still exists.
        iface.reset();
        sim.reset();
    }

    // Live values, globals and summaries equal the simulator's.
    bool mirrored() {
        SETTINGS& live = *model.live().settings(0);
        for (uint16_t id = live.first_id(); id != PARAM_ID_END; id = live.next_id(id)) {
            tsParamEntry e;
            if (!sim->live_entry(id, e) || e.bits != bits_of(live, id)) return false;
        }
        GLOBALS& g = model.globals();
        for (uint16_t id = g.first_id(); id != PARAM_ID_END; id = g.next_id(id)) {
            tsParamEntry e;
            if (!sim->global_entry(id, e) || e.bits != bits_of(g, id)) return false;
        }
        // Checks the 80 slots the tests use as the processor's presets; the paste test treats 79
        // as the last.
        for (unsigned n = 0; n < 80; ++n) {
            tsPresetSummary s{};
            // The return of get is ignored; s starts zero-initialised before the comparison.
            sums.get(n, s);
            if (!s.same_as(sim->preset_summary(n))) return false;
        }
        return true;
    }
    // True only when every parameter of set matches what the simulator stores in preset n, or when
    // set has no parameters.
    bool preset_equals(unsigned n, const tcParamSet& set) {
        for (uint16_t id = set.first_id(); id != PARAM_ID_END; id = set.next_id(id)) {
            tsParamEntry e;
            if (!sim->preset_entry(n, id, e) || e.bits != bits_of(set, id)) return false;
        }
        return true;
    }
    // Writes the global on the simulator only when the model disagrees, then waits in both cases
    // until the model reports the value, so a take runs only once the GUI side knows the Follow
    // setting.
    void set_follow(bool on) {
        if (model.globals().get_bool(GLOBAL_ID_SYS_FOLLOW) != on) {
            ASSERT_EQ(sim->set_global_int(GLOBAL_ID_SYS_FOLLOW, on ? 1 : 0), 0);
        }
        ASSERT_TRUE(wait_until([&] { return model.globals().get_bool(GLOBAL_ID_SYS_FOLLOW) == on; }));
    }
    // Starts from default SETTINGS, lets edit change them, and writes them with a fresh summary
    // carrying name to name + ".zp90" in the temporary folder. EXPECT rather than ASSERT because
    // gtest's ASSERT macros only work in functions returning void.
    std::string write_file(const std::string& name, const std::function<void(SETTINGS&)>& edit) {
        SETTINGS set;
        edit(set);
        tsPresetSummary s = tsPresetSummary::fresh();
        s.set_name(name.c_str());
        const std::string path = dir.file(name + ".zp90");
        EXPECT_EQ(write_preset_file(path, s, set), PRESET_FILE_OK);
        return path;
    }
    // Writes "Clip 0" to "Clip 2", each setting one int row to its minimum plus k, so no two files
    // hold the same values; for k = 2 the row is min + 2.
    std::vector<std::string> three_files() {
        std::vector<std::string> paths;
        const uint16_t id = id_of_kind(PARAM_INT, 1);
        for (int k = 0; k < 3; ++k)
            paths.push_back(write_file("Clip " + std::to_string(k), [&](SETTINGS& s) {
                s.set_int(id, s.min_int(id) + static_cast<uint32_t>(k), teChangeSource::GUI);
            }));
        return paths;
    }
};

// A Follow I/O int or bool row.
uint16_t follow_id() {
    // Prefers an int row with Follow I/O and falls back to a bool one; 0 means neither exists,
    // which the take test asserts against.
    const uint16_t i = id_of_kind(PARAM_INT, 0, true);
    return i ? i : id_of_kind(PARAM_BOOL, 0, true);
}

// An int row without Follow I/O.
uint16_t main_int_id() {
    // The first int row without Follow I/O whose range holds more than one value, so a test can
    // move it; 0 when there is none.
    SETTINGS s;
    for (uint16_t id = s.first_id(); id != PARAM_ID_END; id = s.next_id(id))
        if (s.kind(id) == PARAM_INT && !s.follow_io(id) && s.max_int(id) > s.min_int(id)) return id;
    return 0;
}

// Picks a value that differs from `than`: the maximum, unless `than` already is the maximum, then
// the minimum. For a range 0..10, `than` 10 gives 0 and `than` 3 gives 10. This relies on the
// row's minimum and maximum differing.
uint32_t other_value(const tcParamSet& s, uint16_t id, uint32_t than) {
    return than == s.max_raw(id) ? s.min_raw(id) : s.max_raw(id);
}

} // namespace

TEST_F(PresetSim, GrabFetchesTheWholePreset) {
    tcPrintCapture capture;
    SETTINGS got;
    // Preset 31 is in use in the simulator's starting state, as the window tests also wait for.
    EXPECT_EQ(grabber.grab_preset(iface.get(), 31, &got, ui), 0);
    EXPECT_TRUE(grabber.completed());
    EXPECT_TRUE(preset_equals(31, got));
    EXPECT_EQ(capture.count("tcPresetGrabber::grab_preset 31"), 1);
    // The grabber's waiting number returns to -1 after the fetch, so a late reply matches no
    // pending request.
    EXPECT_EQ(grabber.waiting_preset(), -1) << "the number goes back to none";
    // 255 lies past the slots and is refused with -1 before anything is sent.
    EXPECT_EQ(grabber.grab_preset(iface.get(), 255, &got, ui), -1);
}

TEST_F(PresetSim, PushCompletesWhenTheProcessorReportsTheSummary) {
    SETTINGS values;
    const uint16_t id = id_of_kind(PARAM_INT, 1);
    values.set_int(id, values.max_int(id), teChangeSource::GUI);
    tsPresetSummary s = tsPresetSummary::fresh();
    s.set_name("Pushed");
    s.map_version = MAP_VERSION_TWEEKED;
    EXPECT_EQ(pusher.push_preset(iface.get(), 50, values, s, ui), 0);
    EXPECT_TRUE(pusher.completed());
    EXPECT_EQ(sim->preset_summary(50).name_text(), "Pushed");
    EXPECT_TRUE(preset_equals(50, values));
    tsPresetSummary table{};
    sums.get(50, table);
    // Checked without a wait: the push only returns once the summary it waited for has reached the
    // table.
    EXPECT_EQ(table.name_text(), "Pushed") << "the reported summary is in the table when the push returns";

    // A processor that never answers: the wait ends at its limit.
    zp90sim::tsSimMisbehaviour m;
    // With acknowledgements withheld and a 300 ms limit, the push still returns 0, but completed()
    // reports that no answer came.
    m.withhold_acks = true;
    sim->set_misbehaviour(m);
    pusher.set_wait_limit(300);
    EXPECT_EQ(pusher.push_preset(iface.get(), 51, values, s, ui), 0);
    EXPECT_FALSE(pusher.completed());
    EXPECT_EQ(pusher.push_preset(iface.get(), 255, values, s, ui), -1);
}

// For each Follow setting, the Follow I/O row is moved away from what preset 31 stores before
// taking 31; the row must take the stored value only when Follow is on.
TEST_F(PresetSim, TakeFromProcessorFollowsIoOnlyWhenTheGlobalSaysSo) {
    const uint16_t id = follow_id();
    ASSERT_NE(id, 0);
    SETTINGS& live = *model.live().settings(0);
    tsParamEntry stored;
    ASSERT_TRUE(sim->preset_entry(31, id, stored));
    // away is guaranteed to differ from the stored value, so a row that stays at away shows it was
    // kept.
    const uint32_t away = other_value(live, id, stored.bits);
    const std::string name = sim->preset_summary(31).name_text();

    for (bool follow : {false, true}) {
        SCOPED_TRACE(follow ? "follow" : "keep");
        set_follow(follow);
        // Passes when the set succeeds or when the live value already is away, as it is in the
        // second pass.
        ASSERT_EQ(sim->set_live_int(id, away) == 0 || sim->live_int(id) == away, true);
        ASSERT_TRUE(wait_until([&] { return live.get_int(id) == away; }));
        const tsPresetResult r = ops->take_from_processor(31);
        EXPECT_TRUE(r.ok());
        ASSERT_TRUE(wait_until([&] { return sim->live_summary().name_text() == name; }));
        ASSERT_TRUE(wait_until([&] { return mirrored(); }));
        // Follow on: the row gets the stored value; follow off: it keeps away.
        EXPECT_EQ(live.get_int(id), follow ? stored.bits : away);
        tsPresetSummary ls{};
        model.live().get_summary(0, ls);
        EXPECT_EQ(ls.name_text(), name);
        // Another take starts from a different live summary.
        ASSERT_EQ(sim->front_panel_take(32), 0);
        ASSERT_TRUE(wait_until([&] { return sim->live_summary().name_text() != name; }));
    }
}

TEST_F(PresetSim, TakeFromFileFollowsIoOnlyWhenTheGlobalSaysSo) {
    const uint16_t fio = follow_id();
    const uint16_t main_id = main_int_id();
    ASSERT_FALSE(SETTINGS().follow_io(main_id));
    SETTINGS& live = *model.live().settings(0);
    // The file holds the Follow row at its minimum and the live side is set to the maximum, so
    // which side won is visible after the take.
    const uint32_t file_fio = live.min_raw(fio), live_fio = live.max_raw(fio);
    const uint32_t file_main = other_value(live, main_id, live.get_int(main_id));
    const std::string path = write_file("From File", [&](SETTINGS& s) {
        s.set_int(fio, file_fio, teChangeSource::GUI);
        s.set_int(main_id, file_main, teChangeSource::GUI);
    });

    for (bool follow : {false, true}) {
        SCOPED_TRACE(follow ? "follow" : "keep");
        set_follow(follow);
        live.set_int(fio, live_fio, teChangeSource::GUI);
        // The main row is set opposite to file_main before each take, so a correct take always
        // moves it.
        live.set_int(main_id, file_main == live.max_int(main_id) ? live.min_int(main_id) : live.max_int(main_id),
                     teChangeSource::GUI);
        // Sends the local edits to the simulator; the wait on the Follow row confirms they arrived
        // before the take begins.
        iface->send_settings_dirty(0);
        ASSERT_TRUE(wait_until([&] { return sim->live_int(fio) == live_fio; }));

        const tsPresetResult r = ops->take_from_file(path);
        EXPECT_TRUE(r.ok());
        // Checked without a wait: the model is updated before take_from_file returns, while the
        // processor side is polled below.
        EXPECT_EQ(live.get_int(main_id), file_main);
        EXPECT_EQ(live.get_int(fio), follow ? file_fio : live_fio);
        // The values and the summary reached the processor.
        EXPECT_TRUE(wait_until([&] {
            return sim->live_int(main_id) == file_main && sim->live_int(fio) == live.get_int(fio) &&
                   sim->live_summary().name_text() == "From File";
        }));
    }
}

TEST_F(PresetSim, TakeFromADamagedFileChangesNothing) {
    const std::string path = dir.file("broken.zp90");
    // A valid file cut short by two bytes, so it fails to load.
    const tcBytes good = slurp(write_file("broken", [](SETTINGS&) {}));
    spit(path, tcBytes(good.begin(), good.end() - 2));
    SETTINGS before;
    before.copy_from(*model.live().settings(0));
    // Counting SETTINGS_INFO_MSG frames before and after shows that a failed take sends nothing.
    const uint64_t settings_before = sim->frames_received(SETTINGS_INFO_MSG);

    const tsPresetResult r = ops->take_from_file(path);
    ASSERT_EQ(r.code, -1);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].title, "Error");
    // rfind with position 0 is a starts-with test on the message.
    EXPECT_EQ(r.messages[0].text.rfind("Error taking preset:\n", 0), 0u) << r.messages[0].text;
    SETTINGS& live = *model.live().settings(0);
    for (uint16_t id = live.first_id(); id != PARAM_ID_END; id = live.next_id(id))
        ASSERT_EQ(bits_of(live, id), bits_of(before, id));
    EXPECT_EQ(sim->frames_received(SETTINGS_INFO_MSG), settings_before);

    const tsPresetResult missing = ops->take_from_file(dir.file("absent.zp90"));
    EXPECT_EQ(missing.code, -1) << "a missing file is not taken as a preset of defaults";
}

TEST_F(PresetSim, PasteAcrossTheEndStoresOnlyUpToTheLastSlot) {
    // Three clipboard entries pasted at 78 would need slots 78 to 80; only 78 and 79 are written
    // and the third entry is dropped.
    ASSERT_TRUE(ops->copy_files(three_files()).ok());
    ASSERT_EQ(clipboard.size(), 3u);
    const uint64_t sums_before = sim->frames_received(PSET_SUM_MSG);
    const tsPresetResult r = ops->paste_to_processor(78);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(sim->preset_summary(78).name_text(), "Clip 0");
    EXPECT_EQ(sim->preset_summary(79).name_text(), "Clip 1");
    EXPECT_TRUE(preset_equals(79, *clipboard.at(1).settings));
    // Exactly two summary frames: one per stored slot.
    EXPECT_EQ(sim->frames_received(PSET_SUM_MSG), sums_before + 2);
    EXPECT_EQ(ui.begun, 1);
    EXPECT_EQ(ui.ended, 1);
    // The percents count out of all three entries, not the two stored: 0 before the first, 33
    // before the second.
    EXPECT_EQ(ui.steps, (std::vector<std::pair<std::string, int>>{{"Clip 0", 0}, {"Clip 1", 33}}));
}

// Slot 40 is locked, so three entries pasted at 39 would cover it; the whole paste is refused
// before progress begins.
TEST_F(PresetSim, PasteOntoALockedSlotStoresNothing) {
    ASSERT_TRUE(ops->copy_files(three_files()).ok());
    const uint64_t blocks_before = sim->frames_received(PSET_MSG);
    const std::string name39 = sim->preset_summary(39).name_text();
    ASSERT_EQ(sim->preset_summary(40).locked, PRESET_LOCKED);
    const tsPresetResult r = ops->paste_to_processor(39);
    ASSERT_EQ(r.code, -1);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].title, "Preset Paste");
    EXPECT_EQ(r.messages[0].text, "One or more of the destination presets is locked.");
    EXPECT_EQ(ui.begun, 0);
    // A ping sent on the same connection after the refusal: once the simulator has it, any preset
    // block sent earlier would already have arrived, so the unchanged count means none were sent.
    iface->send_ping();
    EXPECT_TRUE(sim->wait_frames_received(PING_MSG, 1, WAIT_MS));
    EXPECT_EQ(sim->frames_received(PSET_MSG), blocks_before);
    EXPECT_EQ(sim->preset_summary(39).name_text(), name39);
}

TEST_F(PresetSim, CopiedProcessorPresetsPasteAsTheyWere) {
    // 50 is empty and is left out.
    ASSERT_TRUE(ops->copy_presets({31, 50, 33}).ok());
    ASSERT_EQ(clipboard.size(), 2u);
    // Copying drops the lock, so a locked original can be pasted elsewhere.
    EXPECT_EQ(clipboard.at(1).summary.locked, PRESET_UNLOCKED) << "a copy is not locked";
    // The two copied presets land in 60 and 61, in the order they were given.
    ASSERT_TRUE(ops->paste_to_processor(60).ok());
    EXPECT_EQ(sim->preset_summary(60).name_text(), sim->preset_summary(31).name_text());
    EXPECT_EQ(sim->preset_summary(61).name_text(), sim->preset_summary(33).name_text());
    SETTINGS p31;
    ASSERT_EQ(grabber.grab_preset(iface.get(), 31, &p31, ui), 0);
    EXPECT_TRUE(preset_equals(60, p31));
}

TEST_F(PresetSim, CopyFilesReportsEachFileThatIsNotAPreset) {
    std::vector<std::string> paths = three_files();
    spit(dir.file("junk.zp90"), std::string("junk\n"));
    // The junk file sits second among four paths, so the copy must go on past it.
    paths.insert(paths.begin() + 1, dir.file("junk.zp90"));
    const tsPresetResult r = ops->copy_files(paths);
    EXPECT_EQ(r.code, -1);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].text,
              "Error copying preset:\n" + dir.file("junk.zp90") + "\nThe file is not a preset file.");
    // The three valid files are still copied despite the error, in one message that names the bad
    // path.
    EXPECT_EQ(clipboard.size(), 3u);
}

TEST_F(PresetSim, DeleteRefusesASelectionHoldingALockedPreset) {
    // Slot 30 is locked, so the selection is refused before any question is asked.
    const tsPresetResult r = ops->delete_presets({31, 30, 32});
    ASSERT_EQ(r.code, -1);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].title, "Preset Delete");
    EXPECT_EQ(r.messages[0].text, "One or more of the selected presets is locked.");
    EXPECT_EQ(ui.asked, 0);

    ui.answer = false;
    // Declining the confirmation returns code 1 and sends nothing.
    EXPECT_EQ(ops->delete_presets({31, 32}).code, 1);
    ui.answer = true;
    EXPECT_TRUE(ops->delete_presets({31, 32}).ok());
    EXPECT_TRUE(wait_until([&] { return !sim->preset_summary(31).in_use && !sim->preset_summary(32).in_use; }));
    // Only the accepted selection sent delete frames: two, one per preset.
    EXPECT_EQ(sim->frames_received(PSET_DELETE_MSG), 2u) << "nothing was sent for the refused or declined selections";
    EXPECT_TRUE(sim->preset_summary(30).in_use);
}

TEST_F(PresetSim, LockSkipsFactoryLockedPresetsWithTheirWarning) {
    const tsPresetResult r = ops->lock_presets({0, 31});
    EXPECT_TRUE(r.ok());
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].title, "Preset Lock Error");
    // Slot numbers in the messages are one-based: slot 0 is reported as preset 1.
    EXPECT_EQ(r.messages[0].text, "Presets 1 \"Rock Dense\" is factory locked.");
    EXPECT_TRUE(wait_until([&] { return sim->preset_summary(31).locked == PRESET_LOCKED; }));
    // One lock frame: the factory-locked slot 0 was skipped, not sent.
    EXPECT_EQ(sim->frames_received(PSET_LOCK_MSG), 1u);
    EXPECT_EQ(sim->preset_summary(0).locked, PRESET_FACTORY_LOCKED);

    const tsPresetResult u = ops->unlock_presets({1, 30});
    ASSERT_EQ(u.messages.size(), 1u);
    EXPECT_EQ(u.messages[0].text, "Preset 2 \"Rock Open\" is factory locked.");
    EXPECT_TRUE(wait_until([&] { return sim->preset_summary(30).locked == PRESET_UNLOCKED; }));

    // With false the call returns code 1 and changes nothing; with true it factory-locks the slot.
    EXPECT_EQ(ops->factory_lock_presets({35}, false).code, 1);
    EXPECT_TRUE(ops->factory_lock_presets({35}, true).ok());
    EXPECT_TRUE(wait_until([&] { return sim->preset_summary(35).locked == PRESET_FACTORY_LOCKED; }));
}

TEST_F(PresetSim, SaveLivePresetRefusesALockedSlotAndStoresAnUnlockedOne) {
    // Slot 30 is locked, so the save is refused with a message.
    const tsPresetResult locked = ops->save_live_preset(30, "Mine");
    ASSERT_EQ(locked.messages.size(), 1u);
    EXPECT_EQ(locked.messages[0].title, "Save preset");
    EXPECT_EQ(locked.messages[0].text, "The destination preset is locked.");

    SETTINGS& live = *model.live().settings(0);
    const uint16_t id = id_of_kind(PARAM_INT, 1);
    // One int row is moved first, so the saved preset differs from what was stored before and
    // preset_equals proves a real store.
    live.set_int(id, other_value(live, id, live.get_int(id)), teChangeSource::GUI);
    EXPECT_TRUE(ops->save_live_preset(60, "Mine").ok());
    EXPECT_TRUE(wait_until([&] { return sim->preset_summary(60).name_text() == "Mine"; }));
    EXPECT_TRUE(wait_until([&] { return preset_equals(60, live); }));
    EXPECT_TRUE(wait_until([&] { return sim->live_summary().name_text() == "Mine"; }));
    tsPresetSummary ls{};
    model.live().get_summary(0, ls);
    EXPECT_EQ(ls.name_text(), "Mine") << "the running preset is the saved one";

    EXPECT_TRUE(ops->rename_preset(60, "Yours").ok());
    EXPECT_TRUE(wait_until([&] { return sim->preset_summary(60).name_text() == "Yours"; }));
    // A name with a leading space is refused by the same check the save dialog uses.
    const tsPresetResult bad = ops->rename_preset(60, " Yours");
    ASSERT_EQ(bad.messages.size(), 1u);
    EXPECT_EQ(bad.messages[0].text, "Illegal preset name\nCan not start or end with a space");
}

TEST_F(PresetSim, SaveLiveToFileWritesTheFileAndTheLiveSummary) {
    EXPECT_TRUE(ops->save_live_to_file(dir.path(), "Favourite 1").ok());
    SETTINGS back;
    tsPresetSummary s;
    ASSERT_EQ(load_preset_file(dir.file("Favourite 1.zp90"), s, back), PRESET_FILE_OK);
    EXPECT_EQ(s.name_text(), "Favourite 1");
    // The file's main checksum equals one freshly stamped from the live settings, so the file
    // holds what is live.
    EXPECT_EQ(s.main_crc, [&] {
        tsPresetSummary t{};
        stamp_checksums(*model.live().settings(0), t);
        return t.main_crc;
    }());
    EXPECT_TRUE(wait_until([&] { return sim->live_summary().name_text() == "Favourite 1"; }));
    // A name holding a path separator is refused before any file is written.
    const tsPresetResult escape = ops->save_live_to_file(dir.path(), "../outside");
    EXPECT_EQ(escape.code, -1) << "a name that is not a preset name never becomes a path";
}

TEST_F(PresetSim, OffLineFetchReturnsAtOnceWithTheScratchValues) {
    SETTINGS first;
    // The first grab fills the grabber's values that the off-line fetch later returns.
    ASSERT_EQ(grabber.grab_preset(iface.get(), 31, &first, ui), 0);
    iface.reset(); // off-line
    SETTINGS got;
    const int pumps = ui.pumps;
    // With no interface the fetch returns 0 at once without waiting, not completed, and got holds
    // the values of the previous grab.
    EXPECT_EQ(grabber.grab_preset(iface.get(), 5, &got, ui), 0);
    EXPECT_EQ(ui.pumps, pumps) << "an off-line fetch never waits";
    EXPECT_FALSE(grabber.completed());
    for (uint16_t id = got.first_id(); id != PARAM_ID_END; id = got.next_id(id))
        ASSERT_EQ(bits_of(got, id), bits_of(first, id));

    // The same off-line state reaches ops through its interface lambda, which now yields null.
    const tsPresetResult r = ops->take_from_processor(3);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].title, "Take preset");
    EXPECT_EQ(r.messages[0].text, "You must be online to perform this action.");
}
