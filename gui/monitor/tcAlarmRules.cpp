/*
 * Maps alarm kinds to their key and title, and turns readings into raise and clear changes.
 * evaluate sets the three link alarms first, then sets the input, temperature and silence alarms,
 * but only when a fresh record is present. set reports a change only when a state flips, and
 * stamps both start times when an alarm is raised.
 */
#include "monitor/tcAlarmRules.h"

namespace {

struct tsAlarmName {
    const char* key;
    const char* title;
};

// Kinds index this array directly, so its entries must stay in teAlarm order.
constexpr tsAlarmName k_names[ALARM_KINDS] = {
    {"stalled", "Link stalled"},
    {"offline", "Offline"},
    {"login_rejected", "Login rejected"},
    {"analog_input_failed", "Analog input failed"},
    {"digital_input_failed", "Digital input failed"},
    {"temperature", "Temperature high"},
    {"silence", "Silence"},
};

} // namespace

const char* alarm_key(teAlarm kind) { return k_names[static_cast<size_t>(kind)].key; }
const char* alarm_title(teAlarm kind) { return k_names[static_cast<size_t>(kind)].title; }

int input_status_ok(uint8_t status) {
    // 0 and 1 are ok, 2 and 3 failed, anything above is unknown; an unknown status doesn't raise
    // the input alarm.
    if (status <= 1) return 1;
    if (status <= 3) return 0;
    return -1;
}

bool tcAlarmRules::any_active() const {
    for (const auto& s : m_state)
        if (s.active) return true;
    return false;
}

void tcAlarmRules::set(teAlarm kind, bool on, const tsAlarmInputs& in, std::vector<tsAlarmChange>& out) {
    tsAlarmState& s = m_state[static_cast<size_t>(kind)];
    // With no flip there is no change, so repeating the same reading returns nothing.
    if (s.active == on) return;
    s.active = on;
    if (on) {
        s.since_ms = in.now_ms;
        s.since_unix_ms = in.unix_ms;
    }
    out.push_back({kind, on, in.unix_ms});
}

std::vector<tsAlarmChange> tcAlarmRules::evaluate(const tsAlarmInputs& in) {
    std::vector<tsAlarmChange> out;
    set(teAlarm::OFFLINE, in.offline && !in.rejected, in, out);
    set(teAlarm::LOGIN_REJECTED, in.rejected, in, out);
    set(teAlarm::STALLED, in.stalled && !in.offline && !in.rejected, in, out);
    if (!in.have_record) {
        m_quiet = false; // silence is timed over records that arrive
        return out;
    }
    set(teAlarm::ANALOG_INPUT, input_status_ok(in.ana_status) == 0, in, out);
    set(teAlarm::DIGITAL_INPUT, input_status_ok(in.dig_status) == 0, in, out);
    set(teAlarm::TEMPERATURE, in.temperature_c > m_limits.temperature_c, in, out);
    // Both channels must be below the level, so one loud channel ends the quiet run.
    const bool quiet = in.input_dbfs[0] < m_limits.silence_dbfs && in.input_dbfs[1] < m_limits.silence_dbfs;
    // The run starts at its first quiet record. With the default 10000 ms, quiet records at 0 and
    // 9999 ms raise nothing, and one at 10000 ms raises SILENCE.
    if (quiet && !m_quiet) m_quiet_since = in.now_ms;
    m_quiet = quiet;
    set(teAlarm::SILENCE, quiet && in.now_ms - m_quiet_since >= m_limits.silence_ms, in, out);
    return out;
}
