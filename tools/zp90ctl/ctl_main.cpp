/*
 * Entry point of the command-line tool. It reads global options up to the first word without a
 * leading '-', takes that word as the command, and answers --help anywhere in the command's
 * arguments. Off-line commands (preset, discover, history), then the monitoring commands, are
 * dispatched before any device lookup. On-line commands then get their host and login value, from
 * a configured device file and then from --host and --password, before run_online. tsCtl carries
 * the settings, the output streams and the shared error-reporting helpers (fail, usage,
 * error_document).
 */
#include "ctl.h"

#include "locator/tcDevice.h"
#include "presets/tcPresetName.h"
#include "util/tcCrc32.h"
#include "util/tcDataFolders.h"
#include "util/tcReadFile.h"

#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace {

// The full help text: printed for --help before the command and returned by help_text with an
// empty command.
const char* const k_usage = "Usage: zp90ctl [OPTIONS] COMMAND [ARGS]\n"
                            "\n"
                            "Scripted control of a ZP90 processor and its preset files.\n"
                            "\n"
                            "Options (before the command):\n"
                            "  --host ADDR           processor address (default 127.0.0.1)\n"
                            "  --port N              processor TCP port (default 55986)\n"
                            "  --password TEXT       login password\n"
                            "  --password-file FILE  read the login password from the first line of FILE\n"
                            "  --device NAME         address and stored login of a configured device\n"
                            "  -data NAME, --data NAME  data folder name of the device files (default zp90)\n"
                            "  --timeout SECONDS     longest wait for the processor (default 10)\n"
                            "  --json                machine-readable output\n"
                            "  --help                this text; COMMAND --help explains a command\n"
                            "\n"
                            "On-line commands:\n"
                            "  status                      versions, MAC address, running preset\n"
                            "  presets                     the 80 preset slots\n"
                            "  get [NAME ...]              live preset parameters (all without NAME)\n"
                            "  get --globals [NAME ...]    global parameters\n"
                            "  set NAME=VALUE ...          change live parameters or globals\n"
                            "  take N                      recall preset N\n"
                            "  save N NAME                 store the live settings as preset N\n"
                            "  rename N NAME | lock N | unlock N | delete N ...\n"
                            "  fetch N FILE.zp90           copy preset N into a preset file\n"
                            "  store FILE.zp90 N           copy a preset file into preset N\n"
                            "  backup FILE                 every used preset and the globals into FILE\n"
                            "  restore FILE [--force]      put a backup back on the processor\n"
                            "  meters [--count K] [--tcp]  K meter records as levels (default 1)\n"
                            "  reboot --yes                restart the processor\n"
                            "  upgrade FILE --yes          firmware update from an upgrade file (.rbn)\n"
                            "\n"
                            "Other commands:\n"
                            "  discover [--target ADDR[:PORT]] [--listen-port N] [--wait SECONDS]\n"
                            "  preset show FILE | preset new NAME FILE | preset set FILE NAME=VALUE ...\n"
                            "  preset diff A B\n"
                            "\n"
                            "Monitoring:\n"
                            "  exporter [--listen ADDR:PORT] [--device NAME ... | --all | --target ADDR[:PORT] ...]\n"
                            "  check [--warn-temp C] [--crit-temp C]\n"
                            "\n"
                            "Presets are numbered 1 to 80. Names, values, numbers and files are checked\n"
                            "before connecting. Exit status: 0 success, 1 failure (one line on standard\n"
                            "error), 2 wrong usage or input. With --json a failure also prints\n"
                            "{\"error\": TEXT, \"exit\": N} on standard output.\n"
                            "\n"
                            "Example (crontab): a backup, then the talk preset for the news at 06:55\n"
                            "and the night preset at 23:00:\n"
                            "  50 6 * * *  zp90ctl --device Studio backup /srv/zp90/$(date +\\%a).zp90bak\n"
                            "  55 6 * * *  zp90ctl --device Studio take 12\n"
                            "  0 23 * * *  zp90ctl --device Studio take 31\n";

