// The verdict of a one-shot check in the monitoring-plugin convention
// (Nagios, Icinga): a state, one status line and performance data.
#pragma once

#include "monitor/tcMonitorSession.h"

#include <string>

enum class teCheckState : int { OK = 0, WARNING = 1, CRITICAL = 2, UNKNOWN = 3 };
const char* check_state_text(teCheckState state); // "OK", "WARNING", ...

struct tsCheckLimits {
    float warn_temp_c = 45.0f;
    float crit_temp_c = 50.0f;
};

struct tsCheckResult {
    teCheckState state = teCheckState::UNKNOWN;
    // "ZP90 OK - FM 1 online, preset 007 Morning | temperature=43.5;45;50 ..."
    std::string line;
};

// Judges a session's status after the check's wait: the link (offline,
// stalled, no connection or no login answer in time CRITICAL; a refused
// login UNKNOWN: nothing could be read),
// a failed input CRITICAL, the temperature against the two limits, an input
// below the silence level WARNING. The worst condition decides; every
// condition found is named.
tsCheckResult check_verdict(const tsMonitorStatus& status, const tsCheckLimits& limits,
                            float silence_dbfs = tsAlarmLimits{}.silence_dbfs);

// A status line for a check that could not run at all (bad arguments, an
// unknown device): UNKNOWN.
tsCheckResult check_unknown(const std::string& why);
