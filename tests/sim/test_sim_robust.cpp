// Misbehaviour switches, hostile input, reboot and shutdown.
#include "sim_fixture.h"

#include <chrono>
#include <future>
#include <random>

using Clock = std::chrono::steady_clock;

TEST_F(SimTest, GarbageBetweenFramesLeavesEveryFrameIntact) {
    tsSimOptions o;
    // The server inserts 17 garbage bytes around each frame.
    o.misbehaviour.garbage_bytes = 17;
    start(o);
    auto c = login();
    EXPECT_EQ(c->count(PSET_SUM_MSG), 12u);
    EXPECT_EQ(entries_of(c->frames(SETTINGS_MSG)).size(), 186u);
    size_t frame_bytes = 0;
    for (const auto& f : c->all_frames()) frame_bytes += f.size();
    // Every frame is matched by exactly 17 garbage bytes. With the login dump's frames, the raw
    // size must be the frames' bytes plus 17 times the frame count, while the frame counts stay
    // the same as without garbage.
    EXPECT_EQ(c->raw().size(), frame_bytes + 17 * c->all_frames().size());
}

TEST_F(SimTest, DropAfterCutsTheLinkMidFrame) {
    tsSimOptions o;
    // Cutting at 100 bytes leaves the LOGIN_MSG reply whole but the frame after it cut short.
    o.misbehaviour.drop_after_bytes = 100; // inside the first SETTINGS_MSG
    start(o);
    auto c = connect();
    ASSERT_TRUE(c->send(build_login(0)));
    ASSERT_TRUE(c->wait_closed());
    EXPECT_EQ(c->raw().size(), 100u);
    EXPECT_EQ(c->count(LOGIN_MSG), 1u);
    // The server must also forget the client it cut off.
    EXPECT_TRUE(tcSimServer::wait_until([&] { return sim->client_count() == 0; }, 5000));
}

TEST_F(SimTest, SlowSenderStillDeliversWholeFrames) {
    tsSimOptions o;
    // The server pauses 2000 microseconds between bytes it sends.
    o.misbehaviour.slow_send_us = 2000;
    start(o);
    auto c = connect();
    const auto t0 = Clock::now();
    ASSERT_TRUE(c->send(build_version_request())); // ignored: not logged in
    ASSERT_TRUE(c->send(build_login(0)));
    ASSERT_TRUE(c->wait_count(LOGIN_MSG, 1));
    // The 8-byte LOGIN reply has 7 gaps between its bytes, so it takes at least 14 ms.
    EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(7 * 2)); // 8 bytes, 7 pauses
    EXPECT_EQ(c->frames(LOGIN_MSG)[0].size(), 8u);
    EXPECT_EQ(c->count(VERSION_MSG), 0u);
}

// The delay must hold back the login reply by at least 300 ms. After set_misbehaviour, replies are
// withheld both for the new client d and for the already connected client c.
TEST_F(SimTest, AcknowledgementsCanBeDelayedOrWithheld) {
    tsSimOptions o;
    o.misbehaviour.ack_delay_ms = 300;
    start(o);
    auto c = connect();
    auto t0 = Clock::now();
    ASSERT_TRUE(c->send(build_login(0)));
    ASSERT_TRUE(c->wait_count(LOGIN_MSG, 1));
    EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(300));

    tsSimMisbehaviour m;
    m.withhold_acks = true;
    sim->set_misbehaviour(m);
    EXPECT_TRUE(sim->misbehaviour().withhold_acks);
    auto d = connect();
    ASSERT_TRUE(d->send(build_login(0)));
    // The server has received d's login, which makes the missing reply meaningful.
    ASSERT_TRUE(sim->wait_frames_received(LOGIN_MSG, 2, 5000));
    EXPECT_FALSE(d->wait_count(LOGIN_MSG, 1, 300));
    const uint8_t data[1] = {0};
    // A one-byte download block to slot 1 would normally be answered with a download status.
    ASSERT_TRUE(c->send(build_download_data(1, 1, 1, data)));
    ASSERT_TRUE(sim->wait_frames_received(DOWNLOAD_DATA_MSG, 1, 5000));
    EXPECT_FALSE(c->wait_count(DOWNLOAD_STATUS_MSG, 1, 300));
}