// One entry of per-command help, looked up by exact command name.
struct tsHelp {
    const char* command;
    const char* text;
};

// Searched in order by help_text. The single "preset" entry covers all its subcommands, which is
// why usage looks up only the first word of a command.
const tsHelp k_help[] = {
    {"status", "zp90ctl status\n  The processor's versions and MAC address, the running preset's name and\n"
               "  origin, and whether its values were changed since it was taken.\n"},
    {"presets", "zp90ctl presets\n  One line per slot: number (001-080), name, lock state (unlocked,\n"
                "  locked, factory locked) and origin; empty slots show \"(empty)\".\n"},
    {"get", "zp90ctl get [NAME ...]\nzp90ctl get --globals [NAME ...]\n"
            "  Id name, display name, display text and raw value of the live preset's\n"
            "  parameters (or the globals). NAME is an id name with or without its\n"
            "  prefix (VALUE_ID_, GLOBAL_ID_), in any case. Access values are not shown.\n"},
    {"set", "zp90ctl set NAME=VALUE ...\n"
            "  Changes live preset parameters (or globals, by their names) as an edit\n"
            "  on the control surface would: only changed values are sent. VALUE is a\n"
            "  real value, an integer, In/Out/1/0 for switches, or a display text such\n"
            "  as a choice. Values snap to the parameter's steps; the new display text\n"
            "  of each is printed. Nothing is sent when any name or value is wrong.\n"},
    {"take", "zp90ctl take N\n  Makes preset N (1-80) the running preset.\n"},
    {"history", "zp90ctl --device NAME history [--since TIME] [--param NAME] [--json]\n"
                "  The device's change history, oldest first. TIME is ISO 8601 (2026-12-13T17:40)\n"
                "  or an age (30m, 2h, 7d). set, take and restore with --device add to it.\n"},
    {"save", "zp90ctl save N NAME\n  Stores the running settings as preset N under NAME.\n"
             "  Refused on a locked slot.\n"},
    {"rename", "zp90ctl rename N NAME\n  Renames preset N.\n"},
    {"lock", "zp90ctl lock N ...\n  Locks presets against changes. Each preset is confirmed by the processor\n"
             "  and reported: locked, refused (with the reason) or empty; exit 1 unless\n"
             "  every one was locked.\n"},
    {"unlock", "zp90ctl unlock N ...\n  Unlocks presets (factory locked presets stay locked), each reported as\n"
               "  lock does.\n"},
    {"delete", "zp90ctl delete N ...\n  Deletes presets, each reported as lock does; when one of them is\n"
               "  locked nothing is deleted.\n"},
    {"fetch", "zp90ctl fetch N FILE.zp90\n  Copies preset N into a preset file (replacing it).\n"},
    {"store", "zp90ctl store FILE.zp90 N\n  Copies a preset file into preset N; refused on a locked slot.\n"},
    {"backup", "zp90ctl backup FILE\n"
               "  Writes every used preset (number, name, lock state, values) and the\n"
               "  global parameters other than passwords and access codes into one\n"
               "  device backup file (see the README for its layout).\n"},
    {"restore", "zp90ctl restore FILE [--force]\n"
                "  Stores every preset and global of a backup back on the processor and\n"
                "  reports what changed, with the values of each replaced preset\n"
                "  (name: old -> new). Presets equal to the backup are left alone.\n"
                "  A damaged file (its check sum does not match) is refused whole.\n"
                "  Locked slots are refused unless --force is given. Slots the backup\n"
                "  does not carry are not touched.\n"},
    {"meters", "zp90ctl meters [--count K] [--tcp]\n"
               "  Receives K meter records (default 1) and prints the input and output\n"
               "  levels (level bytes and dB below the top of the meter scale) and the\n"
               "  two gain-reduction bytes.\n"
               "  --tcp receives them on the control link instead of UDP.\n"},
    {"discover", "zp90ctl discover [--target ADDR[:PORT]] [--listen-port N] [--wait SECONDS]\n"
                 "  Sends a locator query (to the broadcast address unless --target is\n"
                 "  given) from local port N (default 55555, 0 for any) and lists the\n"
                 "  units that answered within the wait (default 2 seconds); exit 1 when\n"
                 "  none did.\n"},
    {"reboot", "zp90ctl reboot --yes\n  Restarts the processor.\n"},
    {"upgrade", "zp90ctl upgrade FILE --yes [--timeout SECONDS] [--flash-timeout SECONDS]\n"
                "  Sends an upgrade file (.rbn) to the processor block by block and waits\n"
                "  while it writes the image to its flash. The file's header (signature,\n"
                "  versions, build date) is checked and printed first; without --yes\n"
                "  nothing is sent. Files with another signature, without an image or\n"
                "  too large to send are refused before connecting.\n"
                "  --timeout: longest wait for each block's acknowledgement (default the\n"
                "  global --timeout, 10 seconds); --flash-timeout: longest wait for the\n"
                "  end of the flash phase (default 120 seconds). Reboot the processor\n"
                "  afterwards for the new firmware to run.\n"},
    {"preset", "zp90ctl preset show FILE\n  Name, form, origin, checksums and every value of a preset file.\n"
               "zp90ctl preset new NAME FILE\n  A new preset file with default values.\n"
               "zp90ctl preset set FILE NAME=VALUE ...\n  Changes values in a preset file.\n"
               "zp90ctl preset diff A B\n  The parameters whose values differ.\n"},
    {"exporter", "zp90ctl exporter [--listen ADDR:PORT] [--device NAME ... | --all]\n"
                 "  Watches processors (the named devices, every device of the device list,\n"
                 "  or the global --host) with one connection each and serves their state in\n"
                 "  the Prometheus text format on http://ADDR:PORT/metrics (default\n"
                 "  127.0.0.1:9190; any other address only when named; port 0 picks a free\n"
                 "  one). Runs until interrupted. Metrics: zp90_up, zp90_link_state,\n"
                 "  zp90_preset_number, zp90_preset_changed, zp90_input_level_dbfs,\n"
                 "  zp90_output_level_dbfs, zp90_gain_reduction_db, zp90_temperature_celsius,\n"
                 "  zp90_input_ok, zp90_alarm, zp90_meter_records_total, each labelled device.\n"
                 "  --target ADDR[:PORT] (repeatable) watches a processor by address instead,\n"
                 "  logging in with --password and labelled ADDR:PORT.\n"},
    {"check", "zp90ctl --device NAME check [--warn-temp C] [--crit-temp C]\n"
              "  A monitoring-plugin check (Nagios, Icinga): one status line with\n"
              "  performance data. Exit 0 OK, 1 WARNING (temperature above --warn-temp,\n"
              "  default 45, or a silent input), 2 CRITICAL (offline, stalled, an input\n"
              "  failed, temperature above --crit-temp, default 50), 3 UNKNOWN (login\n"
              "  rejected, no answer within --timeout, wrong arguments).\n"},
};

