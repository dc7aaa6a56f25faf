// Datagram socket tests on loopback only: every socket is bound to
// 127.0.0.1 and every datagram goes to 127.0.0.1.
#include "os/tcUdp.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr const char* LOOPBACK = "127.0.0.1";

struct UdpPair : ::testing::Test {
    tcUdp rx, tx;
    void SetUp() override {
        ASSERT_EQ(rx.bind(LOOPBACK, 0, false), 0);
        ASSERT_EQ(tx.bind(LOOPBACK, 0, false), 0);
        ASSERT_NE(rx.local_port(), 0);
    }
};

TEST_F(UdpPair, DatagramArrivesWithItsSender) {
    const uint8_t msg[] = {1, 2, 3, 4, 5};
    ASSERT_EQ(tx.send_to(msg, sizeof msg, LOOPBACK, rx.local_port()), 5);
    ASSERT_EQ(rx.wait_readable(5000), 1);
    uint8_t buf[16] = {};
    tsUdpPeer peer;
    ASSERT_EQ(rx.recv_from(buf, sizeof buf, &peer), 5);
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 5), std::vector<uint8_t>(msg, msg + 5));
    EXPECT_EQ(peer.text(), LOOPBACK);
    EXPECT_EQ(peer.port, tx.local_port());
    // Nothing more waiting: a non-blocking receive fails at once.
    EXPECT_EQ(rx.recv_from(buf, sizeof buf), -1);
}

// A datagram longer than the buffer reports its real length, so a reader
// that wants exactly N bytes can refuse one of N + 1 that was cut to N.
TEST_F(UdpPair, CutDatagramReportsItsFullLength) {
    std::vector<uint8_t> big(613, 0x5A);
    ASSERT_EQ(tx.send_to(big.data(), big.size(), LOOPBACK, rx.local_port()), 613);
    ASSERT_EQ(rx.wait_readable(5000), 1);
    uint8_t buf[612];
    EXPECT_EQ(rx.recv_from(buf, sizeof buf), 613);
}

TEST_F(UdpPair, WaitTimesOutWhenIdle) {
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(rx.wait_readable(50), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 40ms);
}

TEST_F(UdpPair, ShutdownWakesAWaitingThread) {
    auto waiter = std::async(std::launch::async, [&] { return rx.wait_readable(30000); });
    // Give the waiter a moment to block; the result does not depend on it.
    std::this_thread::sleep_for(20ms);
    rx.shutdown();
    ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiter.get(), -1);
    EXPECT_EQ(rx.wait_readable(0), -1); // stays shut until closed
    rx.close();
    EXPECT_FALSE(rx.is_open());
    EXPECT_EQ(rx.local_port(), 0);
}

// A nap runs its time out, ends at once on shutdown, and is refused after.
TEST_F(UdpPair, NapEndsOnShutdown) {
    EXPECT_TRUE(rx.nap(10));
    auto napper = std::async(std::launch::async, [&] { return rx.nap(30000); });
    std::this_thread::sleep_for(20ms);
    rx.shutdown();
    ASSERT_EQ(napper.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(napper.get());
    EXPECT_FALSE(rx.nap(0));
    tcUdp closed;
    EXPECT_FALSE(closed.nap(0));
}

TEST(Udp, PortInUseFailsWithoutReuseAndSharesWithIt) {
    tcUdp a;
    ASSERT_EQ(a.bind(LOOPBACK, 0, false), 0);
    tcUdp b;
    EXPECT_EQ(b.bind(LOOPBACK, a.local_port(), false), -1);
    EXPECT_FALSE(b.is_open());
    EXPECT_EQ(b.bind(LOOPBACK, a.local_port(), true), -1) << "reuse needs both sides";

    tcUdp c, d;
    ASSERT_EQ(c.bind(LOOPBACK, 0, true), 0);
    EXPECT_EQ(d.bind(LOOPBACK, c.local_port(), true), 0);
}

TEST(Udp, RefusedArgumentsSendNothing) {
    tcUdp closed;
    const uint8_t b = 0;
    EXPECT_EQ(closed.send_to(&b, 1, LOOPBACK, 9), -1);
    EXPECT_EQ(closed.wait_readable(0), -1);
    EXPECT_EQ(closed.recv_from(nullptr, 0), -1);
    EXPECT_EQ(closed.set_broadcast(true), -1);
    EXPECT_EQ(closed.bind("not.an.address", 0, false), -1);

    tcUdp s;
    ASSERT_EQ(s.bind(LOOPBACK, 0, false), 0);
    EXPECT_EQ(s.send_to(&b, 1, "256.1.1.1", 9), -1);
    EXPECT_EQ(s.send_to(&b, 1, nullptr, 9), -1);
}

// The option only; nothing is sent to a broadcast address.
TEST(Udp, BroadcastOptionIsSetOnTheSocket) {
    tcUdp s;
    ASSERT_EQ(s.bind(LOOPBACK, 0, true), 0);
    ASSERT_EQ(s.set_broadcast(true), 0);
    int v = 0;
    socklen_t len = sizeof v;
    ASSERT_EQ(getsockopt(s.handle(), SOL_SOCKET, SO_BROADCAST, &v, &len), 0);
    EXPECT_NE(v, 0);
    ASSERT_EQ(s.set_broadcast(false), 0);
    ASSERT_EQ(getsockopt(s.handle(), SOL_SOCKET, SO_BROADCAST, &v, &len), 0);
    EXPECT_EQ(v, 0);
}

} // namespace
