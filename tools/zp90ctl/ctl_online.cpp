// The on-line commands: open a session, act, wait for the processor to
// confirm, close.
#include "ctl.h"
#include "ctl_params.h"

#include "os/tcCNumeric.h"
#include "link/tcMeterIface.h"
#include "link/tcMeterLevels.h"
#include "model/tcParamIds.h"
#include "presets/tcApSession.h"
#include "presets/tcBackupRestore.h"
#include "presets/tcDeviceBackup.h"
#include "presets/tcPresetFile.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace {

// The messages of a refused operation as one line.
std::string messages_text(const tsPresetResult& r) {
    // Joins the operation's messages with "; " and turns newlines into spaces, so the failure
    // stays on one line; "refused" stands in when no message has any text.
    std::string t;
    for (const tsPresetMessage& m : r.messages) {
        if (!t.empty()) t += "; ";
        std::string text = m.text;
        for (char& ch : text)
            if (ch == '\n') ch = ' ';
        t += text;
    }
    return t.empty() ? "refused" : t;
}

// Always returns EXIT_OK, so a command can end with "return print_done(...)".
int print_done(tsCtl& c, const std::string& text) {
    if (c.json) {
        tcJson j;
        j.begin_object().key("ok").value(true).key("message").value(text).end_object();
        *c.out << j.text() << "\n";
    } else {
        *c.out << text << "\n";
    }
    return EXIT_OK;
}

// ---- status and presets ------------------------------------------------------

int cmd_status(tsCtl& c, tcApSession& s) {
    // Everything shown is read from the open session and its model.
    const tcIddApGui::tsVersionRecord v = s.version().get();
    const std::string mac = s.mac().get().text();
    tsPresetSummary live{};
    s.model().live().get_summary(0, live);
    const bool modified = s.live_modified();
    char ver[64];
    // Firmware version as major.minor.build.
    std::snprintf(ver, sizeof ver, "%u.%u.%u", v.major, v.minor, v.build);
    if (c.json) {
        tcJson j;
        j.begin_object().key("version").value(ver).key("version_texts").begin_array();
        for (const auto& t : v.text) j.value(t);
        j.end_array();
        char boot[64];
        std::snprintf(boot, sizeof boot, "%u.%u", v.boot_major, v.boot_minor);
        j.key("boot_version").value(boot).key("mac").value(mac);
        j.key("preset").begin_object().key("name").value(live.name_text());
        j.key("origin")
            .value(map_version_text(live.map_version))
            .key("map_version")
            .value(static_cast<int>(live.map_version));
        j.key("modified").value(modified).end_object().end_object();
        *c.out << j.text() << "\n";
        return EXIT_OK;
    }
    std::ostream& o = *c.out;
    o << "Version:  " << ver << "\n";
    for (const auto& t : v.text)
        if (t[0]) o << "          " << t << "\n";
    // The casts make the boot fields print as numbers even if they are character-sized types.
    o << "Boot:     " << static_cast<int>(v.boot_major) << "." << static_cast<int>(v.boot_minor) << "\n";
    o << "MAC:      " << (mac.empty() ? "unknown" : mac) << "\n";
    o << "Preset:   " << live.name_text() << (modified ? "  (modified)" : "") << "\n";
    o << "Origin:   " << map_version_text(live.map_version) << "\n";
    o << "Modified: " << (modified ? "yes" : "no") << "\n";
    return EXIT_OK;
}

