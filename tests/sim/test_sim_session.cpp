// Login, the login dump, live and global changes between clients.
#include "sim_fixture.h"

#include "link/tcSummaryWire.h"

#include <cmath>

TEST_F(SimTest, LoginDumpCarriesTheWholeProcessor) {
    start();
    auto c = login();
    // The login reply must match this fixed frame byte for byte, so any change to the reply's
    // layout or result code fails here.
    const tcBytes accepted = {0xA5, 0xA5, 0x08, 0x00, 0x0C, 0x00, 0x02, 0x00};
    ASSERT_EQ(c->frames(LOGIN_MSG).size(), 1u);
    EXPECT_EQ(c->frames(LOGIN_MSG)[0], accepted);

    // Live values: 186 entries in 148 + 38, equal to the simulator's own.
    const auto settings = c->frames(SETTINGS_MSG);
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_EQ(settings[0].size(), 1192u);
    EXPECT_EQ(settings[1].size(), 8u + 8 * 38);
    const auto live = entries_of(settings);
    ASSERT_EQ(live.size(), 186u);
    // Each entry sent must agree with the simulator's own live value of the same id, so a value
    // that is stale or changed on the way fails with its id.
    for (const auto& e : live) {
        tsParamEntry mine;
        ASSERT_TRUE(sim->live_entry(e.id, mine));
        EXPECT_EQ(e, mine) << "id " << e.id;
    }
    // The second argument to entries_of is true here, so the globals frames are read as globals
    // rather than as live settings.
    const auto globals = entries_of(c->frames(GLOBALS_MSG), true);
    EXPECT_EQ(globals.size(), 18u);

    // 80 summaries in frames of at most 1200 bytes; records match.
    std::vector<bool> seen(80);
    for (const auto& f : c->frames(PSET_SUM_MSG)) {
        EXPECT_LE(f.size(), MAX_FRAME);
        std::vector<const uint8_t*> recs;
        ASSERT_EQ(read_pset_sum_msg(f.data(), f.size(), recs), 0);
        for (const uint8_t* r : recs) {
            tsPresetSummary s{};
            const uint8_t n = summary_from_wire(r, s);
            // A slot number of 80 or more would index past the flag vector, so it is rejected
            // before seen[n] is written.
            ASSERT_LT(n, 80);
            seen[n] = true;
            EXPECT_TRUE(s == sim->preset_summary(n)) << "slot " << int(n);
        }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 80);

    ASSERT_EQ(c->count(SETTINGS_INFO_MSG), 1u);
    // Starting at 9 rather than 0 proves that read_settings_info really wrote the index checked
    // below.
    uint8_t idx = 9;
    const uint8_t* rec = nullptr;
    const auto info = c->frames(SETTINGS_INFO_MSG)[0];
    ASSERT_EQ(read_settings_info(info.data(), info.size(), idx, rec), 0);
    tsPresetSummary ls{};
    summary_from_wire(rec, ls);
    EXPECT_EQ(idx, 0);
    EXPECT_EQ(ls.name_text(), sim->live_summary().name_text());

    tsVersionRecord v;
    const auto ver = c->frames(VERSION_MSG)[0];
    ASSERT_EQ(read_version(ver.data(), ver.size(), v), 0);
    EXPECT_STREQ(v.text[0], "ZP90 Simulator");
    uint8_t mac[6];
    const auto m = c->frames(MACADDR_MSG)[0];
    ASSERT_EQ(read_macaddr(m.data(), m.size(), mac), 0);
    EXPECT_EQ(mac[0], 0x00);
    uint32_t reboot = 0;
    const auto rb = c->frames(REBOOT_ENABLE_MSG)[0];
    ASSERT_EQ(read_reboot_enable(rb.data(), rb.size(), reboot), 0);
    EXPECT_EQ(reboot, 1u);
    EXPECT_EQ(sim->logged_in_count(), 1);

    // A processor that holds presets reports them before its live preset,
    // so the application does not offer to install factory presets.
    const auto all = c->all_frames();
    // Gives the position of the first frame with this id in arrival order, or all.size() if none
    // arrived.
    auto first_of = [&](uint16_t id) {
        for (size_t i = 0; i < all.size(); ++i)
            if (frame_id(all[i]) == id) return i;
        return all.size();
    };
    EXPECT_LT(first_of(PSET_SUM_MSG), first_of(SETTINGS_INFO_MSG));
}

