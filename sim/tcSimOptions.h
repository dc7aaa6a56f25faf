// Command line of the zp90sim executable.
#pragma once

#include "sim/tcSimServer.h"

#include <string>

namespace zp90sim {

// Defaults of the executable (the library defaults to ephemeral ports).
constexpr int DEFAULT_TCP_PORT = 55986;
constexpr int DEFAULT_LOCATOR_PORT = 55555;

enum teParseResult { PARSE_RUN = 0, PARSE_HELP = 1, PARSE_ERROR = -1 };

// Fills options from argv (argv[0] is skipped). On PARSE_ERROR, error
// holds the message.
teParseResult parse_command_line(int argc, const char* const* argv, tsSimOptions& options, std::string& error);

// The --help text.
const char* usage_text();

} // namespace zp90sim