// Lists every slot, used or not; JSON numbers slots from 1 (n + 1), text uses slot_text.
int cmd_presets(tsCtl& c, tcApSession& s) {
    const auto all = s.summaries().snapshot();
    tcJson j;
    if (c.json) j.begin_array();
    for (size_t n = 0; n < all.size(); ++n) {
        const tsPresetSummary& p = all[n];
        if (c.json) {
            j.begin_object().key("number").value(static_cast<int>(n + 1)).key("used").value(p.in_use != 0);
            if (p.in_use) {
                j.key("name").value(p.name_text()).key("lock").value(lock_text(p.locked));
                j.key("origin").value(map_version_text(p.map_version));
            }
            j.end_object();
        } else if (p.in_use) {
            char line[160];
            std::snprintf(line, sizeof line, "%s  %-40s  %-14s  %s", slot_text(static_cast<int>(n)).c_str(),
                          p.name_text().c_str(), lock_text(p.locked).c_str(), map_version_text(p.map_version).c_str());
            *c.out << line << "\n";
        } else {
            *c.out << slot_text(static_cast<int>(n)) << "  (empty)\n";
        }
    }
    if (c.json) *c.out << j.end_array().text() << "\n";
    return EXIT_OK;
}

// ---- parameters ----------------------------------------------------------------

int cmd_get(tsCtl& c, tcApSession& s, const tcArgs& args) {
    bool globals = false;
    std::vector<std::string> names;
    std::string why;
    if (!get_args(args, globals, names, why)) return c.usage("get", why);
    // --globals selects the global parameter set, otherwise the live settings of slot 0 in the
    // model.
    tcParamSet& set = globals ? static_cast<tcParamSet&>(s.model().globals())
                              : static_cast<tcParamSet&>(*s.model().live().settings(0));
    std::vector<uint16_t> ids;
    // Unknown names fail as usage errors before anything is printed.
    if (!select_params(c, "get", set, globals, names, ids)) return EXIT_USAGE;
    print_params(c, set, ids);
    return EXIT_OK;
}

int cmd_set(tsCtl& c, tcApSession& s, const tcArgs& args) {
    std::vector<tsParamWrite> writes;
    if (args.empty()) return c.usage("set", "give NAME=VALUE");
    SETTINGS& live = *s.model().live().settings(0);
    // Everything is checked before anything is written or sent.
    if (!parse_writes(c, "set", live, &s.model().globals(), args, writes)) return EXIT_USAGE;
    bool any_live = false, any_global = false;
    for (const tsParamWrite& w : writes) {
        tcParamSet& set = w.global ? static_cast<tcParamSet&>(s.model().globals()) : static_cast<tcParamSet&>(live);
        // Written into the local model first; only the kinds actually touched are sent below.
        write_param_raw(set, w.id, w.raw, teChangeSource::GUI);
        (w.global ? any_global : any_live) = true;
    }
    // Live edits go first, then global edits, then the barrier; the || order means a failed send
    // skips the rest. The local model keeps the new values even when this fails.
    if ((any_live && s.send_live_edits() != 0) || (any_global && s.send_global_edits() != 0) || s.barrier() != 0)
        return c.fail("the processor did not take the change (link lost)");
    print_writes(c, live, s.model().globals(), writes);
    return EXIT_OK;
}

// ---- preset slots ----------------------------------------------------------------

int cmd_take(tsCtl& c, tcApSession& s, const tcArgs& args) {
    if (args.size() != 1) return c.usage("take", "give one preset number");
    // n is the slot index used by s.slot and slot_text; a negative value means the text is no
    // preset number.
    const int n = preset_number(args[0]);
    if (n < 0) return c.usage("take", "\"" + args[0] + "\" is not a preset number from 1 to 80");
    // Captured before taking, as the target the live summary is compared against.
    const tsPresetSummary want = s.slot(n);
    if (!want.in_use) return c.fail("preset " + slot_text(n) + " is empty");
    const tsPresetResult r = s.ops().take_from_processor(n);
    if (!r.ok()) return c.fail(messages_text(r));
    // Taking counts as done once the live summary shows the slot's name and main checksum; for
    // example a slot named "Rock" matches only when the live name is "Rock" and main_crc is equal.
    const bool taken = s.wait_for([&] {
        tsPresetSummary live{};
        s.model().live().get_summary(0, live);
        return live.name_text() == want.name_text() && live.main_crc == want.main_crc;
    });
    // Both the match and the barrier are required before success is reported.
    if (!taken || s.barrier() != 0) return c.fail("the processor did not confirm taking preset " + slot_text(n));
    return print_done(c, "took preset " + slot_text(n) + " \"" + want.name_text() + "\"");
}

