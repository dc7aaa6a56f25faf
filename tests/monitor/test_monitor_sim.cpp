// Monitor sessions against simulated processors: online with the running
// preset and readings, alarms from the simulator's switches, the frozen
// processor that stalls and recovers, a refused login, a stopped one.
#include "monitor/tcMonitorPool.h"
#include "model/tcParamIds.h"
#include "sim/tcSimFleet.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace zp90sim;

namespace {

// Stores every event the pool reports so tests can count them afterwards; the mutex lets the pool
// deliver events while the test thread is counting.
class tcEventRecorder : public tcMonitorHost {
public:
    void monitor_event(const tsMonitorEvent& e) override {
        std::lock_guard<std::mutex> g(m_lock);
        m_events.push_back(e);
    }
    int count(tsMonitorEvent::teKind kind, const std::string& what) const {
        std::lock_guard<std::mutex> g(m_lock);
        int n = 0;
        // The comparison yields 0 or 1, so n counts events matching both kind and text; with two
        // LOGIN "accepted" events and one ALARM_RAISED, count(LOGIN, "accepted") is 2.
        for (const auto& e : m_events) n += e.kind == kind && e.what == what;
        return n;
    }

private:
    // Mutable so the const count() can still take the lock.
    mutable std::mutex m_lock;
    std::vector<tsMonitorEvent> m_events;
};

// The alarms array is indexed by the enumerator's integer value; only that slot's active flag is
// read.
bool alarm(const tsMonitorStatus& s, teAlarm kind) { return s.alarms[static_cast<size_t>(kind)].active; }

constexpr int k_deadline_ms = 20000; // generous: the suite may share a busy machine

class MonitorSim : public ::testing::Test {
protected:
    // Copies the caller's options and then overrides address, locator port and meter rate for
    // every fleet. The ASSERT sits in a void helper, so on failure it leaves only this helper and
    // the test goes on; why carries the fleet's own reason.
    void start_fleet(int count, const tsSimOptions& base = tsSimOptions()) {
        tsSimOptions o = base;
        o.bind_address = "127.0.0.101";
        o.locator_port = -1;
        o.meter_rate_hz = 50;
        std::string why;
        ASSERT_EQ(sims.start(o, count, why), 0) << why;
    }
    // Adds one device per simulator, named "FM 1", "FM 2" and so on, with that simulator's address
    // and TCP port, and gives all of them the same intervals and limits. The host is set before
    // start so the recorder also sees the first logins counted later.
    void watch(const tsMonitorIntervals& iv = tsMonitorIntervals(), const tsAlarmLimits& limits = tsAlarmLimits()) {
        for (int i = 0; i < sims.count(); ++i) {
            tsMonitorDevice d;
            d.name = "FM " + std::to_string(i + 1);
            d.address = sims.address(i);
            d.port = sims.server(i).tcp_port();
            pool.add(d, iv, limits);
        }
        pool.set_host(&events);
        pool.start();
    }
    // Applies pred to unit i's status alone within the shared deadline; at() throws when i is past
    // the number of statuses.
    bool wait_unit(size_t i, const std::function<bool(const tsMonitorStatus&)>& pred) {
        return pool.wait_until([&](const std::vector<tsMonitorStatus>& all) { return pred(all.at(i)); }, k_deadline_ms);
    }

    tcSimFleet sims;
    tcEventRecorder events;
    tcMonitorPool pool{20};
};

} // namespace

TEST_F(MonitorSim, ThreeUnitsComeOnlineWithPresetAndReadings) {
    start_fleet(3);
    // Preset 6 is taken on unit 1 before monitoring starts, so the first status must already show
    // it, and unit 0, checked below, must not.
    ASSERT_EQ(sims.server(1).front_panel_take(6), 0);
    watch();
    ASSERT_TRUE(pool.wait_until(
        [](const std::vector<tsMonitorStatus>& all) {
            for (const auto& s : all)
                if (!s.up || !s.have_record || !s.preset_known) return false;
            return true;
        },
        k_deadline_ms));
    const auto all = pool.statuses();
    EXPECT_EQ(all[1].preset_number, 6);
    EXPECT_EQ(all[1].preset_name, sims.server(1).preset_summary(6).name_text());
    EXPECT_FALSE(all[1].preset_changed);
    EXPECT_NE(all[0].preset_number, 6);
    for (const auto& s : all) {
        EXPECT_EQ(s.link, teMonitorLink::ONLINE);
        EXPECT_GT(s.input_dbfs[0], -40.0f) << "programme on the input";
        EXPECT_GT(s.temperature_c, 30.0f);
        EXPECT_FALSE(alarm(s, teAlarm::ANALOG_INPUT));
        EXPECT_GT(s.records_total, 0u);
    }
    // A change on the front panel marks the running preset changed.
    const float thr = sims.server(2).live_float(VALUE_ID_MB00_THR);
    // Moves the threshold by 2 in a direction set by its current value: -5 becomes -7 and -20
    // becomes -18, so the value always differs from the stored preset.
    ASSERT_EQ(sims.server(2).set_live_float(VALUE_ID_MB00_THR, thr > -10 ? thr - 2.0f : thr + 2.0f), 0);
    EXPECT_TRUE(wait_unit(2, [](const tsMonitorStatus& s) { return s.preset_changed; }));
    // Exactly three accepted logins, one per unit, shows no unit logged in again during the test.
    EXPECT_EQ(events.count(tsMonitorEvent::LOGIN, "accepted"), 3);
}

