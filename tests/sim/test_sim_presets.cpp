// Preset take, fetch, store, rename, delete and lock over the link.
#include "sim_fixture.h"

#include "link/tcSummaryWire.h"

namespace {

// Expects exactly one record in the frame. n receives the slot number decoded from that record, or
// 255 when there is none.
tsPresetSummary summary_in(const tcBytes& f, uint8_t& n) {
    std::vector<const uint8_t*> recs;
    tsPresetSummary s{};
    EXPECT_EQ(read_pset_sum_msg(f.data(), f.size(), recs), 0);
    EXPECT_EQ(recs.size(), 1u);
    n = recs.empty() ? 255 : summary_from_wire(recs[0], s);
    return s;
}

// Encodes the summary for slot n into a fixed-size record and wraps it in a PSET_SUM frame.
tcBytes sum_frame(uint8_t n, const tsPresetSummary& s) {
    uint8_t rec[SUMMARY_RECORD_SIZE];
    summary_to_wire(s, n, rec);
    return build_pset_sum(n, rec);
}

// Walks every id in SETTINGS order up to PARAM_ID_END. Floats are carried as their bit patterns
// and other kinds as plain integers.
std::vector<tsParamEntry> all_entries(const SETTINGS& s) {
    std::vector<tsParamEntry> out;
    for (uint16_t id = s.first_id(); id != PARAM_ID_END; id = s.next_id(id)) {
        const uint8_t k = s.kind(id);
        out.push_back({id, k, k == PARAM_FLOAT ? float_bits(s.get_float(id)) : s.get_int(id)});
    }
    return out;
}

} // namespace

// Of the 80 slots, the numbers checked are lower bounds, so the default data may grow without
// breaking the test.
TEST_F(SimTest, DefaultStateIsAPlausibleProcessor) {
    start();
    unsigned factory = 0, user = 0, locked_user = 0, empty = 0;
    for (unsigned n = 0; n < 80; ++n) {
        const tsPresetSummary s = sim->preset_summary(n);
        if (!s.in_use) {
            ++empty;
            continue;
        }
        if (s.locked == PRESET_FACTORY_LOCKED) {
            ++factory;
            // Factory presets must carry the factory map version.
            EXPECT_EQ(s.map_version, MAP_VERSION_FACTORY);
        } else {
            ++user;
            locked_user += s.locked == PRESET_LOCKED;
        }
        EXPECT_FALSE(s.name_text().empty());
    }
    EXPECT_GE(factory, 25u);
    EXPECT_GE(user, 10u);
    EXPECT_GE(locked_user, 1u);
    EXPECT_GE(empty, 20u);
    EXPECT_EQ(sim->preset_summary(0).name_text(), "Rock Dense");

    // Presets differ where the screens show it: compressor, EQ, limiter.
    auto val = [&](unsigned n, uint16_t id) {
        tsParamEntry e;
        EXPECT_TRUE(sim->preset_entry(n, id, e));
        return e.bits;
    };
    const unsigned news = 15, classical = 13;
    EXPECT_EQ(sim->preset_summary(news).name_text(), "News Talk");
    for (uint16_t id : {VALUE_ID_COMP_DRV, VALUE_ID_SEQ1_L, VALUE_ID_MB_DRV, VALUE_ID_COMP00_RAT})
        EXPECT_NE(val(news, id), val(classical, id)) << "id " << id;
    // The summary's checksums describe the stored values.
    SETTINGS probe;
    // Loads the stored values of preset 15 into a fresh SETTINGS, so its own checksums can be
    // compared with the summary's.
    for (uint16_t id = probe.first_id(); id != PARAM_ID_END; id = probe.next_id(id)) {
        tsParamEntry e;
        ASSERT_TRUE(sim->preset_entry(news, id, e));
        if (e.kind == PARAM_FLOAT)
            probe.set_float(id, e.as_float(), teChangeSource::GUI);
        else
            probe.set_int(id, e.bits, teChangeSource::GUI);
    }
    uint32_t crc;
    uint16_t count;
    // Only the CRC is compared here; the count output is ignored.
    probe.checksum_main(crc, count);
    EXPECT_EQ(sim->preset_summary(news).main_crc, crc);
    probe.checksum_follow(crc, count);
    EXPECT_EQ(sim->preset_summary(news).follow_crc, crc);
}

