/*
 * Turns a monitor status into a monitoring-plugin result: a state, a status line starting with
 * "ZP90" and the state word, and performance data after a "|". check_verdict reads the link state
 * and, while a meter record is current, the inputs, temperature and levels. Each problem goes
 * through one lambda that both ranks the state and lists the text. check_unknown covers a check
 * that never reached a device.
 */
#include "monitor/tcMonitorCheck.h"

#include <cstdio>

namespace {

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s(buf);
    for (char& c : s)
        if (c == ',') c = '.'; // the plugin convention knows only the point
    return s;
}

// One performance-data item; the labels are fixed words that need no quotes.
std::string perf(const std::string& label, const std::string& value, const std::string& rest = "") {
    return label + "=" + value + rest;
}

} // namespace

const char* check_state_text(teCheckState state) {
    switch (state) {
    case teCheckState::OK: return "OK";
    case teCheckState::WARNING: return "WARNING";
    case teCheckState::CRITICAL: return "CRITICAL";
    default: return "UNKNOWN";
    }
}

tsCheckResult check_unknown(const std::string& why) {
    tsCheckResult r;
    r.state = teCheckState::UNKNOWN;
    r.line = std::string("ZP90 UNKNOWN - ") + why;
    return r;
}

tsCheckResult check_verdict(const tsMonitorStatus& s, const tsCheckLimits& limits, float silence_dbfs) {
    teCheckState state = teCheckState::OK;
    std::string problems;
    // note raises the state only when the new level ranks higher, but it always appends the text.
    // Example: online, 47 C with limits 45/50 and both inputs below the silence level gives two
    // WARNING notes and the line "ZP90 WARNING - FM 1: temperature 47.0 C, input silent".
    auto note = [&](teCheckState level, const std::string& what) {
        // UNKNOWN outranks only OK; CRITICAL outranks everything.
        const auto rank = [](teCheckState x) {
            return x == teCheckState::CRITICAL  ? 3
                   : x == teCheckState::WARNING ? 2
                   : x == teCheckState::UNKNOWN ? 1
                                                : 0;
        };
        if (rank(level) > rank(state)) state = level;
        problems += (problems.empty() ? "" : ", ") + what;
    };
    // A device without a name is shown by its address.
    const std::string who = s.name.empty() ? s.address : s.name;
    switch (s.link) {
    case teMonitorLink::ONLINE: break;
    case teMonitorLink::STALLED: note(teCheckState::CRITICAL, "meter stream stalled"); break;
    case teMonitorLink::OFFLINE: note(teCheckState::CRITICAL, "offline (no connection to " + s.address + ")"); break;
    case teMonitorLink::REJECTED: note(teCheckState::UNKNOWN, "login rejected"); break;
    case teMonitorLink::PENDING: note(teCheckState::CRITICAL, "no answer to the login (the processor may hang)"); break;
    default: note(teCheckState::CRITICAL, "no connection in time to " + s.address); break;
    }
    if (s.have_record) {
        // Only a result of 0 from input_status_ok counts as failed; any other result raises
        // nothing here.
        if (input_status_ok(s.ana_status) == 0) note(teCheckState::CRITICAL, "analog input failed");
        if (input_status_ok(s.dig_status) == 0) note(teCheckState::CRITICAL, "digital input failed");
        if (s.temperature_c > limits.crit_temp_c)
            note(teCheckState::CRITICAL, "temperature " + num(s.temperature_c) + " C");
        else if (s.temperature_c > limits.warn_temp_c)
            note(teCheckState::WARNING, "temperature " + num(s.temperature_c) + " C");
        // Only both channels below the silence level count as silent; one quiet channel raises
        // nothing.
        if (s.input_dbfs[0] < silence_dbfs && s.input_dbfs[1] < silence_dbfs)
            note(teCheckState::WARNING, "input silent");
    } else if (s.link == teMonitorLink::ONLINE) {
        note(teCheckState::WARNING, "no meter record yet");
    }

    std::string line = std::string("ZP90 ") + check_state_text(state) + " - " + who;
    if (problems.empty()) {
        line += " online";
        if (s.preset_known) {
            char n[16];
            // Shown one-based with three digits, so preset_number 6 gives "preset 007 Morning";
            // -1, no matching slot, shows the name alone.
            std::snprintf(n, sizeof n, "%03d", s.preset_number + 1);
            line += ", preset " + (s.preset_number >= 0 ? std::string(n) + " " : std::string()) + s.preset_name +
                    (s.preset_changed ? " (changed)" : "");
        }
        // The temperature is printed even without a current record, in which case it is the
        // status's stored value.
        line += ", " + num(s.temperature_c) + " C";
    } else {
        line += ": " + problems;
    }
    // Performance data: label=value[UOM];warn;crit;min;max
    std::string pd;
    if (s.have_record) {
        pd += perf("temperature", num(s.temperature_c), ";" + num(limits.warn_temp_c) + ";" + num(limits.crit_temp_c));
        pd += " " + perf("input_left", num(s.input_dbfs[0]), ";;;-64;0");
        pd += " " + perf("input_right", num(s.input_dbfs[1]), ";;;-64;0");
        pd += " " + perf("output_left", num(s.tx_dbfs[0]), ";;;-64;0");
        pd += " " + perf("output_right", num(s.tx_dbfs[1]), ";;;-64;0");
        pd += " " + perf("gain_reduction", num(s.gr_total_db), ";;;0");
    }
    // up is always written, so a status without a record still yields one item, e.g. "up=0;;;0;1".
    pd += std::string(pd.empty() ? "" : " ") + perf("up", s.up ? "1" : "0", ";;;0;1");
    tsCheckResult r;
    r.state = state;
    r.line = line + " | " + pd;
    return r;
}
