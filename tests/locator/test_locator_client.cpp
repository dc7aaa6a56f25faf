// The locator client and its table, against the simulator's locator
// responder on loopback (every packet goes to 127.0.0.1).
#include "locator/tcLocatorTable.h"
#include "locator/tcTlnkLocatorClient.h"
#include "os/tcPrint.h"
#include "sim/tcSimLocator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace IddTlnkLocator;

namespace {

constexpr uint32_t LOOPBACK = 0x7F000001u;
const uint8_t SIM_MAC[6] = {0x00, 0x1B, 0x2C, 0x00, 0x00, 0x01};

// Records the table's notices as text: "add A K", "del A K", "rep A P K".
class Recorder : public tcLocatorListener {
public:
    // Each notice is appended under the lock, so a test sees the whole sequence in arrival order
    // and compares it with strings built by ev().
    void on_add(uint32_t a, uint32_t k) override { push("add " + std::to_string(a) + " " + std::to_string(k)); }
    void on_del(uint32_t a, uint32_t k) override { push("del " + std::to_string(a) + " " + std::to_string(k)); }
    void on_rep(uint32_t a, uint32_t p, uint32_t k) override {
        push("rep " + std::to_string(a) + " " + std::to_string(p) + " " + std::to_string(k));
    }
    // Waits until at least n notices arrived; the notices so far.
    std::vector<std::string> wait_for(size_t n, int ms = 3000) {
        std::unique_lock<std::mutex> g(m_lock);
        // The wait also ends on timeout, returning whatever arrived. A short timeout with a count
        // that should never be reached (as in the query test) proves that no further notice came.
        m_cv.wait_for(g, std::chrono::milliseconds(ms), [&] { return m_events.size() >= n; });
        return m_events;
    }
    std::vector<std::string> events() {
        // Returns a copy taken under the lock without waiting, because notices may be pushed from
        // another thread while the test reads.
        std::lock_guard<std::mutex> g(m_lock);
        return m_events;
    }

private:
    void push(std::string s) {
        std::lock_guard<std::mutex> g(m_lock);
        m_events.push_back(std::move(s));
        // notify_all after the append wakes any wait_for, whose predicate then rechecks the count.
        m_cv.notify_all();
    }
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::vector<std::string> m_events;
};

// Builds the same text as Recorder. y below zero means there is no third number, so "add" and
// "del" get two numbers and "rep" gets three. int64_t lets y carry any 32-bit check without
// clashing with -1. For example, ev("rep", A, 5, 6) gives "rep A 5 6".
std::string ev(const char* what, uint32_t a, uint32_t x, int64_t y = -1) {
    std::string s = std::string(what) + " " + std::to_string(a) + " " + std::to_string(x);
    return y < 0 ? s : s + " " + std::to_string(y);
}

// A gone packet whose payload is a single previous-check element carrying the check of the unit
// that left.
std::vector<uint8_t> gone_packet(uint32_t check) {
    tcElementWriter w;
    w.put_u32(TAG_PREV_CHECK, check);
    return build_packet(TYPE_DEV_GONE, w.bytes().data(), w.bytes().size());
}

std::vector<uint8_t> info_packet(const tsDevInfo& info, uint32_t prev = 0) {
    tsDevInfo out = info;
    out.prev_check = prev;
    tcElementWriter w;
    // The previous-check element is written only when prev is nonzero, so the default of 0 sends
    // plain information.
    write_dev_info(out, prev != 0, w);
    return build_packet(TYPE_DEV_INFO, w.bytes().data(), w.bytes().size());
}

tsDevInfo unit(uint32_t check, const char* name) {
    tsDevInfo i;
    i.check = check;
    i.has_check = true;
    // The minimal unit has an explicit check and one Name pair that is not marked as added.
    i.pairs.push_back({"Name", name, false});
    return i;
}

class LocatorSim : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port. The client is then aimed at whatever port the
        // simulator got.
        ASSERT_EQ(sim.open(0), 0);
        tsLocatorOptions o;
        o.dest_address = "127.0.0.1";
        o.dest_port = sim.port();
        client = std::make_unique<tcTlnkLocatorClient>("Tlnk Locator", o);
        // The listener is attached before the client is linked to the table, so the first notice
        // from any answer is recorded.
        table.set_listener(&rec);
        client->set_handler(&table);
        ASSERT_EQ(client->open("127.0.0.1", 0), 0);
        ASSERT_NE(client->local_port(), 0);
    }

    // The client is declared last, so it is destroyed first, before the table and recorder it
    // points at and before the simulator it sends to.
    zp90sim::tcSimLocator sim{LOOPBACK, SIM_MAC, nullptr, false};
    Recorder rec;
    tcLocatorTable table;
    std::unique_ptr<tcTlnkLocatorClient> client;
};