int cmd_save(tsCtl& c, tcApSession& s, const tcArgs& args) {
    if (args.size() != 2) return c.usage("save", "give a preset number and a name");
    const int n = preset_number(args[0]);
    if (n < 0) return c.usage("save", "\"" + args[0] + "\" is not a preset number from 1 to 80");
    // Unlike take and rename there is no wait for the slot list to change; success rests on the
    // operation result and the barrier.
    const tsPresetResult r = s.ops().save_live_preset(n, args[1]);
    if (!r.ok()) return c.fail(messages_text(r));
    if (s.barrier() != 0) return c.fail("the processor did not confirm saving preset " + slot_text(n));
    return print_done(c, "saved the live settings as preset " + slot_text(n) + " \"" + args[1] + "\"");
}

int cmd_rename(tsCtl& c, tcApSession& s, const tcArgs& args) {
    if (args.size() != 2) return c.usage("rename", "give a preset number and a name");
    const int n = preset_number(args[0]);
    if (n < 0) return c.usage("rename", "\"" + args[0] + "\" is not a preset number from 1 to 80");
    const tsPresetSummary old = s.slot(n);
    // Empty and locked slots are refused locally, before any request is sent.
    if (!old.in_use) return c.fail("preset " + slot_text(n) + " is empty");
    if (old.locked != PRESET_UNLOCKED)
        return c.fail("preset " + slot_text(n) + " is " + lock_text(old.locked) + "; unlock it first");
    const tsPresetResult r = s.ops().rename_preset(n, args[1]);
    if (!r.ok()) return c.fail(messages_text(r));
    // Done once the slot list shows the new name, or wait_for gives up.
    if (!s.wait_for([&] { return s.slot(n).name_text() == args[1]; }))
        return c.fail("the processor did not rename preset " + slot_text(n));
    return print_done(c, "renamed preset " + slot_text(n) + " to \"" + args[1] + "\"");
}

// ---- transfers ----------------------------------------------------------------

int cmd_fetch(tsCtl& c, tcApSession& s, const tcArgs& args) {
    if (args.size() != 2) return c.usage("fetch", "give a preset number and a file");
    const int n = preset_number(args[0]);
    if (n < 0) return c.usage("fetch", "\"" + args[0] + "\" is not a preset number from 1 to 80");
    SETTINGS set;
    std::string why;
    if (!s.fetch_preset(n, set, why)) return c.fail(why);
    // The name and other summary fields come from the slot list; the lock is cleared in the file.
    tsPresetSummary sum = s.slot(n);
    sum.locked = PRESET_UNLOCKED;
    // Checksums are recomputed from the fetched values so the file's summary matches what it
    // holds.
    stamp_checksums(set, sum);
    if (write_preset_file(args[1], sum, set, &why) != PRESET_FILE_OK) return c.fail(why);
    return print_done(c, "fetched preset " + slot_text(n) + " \"" + sum.name_text() + "\" into " + args[1]);
}

int cmd_store(tsCtl& c, tcApSession& s, const tcArgs& args) {
    // Argument order is file then number, the reverse of fetch.
    if (args.size() != 2) return c.usage("store", "give a file and a preset number");
    const int n = preset_number(args[1]);
    if (n < 0) return c.usage("store", "\"" + args[1] + "\" is not a preset number from 1 to 80");
    SETTINGS set;
    tsPresetSummary sum{};
    std::string why;
    if (load_preset_file(args[0], sum, set, &why) != PRESET_FILE_OK) return c.fail(args[0] + ": " + why);
    const tsPresetSummary old = s.slot(n);
    // An empty slot may always be written; an occupied one only when unlocked.
    if (old.in_use && old.locked != PRESET_UNLOCKED)
        return c.fail("preset " + slot_text(n) + " is " + lock_text(old.locked) + "; unlock it first");
    // The stored preset is always sent unlocked, whatever the file says.
    sum.locked = PRESET_UNLOCKED;
    if (!s.store_preset(n, set, sum, why)) return c.fail(why);
    return print_done(c, "stored " + args[0] + " as preset " + slot_text(n) + " \"" + sum.name_text() + "\"");
}