TEST_F(SimTest, HostileBytesNeverBreakTheServer) {
    start();
    auto victim = login();
    // A fixed seed makes the junk the same on every run.
    std::mt19937 rng(42);
    auto c = connect();
    // Random junk, junk with sync words, absurd lengths, truncated and
    // oversized payloads of every message the simulator reads.
    tcBytes junk(20000);
    // About one byte in seven is forced to 0xA5, the sync byte, so the parser keeps meeting false
    // frame starts.
    for (auto& b : junk) b = static_cast<uint8_t>(rng() % 7 == 0 ? 0xA5 : rng());
    ASSERT_TRUE(c->send(junk));
    // Every message id the simulator reads, plus 0x7777, which none of them uses.
    const uint16_t ids[] = {LOGIN_MSG,         SETTINGS_MSG,
                            GLOBALS_MSG,       PSET_TAKE_MSG,
                            PSET_REQUEST_MSG,  PSET_MSG,
                            PSET_SUM_MSG,      PSET_RENAME_MSG,
                            PSET_DELETE_MSG,   PSET_LOCK_MSG,
                            SETTINGS_INFO_MSG, SGMAP_VERSION_MSG,
                            METER_REQUEST_MSG, TCP_METER_REQUEST_MSG,
                            DOWNLOAD_DATA_MSG, 0x7777};
    ASSERT_TRUE(c->send(build_login(0)));
    for (int round = 0; round < 30; ++round)
        for (uint16_t id : ids) {
            // Lengths run from 6 to 1199 bytes. The header is kept, and everything after it is
            // random.
            const size_t len = 6 + rng() % 1194;
            tcBytes f = new_frame(id, len);
            for (size_t i = 6; i < len; ++i) f[i] = static_cast<uint8_t>(rng());
            if (id == SETTINGS_MSG && len > 7) f[6] = 0; // reach the live set
            ASSERT_TRUE(c->send(f));
        }
    // The first frame is too short even to hold its id word.
    const tcBytes short_frames[] = {{0xA5, 0xA5, 0x05, 0x00, 0x15}, {0xA5, 0xA5, 0x06, 0x00, 0x14, 0x00}};
    for (const auto& f : short_frames) ASSERT_TRUE(c->send(f));
    ASSERT_TRUE(c->send(build_version_request()));
    // A reply on the same connection shows that the stream was read through to its end and the
    // parser found frames again. The timeout is long because of the volume of junk sent before it.
    ASSERT_TRUE(c->wait_count(VERSION_MSG, 1, 20000));
    // Still serving, state still sane.
    ASSERT_TRUE(victim->send(build_version_request()));
    EXPECT_TRUE(victim->wait_count(VERSION_MSG, 1));
    // Whatever the junk stored, no preset may end up with a lock value above 2.
    for (unsigned n = 0; n < 80; ++n) EXPECT_LE(sim->preset_summary(n).locked, 2);
}

TEST_F(SimTest, RebootDropsLinksAndRefusesForAWhile) {
    tsSimOptions o;
    o.reboot_refuse_ms = 600;
    start(o);
    auto a = login();
    auto b = login();
    ASSERT_TRUE(a->send(build_reboot()));
    ASSERT_TRUE(a->wait_closed());
    ASSERT_TRUE(b->wait_closed());
    auto early = connect();
    // A connection made inside the 600 ms refusal window is closed by the server.
    EXPECT_TRUE(early->wait_closed(2000));
    // Once the refusal time is over, a login is served again.
    std::unique_ptr<tcSimTestClient> later;
    const bool served = tcSimServer::wait_until(
        [&] {
            // Each attempt replaces later, and the destructor closes the previous connection. The
            // whole retry loop is given up to 10 seconds.
            later = connect();
            return later->send(build_login(0)) && later->wait_count(LOGIN_MSG, 1, 200);
        },
        10000);
    ASSERT_TRUE(served);
    EXPECT_EQ(later->count(LOGIN_MSG), 1u);
}

TEST_F(SimTest, DropAllLinksLetsClientsReconnect) {
    start();
    auto a = login();
    sim->drop_all_links();
    ASSERT_TRUE(a->wait_closed());
    // Waits for the server to drop both links before logging in again, so logged_in_count() counts
    // only the new login.
    ASSERT_TRUE(tcSimServer::wait_until([&] { return sim->client_count() == 0; }, 5000));
    auto b = login();
    EXPECT_EQ(sim->logged_in_count(), 1);
}

// Stopping cuts a slow send short: with a minute between two bytes, a stop
// that waited for the send to finish would not return for hours.
TEST_F(SimTest, StopDoesNotWaitForBusyClients) {
    tsSimOptions o;
    // At one minute per byte, a reply to a login would take minutes to send.
    o.misbehaviour.slow_send_us = 60u * 1000u * 1000u; // a client stuck in a slow send
    start(o);
    auto a = connect();
    auto b = connect();
    ASSERT_TRUE(a->send(build_login(0)));
    // b sends a TCP meter request without logging in.
    ASSERT_TRUE(b->send(build_tcp_meter_request(1)));
    ASSERT_TRUE(sim->wait_frames_received(LOGIN_MSG, 1, 5000));
    // The stop is started only once a's slow reply has begun, so a send is really in progress.
    ASSERT_TRUE(a->wait([&] { return !a->raw_locked().empty(); })) << "the slow send has begun";
    auto stopped = std::async(std::launch::async, [&] { sim->stop(); });
    // Running stop() asynchronously lets the test fail after 20 seconds instead of hanging. The
    // second wait() still joins it before sim is touched again.
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    stopped.wait();
    EXPECT_FALSE(sim->running());
    EXPECT_TRUE(a->wait_closed());
}

TEST_F(SimTest, BindFailureIsReported) {
    start();
    tsSimOptions o;
    // The first server already holds this port.
    o.tcp_port = sim->tcp_port(); // taken
    o.log = [](const std::string&) {};
    tcSimServer second(o);
    EXPECT_EQ(second.start(), -1);
    EXPECT_FALSE(second.running());
    tsSimOptions bad;
    bad.bind_address = "not an address";
    bad.log = [](const std::string&) {};
    // An address that cannot be parsed also fails start() with -1.
    tcSimServer third(bad);
    EXPECT_EQ(third.start(), -1);
}