TEST_F(MonitorSim, SimulatorConditionsRaiseAndClearAlarms) {
    start_fleet(1);
    tsAlarmLimits limits;
    // A 300 ms silence limit lets the silent case raise its alarm well inside the deadline.
    limits.silence_ms = 300;
    watch(tsMonitorIntervals(), limits);
    ASSERT_TRUE(wait_unit(0, [](const tsMonitorStatus& s) { return s.up && s.have_record; }));
    struct tsCase {
        const char* what;
        void (*apply)(tsSimMisbehaviour&);
        teAlarm kind;
    };
    const tsCase cases[] = {
        {"analog", [](tsSimMisbehaviour& m) { m.fail_inputs = 1; }, teAlarm::ANALOG_INPUT},
        {"digital", [](tsSimMisbehaviour& m) { m.fail_inputs = 2; }, teAlarm::DIGITAL_INPUT},
        {"hot", [](tsSimMisbehaviour& m) { m.temperature_c = 51; }, teAlarm::TEMPERATURE},
        {"silent", [](tsSimMisbehaviour& m) { m.silent = true; }, teAlarm::SILENCE},
    };
    // Each case applies one misbehaviour, waits for its alarm, restores the default and waits for
    // the clear. Events build up across cases, but every case counts only its own alarm key, so
    // each count must be exactly 1.
    for (const auto& c : cases) {
        tsSimMisbehaviour m;
        c.apply(m);
        sims.server(0).set_misbehaviour(m);
        EXPECT_TRUE(wait_unit(0, [&](const tsMonitorStatus& s) { return alarm(s, c.kind); })) << c.what;
        sims.server(0).set_misbehaviour(tsSimMisbehaviour());
        EXPECT_TRUE(wait_unit(0, [&](const tsMonitorStatus& s) { return !alarm(s, c.kind); })) << c.what;
        EXPECT_EQ(events.count(tsMonitorEvent::ALARM_RAISED, alarm_key(c.kind)), 1) << c.what;
        EXPECT_EQ(events.count(tsMonitorEvent::ALARM_CLEARED, alarm_key(c.kind)), 1) << c.what;
    }
}

TEST_F(MonitorSim, FrozenProcessorStallsAndRecovers) {
    start_fleet(2);
    tsMonitorIntervals iv;
    // Short re-request and stall times let the frozen unit be declared stalled in under a second.
    iv.rerequest_ms = 150;
    iv.stall_ms = 400;
    watch(iv);
    ASSERT_TRUE(wait_unit(0, [](const tsMonitorStatus& s) { return s.up && s.have_record; }));
    ASSERT_TRUE(wait_unit(1, [](const tsMonitorStatus& s) { return s.up && s.have_record; }));
    tsSimMisbehaviour frozen;
    frozen.frozen = true;
    sims.server(0).set_misbehaviour(frozen);
    ASSERT_TRUE(wait_unit(0, [](const tsMonitorStatus& s) { return alarm(s, teAlarm::STALLED); }));
    const auto during = pool.statuses();
    EXPECT_EQ(during[0].link, teMonitorLink::STALLED);
    EXPECT_FALSE(during[0].up);
    EXPECT_FALSE(during[0].have_record) << "no stale readings while stalled";
    EXPECT_FALSE(alarm(during[1], teAlarm::STALLED)) << "the other unit is unaffected";
    sims.server(0).set_misbehaviour(tsSimMisbehaviour());
    EXPECT_TRUE(wait_unit(0, [](const tsMonitorStatus& s) { return !alarm(s, teAlarm::STALLED) && s.up; }));
}

// Server 0 refuses logins before monitoring starts, so its very first attempt is refused; the test
// requires a refusal to show as REJECTED without the OFFLINE alarm. Unit 1 has to be up before it
// is stopped, so its OFFLINE follows a real online period.
TEST_F(MonitorSim, RefusedLoginAndStoppedProcessor) {
    start_fleet(2);
    tsSimMisbehaviour refuse;
    refuse.refuse_login = true;
    sims.server(0).set_misbehaviour(refuse);
    watch();
    EXPECT_TRUE(wait_unit(0, [](const tsMonitorStatus& s) {
        return s.link == teMonitorLink::REJECTED && alarm(s, teAlarm::LOGIN_REJECTED) && !alarm(s, teAlarm::OFFLINE);
    }));
    ASSERT_TRUE(wait_unit(1, [](const tsMonitorStatus& s) { return s.up; }));
    sims.server(1).stop();
    EXPECT_TRUE(wait_unit(1, [](const tsMonitorStatus& s) {
        return s.link == teMonitorLink::OFFLINE && alarm(s, teAlarm::OFFLINE) && !s.up;
    }));
}
