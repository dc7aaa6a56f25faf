// The Prometheus text exposition format (version 0.0.4) of a set of watched
// processors. Pure code: statuses in, text out. Numbers are written the
// same in every locale.
#pragma once

#include "monitor/tcMonitorSession.h"

#include <string>
#include <vector>

// The media type the text is served with.
extern const char* const METRICS_CONTENT_TYPE;

// Every metric family once (HELP and TYPE lines, then one sample per
// device and label set). Readings that need a meter record appear only
// while one is current; the preset metrics only once the running preset is
// known. No secret is ever part of a status, so none can appear here.
std::string metrics_text(const std::vector<tsMonitorStatus>& statuses);

// A label value with backslash, double quote and line feed escaped.
std::string metrics_label_escape(const std::string& value);
