// The device interface and the meter interface against the simulator,
// in-process over loopback on ephemeral ports.
#include "iface_host.h"
#include "link/tcLeField.h"
#include "link/tcMeterIface.h"
#include "sim/tcSimServer.h"
#include "util/tcCrc32.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <thread>

using namespace tcIddApGui;
using namespace iface_test;
using zp90sim::tcSimServer;

namespace {

constexpr const char* LOOPBACK = "127.0.0.1";
constexpr int WAIT_MS = 20000;

// Delegates to the simulator's own polling helper, so tests and simulator share one loop; the
// result is false when timeout_ms runs out before pred holds, and true as soon as it holds, so the
// long default only costs time on failure.
bool wait_until(const std::function<bool()>& pred, int timeout_ms = WAIT_MS) {
    return tcSimServer::wait_until(pred, timeout_ms);
}

// Counts the model's notifications.
class tcCountingEvents : public tcModelEvents {
public:
    // The counters are atomic because notifications can arrive on the interface's receive thread
    // while the test thread reads them; the tests expect the map_* counters to stay at zero for
    // values that came from the simulator.
    std::atomic<int> map_settings{0}, gui_settings{0}, map_globals{0}, gui_globals{0};
    void map_settings_dirty(uint16_t) override { ++map_settings; }
    void gui_settings_dirty(uint16_t) override { ++gui_settings; }
    void map_globals_dirty() override { ++map_globals; }
    void gui_globals_dirty() override { ++gui_globals; }
};

// Reduces any parameter to the 32-bit word the simulator stores in tsParamEntry::bits: a float by
// its bit pattern (so values compare exactly), an int as is, and every other kind as a bool giving
// 1 or 0.
uint32_t bits_of(const tcParamSet& set, uint16_t id) {
    switch (set.kind(id)) {
    case PARAM_FLOAT: return float_bits(set.get_float(id));
    case PARAM_INT: return set.get_int(id);
    default: return set.get_bool(id) ? 1u : 0u;
    }
}

// Adds a byte-wise comparison of both extra arrays and both file words to same_as, so a summary
// only counts as mirrored when those agree as well.
bool same_summary(const tsPresetSummary& a, const tsPresetSummary& b) {
    return a.same_as(b) && std::memcmp(a.extra1, b.extra1, sizeof a.extra1) == 0 &&
           std::memcmp(a.extra2, b.extra2, sizeof a.extra2) == 0 && a.file_word_a == b.file_word_a &&
           a.file_word_b == b.file_word_b;
}

// Binding port 0 lets the system choose a free ephemeral port; ports at 65000 or above are refused
// and another probe is tried, and 0 is returned after 50 refusals. The probe closes on return, so
// the port is only free, not reserved.
uint16_t free_base() {
    for (int tries = 0; tries < 50; ++tries) {
        tcUdp probe;
        if (probe.bind(LOOPBACK, 0, false) == 0 && probe.local_port() < 65000) return probe.local_port();
    }
    return 0;
}

// Each test gets a fresh simulator and fresh stores; the interface is handed raw pointers to the
// stores and the host, so all of them must outlive iface.
class SimLink : public ::testing::Test {
protected:
    static constexpr const char* PASSWORD = "opensesame";

    tcCountingEvents events;
    // Declared after events, so events is constructed first and is valid when the model keeps its
    // address.
    tcParamModel model{&events};
    tcSummaryTable sums;
    tcVersionStore version;
    tcMacStore mac;
    tcStore store;
    tcRecordingHost host;
    std::unique_ptr<tcSimServer> sim;
    std::unique_ptr<tcApIface> iface;

    // Simulator messages are swallowed by an empty log, and meter records are produced at 50 per
    // second, so the meter waits finish quickly.
    void SetUp() override {
        zp90sim::tsSimOptions o;
        o.password = PASSWORD;
        o.locator_port = -1;
        o.meter_rate_hz = 50;
        o.log = [](const std::string&) {};
        sim.reset(new tcSimServer(o));
        // An ASSERT in SetUp ends the test before its body runs if the simulator cannot start.
        ASSERT_EQ(sim->start(), 0);
    }
    // The interface is destroyed before the simulator, so its link closes while the peer is still
    // running; host and the stores it points to are destroyed later still.
    void TearDown() override {
        iface.reset();
        sim.reset();
    }

