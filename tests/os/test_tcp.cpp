// Transport tests on loopback only: every socket here is bound to or
// connects to 127.0.0.1 on an ephemeral port.
#include "os/tcQTcp.h"
#include "os/tcSock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// Collects link events (with their times) and received bytes.
class tcLinkLog final : public tcTcpListener {
public:
    void on_tcp_bytes(const uint8_t* bytes, int count) override {
        std::lock_guard<std::mutex> g(m_lock);
        // Appends in arrival order and wakes any waiter.
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
        m_cv.notify_all();
    }
    void on_tcp_event(int event) override {
        std::lock_guard<std::mutex> g(m_lock);
        m_events.push_back(event);
        // The time is pushed at the same index as the event so times_of can pair them.
        m_times.push_back(Clock::now());
        m_cv.notify_all();
    }

    // Waits until pred(events, bytes) holds; false on time-out.
    bool wait(const std::function<bool(const std::vector<int>&, const std::vector<uint8_t>&)>& pred,
              std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> g(m_lock);
        // The predicate is checked under the lock before any sleep, so a condition already met
        // returns true at once; on time-out the predicate's last result is returned.
        return m_cv.wait_for(g, limit, [&] { return pred(m_events, m_bytes); });
    }
    bool wait_count(int event, size_t n, std::chrono::milliseconds limit) {
        return wait(
            [&](const std::vector<int>& ev, const std::vector<uint8_t>&) {
                // At least n occurrences anywhere in the log, not n new ones since the call.
                return static_cast<size_t>(std::count(ev.begin(), ev.end(), event)) >= n;
            },
            limit);
    }
    std::vector<int> events() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_events;
    }
    // Picks the time of every occurrence of event, using the shared index of m_events and m_times.
    std::vector<Clock::time_point> times_of(int event) {
        std::lock_guard<std::mutex> g(m_lock);
        std::vector<Clock::time_point> t;
        for (size_t i = 0; i < m_events.size(); ++i)
            if (m_events[i] == event) t.push_back(m_times[i]);
        return t;
    }
    std::vector<uint8_t> bytes() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_bytes;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::vector<int> m_events;
    std::vector<Clock::time_point> m_times;
    std::vector<uint8_t> m_bytes;
};

sockaddr_in loopback(uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return sa;
}

// A TCP socket bound to 127.0.0.1 on an ephemeral port; listening when
// backlog >= 0, else only bound (connects to it are refused).
struct tsLoopbackPort {
    int fd = -1;
    uint16_t port = 0;

    explicit tsLoopbackPort(int backlog) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa = loopback(0);
        // Binds to port 0, then reads back with getsockname the port the kernel chose.
        bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        socklen_t len = sizeof sa;
        getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
        port = ntohs(sa.sin_port);
        if (backlog >= 0) listen(fd, backlog);
    }
    ~tsLoopbackPort() { close(fd); }

    // Accepts one connection, waiting at most limit_ms; -1 on time-out.
    int accept_one(int limit_ms = 5000) const {
        pollfd p{fd, POLLIN, 0};
        // poll returns 1 only when a connection is pending, so accept does not block after it.
        if (poll(&p, 1, limit_ms) != 1) return -1;
        return accept(fd, nullptr, nullptr);
    }
};

// Returns a connected socket or -1, closing the socket when connect fails.
int connect_blocking(uint16_t port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa = loopback(port);
    if (connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        close(s);
        return -1;
    }
    return s;
}

// Bytes already in out count toward n. Polls in 100 ms slices so the deadline is rechecked even
// when nothing arrives, and returns false at once when the peer closes or recv fails.
bool read_exactly(int fd, std::vector<uint8_t>& out, size_t n, int limit_ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(limit_ms);
    while (out.size() < n && Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) != 1) continue;
        uint8_t buf[4096];
        const ssize_t r = recv(fd, buf, sizeof buf, 0);
        if (r <= 0) return false;
        out.insert(out.end(), buf, buf + r);
    }
    return out.size() >= n;
}

