/*
 * Turns the executable's argv into a tsSimOptions and supplies the --help text. parse_command_line
 * walks the arguments left to right. Each option that takes a value reads the next argument
 * through one of two local lambdas, which also advance the index past it. Numeric values go
 * through to_long, which checks the range. The first problem stops the parse with PARSE_ERROR and
 * a message in error. Options not given keep whatever the caller's struct already held, except the
 * two ports, which are first reset to the executable's defaults.
 */
#include "sim/tcSimOptions.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zp90sim {

namespace {

// Accepts only a whole base-10 number within [lo, hi]; out is written only on success. A null or
// empty text is rejected. errno catches strtol overflow, and a nonzero *end rejects trailing
// characters, so "12x" and "1.5" fail, and "300" fails a range of 1 to 250.
bool to_long(const char* text, long lo, long hi, long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtol reports overflow only by setting errno, so it is cleared first; otherwise a leftover
    // errno from earlier code would reject a valid number.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

} // namespace

const char* usage_text() {
    return "Usage: zp90sim [options]\n"
           "Simulates a ZP90 processor: the TCP message protocol, the meter stream,\n"
           "the locator responder and firmware downloads.\n"
           "\n"
           "  --bind ADDR          IPv4 address to listen on (default 127.0.0.1). Meter\n"
           "                       records and locator answers go only to peers that\n"
           "                       reached this address, so by default nothing leaves\n"
           "                       loopback.\n"
           "  --count N            serve N processors (1 to 250) on consecutive addresses\n"
           "                       from --bind (127.0.0.101, 127.0.0.102, ...), each with its\n"
           "                       own state (--state FILE becomes FILE.1, FILE.2, ...) and\n"
           "                       meter stream\n"
           "  --port N             TCP port of the message protocol (default 55986; 0 picks\n"
           "                       a free port)\n"
           "  --locator-port N     UDP port of the locator responder (default 55555; 0 picks\n"
           "                       a free port; -1 turns the responder off). When the\n"
           "                       application runs on the same machine and listens on\n"
           "                       55555 itself, use --bind 127.0.0.2.\n"
           "  --password TEXT      login password (default: none, every login is accepted)\n"
           "  --state FILE         keep presets, globals and the live preset in FILE across\n"
           "                       runs (written atomically about once a second and at exit)\n"
           "  --meter-rate HZ      meter records per second (default 20, 1 to 100)\n"
           "  --refuse-login       answer every login with \"rejected\"\n"
           "  --drop-after N       close each link after it has sent N bytes (mid-frame)\n"
           "  --garbage N          send N junk bytes before every frame\n"
           "  --ack-delay MS       delay acknowledgements (login reply, download status,\n"
           "                       stored-preset summary) by MS milliseconds\n"
           "  --withhold-acks      never send acknowledgements\n"
           "  --slow-send US       send one byte at a time with US microseconds between bytes\n"
           "  --fail-download      end every firmware download with an error\n"
           "  --fail-input WHICH   report the analog, digital or both inputs failed in\n"
           "                       the meter records' status bytes\n"
           "  --silent             the input meters read silence\n"
           "  --temperature C      report this processor temperature (degrees Celsius)\n"
           "  --flash-ms MS        length of the simulated flash phase (default 1500)\n"
           "  --reboot-ms MS       connections refused after a reboot request (default 3000)\n"
           "  -v, --verbose        log every message received and sent, one line each\n"
           "  -h, --help           show this text\n";
}

// A repeated option is applied again, so the last one given wins. -h stops the parse at once and
// returns PARSE_HELP, even if later arguments would have been errors.
teParseResult parse_command_line(int argc, const char* const* argv, tsSimOptions& o, std::string& error) {
    // These overwrite the library's default of ephemeral ports (0) before the loop, so an explicit
    // --port 0 or --locator-port 0 still selects an ephemeral port.
    o.tcp_port = DEFAULT_TCP_PORT;
    o.locator_port = DEFAULT_LOCATOR_PORT;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The value is simply the next argument, whatever it looks like: "--password --verbose"
        // makes "--verbose" the password. It is null only when a is the last argument.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
        // On success this increments i, so the value is not read again as an option. A missing
        // value fails here too, because to_long rejects null. Example: "--count 0" sets error to
        // "--count needs a number from 1 to 250".
        auto need = [&](long lo, long hi) {
            if (!to_long(value, lo, hi, n)) {
                error = a + " needs a number from " + std::to_string(lo) + " to " + std::to_string(hi);
                return false;
            }
            ++i;
            return true;
        };
        // Checks only that a value exists and consumes it; the branch that calls it validates the
        // content.
        auto need_text = [&]() {
            if (!value) {
                error = a + " needs a value";
                return false;
            }
            ++i;
            return true;
        };
        if (a == "-h" || a == "--help") return PARSE_HELP;
        if (a == "-v" || a == "--verbose") {
            o.verbose = true;
        } else if (a == "--bind") {
            if (!need_text()) return PARSE_ERROR;
            in_addr tmp{};
            // The text is parsed only to validate it. The original string, not tmp, is stored, so
            // the server parses it again.
            if (inet_pton(AF_INET, value, &tmp) != 1) {
                error = std::string("--bind needs an IPv4 address, not ") + value;
                return PARSE_ERROR;
            }
            o.bind_address = value;
        } else if (a == "--count") {
            if (!need(1, 250)) return PARSE_ERROR;
            o.count = static_cast<int>(n);
        } else if (a == "--fail-input") {
            if (!need_text()) return PARSE_ERROR;
            const std::string w = value;
            // The values form bits: 1 is the analog input, 2 the digital input, and 3 both,
            // matching the fail_inputs bits in tsSimMisbehaviour.
            if (w == "analog")
                o.misbehaviour.fail_inputs = 1;
            else if (w == "digital")
                o.misbehaviour.fail_inputs = 2;
            else if (w == "both")
                o.misbehaviour.fail_inputs = 3;
            else {
                error = "--fail-input needs analog, digital or both, not " + w;
                return PARSE_ERROR;
            }
        } else if (a == "--silent") {
            o.misbehaviour.silent = true;
        } else if (a == "--temperature") {
            if (!need(-40, 150)) return PARSE_ERROR;
            o.misbehaviour.temperature_c = static_cast<float>(n);
        } else if (a == "--port") {
            if (!need(0, 65535)) return PARSE_ERROR;
            o.tcp_port = static_cast<int>(n);
        } else if (a == "--locator-port") {
            // -1 is allowed here, unlike --port, because it turns the locator responder off.
            if (!need(-1, 65535)) return PARSE_ERROR;
            o.locator_port = static_cast<int>(n);
        } else if (a == "--password") {
            if (!need_text()) return PARSE_ERROR;
            o.password = value;
        } else if (a == "--state") {
            if (!need_text()) return PARSE_ERROR;
            o.state_file = value;
        } else if (a == "--meter-rate") {
            if (!need(1, 100)) return PARSE_ERROR;
            o.meter_rate_hz = static_cast<double>(n);
        } else if (a == "--refuse-login") {
            o.misbehaviour.refuse_login = true;
        } else if (a == "--drop-after") {
            // The upper bound keeps the value within a positive long and within the uint32_t it is
            // cast to.
            if (!need(1, 0x7FFFFFFF)) return PARSE_ERROR;
            o.misbehaviour.drop_after_bytes = static_cast<uint32_t>(n);
        } else if (a == "--garbage") {
            if (!need(1, 1000)) return PARSE_ERROR;
            o.misbehaviour.garbage_bytes = static_cast<uint32_t>(n);
        } else if (a == "--ack-delay") {
            if (!need(0, 600000)) return PARSE_ERROR;
            o.misbehaviour.ack_delay_ms = static_cast<uint32_t>(n);
        } else if (a == "--withhold-acks") {
            o.misbehaviour.withhold_acks = true;
        } else if (a == "--slow-send") {
            if (!need(1, 1000000)) return PARSE_ERROR;
            o.misbehaviour.slow_send_us = static_cast<uint32_t>(n);
        } else if (a == "--fail-download") {
            o.misbehaviour.fail_download = true;
        } else if (a == "--flash-ms") {
            if (!need(0, 600000)) return PARSE_ERROR;
            o.flash_ms = static_cast<uint32_t>(n);
        } else if (a == "--reboot-ms") {
            if (!need(0, 600000)) return PARSE_ERROR;
            o.reboot_refuse_ms = static_cast<uint32_t>(n);
        } else {
            // Anything not matched, including a stray value without an option, ends the parse.
            error = "unknown option " + a + " (see --help)";
            return PARSE_ERROR;
        }
    }
    return PARSE_RUN;
}

} // namespace zp90sim