// ---- backup and restore ----------------------------------------------------------

int cmd_backup(tsCtl& c, tcApSession& s, const tcArgs& args) {
    if (args.size() != 1) return c.usage("backup", "give one file");
    tsDeviceBackup b;
    const auto all = s.summaries().snapshot();
    int used = 0, done = 0;
    // Used slots are counted first so progress can read "k of used".
    for (const auto& p : all) used += p.in_use != 0;
    for (size_t n = 0; n < all.size(); ++n) {
        if (!all[n].in_use) continue;
        c.show_progress("backup: preset " + slot_text(static_cast<int>(n)) + " (" + std::to_string(++done) + " of " +
                        std::to_string(used) + ")");
        SETTINGS set;
        std::string why;
        // Any fetch failure ends the command before the file is written, so no partial backup is
        // left.
        if (!s.fetch_preset(static_cast<int>(n), set, why)) {
            c.show_progress("", true);
            return c.fail(why + "; no backup written");
        }
        backup_add_preset(b, static_cast<int>(n), all[n], set);
    }
    c.show_progress("backup: " + std::to_string(used) + " presets", true);
    // Globals are taken from the model after all presets have been fetched.
    backup_take_globals(b, s.model().globals());
    std::string why;
    if (write_backup_file(args[0], b, why) != 0) return c.fail(why);
    if (c.json) {
        tcJson j;
        j.begin_object().key("file").value(args[0]).key("presets").begin_array();
        for (const auto& p : b.presets)
            j.begin_object().key("number").value(p.number + 1).key("name").value(p.summary.name_text()).end_object();
        j.end_array().key("globals").value(static_cast<int>(b.globals.size())).end_object();
        *c.out << j.text() << "\n";
    } else {
        *c.out << "backed up " << b.presets.size() << " presets and " << b.globals.size() << " globals into " << args[0]
               << "\n";
    }
    return EXIT_OK;
}

