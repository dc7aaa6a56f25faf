/*
 * Writes monitor events as CSV lines, one file per device under an events folder. tcEventLog maps
 * each device name to a tcCsvLog, opened on that device's first event, and turns each event into a
 * row whose columns follow event_header(). One mutex guards the map, the failure count and the
 * last error; a failed append or a thrown exception only raises the count and keeps its reason.
 */
#include "monitor/tcEventLog.h"

#include "history/tsHistoryRecord.h"
#include "util/tcPath.h"

const char* const EVENTS_FOLDER = "events";

std::string events_folder(const std::string& data_folder) { return path_join(data_folder, EVENTS_FOLDER); }

std::string events_file(const std::string& folder, const std::string& device) {
    return path_join(folder, csv_safe_file_name(device) + ".csv");
}

const char* monitor_event_text(tsMonitorEvent::teKind kind) {
    switch (kind) {
    case tsMonitorEvent::ALARM_RAISED: return "alarm raised";
    case tsMonitorEvent::ALARM_CLEARED: return "alarm cleared";
    case tsMonitorEvent::LINK: return "link";
    case tsMonitorEvent::LOGIN: return "login";
    case tsMonitorEvent::TAKE: return "take";
    }
    return "?";
}

const tvCsvRow& event_header() {
    static const tvCsvRow header = {"time", "device", "event", "what", "detail", "unix_ms"};
    return header;
}

tvCsvRow event_row(const tsMonitorEvent& e) {
    return {iso_local_time(e.unix_ms), e.device, monitor_event_text(e.kind), e.what, e.detail,
            std::to_string(e.unix_ms)};
}

tcEventLog::tcEventLog(std::string folder, tsCsvLogLimits limits) : m_folder(std::move(folder)), m_limits(limits) {}

void tcEventLog::monitor_event(const tsMonitorEvent& event) {
    std::string why;
    std::lock_guard<std::mutex> g(m_lock);
    try {
        auto& log = m_logs[event.device];
        // If opening throws, the map entry stays null, so the next event for this device tries to
        // open the file again.
        if (!log) log = std::make_unique<tcCsvLog>(events_file(m_folder, event.device), event_header(), m_limits);
        // A zero result means the append succeeded and nothing is counted; any other result falls
        // through with the reason append wrote into why.
        if (log->append(event_row(event), &why) == 0) return;
    } catch (const std::exception& x) {
        why = x.what();
    }
    ++m_failures;
    m_last_error = why;
}

unsigned tcEventLog::failures() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_failures;
}

std::string tcEventLog::last_error() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_last_error;
}
