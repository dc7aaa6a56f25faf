#include "os/tcMutex.h"
#include "os/tcOsRegistry.h"
#include "os/tcPrint.h"
#include "os/tcSock.h"
#include "os/tcThread.h"
#include "os/tcTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace {

// The tick fake_tick returns; each test sets it before start and again before expired.
uint32_t g_now = 0;
uint32_t fake_tick() { return g_now; }

std::mutex g_print_lock;
std::string g_printed;
// Formats one print call into a 256-byte line, which vsnprintf truncates if longer, and appends it
// under the lock so concurrent prints cannot race on g_printed.
void capture(const char* format, va_list args) {
    char line[256];
    std::vsnprintf(line, sizeof line, format, args);
    std::lock_guard<std::mutex> g(g_print_lock);
    g_printed += line;
}

} // namespace

// Wrap example: a start at 0xFFFFFFF0 with 0x20 ms puts the deadline at 0x10 after the wrap; at
// 0xFFFFFFFF 0xF ms have passed, leaving 0x11. Day cap: 100,000,000 ms is cut to 86,400,000, so
// one tick earlier 1 ms remains.
TEST(Timer, ExpiryAcrossTheTickWrapAndTheDayCap) {
    struct Case {
        const char* what;
        uint32_t start_at;
        uint32_t ms;
        uint32_t check_at;
        bool expired;
        uint32_t remaining;
    };
    const Case cases[] = {
        {"before the deadline", 1000, 100, 1050, false, 50},
        {"at the deadline", 1000, 100, 1100, true, 0},
        {"past the deadline", 1000, 100, 5000, true, 0},
        {"deadline across the wrap, not yet", 0xFFFFFFF0u, 0x20, 0xFFFFFFFFu, false, 0x11},
        {"deadline across the wrap, reached", 0xFFFFFFF0u, 0x20, 0x10, true, 0},
        {"zero ms expires at once", 77, 0, 77, true, 0},
        {"100,000,000 ms is capped at one day", 0, 100000000u, 86400000u - 1, false, 1},
        {"capped deadline reached after one day", 0, 100000000u, 86400000u, true, 0},
    };
    for (const Case& c : cases) {
        tcTimer t(fake_tick);
        g_now = c.start_at;
        t.start(c.ms);
        g_now = c.check_at;
        // Preset to a value no case expects, which proves expired() writes remaining every time, 0
        // included.
        uint32_t remaining = 12345;
        EXPECT_EQ(t.expired(&remaining), c.expired) << c.what;
        EXPECT_EQ(remaining, c.remaining) << c.what;
    }
}

// A timer that was never started, or that was stopped, reports not expired with 0 remaining at any
// tick.
TEST(Timer, DisabledNeverExpires) {
    tcTimer t(fake_tick);
    g_now = 10;
    uint32_t remaining = 99;
    EXPECT_FALSE(t.expired(&remaining));
    EXPECT_EQ(remaining, 0u);
    t.start(5);
    t.stop();
    g_now = 100;
    EXPECT_FALSE(t.expired(&remaining));
    EXPECT_EQ(remaining, 0u);
}

TEST(Mutex, RecursiveAndRecordsItsOwner) {
    tcMutex m;
    EXPECT_EQ(m.owner(), 0);
    // The second lock on the same thread must not block, because the mutex is recursive.
    m.lock();
    m.lock();
    EXPECT_EQ(m.owner(), os_thread_id());
    EXPECT_TRUE(m.held_by_me());

    std::atomic<bool> other_got_it{true};
    // try_lock runs on another thread, since on the owning thread a recursive mutex would simply
    // succeed.
    std::thread([&] { other_got_it = m.try_lock(); }).join();
    EXPECT_FALSE(other_got_it);

    m.unlock();
    EXPECT_EQ(m.owner(), os_thread_id()); // still held once
    m.unlock();
    EXPECT_EQ(m.owner(), 0);
    std::thread([&] {
        other_got_it = m.try_lock();
        // Unlocks only after a successful try_lock, so the mutex is not left held by a thread that
        // has ended.
        if (other_got_it) m.unlock();
    }).join();
    EXPECT_TRUE(other_got_it);
}