// Short intervals so that retries come quickly; long ones so that a wait
// for them would be unmistakable next to kPrompt.
constexpr tsTcpIntervals kQuick{300, 300, 100};
constexpr tsTcpIntervals kLong{60000, 60000, 60000};
// Twenty seconds is a third of every kLong interval, so a step that waited for any of them cannot
// finish within kPrompt.
constexpr auto kPrompt = std::chrono::seconds(20);

// The tests call nothing else before waiting for events, so construction alone starts the connect
// attempts.
std::unique_ptr<tcQTcpClient> make_client(tcLinkLog& log, const char* host, uint16_t port,
                                          const tsTcpIntervals& intervals = kQuick) {
    return std::make_unique<tcQTcpClient>(host, port, &log, intervals);
}

// Runs step on another thread; true when it returns within limit. The
// intervals of the client under test are kLong, so true means the step did
// not wait for one of them.
bool returns_within(const std::function<void()>& step, std::chrono::seconds limit) {
    // A future from std::async blocks in its destructor, so when the step hangs this returns false
    // only after the step finally ends.
    auto done = std::async(std::launch::async, step);
    return done.wait_for(limit) == std::future_status::ready;
}

// Each attempt (from its start to the next event) lasted at least ms, with
// a millisecond of slack for the clocks' rounding.
void expect_gaps_at_least(const std::vector<Clock::time_point>& from, const std::vector<Clock::time_point>& to,
                          int ms) {
    // Pairs from[i] with to[i] and stops at the shorter list; with ms = 300 each gap must be at
    // least 298 ms.
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        EXPECT_GE(to[i] - from[i], std::chrono::milliseconds(ms - 2)) << "attempt " << i;
}

class TcpTransport : public ::testing::Test {
protected:
    // Startup and cleanup are paired in every test, so the socket user count stays balanced.
    void SetUp() override { os_sock_startup(); }
    void TearDown() override { os_sock_cleanup(); }
    tcLinkLog log;
};

// Events alternate 2, 0 and 1 never appears.
void expect_failed_attempts_only(const std::vector<int>& ev) {
    for (size_t i = 0; i < ev.size(); ++i) {
        // DESTROYED ends the check and must be the last event; before it, even positions must be
        // CONNECTING and odd ones DISCONNECTED.
        if (ev[i] == TCP_EVENT_DESTROYED) {
            EXPECT_EQ(i, ev.size() - 1);
            break;
        }
        EXPECT_EQ(ev[i], i % 2 == 0 ? TCP_EVENT_CONNECTING : TCP_EVENT_DISCONNECTED) << "at " << i;
    }
}

} // namespace

TEST_F(TcpTransport, UnparsableHostNeverConnectsAndSendFails) {
    auto client = make_client(log, "not.an.address", 55986);
    // A host that cannot be parsed still reports a failed attempt, so waiting for one DISCONNECTED
    // does not hang.
    ASSERT_TRUE(log.wait_count(TCP_EVENT_DISCONNECTED, 1, 3000ms));
    EXPECT_FALSE(client->host_valid());
    EXPECT_FALSE(client->connected());
    const uint8_t ping[6] = {0xA5, 0xA5, 6, 0, 13, 0};
    EXPECT_EQ(client->send(ping, sizeof ping), -1);
    // Destroying the client must add DESTROYED as the final event.
    client.reset();
    const auto ev = log.events();
    expect_failed_attempts_only(ev);
    EXPECT_EQ(ev.back(), TCP_EVENT_DESTROYED);
}