TEST_F(SimTest, TakeRecallsAPresetForEveryClient) {
    start();
    auto a = login();
    auto b = login();
    // Waiting for b's third SETTINGS_MSG, counting those of its login dump, makes sure this change
    // has reached b before the buffers are cleared.
    ASSERT_EQ(sim->set_live_float(VALUE_ID_INPUT_ANA_GAIN, 6.0f), 0); // a Follow I/O value
    ASSERT_TRUE(b->wait_count(SETTINGS_MSG, 3));
    a->clear();
    b->clear();

    // Mode 2 keeps the live Follow I/O values.
    ASSERT_TRUE(a->send(build_pset_take(2, 15, 0)));
    // The test waits for SGMAP_VERSION_MSG on both clients as the sign that the take's broadcast
    // has finished.
    ASSERT_TRUE(b->wait_count(SGMAP_VERSION_MSG, 1));
    ASSERT_TRUE(a->wait_count(SGMAP_VERSION_MSG, 1));
    EXPECT_EQ(sim->live_summary().name_text(), "News Talk");
    EXPECT_EQ(sim->live_summary().locked, PRESET_UNLOCKED);
    EXPECT_FLOAT_EQ(sim->live_float(VALUE_ID_INPUT_ANA_GAIN), 6.0f);
    tsParamEntry drv;
    ASSERT_TRUE(sim->preset_entry(15, VALUE_ID_COMP_DRV, drv));
    EXPECT_FLOAT_EQ(sim->live_float(VALUE_ID_COMP_DRV), drv.as_float());
    // The 186 entries are the whole live set, as in the login dump.
    EXPECT_EQ(entries_of(b->frames(SETTINGS_MSG)).size(), 186u);
    EXPECT_EQ(b->count(SETTINGS_INFO_MSG), 1u);

    // Mode 0 takes everything.
    ASSERT_TRUE(a->send(build_pset_take(0, 15, 0)));
    ASSERT_TRUE(a->wait_count(SGMAP_VERSION_MSG, 2));
    // Mode 0 replaced the live 6.0 with the preset's own value, 0.0.
    EXPECT_FLOAT_EQ(sim->live_float(VALUE_ID_INPUT_ANA_GAIN), 0.0f);

    // An empty slot or a number past 79 is ignored.
    a->clear();
    ASSERT_TRUE(a->send(build_pset_take(0, 70, 0)));
    ASSERT_TRUE(a->send(build_pset_take(0, 200, 0)));
    // An ignored take produces no reply, so the test waits on the server's count of received
    // takes: four, counting the two earlier ones.
    ASSERT_TRUE(sim->wait_frames_received(PSET_TAKE_MSG, 4, 5000));
    // The version reply acts as a fence, since any settings from the ignored takes would have
    // arrived before it.
    ASSERT_TRUE(a->send(build_version_request()));
    ASSERT_TRUE(a->wait_count(VERSION_MSG, 1));
    EXPECT_EQ(a->count(SETTINGS_MSG), 0u);
    EXPECT_EQ(sim->live_summary().name_text(), "News Talk");

    // The front panel's take reaches every client too.
    EXPECT_EQ(sim->front_panel_take(70), -1);
    ASSERT_EQ(sim->front_panel_take(13), 0);
    ASSERT_TRUE(a->wait_count(SETTINGS_INFO_MSG, 1));
    EXPECT_EQ(sim->live_summary().name_text(), "Classical Open");
}

