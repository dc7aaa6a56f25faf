// The event log of the watched processors: `events/<device>.csv` in the
// data folder, one line per alarm raised or cleared, link change, login
// and take. The file is a CSV log like the change history (a header line,
// local ISO 8601 times, whole-line appends that two processes may make at
// once, rotation at 10 MB keeping five), so the fleet window and the
// exporter may log the same processor side by side.
//
// The lines carry what the sessions' events carry: names, states, preset
// numbers and the texts shown to people; never a password or login value.
#pragma once

#include "history/tcCsvLog.h"
#include "monitor/tcMonitorSession.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

extern const char* const EVENTS_FOLDER; // "events"

// The events folder below the data folder.
std::string events_folder(const std::string& data_folder);
// The events file of `device` in `folder` (the name made file-safe).
std::string events_file(const std::string& folder, const std::string& device);

// "alarm raised", "alarm cleared", "link", "login", "take".
const char* monitor_event_text(tsMonitorEvent::teKind kind);
// The column names: "time", "device", "event", "what", "detail", "unix_ms".
const tvCsvRow& event_header();
tvCsvRow event_row(const tsMonitorEvent& event);

// A monitor host that appends every event to its device's file. Safe to
// be called from several threads; a failed write is counted and its reason
// kept, and never stops the caller.
class tcEventLog final : public tcMonitorHost {
public:
    explicit tcEventLog(std::string folder, tsCsvLogLimits limits = {});

    void monitor_event(const tsMonitorEvent& event) override;

    const std::string& folder() const { return m_folder; }
    // Writes that failed since the start, and the reason of the last one.
    unsigned failures() const;
    std::string last_error() const;

private:
    std::string m_folder;
    tsCsvLogLimits m_limits;
    mutable std::mutex m_lock;
    std::map<std::string, std::unique_ptr<tcCsvLog>> m_logs;
    unsigned m_failures = 0;
    std::string m_last_error;
};