TEST_F(SimTest, PasswordDecidesTheLogin) {
    // The value a client must send is the CRC-32 of the password's 6 bytes; the cases below send
    // it, zero, all ones or the CRC of a differently cased password.
    const uint32_t secret = crc32_ieee("secret", 6);
    struct Case {
        const char* password;
        bool refuse_all;
        uint32_t sent;
        uint16_t result;
    } cases[] = {
        {"", false, 0, 2},
        {"", false, 0xFFFFFFFF, 2}, // no password set: any value is taken
        {"secret", false, secret, 2},
        {"secret", false, 0, 3},
        {"secret", false, crc32_ieee("Secret", 6), 3},
        {"", true, 0, 3},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string("password '") + k.password + "' sent " + std::to_string(k.sent));
        tsSimOptions o;
        o.password = k.password;
        // refuse_all makes the simulator refuse even a login with no password set, as the last
        // case expects.
        o.misbehaviour.refuse_login = k.refuse_all;
        start(o);
        // With a password set, the RCRC global holds its CRC; with none it is 0.
        EXPECT_EQ(sim->global_int(GLOBAL_ID_RCRC), *k.password ? secret : 0u);
        auto c = connect();
        ASSERT_TRUE(c->send(build_login(k.sent)));
        ASSERT_TRUE(c->wait_count(LOGIN_MSG, 1));
        uint16_t result = 0;
        const auto f = c->frames(LOGIN_MSG)[0];
        ASSERT_EQ(read_login_result(f.data(), f.size(), result), 0);
        EXPECT_EQ(result, k.result);
        // The version request and ping are waited for on the simulator's side, so by the time the
        // counts are checked any reply to them would already have been sent.
        if (k.result == 3) {
            // A rejected client gets nothing else, and nothing it sends
            // but another login is acted on.
            ASSERT_TRUE(c->send(build_version_request()));
            ASSERT_TRUE(sim->wait_frames_received(VERSION_REQUEST_MSG, 1, 5000));
            ASSERT_TRUE(c->send(build_ping()));
            ASSERT_TRUE(sim->wait_frames_received(PING_MSG, 1, 5000));
            EXPECT_EQ(c->all_frames().size(), 1u);
            EXPECT_EQ(sim->logged_in_count(), 0);
        }
        // Each case starts its own server with its own options, so the client and server from the
        // previous case are torn down first.
        c.reset();
        sim->stop();
    }
}

TEST_F(SimTest, SecondLoginAfterRejection) {
    tsSimOptions o;
    o.password = "on air";
    start(o);
    auto c = connect();
    // 1234 is not the CRC of the password, so this first login is refused.
    ASSERT_TRUE(c->send(build_login(1234)));
    ASSERT_TRUE(c->wait_count(LOGIN_MSG, 1));
    ASSERT_TRUE(c->send(build_login(crc32_ieee("on air", 6))));
    // REBOOT_ENABLE_MSG is one of the frames sent after a successful login, so its arrival shows
    // the second attempt was accepted on the same connection.
    ASSERT_TRUE(c->wait_count(REBOOT_ENABLE_MSG, 1));
    // Both attempts got a login reply: one refusal, then one acceptance.
    EXPECT_EQ(c->count(LOGIN_MSG), 2u);
}