TEST_F(SimTest, FetchSendsEveryValueOrAnEmptyBlock) {
    start();
    auto c = login();
    c->clear();
    // Preset 13 comes back as two PSET blocks, numbered 1 and 2. Each names the preset and the
    // total number of blocks.
    ASSERT_TRUE(c->send(build_pset_request(13)));
    ASSERT_TRUE(c->wait_count(PSET_MSG, 2));
    std::vector<tsParamEntry> got;
    uint8_t block = 1;
    for (const auto& f : c->frames(PSET_MSG)) {
        tsEntryFrame ef;
        ASSERT_EQ(read_pset_msg(f.data(), f.size(), live_kind, ef), 0);
        EXPECT_EQ(ef.preset, 13);
        EXPECT_EQ(ef.block, block++);
        EXPECT_EQ(ef.blocks, 2);
        got.insert(got.end(), ef.entries.begin(), ef.entries.end());
    }
    ASSERT_EQ(got.size(), 186u);
    for (const auto& e : got) {
        tsParamEntry mine;
        ASSERT_TRUE(sim->preset_entry(13, e.id, mine));
        // Every fetched entry must equal the stored one, kind and bits alike.
        EXPECT_EQ(e, mine);
    }

    // An empty slot still ends the fetch: block 1 of 1, no entries.
    c->clear();
    ASSERT_TRUE(c->send(build_pset_request(77)));
    ASSERT_TRUE(c->wait_count(PSET_MSG, 1));
    // Compared byte for byte, so the reply's whole layout is fixed, not just its lack of entries.
    const tcBytes empty = {0xA5, 0xA5, 12, 0, 23, 0, 0, 0, 77, 1, 1, 0};
    EXPECT_EQ(c->frames(PSET_MSG)[0], empty);
}

TEST_F(SimTest, StoreKeepsValuesAndAnswersWithTheSummary) {
    start();
    auto a = login();
    auto b = login();
    a->clear();
    b->clear();

    SETTINGS values;
    // Only two values differ from the defaults. The rest go out as defaults, because all_entries
    // sends every id.
    values.set_float(VALUE_ID_COMP_DRV, 5.0f, teChangeSource::GUI);
    values.set_int(VALUE_ID_FM_STW_LIM, 7, teChangeSource::GUI);
    tsPresetSummary s{};
    s.make_fresh();
    s.set_name("Drive Time Punch");
    s.map_version = MAP_VERSION_TWEEKED;
    // The value blocks go first and the summary second. The summary is what completes the store,
    // and both clients are sent a PSET_SUM.
    ASSERT_TRUE(a->send_all(build_pset_msgs(60, all_entries(values))));
    ASSERT_TRUE(a->send(sum_frame(60, s)));
    ASSERT_TRUE(a->wait_count(PSET_SUM_MSG, 1));
    ASSERT_TRUE(b->wait_count(PSET_SUM_MSG, 1));

    uint8_t n = 0;
    const tsPresetSummary back = summary_in(a->frames(PSET_SUM_MSG)[0], n);
    EXPECT_EQ(n, 60);
    EXPECT_EQ(back.name_text(), "Drive Time Punch");
    EXPECT_EQ(back.map_version, MAP_VERSION_TWEEKED);
    uint32_t crc;
    uint16_t count;
    values.checksum_main(crc, count);
    EXPECT_EQ(back.main_crc, crc);
    // The stored summary reports 160 values covered by the main checksum.
    EXPECT_EQ(back.main_count, 160);
    tsParamEntry e;
    ASSERT_TRUE(sim->preset_entry(60, VALUE_ID_FM_STW_LIM, e));
    EXPECT_EQ(e.bits, 7u);

    // Rename, lock, refused delete of the locked preset, delete.
    ASSERT_TRUE(a->send(build_pset_rename(60, "Drive Time")));
    ASSERT_TRUE(b->wait_count(PSET_RENAME_MSG, 1));
    EXPECT_EQ(sim->preset_summary(60).name_text(), "Drive Time");
    ASSERT_TRUE(a->send(build_pset_lock(60, 1)));
    ASSERT_TRUE(b->wait_count(PSET_LOCK_MSG, 1));
    const tcBytes lock_report = {0xA5, 0xA5, 8, 0, 9, 0, 60, 1};
    EXPECT_EQ(b->frames(PSET_LOCK_MSG)[0], lock_report);
    // Covers slots 59 to 61. The locked slot 60 must survive.
    ASSERT_TRUE(a->send(build_pset_delete(59, 3))); // 59 and 61 empty, 60 locked
    // A refused delete may not answer client a, so the test waits on the server's receive count
    // instead.
    ASSERT_TRUE(sim->wait_frames_received(PSET_DELETE_MSG, 1, 5000));
    ASSERT_TRUE(a->send(build_pset_lock(60, 0)));
    ASSERT_TRUE(b->wait_count(PSET_LOCK_MSG, 2));
    EXPECT_TRUE(sim->preset_summary(60).in_use);
    ASSERT_TRUE(a->send(build_pset_delete(60, 1)));
    // Unlocking first makes the same delete succeed.
    ASSERT_TRUE(b->wait_count(PSET_DELETE_MSG, 3)); // 59 and 61 from before, then 60
    EXPECT_FALSE(sim->preset_summary(60).in_use);
    const tcBytes del60 = {0xA5, 0xA5, 10, 0, 5, 0, 60, 0, 1, 0};
    EXPECT_EQ(b->frames(PSET_DELETE_MSG).back(), del60);
}