TEST_F(LocatorSim, QueryYieldsOneAdditionWithTheUnitsInformation) {
    ASSERT_GT(client->send_query(), 0);
    const auto events = rec.wait_for(1);
    // The table keys entries by the pair (sender address, check), so the expected key is the
    // simulator's current check at the loopback address.
    const uint32_t k = sim.unit().check();
    ASSERT_EQ(events, (std::vector<std::string>{ev("add", LOOPBACK, k)}));
    tsLocatorEntry e;
    ASSERT_TRUE(table.find(LOOPBACK, k, e));
    EXPECT_EQ(reported_name(e.info), "ZP90 Simulator");
    EXPECT_EQ(e.info.text[SLOT_PRODUCT], "ZP90");
    EXPECT_TRUE(e.info.reboot);
    // Asking again finds the same pair: no second entry.
    client->send_query();
    // Waits up to 300 ms for a second notice that must not come. The repeated answer carries the
    // same pair, so the table neither adds nor notifies.
    rec.wait_for(2, 300);
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(rec.events().size(), 1u);
}

TEST_F(LocatorSim, ChangeRequestAnswerReplacesTheEntry) {
    client->send_query();
    rec.wait_for(1);
    const uint32_t old_check = sim.unit().check();
    tsLocatorEntry e;
    ASSERT_TRUE(table.find(LOOPBACK, old_check, e));
    tsDevInfo changed = e.info;
    changed.pairs = {{"Name", "Renamed", false}};
    changed.text[SLOT_LOCATION] = "Rack 9";
    // The change is sent with the old check. The simulator's answer then names it as the previous
    // check, which is what turns the update into a replacement.
    ASSERT_GT(client->send_change(changed, old_check), 0);
    const auto events = rec.wait_for(2);
    const uint32_t new_check = sim.unit().check();
    // Without a new check the answer would match the known pair and produce no "rep" notice.
    ASSERT_NE(new_check, old_check);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], ev("rep", LOOPBACK, old_check, new_check));
    ASSERT_EQ(table.size(), 1u);
    ASSERT_TRUE(table.find(LOOPBACK, new_check, e));
    EXPECT_EQ(reported_name(e.info), "Renamed");
    EXPECT_EQ(e.info.text[SLOT_LOCATION], "Rack 9");
}

TEST_F(LocatorSim, GoneForAnUnknownPairChangesNothingAndAKnownOneGoes) {
    client->send_query();
    rec.wait_for(1);
    const uint32_t k = sim.unit().check();
    // The check k+1 is unknown at the right address. The next packet has the right check from the
    // wrong address. Neither matches the stored pair, so both are ignored.
    const auto g1 = gone_packet(k + 1);
    // receive() is called directly, without the socket, and the checks right after it show the
    // table already updated when it returns.
    client->receive(g1.data(), g1.size(), LOOPBACK);
    const auto g2 = gone_packet(k);
    client->receive(g2.data(), g2.size(), LOOPBACK + 1); // same check, other address
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(rec.events().size(), 1u);
    client->receive(g2.data(), g2.size(), LOOPBACK);
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(rec.events().back(), ev("del", LOOPBACK, k));
}

TEST_F(LocatorSim, CheckWordInTheWrongByteOrderIsRefused) {
    auto p = info_packet(unit(0x1234, "x"));
    // Bytes 2 and 3 hold the check word, most significant byte first. Swapping them breaks the
    // check.
    std::swap(p[2], p[3]);
    // If both bytes were equal, the swap would leave the packet unchanged and the test would prove
    // nothing.
    ASSERT_NE(p[2], p[3]);
    const unsigned before = client->parse_errors();
    client->receive(p.data(), p.size(), LOOPBACK);
    EXPECT_EQ(table.size(), 0u);
    EXPECT_GT(client->parse_errors(), before);
    // Sent over the socket it is refused the same way.
    tcUdp raw;
    ASSERT_EQ(raw.bind("127.0.0.1", 0, false), 0);
    raw.send_to(p.data(), p.size(), "127.0.0.1", client->local_port());
    const auto good = info_packet(unit(0x5678, "y"));
    raw.send_to(good.data(), good.size(), "127.0.0.1", client->local_port());
    EXPECT_EQ(rec.wait_for(1), (std::vector<std::string>{ev("add", LOOPBACK, 0x5678)}));
}

