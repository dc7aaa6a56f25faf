// A processor as the monitor reports it when all is well: online on
// loopback, logged in, a current meter reading, a known running preset.
// Each test sets what it is about on top.
#pragma once

#include "monitor/tcMonitorSession.h"

#include <string>

inline tsMonitorStatus online_status(const std::string& name, int preset_number, const std::string& preset_name) {
    tsMonitorStatus s;
    s.name = name;
    s.address = "127.0.0.101";
    s.link = teMonitorLink::ONLINE;
    s.up = true;
    s.preset_known = true;
    s.preset_number = preset_number;
    s.preset_name = preset_name;
    s.have_record = true;
    return s;
}