TEST_F(SimTest, RefusedPresetEditsReportTheStandingState) {
    start();
    auto c = login();
    c->clear();
    // Preset 0 is factory locked: rename refused, the old name comes back.
    ASSERT_TRUE(c->send(build_pset_rename(0, "Hijack")));
    ASSERT_TRUE(c->wait_count(PSET_RENAME_MSG, 1));
    char name[NAME_SIZE + 1];
    uint8_t n = 0;
    const auto f = c->frames(PSET_RENAME_MSG)[0];
    ASSERT_EQ(read_pset_rename(f.data(), f.size(), n, name), 0);
    EXPECT_STREQ(name, "Rock Dense");
    // A lock value above 2 is refused and the current lock reported.
    ASSERT_TRUE(c->send(build_pset_lock(0, 7)));
    ASSERT_TRUE(c->wait_count(PSET_LOCK_MSG, 1));
    EXPECT_EQ(sim->preset_summary(0).locked, PRESET_FACTORY_LOCKED);
    // Deleting a locked range leaves it.
    ASSERT_TRUE(c->send(build_pset_delete(0, 80)));
    ASSERT_TRUE(c->wait_count(PSET_DELETE_MSG, 1));
    EXPECT_TRUE(sim->preset_summary(0).in_use);
    EXPECT_FALSE(sim->preset_summary(31).in_use); // "Evening Mellow", unlocked
    EXPECT_TRUE(sim->preset_summary(30).in_use);  // "Morning Drive", locked
}

TEST_F(SimTest, OutOfOrderBlocksDoNotStoreValues) {
    start();
    auto c = login();
    SETTINGS values;
    values.set_float(VALUE_ID_COMP_DRV, 6.0f, teChangeSource::GUI);
    auto blocks = build_pset_msgs(62, all_entries(values));
    ASSERT_EQ(blocks.size(), 2u);
    // Block 2 of 2 is sent without block 1.
    ASSERT_TRUE(c->send(blocks[1])); // second block alone
    tsPresetSummary s{};
    s.make_fresh();
    s.set_name("Half");
    ASSERT_TRUE(c->send(sum_frame(62, s)));
    // The client was not cleared, so the count of 13 is the 12 summaries of the login dump plus
    // the answer to this store.
    ASSERT_TRUE(c->wait_count(PSET_SUM_MSG, 13));
    tsParamEntry e;
    ASSERT_TRUE(sim->preset_entry(62, VALUE_ID_COMP_DRV, e));
    // The summary was still stored, but the values were not.
    EXPECT_NE(e.as_float(), 6.0f); // the slot holds defaults, not half a preset
}

TEST_F(SimTest, LiveSummaryAndMapVersionFromClients) {
    start();
    auto a = login();
    auto b = login();
    b->clear();
    tsPresetSummary s{};
    s.make_fresh();
    s.set_name("Saved Live");
    uint8_t rec[SUMMARY_RECORD_SIZE];
    summary_to_wire(s, 0, rec);
    // The summary record is encoded for slot 0 and sent as SETTINGS_INFO, which sets the live
    // summary.
    ASSERT_TRUE(a->send(build_settings_info(0, rec)));
    ASSERT_TRUE(a->send(build_sgmap_version(0x0123)));
    // b is sent both the live summary and the map version. Its SGMAP_VERSION frame is awaited
    // last.
    ASSERT_TRUE(b->wait_count(SGMAP_VERSION_MSG, 1));
    EXPECT_EQ(sim->live_summary().name_text(), "Saved Live");
    EXPECT_EQ(sim->sgmap_version(), 0x0123);
    EXPECT_EQ(b->count(SETTINGS_INFO_MSG), 1u);
}