TEST_F(TcpTransport, RefusedPortIsRetriedAfterTheRetryGap) {
    tsLoopbackPort refused(-1);
    auto client = make_client(log, "127.0.0.1", refused.port);
    // Four starts mean at least three retries.
    ASSERT_TRUE(log.wait_count(TCP_EVENT_CONNECTING, 4, 10000ms)); // it does retry
    client.reset();
    const auto ev = log.events();
    expect_failed_attempts_only(ev);
    EXPECT_EQ(ev.back(), TCP_EVENT_DESTROYED);
    // but not at once: the starts of two attempts are a retry gap apart.
    auto starts = log.times_of(TCP_EVENT_CONNECTING);
    // next is starts shifted by one; dropping the last start lines each start up with the one
    // after it.
    std::vector<Clock::time_point> next(starts.begin() + 1, starts.end());
    starts.pop_back();
    expect_gaps_at_least(starts, next, kQuick.retry_gap_ms);
}

TEST_F(TcpTransport, ConnectsExchangesBytesAndConfiguresTheSocket) {
    tsLoopbackPort listener(4);
    auto client = make_client(log, "127.0.0.1", listener.port);
    const int peer = listener.accept_one();
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(log.wait_count(TCP_EVENT_CONNECTED, 1, 5000ms));
    // Exactly two events: one attempt and no disconnect.
    EXPECT_EQ(log.events(), (std::vector<int>{TCP_EVENT_CONNECTING, TCP_EVENT_CONNECTED}));

    const int fd = client->socket_handle();
    ASSERT_GE(fd, 0);
    int v = 0;
    socklen_t len = sizeof v;
    getsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &v, &len);
    EXPECT_EQ(v, 1);
    linger lg{};
    len = sizeof lg;
    // Linger on with a zero time, so closing the socket resets the connection instead of
    // lingering.
    getsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, &len);
    EXPECT_EQ(lg.l_onoff, 1);
    EXPECT_EQ(lg.l_linger, 0);
    unsigned timeout = 0;
    len = sizeof timeout;
    // The user timeout is in milliseconds and must lie between 1 and 60000.
    getsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &timeout, &len);
    EXPECT_GT(timeout, 0u);
    EXPECT_LE(timeout, 60000u);
    // len is reset to an int's size and reused for the interval and count options, which are ints
    // too.
    len = sizeof v;
    getsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &v, &len);
    int intvl = 0, cnt = 0;
    getsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &intvl, &len);
    getsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &cnt, &len);
    // Keepalive idle, interval and count are in seconds; idle 30, interval 5 and count 6 make
    // exactly 60.
    EXPECT_LE(v + intvl * cnt, 60); // a silent peer is noticed within a minute
    EXPECT_TRUE(fcntl(fd, F_GETFL) & O_NONBLOCK);
    v = 0;
    len = sizeof v;
    getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &v, &len);
    EXPECT_NE(v, 0) << "frames would wait behind the last one's acknowledgement";

    std::vector<uint8_t> out(30000);
    // Byte i holds i * 7 mod 256, so a dropped or moved byte shows up: byte 37 holds 3.
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> got;
    // The reader drains the peer concurrently, and send must return the full 30000, not a partial
    // count, even though the client socket is non-blocking.
    std::thread reader([&] { read_exactly(peer, got, out.size(), 10000); });
    EXPECT_EQ(client->send(out.data(), static_cast<int>(out.size())), static_cast<int>(out.size()));
    reader.join();
    EXPECT_EQ(got, out);

    const std::vector<uint8_t> in = {1, 2, 3, 4, 5, 0xA5};
    // Bytes from the peer reach the log through on_tcp_bytes; equality after the wait shows
    // nothing extra or reordered arrived.
    ASSERT_EQ(::send(peer, in.data(), in.size(), 0), static_cast<ssize_t>(in.size()));
    ASSERT_TRUE(log.wait([&](const std::vector<int>&, const std::vector<uint8_t>& b) { return b.size() >= in.size(); },
                         5000ms));
    EXPECT_EQ(log.bytes(), in);
    close(peer);
}

