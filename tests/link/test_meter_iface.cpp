// The meter interface: record checks, newest-only storage, requests and
// the UDP receiver. Sockets are bound to 127.0.0.1 and datagrams go there.
#include "link/tcIddApRx.h"
#include "link/tcLeField.h"
#include "link/tcMeterIface.h"
#include "os/tcUdp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace tcIddApGui;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr const char* LOOPBACK = "127.0.0.1";

// Builds a record that passes every check except possibly the counter: signature at the start,
// record type at MOFS_TYPE, request counter at byte 17, and a marker byte at 300 that tells
// records apart after they are taken.
Bytes record(uint8_t counter, uint8_t marker = 0) {
    Bytes r(METER_RECORD_BYTES, 0);
    std::memcpy(r.data(), METER_SIGNATURE, METER_SIGNATURE_SIZE);
    r[MOFS_TYPE] = METER_RECORD_TYPE;
    r[17] = counter;
    r[300] = marker;
    return r;
}

// Polls pred every 2 ms and returns false once the deadline passes, so a lost datagram fails the
// test instead of hanging it.
bool wait_for(const std::function<bool()>& pred, int timeout_ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A free base port with nine free-looking ports above it (ephemeral, then
// released; another program may still take one, so tests allow for that).
uint16_t free_base() {
    // Binding port 0 lets the system pick a free port; keeping only ports below 65000 leaves room
    // for the ports tried above the base. The probe is released at the end of each pass, and 0 is
    // returned after 50 failures.
    for (int tries = 0; tries < 50; ++tries) {
        tcUdp probe;
        if (probe.bind(LOOPBACK, 0, false) != 0) continue;
        if (probe.local_port() < 65000) return probe.local_port();
    }
    return 0;
}

TEST(MeterRecord, Checks) {
    const Bytes good = record(5);
    struct Case {
        const char* what;
        Bytes r;
        size_t size;
        bool ok;
    } cases[] = {
        {"good", good, 612, true},
        {"611 bytes", good, 611, false},
        {"613 bytes", good, 613, false},
        {"signature",
         [&] {
             Bytes b = good;
             b[15] = 'X';
             return b;
         }(),
         612, false},
        {"type",
         [&] {
             Bytes b = good;
             b[16] = 2;
             return b;
         }(),
         612, false},
        {"counter", record(4), 612, false},
    };
    // The buffer is grown so the 613-byte case has bytes to read, while the length passed still
    // decides the result.
    for (auto& c : cases) {
        c.r.resize(std::max<size_t>(c.size, c.r.size()));
        // A record passes only with exactly 612 bytes, the signature intact up to byte 15, the
        // record type at byte 16, and the counter equal to the expected 5.
        EXPECT_EQ(meter_record_ok(c.r.data(), c.size, 5), c.ok) << c.what;
    }
    EXPECT_FALSE(meter_record_ok(nullptr, 612, 5));
}

TEST(MeterIface, NewestRecordIsTakenOnce) {
    METERIFACE m(free_base(), LOOPBACK);
    int notified = 0;
    m.set_notify([&notified] { ++notified; });
    uint8_t out[METER_RECORD_BYTES];
    EXPECT_EQ(m.take_record(out), -1);
    // Counter 0 matches a fresh interface, so both records are accepted and the second replaces
    // the first; counter 1 belongs to no request sent yet and is refused.
    EXPECT_EQ(m.accept_record(record(0, 1).data(), 612), 0);
    EXPECT_EQ(m.accept_record(record(0, 2).data(), 612), 0);
    EXPECT_EQ(m.accept_record(record(1, 3).data(), 612), -1);
    // Only the newest record (marker 2) comes out, and a second take finds nothing; the notify
    // callback ran once per accepted record.
    ASSERT_EQ(m.take_record(out), 0);
    EXPECT_EQ(out[300], 2);
    EXPECT_EQ(m.take_record(out), -1);
    EXPECT_EQ(notified, 2);
}

TEST(MeterIface, RequestsCountAndOldStreamsAreIgnored) {
    METERIFACE m(free_base(), LOOPBACK);
    ASSERT_NE(m.port(), 0);
    EXPECT_EQ(m.request_counter(), 0);

    // A UDP request is 12 bytes and carries the bound port and the incremented counter 1.
    const Bytes udp = m.next_request(false);
    uint16_t port = 0;
    uint8_t counter = 0;
    ASSERT_EQ(read_meter_request(udp.data(), udp.size(), port, counter), 0);
    EXPECT_EQ(udp.size(), 12u);
    EXPECT_EQ(port, m.port());
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(m.accept_record(record(1).data(), 612), 0);

    // A TCP request is 8 bytes and raises the counter to 2, after which records with counter 1 are
    // stale.
    const Bytes tcp = m.next_request(true);
    ASSERT_EQ(read_tcp_meter_request(tcp.data(), tcp.size(), counter), 0);
    EXPECT_EQ(tcp.size(), 8u);
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(m.accept_record(record(1).data(), 612), -1) << "the first request's stream";
    EXPECT_EQ(m.accept_record(record(2).data(), 612), 0);

    // Starting from 2, the 254 further requests bring the counter to 256, which wraps to 0.
    for (int i = 2; i < 256; ++i) m.next_request(true);
    EXPECT_EQ(m.request_counter(), 0) << "wraps at 256";
}

// Datagrams of the wrong size are dropped, a 613-byte one included (it
// would fit a 612-byte buffer when cut). Datagrams on one socket are taken
// in order, so once the good one is stored the bad ones have been judged.
TEST(MeterIface, UdpDatagramsOfTheRightSizeOnly) {
    METERIFACE m(free_base(), LOOPBACK);
    ASSERT_NE(m.port(), 0);
    std::atomic<int> stored{0};
    m.set_notify([&stored] { ++stored; });
    m.next_request(false);

    tcUdp tx;
    ASSERT_EQ(tx.bind(LOOPBACK, 0, false), 0);
    // Copies of 613 and 611 bytes, each with its own marker, are sent before the good one; if
    // either were accepted, the stored count would exceed 1 or the marker would differ.
    Bytes longer = record(1, 9);
    longer.push_back(0);
    Bytes shorter = record(1, 8);
    shorter.pop_back();
    ASSERT_EQ(tx.send_to(longer.data(), longer.size(), LOOPBACK, m.port()), 613);
    ASSERT_EQ(tx.send_to(shorter.data(), shorter.size(), LOOPBACK, m.port()), 611);
    const Bytes good = record(1, 7);
    ASSERT_EQ(tx.send_to(good.data(), good.size(), LOOPBACK, m.port()), 612);

    // Because datagrams on one socket are handled in order, once the good record is stored both
    // wrong-sized ones have already been dropped.
    ASSERT_TRUE(wait_for([&] { return stored.load() >= 1; }));
    EXPECT_EQ(stored.load(), 1);
    uint8_t out[METER_RECORD_BYTES];
    ASSERT_EQ(m.take_record(out), 0);
    EXPECT_EQ(out[300], 7);
}

// A burst faster than the thread's rest between reads: every record is
// still checked and counted, and the newest is the one kept; also once the
// window's takes keep a beat and the rests end before each take.
TEST(MeterIface, ABurstIsReadWholeAndTheNewestKept) {
    for (const bool beat : {false, true}) {
        METERIFACE m(free_base(), LOOPBACK);
        ASSERT_NE(m.port(), 0);
        m.next_request(false);
        uint8_t out[METER_RECORD_BYTES];
        // Two empty takes 60 ms apart give the interface a take rhythm, so the second pass tests
        // rests timed from the beat.
        if (beat) {
            ASSERT_EQ(m.take_record(out), -1);
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            ASSERT_EQ(m.take_record(out), -1);
        }
        tcUdp tx;
        ASSERT_EQ(tx.bind(LOOPBACK, 0, false), 0);
        for (uint8_t k = 1; k <= 20; ++k) {
            const Bytes r = record(1, k);
            ASSERT_EQ(tx.send_to(r.data(), r.size(), LOOPBACK, m.port()), 612);
        }
        // All 20 records must be checked and counted even when they arrive faster than the thread
        // rests, and the one kept is the last, marker 20.
        ASSERT_TRUE(wait_for([&] { return m.records_accepted() >= 20; })) << "beat " << beat;
        EXPECT_EQ(m.records_accepted(), 20u);
        ASSERT_EQ(m.take_record(out), 0);
        EXPECT_EQ(out[300], 20);
        EXPECT_EQ(m.take_record(out), -1);
    }
}

// How long the thread rests after reading a fast stream: until shortly
// before the next take the window's beat foretells, or NAP_MS without one.
TEST(MeterIface, RestEndsJustBeforeTheNextTake) {
    const int nap = METERIFACE::NAP_MS, lead = METERIFACE::TAKE_LEAD_MS;
    const struct {
        const char* what;
        int64_t now, last_take, beat;
        int rest;
    } cases[] = {
        {"no take yet", 1000, -1, -1, nap},
        {"one take, no beat yet", 1000, 1000, -1, nap},
        {"right after a take", 1000, 1000, 101, 101 - lead},
        {"a short rest before the lead", 1089, 1000, 101, 1101 - lead - 1089},
        {"too short a rest: the take after", 1090, 1000, 101, 1202 - lead - 1090},
        {"inside the lead: the take after", 1095, 1000, 101, 1202 - lead - 1095},
        {"takes late by two beats", 1300, 1000, 101, 1404 - lead - 1300},
        {"takes stopped", 1000 + METERIFACE::MAX_BEAT_MS + 1, 1000, 101, nap},
        {"takes too close to keep a beat", 1000, 1000, METERIFACE::MIN_BEAT_MS - 1, nap},
        {"takes too far apart", 1000, 1000, METERIFACE::MAX_BEAT_MS + 1, nap},
        {"a take later than now", 990, 1000, 101, nap},
    };
    // With beat 101 and a take at 1000, takes are foreseen at 1101, 1202, 1303 and so on, and the
    // rest ends TAKE_LEAD_MS before the chosen take. At 1089 the rest to 1101 is long enough,
    // while from 1090 it is too short, so 1202 is used; at 1300 the first take far enough ahead is
    // 1404. Without a valid beat, with no take in the last MAX_BEAT_MS, or with a take later than
    // now, the rest is NAP_MS.
    for (const auto& c : cases) {
        EXPECT_EQ(METERIFACE::rest_ms(c.now, c.last_take, c.beat), c.rest) << c.what;
        // In each case the rest is at least MIN_REST_MS.
        EXPECT_GE(METERIFACE::rest_ms(c.now, c.last_take, c.beat), METERIFACE::MIN_REST_MS) << c.what;
    }
}

TEST(MeterIface, PortInUseMovesToTheNextAndAllTakenRunsWithoutSocket) {
    const uint16_t base = free_base();
    tcUdp blocker;
    // Holding the base port forces the interface up to a later port within PORT_TRIES.
    ASSERT_EQ(blocker.bind(LOOPBACK, base, false), 0);
    {
        METERIFACE m(base, LOOPBACK);
        ASSERT_NE(m.port(), 0);
        EXPECT_GT(m.port(), base);
        EXPECT_LT(m.port(), base + METERIFACE::PORT_TRIES);
        const Bytes req = m.next_request(false);
        uint16_t port = 0;
        uint8_t counter = 0;
        ASSERT_EQ(read_meter_request(req.data(), req.size(), port, counter), 0);
        // The request reports the port actually bound, not the base.
        EXPECT_EQ(port, m.port());
    }
    std::vector<std::unique_ptr<tcUdp>> held;
    // Holding every other port in the range leaves none free; the test is skipped if another
    // program already holds one of them.
    for (int i = 1; i < METERIFACE::PORT_TRIES; ++i) {
        held.emplace_back(new tcUdp);
        if (held.back()->bind(LOOPBACK, uint16_t(base + i), false) != 0)
            GTEST_SKIP() << "port " << base + i << " is used by another program";
    }
    METERIFACE none(base, LOOPBACK);
    // With no port bound, port() is 0, yet records can still be accepted for TCP meters, and
    // close() may be called twice.
    EXPECT_EQ(none.port(), 0);
    EXPECT_EQ(none.accept_record(record(0).data(), 612), 0) << "TCP meters still work";
    none.close();
    none.close();
}

} // namespace