int cmd_restore(tsCtl& c, tcApSession& s, const tcArgs& args) {
    std::string file, why;
    bool force = false;
    if (!restore_args(args, file, force, why)) return c.usage("restore", why);
    tsDeviceBackup b;
    if (read_backup_file(file, b, why) != 0) return c.fail(why);

    // Decide everything before changing anything.
    const tsRestorePlan plan = plan_restore(b, s.summaries().snapshot(), force);
    if (plan.refused()) {
        std::string list;
        for (int n : plan.locked) list += (list.empty() ? "" : ", ") + slot_text(n);
        return c.fail("locked presets would be overwritten (" + list + "); nothing restored; use --force");
    }
    tcSessionRestorePort port(s);
    // Changes go to the processor through the session port; the callback reports each preset as k
    // of count.
    const tsRestoreResult r = apply_restore(plan, b, port, [&c](size_t k, size_t count, int n) {
        c.show_progress("restore: preset " + slot_text(n) + " (" + std::to_string(k) + " of " + std::to_string(count) +
                        ")");
    });
    c.show_progress("", true);
    // A failed apply may leave part of the backup on the processor; history is still appended by
    // run_online.
    if (!r.ok) return c.fail(r.why);

    auto slot_state = [](const tsPresetSummary& p) {
        return p.in_use ? p.name_text() + " (" + lock_text(p.locked) + ")" : std::string("(empty)");
    };
    struct tsLine {
        std::string what, before, after;
        // Points into r.changes, which lives until the function returns.
        const std::vector<tsValueChange>* values;
    };
    std::vector<tsLine> lines;
    for (const tsRestoreChange& ch : r.changes) {
        // A non-negative number is a preset slot; otherwise the change is a global setting.
        if (ch.number >= 0)
            lines.push_back(
                {"preset " + slot_text(ch.number), slot_state(ch.before), slot_state(ch.after), &ch.values});
        else
            lines.push_back({ch.global.name, ch.global.before, ch.global.after, &ch.values});
    }
    if (c.json) {
        tcJson j;
        j.begin_object().key("file").value(file).key("changes").begin_array();
        for (const tsLine& ch : lines) {
            j.begin_object().key("what").value(ch.what).key("before").value(ch.before).key("after").value(ch.after);
            if (!ch.values->empty()) {
                j.key("values").begin_array();
                for (const tsValueChange& v : *ch.values)
                    j.begin_object()
                        .key("name")
                        .value(v.name)
                        .key("before")
                        .value(v.before)
                        .key("after")
                        .value(v.after)
                        .end_object();
                j.end_array();
            }
            j.end_object();
        }
        j.end_array().end_object();
        *c.out << j.text() << "\n";
    } else if (lines.empty()) {
        *c.out << "nothing to restore: the processor already holds the backup\n";
    } else {
        for (const tsLine& ch : lines) {
            *c.out << ch.what << ": " << ch.before << " -> " << ch.after << "\n";
            for (const tsValueChange& v : *ch.values)
                *c.out << "  " << v.name << ": " << v.before << " \xE2\x86\x92 " << v.after << "\n";
        }
        *c.out << "restored " << lines.size() << " change" << (lines.size() == 1 ? "" : "s") << " from " << file
               << "\n";
    }
    return EXIT_OK;
}

// ---- meters and reboot ----------------------------------------------------------

int cmd_meters(tsCtl& c, tcApSession& s, const tcArgs& args, bool tcp) {
    long count = 1;
    std::string why;
    // Reads how many records to print, 1 unless the arguments say otherwise.
    if (!meter_count_arg(args, count, why)) return c.usage("meters", why);
    METERIFACE* m = s.meters();
    // m is null when the session was opened without meters; one request is sent, over TCP only
    // with --tcp.
    if (!m || s.iface()->send_meter_request(*m, tcp) != 0) return c.fail("cannot ask for meters");
    tcJson j;
    if (c.json) j.begin_array();
    uint8_t rec[METER_RECORD_BYTES];
    for (long k = 0; k < count; ++k) {
        // Each record waits separately; the message shows how many arrived, as in "3 of 10".
        if (!s.wait_for([&] { return m->take_record(rec) == 0; }))
            return c.fail("no meter record arrived (" + std::to_string(k) + " of " + std::to_string(count) + ")");
        const tsMeterLevels l = decode_meter_levels(rec);
        if (c.json) {
            j.begin_object();
            // Emits the raw pair and the same pair in dB, as "input": [a, b] and "input_db": [..].
            auto pair = [&](const char* name, const uint8_t* v) {
                j.key(name).begin_array().value(static_cast<int>(v[0])).value(static_cast<int>(v[1])).end_array();
                j.key(std::string(name) + "_db")
                    .begin_array()
                    .value(static_cast<double>(meter_level_db(v[0])))
                    .value(static_cast<double>(meter_level_db(v[1])))
                    .end_array();
            };
            pair("input", l.in);
            pair("output", l.out);
            // The gain-reduction bytes have no fixed dB scale: given as sent.
            j.key("gain_reduction")
                .begin_array()
                .value(static_cast<int>(l.gr[0]))
                .value(static_cast<int>(l.gr[1]))
                .end_array();
            j.key("bs412_gain_reduction").value(static_cast<int>(l.bs412_gr));
            j.key("temperature").value(static_cast<double>(l.temperature)).end_object();
        } else {
            char line[200];
            c_snprintf(line, sizeof line, "in %3u %3u (%6.2f %6.2f dB)  out %3u %3u (%6.2f %6.2f dB)  gr %3u %3u",
                       l.in[0], l.in[1], static_cast<double>(meter_level_db(l.in[0])),
                       static_cast<double>(meter_level_db(l.in[1])), l.out[0], l.out[1],
                       static_cast<double>(meter_level_db(l.out[0])), static_cast<double>(meter_level_db(l.out[1])),
                       l.gr[0], l.gr[1]);
            *c.out << line << "\n";
        }
    }
    if (c.json) *c.out << j.end_array().text() << "\n";
    return EXIT_OK;
}