TEST_F(TcpTransport, PeerCloseGivesDisconnectAndANewAttempt) {
    tsLoopbackPort listener(4);
    auto client = make_client(log, "127.0.0.1", listener.port);
    int peer = listener.accept_one();
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(log.wait_count(TCP_EVENT_CONNECTED, 1, 5000ms));
    close(peer);
    // A close by the peer must lead to a disconnect and then a new, successful attempt without any
    // call from the test.
    ASSERT_TRUE(log.wait_count(TCP_EVENT_CONNECTED, 2, 8000ms));
    peer = listener.accept_one();
    EXPECT_GE(peer, 0);
    // Connecting, connected, disconnected, then connecting and connected again.
    EXPECT_EQ(log.events(), (std::vector<int>{2, 1, 0, 2, 1}));
    close(peer);
}

TEST_F(TcpTransport, DisconnectReportsZeroAndTheThreadReconnects) {
    tsLoopbackPort listener(4);
    auto client = make_client(log, "127.0.0.1", listener.port);
    ASSERT_TRUE(log.wait_count(TCP_EVENT_CONNECTED, 1, 5000ms));
    // The listener never accepts this connection, but its backlog lets the kernel complete it;
    // after disconnect the client is unconnected at once and send refuses until its own thread
    // reconnects.
    client->disconnect();
    EXPECT_FALSE(client->connected());
    const uint8_t ping[6] = {0xA5, 0xA5, 6, 0, 13, 0};
    EXPECT_EQ(client->send(ping, sizeof ping), -1);
    ASSERT_TRUE(log.wait_count(TCP_EVENT_CONNECTED, 2, 8000ms));
    EXPECT_EQ(log.events(), (std::vector<int>{2, 1, 0, 2, 1}));
    EXPECT_EQ(client->send(ping, sizeof ping), 6);
}

TEST_F(TcpTransport, SendsFromTwoThreadsNeverInterleave) {
    tsLoopbackPort listener(4);
    auto client = make_client(log, "127.0.0.1", listener.port);
    const int peer = listener.accept_one();
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(log.wait_count(TCP_EVENT_CONNECTED, 1, 5000ms));

    // 200 frames of 1199 bytes from each of two threads make 479,600 bytes, all of which the
    // reader must collect.
    constexpr size_t kFrame = 1199; // not a divisor of the socket buffer
    constexpr int kFrames = 200;
    std::vector<uint8_t> got;
    std::thread reader([&] { read_exactly(peer, got, 2 * kFrames * kFrame, 20000); });
    auto sender = [&](uint8_t fill) {
        const std::vector<uint8_t> frame(kFrame, fill);
        for (int i = 0; i < kFrames; ++i) ASSERT_EQ(client->send(frame.data(), kFrame), static_cast<int>(kFrame));
    };
    std::thread a(sender, 'a'), b(sender, 'b');
    a.join();
    b.join();
    reader.join();
    ASSERT_EQ(got.size(), 2 * kFrames * kFrame);
    // Every frame carries a single fill byte, so any 1199-byte slot holding two different bytes
    // shows two sends interleaved.
    for (size_t f = 0; f < 2u * kFrames; ++f) {
        const uint8_t first = got[f * kFrame];
        for (size_t i = 1; i < kFrame; ++i) ASSERT_EQ(got[f * kFrame + i], first) << "frame " << f << " byte " << i;
    }
    close(peer);
}

namespace {

// A listener whose accept queue is full: further connects get no answer,
// so a connect attempt waits the full time.
struct tsStuckListener {
    // Backlog 0; the filler connection made in the constructor takes the only place in the accept
    // queue.
    tsLoopbackPort port{0};
    int filler = -1;

    tsStuckListener() { filler = connect_blocking(port.port); }
    ~tsStuckListener() {
        if (filler >= 0) close(filler);
    }
    // True when a fresh connect really hangs.
    bool stuck() const {
        const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in sa = loopback(port.port);
        connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        pollfd p{s, POLLOUT, 0};
        // poll returning 0 means the non-blocking connect neither completed nor failed within 300
        // ms.
        const bool hangs = poll(&p, 1, 300) == 0;
        close(s);
        return hangs;
    }
};

} // namespace

