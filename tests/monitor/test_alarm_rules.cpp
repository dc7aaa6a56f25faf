// The alarm rules on hand-made readings: raise, clear and the silence timer.
#include "monitor/tcAlarmRules.h"

#include <gtest/gtest.h>

namespace {

// Readings that raise no alarm. unix_ms runs in step with now_ms so that a test can match
// since_unix_ms to the reading that raised the alarm.
tsAlarmInputs healthy(int64_t now) {
    tsAlarmInputs in;
    in.now_ms = now;
    in.unix_ms = 1700000000000 + now;
    in.have_record = true;
    in.ana_status = 0; // active with signal
    in.dig_status = 1; // idle
    in.temperature_c = 43.5f;
    in.input_dbfs[0] = in.input_dbfs[1] = -18.0f;
    return in;
}

} // namespace

TEST(AlarmRules, InputStatusBytes) {
    const struct {
        uint8_t status;
        int ok;
    } cases[] = {{0, 1}, {1, 1}, {2, 0}, {3, 0}, {4, -1}, {255, -1}};
    for (const auto& c : cases) EXPECT_EQ(input_status_ok(c.status), c.ok) << int(c.status);
}

// For each condition, fresh rules see a healthy reading, then the bad one once (exactly one
// change, stamped with its time), then the same bad reading again (no change, since alarms report
// on transitions only), then a healthy reading that clears it.
TEST(AlarmRules, EachConditionRaisesAndClearsItsOwnAlarm) {
    struct tsCase {
        const char* what;
        void (*apply)(tsAlarmInputs&);
        teAlarm kind;
    };
    const tsCase cases[] = {
        {"offline", [](tsAlarmInputs& in) { in.offline = true, in.have_record = false; }, teAlarm::OFFLINE},
        {"rejected", [](tsAlarmInputs& in) { in.rejected = true, in.have_record = false; }, teAlarm::LOGIN_REJECTED},
        {"stalled", [](tsAlarmInputs& in) { in.stalled = true, in.have_record = false; }, teAlarm::STALLED},
        {"analog", [](tsAlarmInputs& in) { in.ana_status = 2; }, teAlarm::ANALOG_INPUT},
        {"analog idle", [](tsAlarmInputs& in) { in.ana_status = 3; }, teAlarm::ANALOG_INPUT},
        {"digital", [](tsAlarmInputs& in) { in.dig_status = 3; }, teAlarm::DIGITAL_INPUT},
        {"hot", [](tsAlarmInputs& in) { in.temperature_c = 50.1f; }, teAlarm::TEMPERATURE},
    };
    for (const auto& c : cases) {
        tcAlarmRules rules;
        EXPECT_TRUE(rules.evaluate(healthy(0)).empty()) << c.what;
        tsAlarmInputs bad = healthy(1000);
        c.apply(bad);
        const auto raised = rules.evaluate(bad);
        ASSERT_EQ(raised.size(), 1u) << c.what;
        EXPECT_EQ(raised[0].kind, c.kind) << c.what;
        EXPECT_TRUE(raised[0].raised);
        EXPECT_EQ(rules.state(c.kind).since_unix_ms, bad.unix_ms);
        EXPECT_TRUE(rules.evaluate(bad).empty()) << c.what << ": raised once only";
        const auto cleared = rules.evaluate(healthy(2000));
        ASSERT_EQ(cleared.size(), 1u) << c.what;
        EXPECT_FALSE(cleared[0].raised);
        EXPECT_FALSE(rules.any_active());
    }
}

TEST(AlarmRules, TemperatureLimitIsExclusive) {
    tcAlarmRules rules;
    tsAlarmInputs in = healthy(0);
    // 50.0 raises nothing and 50.05 raises, so with the default limits only a temperature above 50
    // counts.
    in.temperature_c = 50.0f;
    EXPECT_TRUE(rules.evaluate(in).empty());
    in.temperature_c = 50.05f;
    EXPECT_TRUE(rules.evaluate(in).size() == 1 && rules.active(teAlarm::TEMPERATURE));
}

// Traced: quiet from 0, so at 10000 ms a full 10 s has passed and the alarm raises. At 10100 ms,
// -59 on one channel clears it, while -63.75 at 10000 ms still counted as quiet. After the burst
// at 15000 ms, quiet restarts at 16000 ms, so 25000 ms is only 9 s and 26000 ms raises.
TEST(AlarmRules, SilenceNeedsBothChannelsQuietForTheWholeInterval) {
    tsAlarmLimits limits;
    limits.silence_ms = 10000;
    tcAlarmRules rules(limits);
    auto quiet = [](int64_t t, float l, float r) {
        tsAlarmInputs in = healthy(t);
        in.input_dbfs[0] = l;
        in.input_dbfs[1] = r;
        return in;
    };
    rules.evaluate(quiet(0, -70, -70));
    EXPECT_FALSE(rules.active(teAlarm::SILENCE));
    rules.evaluate(quiet(9999, -70, -70));
    EXPECT_FALSE(rules.active(teAlarm::SILENCE)) << "9.999 s is not yet 10 s";
    rules.evaluate(quiet(10000, -70, -63.75f));
    EXPECT_TRUE(rules.active(teAlarm::SILENCE));
    rules.evaluate(quiet(10100, -70, -59));
    EXPECT_FALSE(rules.active(teAlarm::SILENCE)) << "one channel with programme clears it";
    // A burst in between restarts the interval.
    rules.evaluate(quiet(11000, -70, -70));
    rules.evaluate(quiet(15000, -20, -20));
    rules.evaluate(quiet(16000, -70, -70));
    rules.evaluate(quiet(25000, -70, -70));
    EXPECT_FALSE(rules.active(teAlarm::SILENCE));
    rules.evaluate(quiet(26000, -70, -70));
    EXPECT_TRUE(rules.active(teAlarm::SILENCE));
}

// While offline, only OFFLINE changes. The 0 °C reading is ignored, so the TEMPERATURE alarm
// raised earlier stays active, and a stall on a link already down raises nothing.
TEST(AlarmRules, WithoutARecordTheReadingAlarmsKeepTheirState) {
    tcAlarmRules rules;
    tsAlarmInputs hot = healthy(0);
    hot.temperature_c = 60;
    rules.evaluate(hot);
    tsAlarmInputs off = healthy(500);
    off.offline = true;
    off.have_record = false;
    off.temperature_c = 0; // nothing known
    const auto changes = rules.evaluate(off);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, teAlarm::OFFLINE);
    EXPECT_TRUE(rules.active(teAlarm::TEMPERATURE));
    // A link that is down is not also stalled.
    off.stalled = true;
    EXPECT_TRUE(rules.evaluate(off).empty());
    EXPECT_FALSE(rules.active(teAlarm::STALLED));
}