namespace {

// Waits on a flag so the test can observe it while running.
class tcGateThread : public tcThread {
public:
    // The name is longer than 15 characters so the check below can see it cut short.
    tcGateThread() : tcThread("gate-thread-long-name") {}
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    char seen_name[32] = {};

protected:
    void run() override {
        // Reads the name the OS reports from inside the running thread.
        pthread_getname_np(pthread_self(), seen_name, sizeof seen_name);
        ++runs;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

// Polls up to 5000 times at 1 ms, so at least five seconds, and returns quietly on time-out; the
// caller's next check reports the failure.
void wait_for(const std::function<bool()>& cond) {
    for (int i = 0; i < 5000 && !cond(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

TEST(Thread, StartRunsOnceAtATimeAndCanStartAgainAfterItEnds) {
    tcGateThread t;
    EXPECT_FALSE(t.running());
    ASSERT_EQ(t.start(), 0);
    // Called right after the first start, before wait_for confirms running(), so start must
    // already refuse a second run at that point.
    EXPECT_EQ(t.start(), -1); // still running
    wait_for([&] { return t.running(); });
    EXPECT_TRUE(t.running());
    EXPECT_NE(t.thread_id(), 0);
    t.release = true;
    t.wait();
    EXPECT_STREQ(t.seen_name, "gate-thread-lon"); // 15-character platform limit
    EXPECT_FALSE(t.running());
    EXPECT_TRUE(t.finished());
    EXPECT_EQ(t.runs, 1);

    // release is still true, so the second run returns at once and wait() does not block.
    ASSERT_EQ(t.start(), 0);
    t.wait();
    EXPECT_EQ(t.runs, 2);
}

TEST(Registry, CountsLiveObjectsAndDumpsTheirTexts) {
    // Counts are taken relative to these baselines because other objects may already be
    // registered; leaving the inner scope destroys a, b and m and must bring both counts back.
    const size_t timers = os_registry_count(teOsObjKind::TIMER);
    const size_t mutexes = os_registry_count(teOsObjKind::MUTEX);
    {
        tcTimer a, b;
        tcMutex m;
        EXPECT_EQ(os_registry_count(teOsObjKind::TIMER), timers + 2);
        EXPECT_EQ(os_registry_count(teOsObjKind::MUTEX), mutexes + 1);
        EXPECT_EQ(b.serial(), a.serial() + 1);

        g_printed.clear();
        tsPrintHooks saved = os_print_hooks();
        tsPrintHooks hooks;
        hooks.plain = capture;
        os_set_print_hooks(hooks);
        a.start(10);
        // Held during the dump so the dump shows this thread as the owner, which the second search
        // checks.
        m.lock();
        os_registry_dump();
        m.unlock();
        // Restored right after the dump, so later prints go to the previous hooks.
        os_set_print_hooks(saved);

        char expect[64];
        std::snprintf(expect, sizeof expect, "Timer-%d enabled: 1", a.serial());
        EXPECT_NE(g_printed.find(expect), std::string::npos) << g_printed;
        std::snprintf(expect, sizeof expect, "%d owner: %d", m.serial(), os_thread_id());
        EXPECT_NE(g_printed.find(expect), std::string::npos) << g_printed;
    }
    EXPECT_EQ(os_registry_count(teOsObjKind::TIMER), timers);
    EXPECT_EQ(os_registry_count(teOsObjKind::MUTEX), mutexes);
}

TEST(Sock, StartupIsCounted) {
    const int before = os_sock_users();
    ASSERT_EQ(os_sock_startup(), 0);
    ASSERT_EQ(os_sock_startup(), 0);
    EXPECT_EQ(os_sock_users(), before + 2);
    os_sock_cleanup();
    os_sock_cleanup();
    os_sock_cleanup(); // one too many is harmless
    // Startup is counted and an extra cleanup stops at zero: with before at 1 the count goes 3, 2,
    // 1, 0, giving before - 1; with before at 0 it goes 2, 1, 0 and stays 0.
    EXPECT_EQ(os_sock_users(), before > 0 ? before - 1 : 0);
}