// Keeps only the first line of the file: everything from the first '\n' is dropped, and a trailing
// '\r' from a CRLF line goes too. A file without a newline is used whole. An empty file gives an
// empty password and still succeeds.
bool read_password_file(const std::string& path, std::string& out) {
    std::vector<uint8_t> bytes;
    if (read_regular_file(path, 4096, bytes) != 0) return false;
    out.assign(bytes.begin(), bytes.end());
    out = out.substr(0, out.find('\n'));
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return true;
}

// The whole text must be used by strtol, so "12x" fails. strtol still lets leading blanks or a
// sign through, for example " 5" or "+5". Out-of-range text clamps to LONG_MAX or LONG_MIN and
// then fails the hi/lo test. Example: with the range 1 to 80, "081" reads as 81 and is refused.
bool read_int(const std::string& text, long lo, long hi, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return end && *end == '\0' && out >= lo && out <= hi;
}

} // namespace

// ---- tsCtl ---------------------------------------------------------------

void tsCtl::error_document(const std::string& text, int exit_code) const {
    // The error document is written only in JSON mode, and it goes to the normal output stream,
    // not the error stream.
    if (!json) return;
    tcJson j;
    j.begin_object().key("error").value(text).key("exit").value(exit_code).end_object();
    *out << j.text() << "\n";
}