TEST_F(SimTest, ClientChangesReachOtherClientsOnly) {
    start();
    auto a = login();
    auto b = login();
    // Both clients drop their login dump, so only frames caused by the edits below are counted.
    a->clear();
    b->clear();

    // A live float is snapped to its step; a global int; an unknown id and
    // a NaN are skipped.
    const std::vector<tsParamEntry> edits = {
        {VALUE_ID_COMP00_THR, PARAM_FLOAT, float_bits(2.2f)},
        {VALUE_ID_FM_BS412_I, PARAM_BOOL, 1},
        {999, PARAM_INT, 5},
        {VALUE_ID_COMP01_THR, PARAM_FLOAT, 0x7FC00000u},
    };
    // Kept so the test can show that the NaN edit left this value untouched.
    const float before = sim->live_float(VALUE_ID_COMP01_THR);
    ASSERT_TRUE(a->send_all(build_settings_msgs(0, edits)));
    ASSERT_TRUE(b->wait_count(SETTINGS_MSG, 1));
    // 2.2 is sent and 2.0 is stored, so the value was snapped to its step before it was kept.
    EXPECT_FLOAT_EQ(sim->live_float(VALUE_ID_COMP00_THR), 2.0f);
    EXPECT_EQ(sim->live_int(VALUE_ID_FM_BS412_I), 1u);
    EXPECT_EQ(sim->live_float(VALUE_ID_COMP01_THR), before);
    const auto got = entries_of(b->frames(SETTINGS_MSG));
    // Only the two known, valid entries reach the other client; the unknown id and the NaN are not
    // forwarded.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].id, VALUE_ID_COMP00_THR);
    EXPECT_FLOAT_EQ(got[0].as_float(), 2.0f);

    ASSERT_TRUE(a->send_all(build_globals_msgs({{GLOBAL_ID_HDPN_LEVEL, PARAM_FLOAT, float_bits(4.0f)}})));
    ASSERT_TRUE(b->wait_count(GLOBALS_MSG, 1));
    EXPECT_FLOAT_EQ(sim->global_float(GLOBAL_ID_HDPN_LEVEL), 4.0f);

    // The sender hears no echo; a live set other than 0 changes nothing.
    ASSERT_TRUE(a->send_all(build_settings_msgs(3, {{VALUE_ID_COMP02_THR, PARAM_FLOAT, float_bits(5.0f)}})));
    // The second SETTINGS_MSG counted here is the one for live set 3.
    ASSERT_TRUE(sim->wait_frames_received(SETTINGS_MSG, 2, 5000));
    // A ping sent after it and seen by the simulator acts as a barrier: any echo to the sender
    // would have been queued before the counts are read.
    ASSERT_TRUE(a->send(build_ping()));
    ASSERT_TRUE(sim->wait_frames_received(PING_MSG, 1, 5000));
    EXPECT_EQ(a->count(SETTINGS_MSG) + a->count(GLOBALS_MSG), 0u);
    EXPECT_NE(sim->live_float(VALUE_ID_COMP02_THR), 5.0f);
}

TEST_F(SimTest, FrontPanelChangesReachEveryClient) {
    start();
    auto a = login();
    auto b = login();
    a->clear();
    b->clear();
    // The setters return 0 when they change a value and -1 when they refuse it.
    ASSERT_EQ(sim->set_live_float(VALUE_ID_INPUT_ANA_GAIN, 3.5f), 0);
    ASSERT_EQ(sim->set_global_int(GLOBAL_ID_SYS_FOLLOW, 1), 0);
    for (auto* c : {a.get(), b.get()}) {
        // The globals change was made after the live one, so once its frame arrives the settings
        // frame is also in.
        ASSERT_TRUE(c->wait_count(GLOBALS_MSG, 1));
        const auto e = entries_of(c->frames(SETTINGS_MSG));
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].id, VALUE_ID_INPUT_ANA_GAIN);
        EXPECT_FLOAT_EQ(e[0].as_float(), 3.5f);
    }
    // Wrong kind, unknown id, or no change: refused, nothing sent.
    EXPECT_EQ(sim->set_live_float(VALUE_ID_FM_BS412_I, 1.0f), -1);
    EXPECT_EQ(sim->set_live_int(4000, 1), -1);
    // Setting the value it already holds counts as no change and is refused.
    EXPECT_EQ(sim->set_live_float(VALUE_ID_INPUT_ANA_GAIN, 3.5f), -1);
}

TEST_F(SimTest, VerboseLogNamesEveryMessage) {
    tsSimOptions o;
    o.verbose = true;
    start(o);
    auto c = login();
    ASSERT_TRUE(c->send(build_ping()));
    ASSERT_TRUE(sim->wait_frames_received(PING_MSG, 1, 5000));
    const auto lines = logs();
    auto has = [&](const char* dir, const char* name) {
        for (const auto& l : lines)
            if (l.rfind(dir, 0) == 0 && l.find(name) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("RX", "LOGIN_MSG"));
    EXPECT_TRUE(has("RX", "PING_MSG"));
    EXPECT_TRUE(has("TX", "SETTINGS_MSG"));
    EXPECT_TRUE(has("TX", "PSET_SUM_MSG"));
    EXPECT_TRUE(has("TX", "MACADDR_MSG"));
}
