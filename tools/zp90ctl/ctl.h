// zp90ctl: the command-line client. Parsing, printing and exit codes live
// here; everything it does to a processor or a file is library code.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// Exit statuses.
enum : int { EXIT_OK = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

// Runs the client as the program does (argv[0] is the program name), with
// its output on `out` and `err`; returns the exit status.
int zp90ctl_main(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// A small writer of JSON text: values, arrays and objects, with commas
// placed as they are needed.
class tcJson {
public:
    tcJson& begin_object();
    tcJson& end_object();
    tcJson& begin_array();
    tcJson& end_array();
    tcJson& key(const std::string& k);
    tcJson& value(const std::string& v);
    tcJson& value(const char* v) { return value(std::string(v ? v : "")); }
    tcJson& value(double v);
    tcJson& value(int64_t v);
    tcJson& value(int v) { return value(static_cast<int64_t>(v)); }
    tcJson& value(uint32_t v) { return value(static_cast<int64_t>(v)); }
    tcJson& value(bool v);
    tcJson& null();
    const std::string& text() const { return m_text; }

    static std::string quote(const std::string& s);

private:
    void comma();
    std::string m_text;
    std::vector<bool> m_first;
    bool m_after_key = false;
};

// What every command gets: the parsed global options and the streams.
struct tsCtl {
    std::string host;
    bool host_given = false;
    int port = 55986;
    std::string password;
    bool password_given = false;
    uint32_t login_value = 0;
    bool login_given = false; // from a device file
    std::string device;
    std::string data_name;
    int timeout_ms = 10000;
    bool json = false;
    bool progress = false; // standard error is a terminal
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;

    // One clear line on standard error; returns EXIT_FAILED. With --json
    // also the error document on standard output.
    int fail(const std::string& text) const;
    // A usage or input error naming the command; returns EXIT_USAGE. With
    // --json also the error document on standard output.
    int usage(const std::string& command, const std::string& text) const;
    // {"error": text, "exit": exit_code} on standard output with --json.
    void error_document(const std::string& text, int exit_code) const;
    // A progress line on a terminal (overwritten in place); nothing
    // otherwise. done ends the line.
    void show_progress(const std::string& text, bool done = false) const;
};

using tcArgs = std::vector<std::string>;

// Command groups.
// `history` of the --device's file (no connection).
int run_history(tsCtl& c, const tcArgs& args);
class tcParamModel;
// Values of the live set and the globals, to find what a command changed.
struct tsHistorySnapshot {
    std::vector<std::pair<uint16_t, uint32_t>> live;
    std::vector<std::pair<uint16_t, uint32_t>> globals;
};
void history_snapshot(const tcParamModel& model, tsHistorySnapshot& snap);
// Appends what changed since `before` to the --device's history with the
// source "command line" (nothing without --device); a failure is a warning.
void history_append_changes(const tsCtl& c, const tcParamModel& model, const tsHistorySnapshot& before);
int run_online(tsCtl& c, const std::string& command, const tcArgs& args);
int run_preset(tsCtl& c, const tcArgs& args);
int run_discover(tsCtl& c, const tcArgs& args);
// The firmware download; checks the file before it connects.
int run_upgrade(tsCtl& c, const tcArgs& args);

// The Prometheus exporter (runs until a signal or exporter_request_stop())
// and the monitoring-plugin check (exits with the plugin's state).
int run_exporter(tsCtl& c, const tcArgs& args);
int run_check(tsCtl& c, const tcArgs& args);
void exporter_request_stop();

// Checks an on-line command's arguments and the files it reads or writes
// before anything connects. EXIT_OK, or the exit status after the message.
int check_online_args(tsCtl& c, const std::string& command, const tcArgs& args);
// The arguments of `meters` ([--count K] [--tcp]); false with the reason.
bool meter_count_arg(const tcArgs& args, long& count, std::string& why);
// The arguments of "get": parameter names and --globals. False with `why`
// for an unknown option.
bool get_args(const tcArgs& args, bool& globals, std::vector<std::string>& names, std::string& why);
// The arguments of `restore` (FILE [--force]); false with the reason.
bool restore_args(const tcArgs& args, std::string& file, bool& force, std::string& why);

class tcApSession;
// Connects, logs in and waits for the mirror with the global options (and a
// meter interface when `meters`). EXIT_OK, or the exit status after the
// message.
int open_session(tsCtl& c, tcApSession& s, bool meters = false);
// lock, unlock or delete over the listed presets, each confirmed and
// reported on its own (done, refused with the reason, or empty); exit 1
// unless every one was done.
int cmd_slot_list(tsCtl& c, tcApSession& s, const std::string& command, const tcArgs& args);

// Help texts; empty for an unknown command.
std::string help_text(const std::string& command);
bool is_online_command(const std::string& command);

// A preset number as the user counts it (1..80) turned into 0..79; -1 when
// the text is no such number.
int preset_number(const std::string& text);
// Splits NAME=VALUE; false when there is no '=' or no name.
bool split_assignment(const std::string& text, std::string& name, std::string& value);
// "%03d" of a 0-based number counted from 1.
std::string slot_text(int number);
std::string lock_text(int locked);