// Prints one "zp90ctl: TEXT" line on the error stream and, in JSON mode, the error document.
// Returns EXIT_FAILED so callers can write "return c.fail(...)".
int tsCtl::fail(const std::string& text) const {
    *err << "zp90ctl: " << text << "\n";
    error_document(text, EXIT_FAILED);
    return EXIT_FAILED;
}

// command may hold several words, such as "preset show". Only its first word is looked up, so
// "preset show" gives "Try 'zp90ctl preset --help'". An empty or unknown command gives the plain
// "Try 'zp90ctl --help'". The JSON text gets "command: " in front.
int tsCtl::usage(const std::string& command, const std::string& text) const {
    // The help of a command that does not exist would not help.
    const std::string first = command.substr(0, command.find(' '));
    const bool known = !command.empty() && !help_text(first).empty();
    *err << "zp90ctl" << (command.empty() ? "" : " " + command) << ": " << text << "\n"
         << "Try 'zp90ctl " << (known ? first + " " : "") << "--help'.\n";
    error_document((command.empty() ? "" : command + ": ") + text, EXIT_USAGE);
    return EXIT_USAGE;
}

// Drawn only when progress is set. "\r\033[K" returns to the line start and clears it, so each
// call replaces the previous text. done ends the line for good.
void tsCtl::show_progress(const std::string& text, bool done) const {
    if (!progress) return;
    *err << "\r\033[K" << text;
    if (done) *err << "\n";
    err->flush();
}

// An empty command gives the full usage. An unknown one gives "", which callers take to mean no
// such command.
std::string help_text(const std::string& command) {
    if (command.empty()) return k_usage;
    for (const tsHelp& h : k_help)
        if (command == h.command) return h.text;
    return "";
}

// The seventeen commands that need the processor. history, preset, discover, exporter and check
// are handled by main before this test.
bool is_online_command(const std::string& c) {
    static const char* const k[] = {"status", "presets", "get",    "set",    "take",   "save",
                                    "rename", "lock",    "unlock", "delete", "fetch",  "store",
                                    "backup", "restore", "meters", "reboot", "upgrade"};
    for (const char* n : k)
        if (c == n) return true;
    return false;
}

// Maps the user's 1 to 80 onto 0 to 79: "12" gives 11, while "0", "81" or "x" give -1.
int preset_number(const std::string& text) {
    long v = 0;
    return read_int(text, 1, 80, v) ? static_cast<int>(v - 1) : -1;
}

// Splits at the first '=', so the value may itself contain '=' ("a=b=c" gives a and b=c). An empty
// name such as "=5" is refused; an empty value such as "a=" is not.
bool split_assignment(const std::string& text, std::string& name, std::string& value) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    name = text.substr(0, eq);
    value = text.substr(eq + 1);
    return true;
}

std::string slot_text(int number) { return preset_number_text(number); }

// Codes 0, 1 and 2 have words; any other code is shown as "lock N".
std::string lock_text(int locked) {
    switch (locked) {
    case 0: return "unlocked";
    case 1: return "locked";
    case 2: return "factory locked";
    default: return "lock " + std::to_string(locked);
    }
}

// ---- main ----------------------------------------------------------------