bool has_yes(const tcArgs& args) {
    // --yes may stand anywhere in the arguments.
    for (const std::string& a : args)
        if (a == "--yes") return true;
    return false;
}

} // namespace

// Copies the global connection options into the session; meters are asked for only by the meters
// command. Returns EXIT_OK or the failure code from c.fail.
int open_session(tsCtl& c, tcApSession& s, bool meters) {
    tsSessionOptions o;
    o.address = c.host;
    o.port = static_cast<uint16_t>(c.port);
    o.login_value = c.login_value;
    o.timeout_ms = c.timeout_ms;
    o.meters = meters;
    std::string why;
    return s.open(o, why) == tcApSession::OPEN_OK ? EXIT_OK : c.fail(why);
}

int run_online(tsCtl& c, const std::string& command, const tcArgs& args) {
    // Usage errors come before any connection.
    if (command == "upgrade") return run_upgrade(c, args);
    // reboot takes exactly one argument, and it must be --yes.
    if (command == "reboot" && (args.size() != 1 || !has_yes(args)))
        return c.usage(command, "a reboot interrupts the audio; confirm with --yes");
    if (const int rc = check_online_args(c, command, args); rc != EXIT_OK) return rc;
    bool tcp_meters = false;
    // --tcp may stand anywhere in the arguments.
    for (const std::string& a : args) tcp_meters = tcp_meters || a == "--tcp";

    tcApSession s;
    if (const int rc = open_session(c, s, command == "meters"); rc != EXIT_OK) return rc;

    int rc = EXIT_FAILED;
    // Only set, take and restore are recorded in history: the model is captured before and
    // compared after the command.
    const bool changes_values = command == "set" || command == "take" || command == "restore";
    tsHistorySnapshot before;
    if (changes_values) history_snapshot(s.model(), before);
    if (command == "status")
        rc = cmd_status(c, s);
    else if (command == "presets")
        rc = cmd_presets(c, s);
    else if (command == "get")
        rc = cmd_get(c, s, args);
    else if (command == "set")
        rc = cmd_set(c, s, args);
    else if (command == "take")
        rc = cmd_take(c, s, args);
    else if (command == "save")
        rc = cmd_save(c, s, args);
    else if (command == "rename")
        rc = cmd_rename(c, s, args);
    else if (command == "lock" || command == "unlock" || command == "delete")
        rc = cmd_slot_list(c, s, command, args);
    else if (command == "fetch")
        rc = cmd_fetch(c, s, args);
    else if (command == "store")
        rc = cmd_store(c, s, args);
    else if (command == "backup")
        rc = cmd_backup(c, s, args);
    else if (command == "restore")
        rc = cmd_restore(c, s, args);
    else if (command == "meters")
        rc = cmd_meters(c, s, args, tcp_meters);
    else if (command == "reboot") {
        // Success means only that the request was sent; no restart is waited for.
        if (s.iface()->send_reboot() != 0)
            rc = c.fail("the reboot request could not be sent");
        else
            rc = print_done(c, "reboot requested");
    }
    // Whatever reached the processor, done or not, is history.
    if (changes_values) history_append_changes(c, s.model(), before);
    // Closed after the history is written.
    s.close();
    return rc;
}
