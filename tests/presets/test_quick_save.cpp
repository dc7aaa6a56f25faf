// The quick-save store behind the A/B buttons.
#include "preset_fixture.h"
#include "model/tcParamModel.h"
#include "presets/tcPresetFile.h"
#include "presets/tcQuickSave.h"

using namespace preset_test;

namespace {

// Reads the A file at the moment the first value is marked for sending.
class tcSnoop : public tcModelEvents {
public:
    // Set by the test to side A's file path, after the store is built and before any value can be
    // marked.
    std::string a_path;
    uint16_t id = 0;
    int marks = 0;
    // file_rc and file_value hold what the load returned and what it read, taken at the first mark
    // only.
    int file_rc = 99;
    uint32_t file_value = 0;

    // Only the first mark reads the file, because every later call returns after counting. The
    // reading therefore shows A's file as it stood when B's first value went out, not after the
    // switch had finished.
    void map_settings_dirty(uint16_t) override {
        if (marks++ > 0) return;
        SETTINGS set;
        tsPresetSummary s;
        file_rc = load_preset_file(a_path, s, set);
        file_value = set.get_int(id);
    }
    void gui_settings_dirty(uint16_t) override {}
    void map_globals_dirty() override {}
    void gui_globals_dirty() override {}
};

} // namespace

TEST(QuickSave, SwitchingToBWritesAsFileBeforeBsValuesAreMarkedForSending) {
    tcTempDir dir;
    tcSnoop snoop;
    // An integer parameter picked by the fixture; its range ends give two values that surely
    // differ.
    snoop.id = id_of_kind(PARAM_INT, 1);
    // The model reports each value marked for sending to the snoop.
    tcParamModel model(&snoop);
    SETTINGS& live = *model.live().settings(0);
    // The store is built on the model's live set, so side A starts as the live values.
    tcQuickSave qs(dir.path(), model.live());
    ASSERT_EQ(qs.load_all(), 0) << "missing files load as defaults";
    snoop.a_path = qs.path(tcQuickSave::SIDE_A);

    // B gets the low end and the live set gets the high end, so the file, the live set and B can
    // each be told apart.
    const uint32_t lo = live.min_int(snoop.id), hi = live.max_int(snoop.id);
    // B holds lo, the live set (A) holds hi.
    qs.side_set(tcQuickSave::SIDE_B).set_int(snoop.id, lo, teChangeSource::PRESET);
    live.set_int(snoop.id, hi, teChangeSource::PROCESSOR); // marks nothing for sending
    // No mark so far, so any mark seen later comes from switch_to.
    ASSERT_EQ(snoop.marks, 0);

    EXPECT_EQ(qs.switch_to(tcQuickSave::SIDE_B), 0);
    EXPECT_EQ(qs.active(), tcQuickSave::SIDE_B);
    // The label names the copy direction from the active side: "A = B" while B is active, "B = A"
    // while A is.
    EXPECT_STREQ(qs.save_both_label(), "A = B");
    ASSERT_GT(snoop.marks, 0) << "B's values go to the processor";
    EXPECT_EQ(snoop.file_rc, PRESET_FILE_OK) << "A's file existed when the first value was marked";
    // The file holds hi, the live value before the switch, so A was saved from the live set before
    // B replaced it.
    EXPECT_EQ(snoop.file_value, hi);
    EXPECT_EQ(live.get_int(snoop.id), lo);
    // Slot 0's entry is marked dirty for the parameter that B changed.
    EXPECT_TRUE(model.map_dirty().entry(0)->is_dirty(snoop.id));

    SETTINGS fileset;
    tsPresetSummary s;
    ASSERT_EQ(load_preset_file(qs.path(tcQuickSave::SIDE_A), s, fileset), PRESET_FILE_OK);
    EXPECT_EQ(s.name_text(), "QSAVE");
    EXPECT_EQ(s.map_version, 0);
    // A's in-memory copy keeps hi as well as its file.
    EXPECT_EQ(qs.side_set(tcQuickSave::SIDE_A).get_int(snoop.id), hi);

    // Switching to the side already active, or to index 2, returns 1 and leaves the active side as
    // it is.
    EXPECT_EQ(qs.switch_to(tcQuickSave::SIDE_B), 1) << "already active";
    EXPECT_EQ(qs.switch_to(2), 1);
}

TEST(QuickSave, SaveBothAndReloadAtStartUp) {
    tcTempDir dir;
    tcParamModel model;
    SETTINGS& live = *model.live().settings(0);
    const uint16_t id = id_of_kind(PARAM_BOOL, 1, true); // a Follow I/O row travels too
    ASSERT_NE(id, 0);
    // The flipped default tells a reloaded value apart from a side left at defaults.
    live.set_bool(id, !live.default_bool(id), teChangeSource::GUI);
    tcQuickSave qs(dir.path(), model.live());
    EXPECT_STREQ(qs.save_both_label(), "B = A");
    // Both sides are written from the live set, so the store built next on the same folder reads
    // the changed value on A and on B.
    ASSERT_EQ(qs.save_both(), 0);

    tcQuickSave fresh(dir.path(), model.live());
    ASSERT_EQ(fresh.load_all(), 0);
    EXPECT_EQ(fresh.side_set(tcQuickSave::SIDE_A).get_bool(id), !live.default_bool(id));
    EXPECT_EQ(fresh.side_set(tcQuickSave::SIDE_B).get_bool(id), !live.default_bool(id));

    // A damaged B file is reported and B stays at its defaults.
    spit(fresh.path(tcQuickSave::SIDE_B), std::string("KESTRAVINE ZP90 SG PRESET:QSAVE: \nxx"));
    tcQuickSave again(dir.path(), model.live());
    std::string why;
    // load_all returns -1 and fills the reason. A is still loaded, as the check on A's value
    // shows, so a bad B file does not stop A.
    EXPECT_EQ(again.load_all(&why), -1);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(again.side_set(tcQuickSave::SIDE_B).get_bool(id), live.default_bool(id));
    EXPECT_EQ(again.side_set(tcQuickSave::SIDE_A).get_bool(id), !live.default_bool(id));

    // A store that cannot write its file switches nothing.
    tcQuickSave nowhere(dir.file("missing"), model.live());
    // The store's folder cannot hold its file, so the save of A fails. The switch then returns -1
    // and A stays active.
    EXPECT_EQ(nowhere.switch_to(tcQuickSave::SIDE_B), -1);
    EXPECT_EQ(nowhere.active(), tcQuickSave::SIDE_A);
}