TEST(LocatorClient, BindFallsBackToAnyAddressAfterItsAttempts) {
    tsLocatorOptions o;
    o.dest_address = "127.0.0.1";
    o.bind_attempts = 2;
    o.bind_retry_ms = 10;
    tcTlnkLocatorClient c("Tlnk Locator", o);
    // A documentation address no interface of this machine holds.
    ASSERT_EQ(c.open("192.0.2.1", 0), 0);
    EXPECT_TRUE(c.fell_back());
    EXPECT_EQ(c.bind_tries(), 3);
    EXPECT_TRUE(c.is_open());
    c.close();
    EXPECT_FALSE(c.is_open());
    // Once closed, send_query returns 0, so it is the return value that tells whether a packet
    // went out.
    EXPECT_EQ(c.send_query(), 0); // closed: nothing sent
}

TEST(LocatorClient, EmptyInterfaceBindsAnyAddress) {
    tsLocatorOptions o;
    o.dest_address = "127.0.0.1";
    tcLocatorTable table;
    tcTlnkLocatorClient c("Tlnk Locator", o);
    c.set_handler(&table);
    ASSERT_EQ(c.open("", 0), 0);
    // fell_back stays false because any address was requested from the start and was not reached
    // by retrying.
    EXPECT_FALSE(c.fell_back());
    // Reached on any local address, here a second loopback address.
    tcUdp raw;
    ASSERT_EQ(raw.bind("127.0.0.1", 0, false), 0);
    const auto p = info_packet(unit(7, "any"));
    raw.send_to(p.data(), p.size(), "127.0.0.2", c.local_port());
    // There is no Recorder here, so the test polls the table size every 10 ms for up to 3 s.
    for (int i = 0; i < 300 && table.size() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(table.size(), 1u);
}

// The bind-failure lines the client printed, with an optional action on
// each (for the duration of one test).
class BindLog {
public:
    explicit BindLog(std::function<void(int)> on_failure = nullptr) {
        // The hook lambda captures nothing and reaches this object only through s_self, so only
        // one BindLog may be alive at a time.
        s_self = this;
        m_on_failure = std::move(on_failure);
        // The current hooks are saved here and put back by the destructor, so output handling
        // returns to normal after the test.
        m_saved = os_print_hooks();
        tsPrintHooks h;
        h.plain = [](const char* format, va_list args) {
            char text[512];
            // Lines longer than the 512-byte buffer are cut before the search for the failure
            // text.
            vsnprintf(text, sizeof text, format, args);
            if (std::string(text).find("Socket bind failed") == std::string::npos) return;
            // The count is raised before the callback runs, so the callback sees 1 for the first
            // failure. A release_after of 0 therefore never matches.
            const int n = ++s_self->m_failures;
            if (s_self->m_on_failure) s_self->m_on_failure(n);
        };
        os_set_print_hooks(h);
    }
    ~BindLog() {
        os_set_print_hooks(m_saved);
        s_self = nullptr;
    }
    int failures() const { return m_failures; }

private:
    static BindLog* s_self;
    std::function<void(int)> m_on_failure;
    tsPrintHooks m_saved;
    int m_failures = 0;
};
BindLog* BindLog::s_self = nullptr;

// A port held on any address without address reuse, so that the client's
// binds to it (which ask for reuse) fail until it is released.
struct tsHeldPort {
    tcUdp socket;
    uint16_t port = 0;
    tsHeldPort() {
        // The third argument false binds without address reuse. If the bind fails, port stays 0,
        // and the test rejects that before using it.
        if (socket.bind("", 0, false) == 0) port = socket.local_port();
    }
};

TEST(LocatorClient, AnyAddressGetsEveryBindAttempt) {
    struct {
        const char* name;
        int release_after; // failures before the port is let go; 0: never
        int open_result;
        int tries;
        int failures;
    } cases[] = {
        {"held throughout: ten attempts, the last try on any address, then closed", 0, -1, 11, 10},
        {"let go after three failures: the fourth attempt binds", 3, 0, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tsHeldPort held;
        ASSERT_NE(held.port, 0);
        tsLocatorOptions o;
        o.dest_address = "127.0.0.1";
        // A 1 ms retry delay keeps the ten attempts quick.
        o.bind_retry_ms = 1;
        ASSERT_EQ(o.bind_attempts, 10); // the default under test
        tcTlnkLocatorClient client("Tlnk Locator", o);
        // The log is created after the client and destroyed before it, on each pass, so only one
        // BindLog exists at a time.
        BindLog log([&](int n) {
            // Closing the held socket from inside the failure callback frees the port before the
            // client's next attempt.
            if (n == c.release_after) held.socket.close();
        });
        EXPECT_EQ(client.open("", held.port), c.open_result);
        EXPECT_EQ(client.bind_tries(), c.tries);
        EXPECT_EQ(log.failures(), c.failures);
        EXPECT_EQ(client.is_open(), c.open_result == 0);
        EXPECT_FALSE(client.fell_back()); // any address was asked for
        if (c.open_result == 0) {
            // A successful bind takes exactly the port that was held, since it was asked for by
            // number.
            EXPECT_EQ(client.local_port(), held.port);
        }
    }
}

TEST(LocatorClient, EveryPacketOfADatagramIsDeliveredAndGarbageSkipped) {
    // Three bytes that are no packet come before two real packets in one datagram. The parser must
    // skip them and still deliver both packets.
    std::vector<uint8_t> d = {0x00, 0xDE, 0x11}; // a false start
    for (uint32_t k : {1u, 2u}) {
        const auto p = info_packet(unit(k, "u"));
        d.insert(d.end(), p.begin(), p.end());
    }
    tcLocatorTable table;
    tcTlnkLocatorClient c("Tlnk Locator");
    c.set_handler(&table);
    c.receive(d.data(), d.size(), LOOPBACK);
    EXPECT_EQ(table.keys(), (std::vector<std::pair<uint32_t, uint32_t>>{{LOOPBACK, 1}, {LOOPBACK, 2}}));
    // The skipped junk shows up only as a parse error, not as a lost packet.
    EXPECT_GT(c.parse_errors(), 0u);
}

// Table rules, each case from an empty table holding the listed entries
// first (added with no previous check).
TEST(LocatorTable, UpdateRules) {
    const uint32_t A = LOOPBACK, B = LOOPBACK + 1;
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, uint32_t>> start;
        uint32_t sender, check, prev;
        std::vector<std::pair<uint32_t, uint32_t>> end;
        std::vector<std::string> events;
    } cases[] = {
        {"new pair adds", {}, A, 5, 0, {{A, 5}}, {ev("add", A, 5)}},
        {"known pair again: nothing", {{A, 5}}, A, 5, 0, {{A, 5}}, {}},
        {"old check replaces", {{A, 5}}, A, 6, 5, {{A, 6}}, {ev("rep", A, 5, 6)}},
        {"old check of another address adds", {{B, 5}}, A, 6, 5, {{B, 5}, {A, 6}}, {ev("add", A, 6)}},
        {"both pairs known: old one goes", {{A, 5}, {A, 6}}, A, 6, 5, {{A, 6}}, {ev("del", A, 5)}},
        {"previous equal to the check keeps the entry", {{A, 5}}, A, 5, 5, {{A, 5}}, {}},
        {"unknown previous check adds", {}, A, 6, 5, {{A, 6}}, {ev("add", A, 6)}},
    };
    for (const auto& c : cases) {
        tcLocatorTable t;
        // The starting entries are added before the listener is set, so only the notices from the
        // single update under test are recorded.
        for (auto [a, k] : c.start) t.on_dev_info(a, unit(k, "n"), 0);
        Recorder r;
        t.set_listener(&r);
        t.on_dev_info(c.sender, unit(c.check, "n"), c.prev);
        EXPECT_EQ(t.keys(), c.end) << c.what;
        EXPECT_EQ(r.events(), c.events) << c.what;
    }
}

TEST(LocatorTable, InformationWithoutCheckIsKeyedByItsComputedCheck) {
    tsDevInfo i = unit(0, "n");
    // With has_check false, the check field of 0 is not used as the key.
    i.has_check = false;
    tcLocatorTable t;
    t.on_dev_info(LOOPBACK, i, 0);
    ASSERT_EQ(t.size(), 1u);
    // The key's second half is the check computed from the information itself.
    EXPECT_EQ(t.keys()[0].second, info_check(i));
}

TEST(LocatorTable, FloodIsCapped) {
    tcLocatorTable t;
    // MAX_ENTRIES + 10 distinct checks from one address: every insert past the cap is refused and
    // counted.
    for (uint32_t k = 1; k <= tcLocatorTable::MAX_ENTRIES + 10; ++k) t.on_dev_info(LOOPBACK, unit(k, "n"), 0);
    EXPECT_EQ(t.size(), tcLocatorTable::MAX_ENTRIES);
    EXPECT_EQ(t.dropped(), 10u);
}

} // namespace
