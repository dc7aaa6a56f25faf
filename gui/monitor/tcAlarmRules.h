// The alarm rules of a watched processor: which conditions are active, when
// each began, and the raise and clear transitions. Pure code over readings
// and two clocks the caller passes in, so tests need no processor and no
// wall clock.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Alarm kinds, in the order the metrics list them.
enum class teAlarm : uint8_t {
    STALLED = 0,    // logged in, but meter records stopped arriving
    OFFLINE,        // the link is down (refused, unreachable or lost)
    LOGIN_REJECTED, // the processor refused the login password
    ANALOG_INPUT,   // the analog input reports a failure
    DIGITAL_INPUT,  // the digital input reports a failure
    TEMPERATURE,    // the processor is hotter than the limit
    SILENCE,        // both input channels below the silence level for too long
};
constexpr size_t ALARM_KINDS = 7;

// "stalled", "offline", "login_rejected", "analog_input_failed",
// "digital_input_failed", "temperature", "silence".
const char* alarm_key(teAlarm kind);
// The text shown to people: "Link stalled", "Offline", ...
const char* alarm_title(teAlarm kind);

// Limits of the rules; every interval a test waits on is here.
struct tsAlarmLimits {
    float temperature_c = 50.0f; // raised above this
    float silence_dbfs = -60.0f; // both inputs below this ...
    int silence_ms = 10000;      // ... for this long
};

// What the rules read at one evaluation.
struct tsAlarmInputs {
    int64_t now_ms = 0;       // a monotonic clock
    int64_t unix_ms = 0;      // wall-clock time for the start times shown
    bool offline = false;     // the link is down
    bool rejected = false;    // the last login was refused
    bool stalled = false;     // logged in without meter records
    bool have_record = false; // a fresh meter record backs the fields below
    uint8_t ana_status = 0, dig_status = 0;
    float temperature_c = 0;
    float input_dbfs[2] = {};
};

// An input status byte: bit 1 set means failed (bit 0 set means idle);
// values above 3 are unknown. 1 ok, 0 failed, -1 unknown.
int input_status_ok(uint8_t status);

struct tsAlarmState {
    bool active = false;
    int64_t since_ms = 0; // monotonic
    int64_t since_unix_ms = 0;
};

struct tsAlarmChange {
    teAlarm kind = teAlarm::OFFLINE;
    bool raised = false; // false: cleared
    int64_t unix_ms = 0;
};

class tcAlarmRules {
public:
    explicit tcAlarmRules(const tsAlarmLimits& limits = tsAlarmLimits()) : m_limits(limits) {}

    // Applies one reading; returns the alarms raised and cleared by it.
    // Without a fresh record the input, temperature and silence alarms keep
    // their state (the link alarms say why nothing is known).
    std::vector<tsAlarmChange> evaluate(const tsAlarmInputs& in);

    const tsAlarmState& state(teAlarm kind) const { return m_state[static_cast<size_t>(kind)]; }
    bool active(teAlarm kind) const { return state(kind).active; }
    bool any_active() const;
    const tsAlarmLimits& limits() const { return m_limits; }

private:
    void set(teAlarm kind, bool on, const tsAlarmInputs& in, std::vector<tsAlarmChange>& out);

    tsAlarmLimits m_limits;
    std::array<tsAlarmState, ALARM_KINDS> m_state{};
    bool m_quiet = false;      // the input is below the silence level
    int64_t m_quiet_since = 0; // monotonic
};