int zp90ctl_main(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    // Progress lines are drawn only when err is std::cerr and standard error is a terminal, so
    // redirected or captured error output carries no control codes.
    tsCtl c;
    c.out = &out;
    c.err = &err;
    c.progress = isatty(STDERR_FILENO) != 0 && &err == &std::cerr;
    std::string password_file;
    int i = 1;
    // Options are read only before the command. The first word that is empty or lacks a leading
    // '-' ends the loop and becomes the command.
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.empty() || a[0] != '-') break;
        const bool has_next = i + 1 < argc;
        // Called only after has_next was checked in the same condition, so argv[++i] stays inside
        // argv.
        auto next = [&]() { return std::string(argv[++i]); };
        if (a == "--help" || a == "-h") {
            out << k_usage;
            return EXIT_OK;
        } else if (a == "--json") {
            c.json = true;
        } else if (a == "--host" && has_next) {
            c.host = next();
            c.host_given = true;
        } else if (a == "--port" && has_next) {
            long v = 0;
            if (!read_int(next(), 1, 65535, v)) return c.usage("", "--port needs a number from 1 to 65535");
            c.port = static_cast<int>(v);
        } else if (a == "--password" && has_next) {
            c.password = next();
            c.password_given = true;
        } else if (a == "--password-file" && has_next) {
            password_file = next();
        } else if (a == "--device" && has_next) {
            c.device = next();
        } else if ((a == "--data" || a == "-data") && has_next) {
            c.data_name = next();
        } else if (a == "--timeout" && has_next) {
            long v = 0;
            if (!read_int(next(), 1, 3600, v)) return c.usage("", "--timeout needs whole seconds from 1 to 3600");
            // Seconds become milliseconds; the top value 3600 gives 3600000, which fits in an int.
            c.timeout_ms = static_cast<int>(v * 1000);
        } else {
            // When an option that takes a value comes last, it is reported as needing a value. Any
            // other word starting with "--" that comes last is reported the same way. Unrecognised
            // options with a word after them, single-dash words and --json are reported as
            // unknown.
            return c.usage("", has_next || a.rfind("--", 0) != 0 || a == "--json" ? "unknown option " + a
                                                                                  : "option " + a + " needs a value");
        }
    }
    // Options alone, with no command word, are wrong usage.
    if (i >= argc) return c.usage("", "no command given");
    const std::string command = argv[i++];
    tcArgs args(argv + i, argv + argc);
    // --help or -h anywhere after the command wins over every other check and prints that
    // command's help. No device is looked up and no password file is read.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            const std::string h = help_text(command);
            if (h.empty()) return c.usage(command, "unknown command");
            out << h;
            return EXIT_OK;
        }
    // The conflict check comes after the option loop, so the order of --password and
    // --password-file makes no difference. The file is read for every command, the off-line ones
    // included.
    if (!password_file.empty()) {
        if (c.password_given) return c.usage("", "give --password or --password-file, not both");
        if (!read_password_file(password_file, c.password))
            return c.fail("cannot read the password file " + password_file);
        c.password_given = true;
    }

    // These commands return before any device lookup and before a login value is computed.
    if (command == "preset") return run_preset(c, args);
    if (command == "discover") return run_discover(c, args);
    if (command == "history") return run_history(c, args);
    if (command == "exporter" || command == "check") {
        if (c.host.empty()) c.host = "127.0.0.1";
        // The login value is the CRC-32 of the password, and 0 for an empty password.
        if (c.password_given) c.login_value = c.password.empty() ? 0 : crc32_ieee(c.password.data(), c.password.size());
        return command == "exporter" ? run_exporter(c, args) : run_check(c, args);
    }
    if (!is_online_command(command)) return c.usage(command, "unknown command");

    // A device name must pass file_name_ok before it is joined into a path, and the device file
    // must be readable before tcDevice is built.
    if (!c.device.empty()) {
        const tsDataFolders f = data_folders(c.data_name, documents_folder(), ".");
        if (!tcDevice::file_name_ok(c.device)) return c.fail("no device named \"" + c.device + "\"");
        const std::string path = f.maps + "/" + c.device + tcDevice::FILE_SUFFIX;
        if (access(path.c_str(), R_OK) != 0) return c.fail("no device named \"" + c.device + "\" (" + path + ")");
        tcDevice d(f.maps, c.device);
        // An explicit --host wins over the device's stored address.
        if (!c.host_given) c.host = d.address();
        c.login_value = d.rcrc();
        c.login_given = true;
    }
    if (c.host.empty()) c.host = "127.0.0.1";
    // This runs after the device lookup, so an explicit --password or --password-file replaces the
    // device's stored login value.
    if (c.password_given) c.login_value = c.password.empty() ? 0 : crc32_ieee(c.password.data(), c.password.size());
    return run_online(c, command, args);
}
