// What the on-line commands check before they connect: argument counts,
// preset numbers and names, parameter names and values, meter counts, and
// the files they will read or write. A processor is never contacted for a
// command that cannot succeed.
#include "ctl.h"
#include "ctl_params.h"

#include "presets/tcDeviceBackup.h"
#include "presets/tcPresetFile.h"
#include "presets/tcPresetName.h"
#include "util/tcAtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

// Whether `path` can be replaced: a regular file or nothing there, in a
// folder where a new file can be made. The probe file goes again at once.
bool writable(const std::string& path, std::string& why) {
    // A failing stat (nothing at the path yet, or no access) is not refused here. Only an existing
    // entry that is not a regular file, such as a folder, is refused before the probe is tried.
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = path + " is not a regular file";
        return false;
    }
    // Opening the probe is the real test of the folder. The errno left by that failed open gives
    // the reason text.
    tcAtomicFile probe(path);
    if (!probe.open()) {
        why = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    probe.discard();
    return true;
}

} // namespace

// Splits get's words. --globals may stand anywhere and sets the flag. Any other word starting with
// '-' is refused, a lone "-" included. Every other word becomes a parameter name, in order, an
// empty word included.
bool get_args(const tcArgs& args, bool& globals, std::vector<std::string>& names, std::string& why) {
    globals = false;
    names.clear();
    for (const std::string& a : args) {
        if (a == "--globals") {
            globals = true;
        } else if (!a.empty() && a[0] == '-') {
            why = "unknown option " + a;
            return false;
        } else {
            names.push_back(a);
        }
    }
    return true;
}

// Accepts --tcp and --count K in any order; --tcp is only skipped here. A --count with no word
// after it falls through to the unknown-argument case, and when --count is repeated the last one
// wins.
bool meter_count_arg(const tcArgs& args, long& count, std::string& why) {
    count = 1;
    for (size_t k = 0; k < args.size(); ++k) {
        if (args[k] == "--tcp") continue;
        if (args[k] == "--count" && k + 1 < args.size()) {
            char* end = nullptr;
            count = std::strtol(args[++k].c_str(), &end, 10);
            // strtol must use the whole word, so "12x" stops at 'x' and is refused. An empty word
            // gives 0, which fails the range.
            if (!end || *end || count < 1 || count > 100000) {
                why = "--count needs a number from 1 to 100000";
                return false;
            }
        } else {
            why = "unknown argument " + args[k];
            return false;
        }
    }
    return true;
}

// The file may stand before or after --force, and a second non-option word is refused. With no
// file, why is set and false is returned.
bool restore_args(const tcArgs& args, std::string& file, bool& force, std::string& why) {
    file.clear();
    force = false;
    for (const std::string& a : args) {
        if (a == "--force") {
            force = true;
        } else if (!a.empty() && a[0] == '-') {
            why = "unknown option " + a;
            return false;
        } else if (file.empty()) {
            file = a;
        } else {
            why = "give one file";
            return false;
        }
    }
    if (file.empty()) why = "give the backup file";
    return !file.empty();
}

// Dry-runs the argument checks of each on-line command. It returns EXIT_OK, or the code from
// c.usage or c.fail, which also print the message. Commands not named here, such as reboot and
// upgrade, pass with EXIT_OK.
int check_online_args(tsCtl& c, const std::string& command, const tcArgs& args) {
    auto number = [&](const std::string& t) {
        return preset_number(t) >= 0 ? EXIT_OK : c.usage(command, "\"" + t + "\" is not a preset number from 1 to 80");
    };
    // The count must be exact: "take 12 13" fails with the given text.
    auto count = [&](size_t n, const char* what) { return args.size() == n ? EXIT_OK : c.usage(command, what); };
    auto name = [&](const std::string& t) {
        std::string message;
        return check_preset_name(t, message) ? EXIT_OK : c.usage(command, "\"" + t + "\": " + message);
    };
    // Unlike the other checks, an output path that cannot be written is reported through c.fail,
    // not as wrong usage.
    auto out_file = [&](const std::string& path) {
        std::string why;
        return writable(path, why) ? EXIT_OK : c.fail(why);
    };
    int rc = EXIT_OK;
    if (command == "set") {
        if (args.empty()) return c.usage(command, "give NAME=VALUE");
        // The parsed writes go into scratch objects and are dropped. Only whether parse_writes
        // accepts every NAME=VALUE matters here.
        SETTINGS preset;
        GLOBALS globals;
        std::vector<tsParamWrite> writes;
        if (!parse_writes(c, command, preset, &globals, args, writes)) return EXIT_USAGE;
    } else if (command == "get") {
        bool globals = false;
        std::vector<std::string> names;
        std::string why;
        if (!get_args(args, globals, names, why)) return c.usage(command, why);
        SETTINGS preset;
        GLOBALS global_set;
        std::vector<uint16_t> ids;
        // With --globals the names are resolved against the globals, otherwise against a preset's
        // parameters.
        const tcParamSet& set = globals ? static_cast<const tcParamSet&>(global_set) : preset;
        if (!select_params(c, command, set, globals, names, ids)) return EXIT_USAGE;
    } else if (command == "take") {
        // Each chain assigns rc and stops at the first check that fails, so the number is never
        // read when the count is wrong.
        if ((rc = count(1, "give one preset number")) == EXIT_OK) rc = number(args[0]);
    } else if (command == "save" || command == "rename") {
        if ((rc = count(2, "give a preset number and a name")) == EXIT_OK && (rc = number(args[0])) == EXIT_OK)
            rc = name(args[1]);
    } else if (command == "fetch") {
        if ((rc = count(2, "give a preset number and a file")) == EXIT_OK && (rc = number(args[0])) == EXIT_OK)
            rc = out_file(args[1]);
    } else if (command == "store") {
        // store takes the file first and the preset number second, the reverse of fetch.
        if ((rc = count(2, "give a file and a preset number")) == EXIT_OK && (rc = number(args[1])) == EXIT_OK) {
            SETTINGS set;
            tsPresetSummary sum{};
            std::string why;
            // The whole preset file is loaded to prove it can be read. The summary and settings it
            // fills are thrown away.
            if (load_preset_file(args[0], sum, set, &why) != PRESET_FILE_OK) rc = c.fail(args[0] + ": " + why);
        }
    } else if (command == "lock" || command == "unlock" || command == "delete") {
        if (args.empty()) return c.usage(command, "give preset numbers");
        // Stops at the first bad number, and that number's message is the one shown.
        for (const std::string& a : args)
            if ((rc = number(a)) != EXIT_OK) break;
    } else if (command == "backup") {
        if ((rc = count(1, "give one file")) == EXIT_OK) rc = out_file(args[0]);
    } else if (command == "restore") {
        std::string file, why;
        bool force = false;
        if (!restore_args(args, file, force, why)) return c.usage(command, why);
        tsDeviceBackup b;
        // The whole backup is read here, so a file that cannot be read is refused before any
        // connection.
        if (read_backup_file(file, b, why) != 0) rc = c.fail(why);
    } else if (command == "meters") {
        long n = 0;
        std::string why;
        if (!meter_count_arg(args, n, why)) rc = c.usage(command, why);
    } else if (command == "status" || command == "presets") {
        if (!args.empty()) rc = c.usage(command, "takes no arguments");
    }
    return rc;
}
