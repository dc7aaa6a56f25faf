/*
 * Tests the live-settings model: preset summary records, the per-slot live store, the dirty-id
 * sets and their registration order, the rules that turn a change source into map and GUI marks,
 * and the drains that turn marks into entry batches and control refreshes. The ModelTest fixture
 * wires a tcParamModel to a recording tcModelEvents. Each test can then check which notifications
 * a write raised and drain slot 0 through drain_map_settings and drain_gui_settings. A drain
 * clears each mark before it reads the value, so a write that lands during a drain stays marked
 * for the next one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/tcParamModel.h"

namespace {

// ------------------------------------------------------------- summaries

TEST(PresetSummary, FreshNameAndMapVersionTexts) {
    const tsPresetSummary s = tsPresetSummary::fresh();
    EXPECT_EQ(s.in_use, 1);
    EXPECT_EQ(s.map_version, 0xFFFF);
    EXPECT_EQ(s.name_text(), "");
    // Only offsets 40, 160 and 161 may be nonzero. Since in_use is 1 and map_version is 0xFFFF
    // while every other byte, the name included, must be zero, those fields' set bytes lie at
    // exactly these offsets.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&s);
    for (size_t i = 0; i < sizeof(s); ++i)
        if (i != 40 && i != 160 && i != 161) {
            EXPECT_EQ(bytes[i], 0) << i;
        }

    tsPresetSummary n = s;
    // The text runs past 40 characters, so set_name keeps the first 40 and writes no terminator;
    // in_use staying 1 shows nothing was written past the name.
    const char forty[] = "0123456789012345678901234567890123456789XYZ";
    n.set_name(forty);
    EXPECT_EQ(n.name_text(), std::string(forty, 40)); // no terminator stored
    EXPECT_EQ(n.in_use, 1);                           // not overwritten
    // A null name leaves the stored name empty.
    n.set_name(nullptr);
    EXPECT_EQ(n.name_text(), "");

    struct tsCase {
        uint16_t v;
        const char* text;
    };
    // The cases sit on each boundary: 0 is its own text, 1 through 4095 print their number, 4096
    // up to 0xFFFD are unknown, and 0xFFFE and 0xFFFF each have their own text.
    const tsCase cases[] = {{0, "Legacy Preset"},        {1, "GUI Lite mapver=1"},      {4095, "GUI Lite mapver=4095"},
                            {4096, "Unknown flag type"}, {0xFFFD, "Unknown flag type"}, {0xFFFE, "GUI Pro Tweeked"},
                            {0xFFFF, "Factory Preset"}};
    for (const tsCase& c : cases) EXPECT_EQ(map_version_text(c.v), c.text) << c.v;
}

// Equality compares the name up to its terminator and every header field in the mutation list
// below, but not file_word_a, the extra blocks or reserved_c.
TEST(PresetSummary, EqualityIgnoresFileWordsAndBlocks) {
    tsPresetSummary a = tsPresetSummary::fresh();
    a.set_name("Rock");
    a.main_crc = 0x1234;
    tsPresetSummary b = a;
    EXPECT_TRUE(a == b);
    b.file_word_a = 9;
    b.extra1[3] = 0x55;
    b.reserved_c[0] = 1;
    EXPECT_TRUE(a == b);
    // Bytes after a terminator do not count in the name.
    b.name[10] = 'x';
    EXPECT_TRUE(a == b);

    using tfMutate = void (*)(tsPresetSummary&);
    // Each lambda changes one compared field. Every copy must then compare unequal, so a failure's
    // index names the field that equality misses.
    const tfMutate fields[] = {
        [](tsPresetSummary& s) { s.name[0] = 'S'; },   [](tsPresetSummary& s) { s.in_use = 0; },
        [](tsPresetSummary& s) { s.locked = 2; },      [](tsPresetSummary& s) { s.main_crc++; },
        [](tsPresetSummary& s) { s.follow_crc++; },    [](tsPresetSummary& s) { s.secret_crc++; },
        [](tsPresetSummary& s) { s.reserved_word++; }, [](tsPresetSummary& s) { s.main_count++; },
        [](tsPresetSummary& s) { s.follow_count++; },  [](tsPresetSummary& s) { s.secret_count++; },
        [](tsPresetSummary& s) { s.reserved_half++; }, [](tsPresetSummary& s) { s.map_version = 3; },
    };
    for (size_t i = 0; i < sizeof(fields) / sizeof(fields[0]); ++i) {
        tsPresetSummary c = a;
        fields[i](c);
        EXPECT_FALSE(a == c) << "field " << i;
    }

    // copy_from copies the record byte for byte, including the blocks that equality ignores.
    tsPresetSummary copy;
    copy.clear();
    copy.copy_from(b);
    EXPECT_EQ(std::memcmp(&copy, &b, sizeof(b)), 0); // blocks travel with the copy
}

// tcLiveSettings has 8 slots, 0 through 7. For slot 8, settings() returns null and get_summary and
// store_summary return -1. Each slot's settings reports its own slot number.
TEST(LiveSettings, SlotsAndSummaries) {
    tcLiveSettings live;
    EXPECT_EQ(live.slot_count(), 8);
    EXPECT_NE(live.settings(7), nullptr);
    EXPECT_EQ(live.settings(8), nullptr);
    EXPECT_EQ(live.settings(7)->slot(), 7);

    tsPresetSummary s;
    ASSERT_EQ(live.get_summary(0, s), 0);
    // A slot that has never been stored reads back the name "Unknown".
    EXPECT_EQ(s.name_text(), "Unknown");
    EXPECT_EQ(live.get_summary(8, s), -1);

    tsPresetSummary in = tsPresetSummary::fresh();
    in.set_name("Talk");
    in.locked = PRESET_LOCKED;
    in.extra2[0] = 7;
    EXPECT_EQ(live.store_summary(8, in), -1);
    // store_summary returns 0 only when it stores something new. The stored copy loses the lock
    // (locked reads back PRESET_UNLOCKED) but keeps extra2.
    EXPECT_EQ(live.store_summary(2, in), 0);
    ASSERT_EQ(live.get_summary(2, s), 0);
    EXPECT_EQ(s.name_text(), "Talk");
    EXPECT_EQ(s.locked, PRESET_UNLOCKED);
    EXPECT_EQ(s.extra2[0], 7);
    // The same locked summary again is no change (the live copy holds no lock).
    EXPECT_EQ(live.store_summary(2, in), -1);
    in.locked = PRESET_UNLOCKED;
    EXPECT_EQ(live.store_summary(2, in), -1); // equal to the stored one
}

// ------------------------------------------------------------- dirty sets

std::vector<uint16_t> expand(std::initializer_list<std::pair<uint16_t, uint16_t>> ranges) {
    // The counter is 32-bit, so a range that ends at 65535 still stops instead of wrapping.
    std::vector<uint16_t> ids;
    for (const auto& r : ranges)
        for (uint32_t id = r.first; id <= r.second; ++id) ids.push_back(static_cast<uint16_t>(id));
    return ids;
}

TEST(DirtySets, RegistrationOrders) {
    // The ranges are in registration order, not id order: 1027 and up come after 721 and before
    // 769, and 1281 and the 1500s follow 2423. SETTINGS_DIRTY must register ids in exactly this
    // order.
    const std::vector<uint16_t> preset = expand({
        {512, 520},   {522, 522},   {523, 523},   {524, 524},   {546, 550},   {560, 570},   {576, 576},   {578, 582},
        {592, 596},   {608, 612},   {624, 628},   {640, 640},   {656, 656},   {658, 662},   {672, 674},   {688, 690},
        {704, 707},   {720, 720},   {721, 721},   {1027, 1031}, {1056, 1075}, {1078, 1093}, {769, 769},   {772, 781},
        {784, 784},   {787, 792},   {816, 816},   {1760, 1767}, {2304, 2304}, {2306, 2306}, {2312, 2312}, {2336, 2347},
        {2352, 2352}, {2353, 2353}, {2368, 2368}, {2369, 2369}, {2370, 2370}, {2400, 2404}, {2417, 2423}, {1281, 1281},
        {1537, 1540}, {1544, 1544}, {1546, 1546}, {1547, 1547}, {2048, 2051}, {2080, 2085},
    });
    // 186 ids in all, the same count that SETTINGS reports.
    EXPECT_EQ(preset.size(), 186u);
    EXPECT_EQ(SETTINGS_DIRTY().ids(), preset);
    // The globals register 18 ids in ascending order, with gaps at 5-6, 10, 12-15 and 19-31.
    const std::vector<uint16_t> global = expand({{1, 4}, {7, 9}, {11, 11}, {16, 18}, {32, 38}});
    EXPECT_EQ(GLOBALS_DIRTY().ids(), global);
}

TEST(DirtySets, MarkClearTakeAddReset) {
    GLOBALS_DIRTY d;
    // mark() ignores an id that was never registered, so 5, in a gap, stays clean.
    d.mark(5); // not registered
    EXPECT_FALSE(d.is_dirty(5));
    EXPECT_EQ(d.dirty_count(), 0u);
    d.mark(8);
    EXPECT_TRUE(d.is_dirty(8));
    // take() reports a mark and clears it, so the second take of 8 finds nothing.
    EXPECT_TRUE(d.take(8));
    EXPECT_FALSE(d.take(8));
    // mark_all marks every registered id: 18 here.
    d.mark_all();
    EXPECT_EQ(d.dirty_count(), 18u);
    d.clear(38);
    EXPECT_FALSE(d.is_dirty(38));
    // add() registers a new id so it can then be marked. reset() drops every registration, and
    // register_ids() restores the 18 default ids.
    d.add(60000);
    d.mark(60000);
    EXPECT_TRUE(d.is_dirty(60000));
    d.reset();
    EXPECT_TRUE(d.ids().empty());
    EXPECT_FALSE(d.is_dirty(1));
    d.register_ids();
    EXPECT_EQ(d.ids().size(), 18u);

    // This holds one slot entry, so marking slot 3 fails and entry(3) is null.
    tcLiveSettingsDirty live(1);
    EXPECT_TRUE(live.mark(0, 512));
    EXPECT_FALSE(live.mark(3, 512));
    EXPECT_EQ(live.entry(3), nullptr);
    EXPECT_TRUE(live.entry(0)->is_dirty(512));
}

// ------------------------------------------------------- change rules

struct tcEvents : tcModelEvents {
    // Each notification becomes a tag with its slot number, so tests can compare the exact order
    // of map and GUI events.
    std::vector<std::string> log;
    void map_settings_dirty(uint16_t slot) override { log.push_back("map" + std::to_string(slot)); }
    void gui_settings_dirty(uint16_t slot) override { log.push_back("gui" + std::to_string(slot)); }
    void map_globals_dirty() override { log.push_back("gmap"); }
    void gui_globals_dirty() override { log.push_back("ggui"); }
};

TEST(ChangeRules, MarksPerSource) {
    struct tsCase {
        int source;
        tsMarks settings;
        tsMarks globals;
    };
    // The cases cover every source value 0 through 4 plus -1. Values 0, 1 and -1 mark nothing; 2
    // marks both sides; 3 marks only the GUI side; 4 marks both for settings but nothing for
    // globals.
    const tsMarks none{false, false}, gui{false, true}, both{true, true};
    const tsCase cases[] = {{0, none, none}, {1, none, none}, {2, both, both},
                            {3, gui, gui},   {4, both, none}, {-1, none, none}};
    for (const tsCase& c : cases) {
        const auto source = static_cast<teChangeSource>(c.source);
        EXPECT_EQ(settings_marks(source), c.settings) << c.source;
        EXPECT_EQ(globals_marks(source), c.globals) << c.source;
    }
}

class ModelTest : public ::testing::Test {
protected:
    tcEvents events;
    // The model keeps a pointer to events, which is declared first so it is constructed before the
    // model.
    tcParamModel model{&events};
    // Slot 0's set raises the model's events; the slot 3 test shows that writes there raise none.
    SETTINGS& live0() { return *model.live().settings(0); }

    struct tsBatch {
        uint16_t slot;
        std::vector<tsParamEntry> entries;
    };
    // Copies the entries out inside each callback so they can be checked after the drain returns.
    std::vector<tsBatch> drain_map(uint16_t slot) {
        std::vector<tsBatch> out;
        model.drain_map_settings(slot, [&](uint16_t s, const tsParamEntry* e, size_t n) {
            out.push_back({s, std::vector<tsParamEntry>(e, e + n)});
        });
        return out;
    }
    std::vector<uint16_t> drain_gui(uint16_t slot) {
        std::vector<uint16_t> ids;
        model.drain_gui_settings(slot, [&](uint16_t id) { ids.push_back(id); });
        return ids;
    }
};

TEST_F(ModelTest, UserEditSendsOneEntryAndRefreshesOnce) {
    // A GUI edit raises the map event and then the GUI event for slot 0. The map drain sends
    // exactly that one entry, as a float.
    live0().set_float(VALUE_ID_COMP00_THR, 1.0f, teChangeSource::GUI);
    EXPECT_EQ(events.log, (std::vector<std::string>{"map0", "gui0"}));
    const auto batches = drain_map(0);
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].entries.size(), 1u);
    EXPECT_EQ(batches[0].slot, 0);
    EXPECT_EQ(batches[0].entries[0].id, VALUE_ID_COMP00_THR);
    EXPECT_EQ(batches[0].entries[0].kind, PARAM_FLOAT);
    EXPECT_FLOAT_EQ(batches[0].entries[0].as_float(), 1.0f);
    EXPECT_EQ(drain_gui(0), std::vector<uint16_t>{VALUE_ID_COMP00_THR});
    // A second queued drain after the burst finds nothing.
    EXPECT_TRUE(drain_map(0).empty());
    EXPECT_TRUE(drain_gui(0).empty());
}

TEST_F(ModelTest, ProcessorChangeIsRedrawnNotEchoed) {
    // A processor value marks only the GUI side, so it is redrawn but never sent back to the map.
    live0().set_int(VALUE_ID_DELAY, 480, teChangeSource::PROCESSOR);
    EXPECT_EQ(events.log, std::vector<std::string>{"gui0"});
    EXPECT_TRUE(drain_map(0).empty());
    EXPECT_EQ(drain_gui(0), std::vector<uint16_t>{VALUE_ID_DELAY});
}

TEST_F(ModelTest, FetchAndOtherSlotsMarkNothing) {
    // A FETCH write marks nothing. A SETTINGS built without a notifier changes only itself. Slot 3
    // stores the value but raises no event, and neither drain finds anything there.
    live0().set_int(VALUE_ID_DELAY, 480, teChangeSource::FETCH);
    SETTINGS scratch;
    scratch.set_int(VALUE_ID_DELAY, 960, teChangeSource::GUI); // a set with no notification
    SETTINGS& slot3 = *model.live().settings(3);
    EXPECT_TRUE(slot3.set_int(VALUE_ID_DELAY, 480, teChangeSource::GUI));
    EXPECT_EQ(slot3.get_int(VALUE_ID_DELAY), 480u);
    EXPECT_TRUE(events.log.empty());
    EXPECT_EQ(model.map_dirty().entry(0)->dirty_count(), 0u);
    EXPECT_EQ(model.gui_dirty().entry(0)->dirty_count(), 0u);
    EXPECT_TRUE(drain_map(3).empty());
    EXPECT_TRUE(drain_gui(3).empty());
}

// A change that lands while a drain runs (here: from inside the drain's
// own callbacks) is marked again and goes out with the next drain.
TEST_F(ModelTest, ChangeDuringDrainIsKeptForTheNextDrain) {
    live0().set_int(VALUE_ID_DELAY, 1, teChangeSource::PROCESSOR);
    // The write inside the callback marks DELAY again after the drain has cleared it, so the id is
    // still dirty when the drain returns.
    model.drain_gui_settings(0, [&](uint16_t id) {
        if (id == VALUE_ID_DELAY) live0().set_int(VALUE_ID_DELAY, 2, teChangeSource::PROCESSOR);
    });
    EXPECT_TRUE(model.gui_dirty().entry(0)->is_dirty(VALUE_ID_DELAY));
    EXPECT_EQ(drain_gui(0), std::vector<uint16_t>{VALUE_ID_DELAY});

    live0().set_int(VALUE_ID_TWEEK_A, 1, teChangeSource::GUI);
    // On the map side too, the next drain sends the value written during the previous one, 3.
    model.drain_map_settings(
        0, [&](uint16_t, const tsParamEntry*, size_t) { live0().set_int(VALUE_ID_TWEEK_A, 3, teChangeSource::GUI); });
    const auto next = drain_map(0);
    ASSERT_EQ(next.size(), 1u);
    ASSERT_EQ(next[0].entries.size(), 1u);
    EXPECT_EQ(next[0].entries[0].id, VALUE_ID_TWEEK_A);
    EXPECT_EQ(next[0].entries[0].bits, 3u);
}

// A preset that changes all 186 parameters: two messages, 148 then 38
// entries, in ascending id order, each value read after its mark cleared.
TEST_F(ModelTest, PresetLoadDrainsInTwoBatches) {
    SETTINGS preset;
    // Moves each parameter off its fresh value: bools flip, and others go to their maximum, or to
    // their minimum if already there.
    for (uint16_t id = preset.first_id(); id != PARAM_ID_END; id = preset.next_id(id)) {
        if (preset.kind(id) == PARAM_BOOL)
            preset.set_bool(id, !preset.get_bool(id), teChangeSource::GUI);
        else if (preset.get_raw(id) != preset.max_raw(id))
            preset.set_raw(id, preset.max_raw(id), teChangeSource::GUI);
        else
            preset.set_raw(id, preset.min_raw(id), teChangeSource::GUI);
    }
    // With filter 0 every one of the 186 changed ids raises a map and a GUI event, 372 in all.
    ASSERT_EQ(live0().assign_from(&preset, 0), 0);
    EXPECT_EQ(events.log.size(), 2u * 186u);
    EXPECT_EQ(model.map_dirty().entry(0)->dirty_count(), 186u);

    const auto batches = drain_map(0);
    ASSERT_EQ(batches.size(), 2u);
    // With a batch limit of 148 (see the cases in Drains.BatchSizes), 186 entries split as 148 +
    // 38.
    EXPECT_EQ(batches[0].entries.size(), PRESET_BATCH_MAX);
    EXPECT_EQ(batches[1].entries.size(), 38u);
    std::vector<uint16_t> sent;
    for (const auto& b : batches)
        for (const tsParamEntry& e : b.entries) {
            sent.push_back(e.id);
            switch (e.kind) {
            case PARAM_FLOAT: EXPECT_EQ(e.as_float(), preset.get_float(e.id)) << e.id; break;
            case PARAM_INT: EXPECT_EQ(e.bits, preset.get_int(e.id)) << e.id; break;
            default: EXPECT_EQ(e.bits, preset.get_bool(e.id) ? 1u : 0u) << e.id; break;
            }
        }
    std::vector<uint16_t> all;
    live0().list_ids(all);
    // Across both batches the ids go out in the same order that list_ids gives.
    EXPECT_EQ(sent, all);
    EXPECT_EQ(drain_gui(0).size(), 186u);
    EXPECT_TRUE(drain_map(0).empty());
}

TEST_F(ModelTest, GlobalsRulesAndDrains) {
    GLOBALS& g = model.globals();
    g.set_int(GLOBAL_ID_UCRC, 0x1234, teChangeSource::GUI);
    g.set_bool(GLOBAL_ID_OSCOPE, true, teChangeSource::PROCESSOR);
    g.set_int(GLOBAL_ID_RCRC, 7, teChangeSource::PROCESSOR);
    g.set_int(GLOBAL_ID_TEST_LEVEL, 30, teChangeSource::FETCH);
    // Four writes from three sources give one map event and three GUI events, and the map drain
    // then sends only UCRC.
    EXPECT_EQ(events.log, (std::vector<std::string>{"gmap", "ggui", "ggui", "ggui"}));

    std::vector<tsParamEntry> sent;
    size_t batches = 0;
    auto collect = [&](const tsParamEntry* e, size_t n) {
        ++batches;
        sent.insert(sent.end(), e, e + n);
    };
    EXPECT_EQ(model.drain_map_globals(collect), 1u);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, GLOBAL_ID_UCRC);
    EXPECT_EQ(sent[0].bits, 0x1234u);

    std::vector<uint16_t> refreshed;
    int access = 0;
    // The second callback is counted separately from the per-id refreshes; it runs once in this
    // drain.
    model.drain_gui_globals([&](uint16_t id) { refreshed.push_back(id); }, [&] { ++access; });
    EXPECT_EQ(refreshed, std::vector<uint16_t>{GLOBAL_ID_OSCOPE}); // 7 nothing, 8 access only
    EXPECT_EQ(access, 1);

    sent.clear();
    batches = 0;
    // send_all_globals sends all 18 ids in a single batch, from id 1 to id 38, and returns the
    // count; the last entry is a float.
    EXPECT_EQ(model.send_all_globals(collect), 18u);
    EXPECT_EQ(batches, 1u);
    EXPECT_EQ(sent.front().id, 1);
    EXPECT_EQ(sent.back().id, 38);
    EXPECT_EQ(sent.back().kind, PARAM_FLOAT);
}

// The batch limit is respected for any count: n entries give ceil(n/limit)
// batches, none of them empty or oversized.
TEST(Drains, BatchSizes) {
    struct tsCase {
        size_t marked;
        size_t limit;
        std::vector<size_t> sizes;
    };
    // The cases cover no marks (no batch at all), exactly one limit, one over the limit, and a
    // limit of 5 over 18 ids: 5 + 5 + 5 + 3.
    const tsCase cases[] = {{0, 148, {}},         {1, 148, {1}},         {148, 148, {148}},
                            {149, 148, {148, 1}}, {186, 148, {148, 38}}, {18, 5, {5, 5, 5, 3}}};
    for (const tsCase& c : cases) {
        SETTINGS set;
        SETTINGS_DIRTY dirty;
        const std::vector<uint16_t> ids = dirty.ids();
        for (size_t i = 0; i < c.marked; ++i) dirty.mark(ids[i]);
        std::vector<size_t> sizes;
        // The free drain_map returns the number of entries sent and leaves no mark behind.
        const size_t n = drain_map(set, &dirty, c.limit, [&](const tsParamEntry*, size_t k) { sizes.push_back(k); });
        EXPECT_EQ(sizes, c.sizes) << c.marked << "/" << c.limit;
        EXPECT_EQ(n, c.marked);
        EXPECT_EQ(dirty.dirty_count(), 0u);
    }
}

} // namespace