// Each attempt waits the full connect time for the peer, fails and is
// followed by the next one.
TEST_F(TcpTransport, NeverAcceptingListenerIsRetriedAfterEachConnectWait) {
    tsStuckListener stuck;
    ASSERT_GE(stuck.filler, 0);
    // The test means something only if a fresh connect really hangs, so this is checked before any
    // client is made.
    ASSERT_TRUE(stuck.stuck()) << "could not fill the accept queue";
    auto client = make_client(log, "127.0.0.1", stuck.port.port);
    ASSERT_TRUE(log.wait_count(TCP_EVENT_CONNECTING, 3, 10000ms));
    client.reset();

    const auto ev = log.events();
    ASSERT_GE(ev.size(), 5u);
    // The first five events are connecting, disconnected, connecting, disconnected, connecting.
    EXPECT_EQ(std::vector<int>(ev.begin(), ev.begin() + 5), (std::vector<int>{2, 0, 2, 0, 2}));
    expect_failed_attempts_only(ev);
    EXPECT_EQ(ev.back(), TCP_EVENT_DESTROYED);
    // Each CONNECTING is paired with the DISCONNECTED that follows it, which must come at least a
    // connect wait later.
    expect_gaps_at_least(log.times_of(TCP_EVENT_CONNECTING), log.times_of(TCP_EVENT_DISCONNECTED),
                         kQuick.connect_wait_ms);
}

TEST_F(TcpTransport, DestroyWhileConnectedDoesNotWaitForTheReceiveWait) {
    tsLoopbackPort listener(4);
    // With kLong, finishing within kPrompt shows destruction did not sit out the receive wait.
    auto client = make_client(log, "127.0.0.1", listener.port, kLong);
    const int peer = listener.accept_one();
    ASSERT_TRUE(log.wait_count(TCP_EVENT_CONNECTED, 1, 5000ms));
    EXPECT_TRUE(returns_within([&] { client.reset(); }, kPrompt));
    // Exactly three events: destroying a connected client reports DESTROYED without a DISCONNECTED
    // first.
    EXPECT_EQ(log.events(), (std::vector<int>{TCP_EVENT_CONNECTING, TCP_EVENT_CONNECTED, TCP_EVENT_DESTROYED}));
    close(peer);
}

TEST_F(TcpTransport, StopAndDisconnectReturnPromptlyWhileAConnectHangs) {
    tsStuckListener peer;
    ASSERT_TRUE(peer.stuck()) << "could not fill the accept queue";
    // Runs once with disconnect and once with stop, each with a fresh log and client against the
    // same stuck listener; SCOPED_TRACE names the failing variant.
    for (const bool use_stop : {false, true}) {
        SCOPED_TRACE(use_stop ? "stop" : "disconnect");
        tcLinkLog events;
        auto client = make_client(events, "127.0.0.1", peer.port.port, kLong);
        ASSERT_TRUE(events.wait_count(TCP_EVENT_CONNECTING, 1, 3000ms));
        // The attempt is really hanging: neither connected nor failed yet.
        EXPECT_FALSE(
            events.wait([](const std::vector<int>& ev, const std::vector<uint8_t>&) { return ev.size() > 1; }, 300ms));
        EXPECT_TRUE(returns_within(
            [&] {
                if (use_stop)
                    client->stop();
                else
                    client->disconnect();
            },
            kPrompt));
        // Whether it stopped or disconnected, the client must report not connected while the
        // connect is still hanging.
        EXPECT_FALSE(client->connected());
        EXPECT_TRUE(returns_within([&] { client.reset(); }, kPrompt)) << "destruction waits for the connect";
        const auto ev = events.events();
        ASSERT_FALSE(ev.empty());
        EXPECT_EQ(ev.back(), TCP_EVENT_DESTROYED);
    }
}