    // Login carries the IEEE CRC-32 of the password text, not the text itself; the simulator is
    // given the same text, so this value is the one it accepts.
    static uint32_t password_value() { return crc32_ieee(PASSWORD, std::strlen(PASSWORD)); }

    // meters may be null, in which case no meter interface is passed; the wait is for the first
    // TCP_EVENT_CONNECTED the host records.
    void connect(METERIFACE* meters = nullptr) {
        tsApIfaceContext c;
        c.model = &model;
        c.summaries = &sums;
        c.version = &version;
        c.mac = &mac;
        c.meters = meters;
        c.pusher = &store;
        iface.reset(new tcApIface(LOOPBACK, c, &host, sim->tcp_port()));
        ASSERT_TRUE(host.wait_event(TCP_EVENT_CONNECTED, 1));
    }
    // The host counts "accepted" across the whole test, so after a reconnect the second login
    // waits for a count of 2.
    void login_accepted(int nth = 1) {
        ASSERT_EQ(iface->send_login(password_value()), 0);
        ASSERT_TRUE(host.wait_count("accepted", nth));
    }

    // Live values, globals, summaries and device records equal the
    // simulator's. why names the first difference.
    bool mirrored(std::string* why) {
        // Only settings slot 0 of the live preset is compared.
        SETTINGS& live = *model.live().settings(0);
        int n = 0;
        for (uint16_t id = live.first_id(); id != PARAM_ID_END; id = live.next_id(id), ++n) {
            tsParamEntry e;
            if (!sim->live_entry(id, e) || e.bits != bits_of(live, id))
                return *why = "live " + std::to_string(id), false;
        }
        // The loop only visits ids the model has, so a model missing ids would still pass it; the
        // counts of 186 live and 18 global parameters catch that.
        if (n != 186) return *why = "live count", false;
        GLOBALS& g = model.globals();
        n = 0;
        for (uint16_t id = g.first_id(); id != PARAM_ID_END; id = g.next_id(id), ++n) {
            tsParamEntry e;
            if (!sim->global_entry(id, e) || e.bits != bits_of(g, id))
                return *why = "global " + std::to_string(id), false;
        }
        if (n != 18) return *why = "global count", false;
        for (unsigned p = 0; p < tcSummaryTable::COUNT; ++p) {
            tsPresetSummary s{};
            sums.get(p, s);
            if (!same_summary(s, sim->preset_summary(p))) return *why = "summary " + std::to_string(p), false;
        }
        tsPresetSummary ls{};
        model.live().get_summary(0, ls);
        // The live summary is compared by name and map version only, not field by field.
        if (ls.name_text() != sim->live_summary().name_text()) return *why = "live summary", false;
        if (ls.map_version != sim->sgmap_version()) return *why = "sgmap", false;
        // Version and MAC are only checked for being present, not against simulator values.
        if (std::string(version.get().text[0]).empty()) return *why = "version", false;
        if (!mac.get().valid) return *why = "mac", false;
        return true;
    }
    void expect_mirrored() {
        std::string why;
        // Polls until everything matches; why keeps the reason from the last failed check, so a
        // time-out names the difference that remained.
        EXPECT_TRUE(wait_until([&] { return mirrored(&why); })) << "first difference: " << why;
    }
};

TEST_F(SimLink, LoginAcceptedMirrorsEverything) {
    connect();
    login_accepted();
    expect_mirrored();
    EXPECT_TRUE(host.wait_count("reboot_on", 1));
    EXPECT_EQ(host.count("summary_changed") > 0, true);
    // A processor holding presets reports them before its live preset: no
    // factory-preset prompt.
    EXPECT_EQ(host.count("factory"), 0);
    // Values received from the processor must mark only the GUI side; a map notification here
    // would mean they are queued to be sent back.
    EXPECT_EQ(events.map_settings.load(), 0) << "nothing received is echoed back";
    EXPECT_EQ(events.map_globals.load(), 0);
}

TEST_F(SimLink, LoginRejectedMirrorsNothing) {
    connect();
    // An arbitrary wrong value; the test then checks that no login was counted by the simulator
    // and no summary was reported.
    ASSERT_EQ(iface->send_login(0xFFFFFFFFu), 0);
    ASSERT_TRUE(host.wait_count("rejected", 1));
    EXPECT_EQ(host.count("accepted"), 0);
    EXPECT_EQ(sim->logged_in_count(), 0);
    EXPECT_EQ(host.count("summary_changed"), 0);

    // With refuse_login set, even the right password is rejected; the count is cumulative, so the
    // second rejection is the 2nd.
    zp90sim::tsSimMisbehaviour m;
    m.refuse_login = true;
    sim->set_misbehaviour(m);
    ASSERT_EQ(iface->send_login(password_value()), 0);
    EXPECT_TRUE(host.wait_count("rejected", 2));
}

TEST_F(SimLink, ProcessorChangeArrivesAsSource3AndMarksGuiOnly) {
    connect();
    login_accepted();
    expect_mirrored();
    SETTINGS& live = *model.live().settings(0);
    // Drains the marks left by the login burst first, so the check below sees only the mark made
    // by this change.
    model.drain_gui_settings(0, [](uint16_t) {});
    const int gui_before = events.gui_settings.load();

    const uint16_t id = first_of_kind(live, PARAM_INT);
    // Picks a value that differs from the current one: the maximum, unless it is already there,
    // then the minimum. With a range of 0 to 10 and a current value of 10, v becomes 0.
    const uint32_t v = live.get_int(id) == live.max_int(id) ? live.min_int(id) : live.max_int(id);
    ASSERT_EQ(sim->set_live_int(id, v), 0);
    ASSERT_TRUE(wait_until([&] { return live.get_int(id) == v; }));
    // A change coming from the simulator is marked dirty for the GUI only, never for the map, so
    // it is not echoed back.
    EXPECT_TRUE(model.gui_dirty().entry(0)->is_dirty(id));
    EXPECT_FALSE(model.map_dirty().entry(0)->is_dirty(id));
    EXPECT_GT(events.gui_settings.load(), gui_before);
    EXPECT_EQ(events.map_settings.load(), 0);
}

TEST_F(SimLink, LocalChangeIsDrainedIntoOneSettingsMsgThatTheSimulatorApplies) {
    connect();
    login_accepted();
    expect_mirrored();
    SETTINGS& live = *model.live().settings(0);
    const uint16_t f = first_of_kind(live, PARAM_FLOAT, 3);
    const float target = live.get_float(f) == live.max_float(f) ? live.min_float(f) : live.max_float(f);
    // Source GUI marks the parameter dirty for sending to the processor.
    ASSERT_TRUE(live.set_float(f, target, teChangeSource::GUI));
    const uint64_t before = sim->frames_received(SETTINGS_MSG);
    const uint64_t pings = sim->frames_received(PING_MSG);

    ASSERT_EQ(iface->send_settings_dirty(0), 0);
    // Because the second call finds no marks it sends no frame; that is proven below by the
    // SETTINGS_MSG count rising by exactly one.
    ASSERT_EQ(iface->send_settings_dirty(0), 0); // marks are gone: sends nothing
    ASSERT_TRUE(wait_until([&] { return sim->live_float(f) == live.get_float(f); }));
    // A ping behind them: once it arrived, everything before it has too.
    ASSERT_EQ(iface->send_ping(), 0);
    ASSERT_TRUE(sim->wait_frames_received(PING_MSG, pings + 1, WAIT_MS));
    EXPECT_EQ(sim->frames_received(SETTINGS_MSG), before + 1);

    // Globals take the same road.
    GLOBALS& g = model.globals();
    const uint16_t gid = first_of_kind(g, PARAM_BOOL);
    ASSERT_NE(gid, 0);
    const bool gv = !g.get_bool(gid);
    ASSERT_TRUE(g.set_bool(gid, gv, teChangeSource::GUI));
    ASSERT_EQ(iface->send_globals(&model.map_globals_dirty()), 0);
    // The simulator stores a bool global as 1 or 0.
    EXPECT_TRUE(wait_until([&] { return sim->global_int(gid) == (gv ? 1u : 0u); }));
}

TEST_F(SimLink, StoredPresetsAndDeleteFrom78Count5) {
    connect();
    login_accepted();
    expect_mirrored();
    SETTINGS& live = *model.live().settings(0);
    // Each preset is pushed as its settings followed by its summary; the test waits until
    // store.done rises past its value from before the send, then checks the summary table holds
    // the new name.
    for (unsigned n : {77u, 78u, 79u}) {
        tsPresetSummary s{};
        s.make_fresh();
        s.set_name(("Stored " + std::to_string(n)).c_str());
        // The summary's main checksum and count are taken from the live settings that are sent
        // with it.
        live.checksum_main(s.main_crc, s.main_count);
        store.preset = int(n);
        const int done = store.done.load();
        ASSERT_EQ(iface->send_pset(uint8_t(n), live), 0);
        ASSERT_EQ(iface->send_pset_sum(n, s), 0);
        ASSERT_TRUE(wait_until([&] { return store.done.load() > done; })) << n;
        tsPresetSummary got{};
        sums.get(n, got);
        EXPECT_EQ(got.name_text(), "Stored " + std::to_string(n));
    }
    store.preset = -1;
    // Deleting from 78 with count 5 must clear 78 and 79 on both sides while 77 stays in use.
    ASSERT_EQ(iface->send_pset_delete(78, 5), 0);
    ASSERT_TRUE(wait_until([&] {
        tsPresetSummary a{}, b{};
        sums.get(78, a);
        sums.get(79, b);
        return !a.in_use && !b.in_use;
    }));
    tsPresetSummary kept{};
    sums.get(77, kept);
    EXPECT_TRUE(kept.in_use);
    EXPECT_FALSE(sim->preset_summary(78).in_use);
    EXPECT_TRUE(sim->preset_summary(77).in_use);
}

TEST_F(SimLink, MetersOverUdpThenTcpCarryTheLatestCounter) {
    // A zero port means the meter interface could not bind; the test stops there.
    METERIFACE meters(free_base(), LOOPBACK);
    ASSERT_NE(meters.port(), 0);
    connect(&meters);
    login_accepted();
    uint8_t rec[METER_RECORD_BYTES];

    // false asks for UDP delivery; byte 17 of each record carries the request counter, which is 1
    // after the first request and 2 after the second.
    ASSERT_EQ(iface->send_meter_request(meters, false), 0);
    ASSERT_TRUE(wait_until([&] { return meters.take_record(rec) == 0; }));
    EXPECT_EQ(rec[17], 1);
    // The simulator must have received the port the meter interface actually bound and the
    // loopback host.
    const auto req = sim->last_meter_request();
    EXPECT_FALSE(req.tcp);
    EXPECT_EQ(req.udp_port, meters.port());
    EXPECT_EQ(req.host, LOOPBACK);

    const uint64_t acks = sim->frames_received(TCP_METER_ACK_MSG);
    ASSERT_EQ(iface->send_meter_request(meters, true), 0);
    // UDP records of the first request may still be in flight: none of them
    // may be taken from now on.
    for (int taken = 0; taken < 5;) {
        ASSERT_TRUE(wait_until([&] { return meters.take_record(rec) == 0; }));
        EXPECT_EQ(rec[17], 2);
        ++taken;
    }
    EXPECT_GT(sim->frames_received(TCP_METER_ACK_MSG), acks) << "each TCP meter frame is acknowledged";
}

TEST_F(SimLink, MeterPortInUseMovesToTheNextAndIsRequested) {
    // The blocker holds the base port, so the meter interface must bind another one, and the
    // request must carry that port rather than base.
    const uint16_t base = free_base();
    tcUdp blocker;
    ASSERT_EQ(blocker.bind(LOOPBACK, base, false), 0);
    METERIFACE meters(base, LOOPBACK);
    ASSERT_NE(meters.port(), 0);
    ASSERT_NE(meters.port(), base);
    connect(&meters);
    login_accepted();
    ASSERT_EQ(iface->send_meter_request(meters, false), 0);
    uint8_t rec[METER_RECORD_BYTES];
    ASSERT_TRUE(wait_until([&] { return meters.take_record(rec) == 0; }));
    EXPECT_EQ(sim->last_meter_request().udp_port, meters.port());
}

// The simulator cuts the link inside its login burst; the interface reports
// the loss, reconnects, and a new login mirrors everything again.
TEST_F(SimLink, LinkDroppedMidFrameReconnectsAndMirrorsAgain) {
    zp90sim::tsSimMisbehaviour m;
    // 2500 bytes is short enough that the simulator cuts the link partway through the login burst.
    m.drop_after_bytes = 2500;
    sim->set_misbehaviour(m);
    connect();
    login_accepted();
    ASSERT_TRUE(host.wait_event(TCP_EVENT_DISCONNECTED, 1));
    // The misbehaviour is cleared before the reconnect, so the second link carries the whole
    // burst.
    sim->set_misbehaviour(zp90sim::tsSimMisbehaviour());
    ASSERT_TRUE(host.wait_event(TCP_EVENT_CONNECTED, 2));
    login_accepted(2);
    expect_mirrored();
    EXPECT_EQ(host.count("factory"), 0) << "the presets came first on both links";
}

// A scripted peer: the first connection sends part of a SETTINGS_MSG and
// closes; the second sends a whole login reply. The part must not be
// completed with the new link's bytes.
TEST(ApIfaceReconnect, PartialFrameIsDroppedWhenTheLinkCloses) {
    // Binding port 0 and reading it back with getsockname gives the peer an ephemeral port for the
    // interface to dial.
    const int lfd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(lfd, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(lfd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(listen(lfd, 4), 0);
    socklen_t len = sizeof sa;
    getsockname(lfd, reinterpret_cast<sockaddr*>(&sa), &len);

    tcParamModel model;
    SETTINGS& live = *model.live().settings(0);
    const uint16_t id = first_of_kind(live, PARAM_INT);
    const uint32_t before = live.get_int(id);
    // Builds one SETTINGS_MSG whose first entry would set the parameter to its maximum; only its
    // first 10 bytes are ever written.
    const auto settings = build_settings_msgs(0, {{id, PARAM_INT, live.max_int(id)}, {id, PARAM_INT, 1}})[0];
    const auto reply = build_login_reply(2);

    std::thread peer([&] {
        // First connection: a fragment of the frame, then close, so the interface sees the link
        // end in the middle of a frame.
        int c = accept(lfd, nullptr, nullptr);
        if (c >= 0) {
            (void)!write(c, settings.data(), 10);
            ::close(c);
        }
        // Second connection: a whole login reply, then a blocking read that only returns when the
        // client closes, so the link stays up until the interface is destroyed.
        c = accept(lfd, nullptr, nullptr);
        if (c >= 0) {
            (void)!write(c, reply.data(), reply.size());
            char b;
            (void)!read(c, &b, 1); // until the client goes
            ::close(c);
        }
    });
    tcRecordingHost host;
    {
        tsApIfaceContext c;
        c.model = &model;
        tcApIface iface(LOOPBACK, c, &host, ntohs(sa.sin_port));
        EXPECT_TRUE(host.wait_count("accepted", 1));
        // The value is unchanged, so the fragment was discarded rather than completed with the
        // reply's bytes.
        EXPECT_EQ(live.get_int(id), before);
        EXPECT_GE(host.events().size(), 4u);
    }
    // The join comes after the interface's scope ends, because the peer's read returns only once
    // the client closes.
    peer.join();
    ::close(lfd);
    // Destroying the interface records TCP_EVENT_DESTROYED as the host's last event.
    EXPECT_EQ(host.events().back(), TCP_EVENT_DESTROYED);
}

} // namespace
