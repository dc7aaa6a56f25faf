// The commands that need no processor link: preset files and discovery.
#include "ctl.h"
#include "ctl_params.h"

#include "os/tcCNumeric.h"
#include "locator/tcLocatorTable.h"
#include "presets/tcPresetFile.h"
#include "presets/tcPresetName.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <thread>
#include <unistd.h>

namespace {

// Maps a decoded preset form to the label used in both text and JSON output; any other value
// prints as "unknown".
const char* form_text(int form) {
    switch (form) {
    case PRESET_FORM_SG: return "SG";
    case PRESET_FORM_BINARY: return "binary";
    case PRESET_FORM_TEXT: return "text";
    default: return "unknown";
    }
}

// Loads a preset file whole; false after a failure line.
bool load(tsCtl& c, const std::string& path, tsPresetSummary& sum, SETTINGS& set, int* form = nullptr) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (read_file_bytes(path, bytes, &why) != PRESET_FILE_OK) {
        // Some read failures give no reason, hence the fallback text.
        c.fail(path + ": " + (why.empty() ? "cannot be read" : why));
        return false;
    }
    tsPresetFileImage image;
    const int rc = decode_preset_bytes(bytes.data(), bytes.size(), set, image, &why);
    if (rc == PRESET_FILE_NOT_PRESET) {
        c.fail(path + ": not a preset file");
        return false;
    }
    if (rc != PRESET_FILE_OK) {
        c.fail(path + ": " + why);
        return false;
    }
    if (load_preset_file(path, sum, set, &why) != PRESET_FILE_OK) {
        c.fail(path + ": " + why);
        return false;
    }
    // Only callers that ask for the form get it; the first decode also fills set, which the second
    // load writes again.
    if (form) *form = image.form;
    return true;
}

int preset_show(tsCtl& c, const tcArgs& args) {
    // args[0] is the subcommand word, so the file is args[1].
    if (args.size() != 2) return c.usage("preset show", "give one preset file");
    SETTINGS set;
    tsPresetSummary s{};
    int form = 0;
    if (!load(c, args[1], s, set, &form)) return EXIT_FAILED;
    std::vector<uint16_t> ids;
    // Both output forms list parameters in the order list_ids gives.
    set.list_ids(ids);
    if (c.json) {
        tcJson j;
        j.begin_object().key("file").value(args[1]).key("form").value(form_text(form));
        j.key("name").value(s.name_text()).key("origin").value(map_version_text(s.map_version));
        j.key("map_version").value(static_cast<int>(s.map_version));
        j.key("checksums").begin_object();
        j.key("main").value(s.main_crc).key("main_rows").value(static_cast<int>(s.main_count));
        j.key("follow").value(s.follow_crc).key("follow_rows").value(static_cast<int>(s.follow_count));
        j.key("secret").value(s.secret_crc).key("secret_rows").value(static_cast<int>(s.secret_count));
        j.end_object().key("values").begin_array();
        for (uint16_t id : ids) {
            j.begin_object().key("id").value(static_cast<int>(id)).key("id_name").value(set.id_name(id));
            j.key("name").value(set.name(id)).key("text").value(trimmed_text(set.current_text(id)));
            j.key("raw").value(set.get_raw(id)).end_object();
        }
        *c.out << j.end_array().end_object().text() << "\n";
        return EXIT_OK;
    }
    char line[160];
    std::ostream& o = *c.out;
    o << "Name:      " << s.name_text() << "\n";
    o << "Form:      " << form_text(form) << "\n";
    o << "Origin:    " << map_version_text(s.map_version) << "\n";
    // Fixed-width hex checksums with row counts; a line longer than 160 bytes is cut by snprintf
    // rather than overflowing.
    std::snprintf(line, sizeof line, "Checksums: main %08X (%u rows), follow %08X (%u rows), secret %08X (%u rows)",
                  s.main_crc, s.main_count, s.follow_crc, s.follow_count, s.secret_crc, s.secret_count);
    o << line << "\n";
    print_params(c, set, ids);
    return EXIT_OK;
}

int preset_new(tsCtl& c, const tcArgs& args) {
    if (args.size() != 3) return c.usage("preset new", "give a name and a file");
    std::string why;
    // The name is checked before the file system is touched.
    if (!check_preset_name(args[1], why)) return c.fail("preset new: illegal preset name: " + why);
    // An existing file is never overwritten by "new".
    if (access(args[2].c_str(), F_OK) == 0) return c.fail("preset new: " + args[2] + " exists already");
    SETTINGS set;
    tsPresetSummary s = tsPresetSummary::fresh();
    s.set_name(args[1].c_str());
    // Checksums are stamped after the name is set and from the default values, so the file's
    // summary matches its contents.
    stamp_checksums(set, s);
    if (write_preset_file(args[2], s, set, &why) != PRESET_FILE_OK) return c.fail(why);
    if (c.json) {
        tcJson j;
        *c.out << j.begin_object().key("file").value(args[2]).key("name").value(args[1]).end_object().text() << "\n";
    } else {
        *c.out << "wrote preset \"" << args[1] << "\" with default values into " << args[2] << "\n";
    }
    return EXIT_OK;
}

int preset_set(tsCtl& c, const tcArgs& args) {
    if (args.size() < 3) return c.usage("preset set", "give a file and NAME=VALUE");
    // Each argument is checked only for NAME=VALUE shape here, before the file is read; names and
    // values are checked by parse_writes once the set is loaded.
    for (size_t k = 2; k < args.size(); ++k) {
        std::string name, value;
        if (!split_assignment(args[k], name, value))
            return c.usage("preset set", "\"" + args[k] + "\" is not NAME=VALUE");
    }
    SETTINGS set;
    tsPresetSummary s{};
    if (!load(c, args[1], s, set)) return EXIT_FAILED;
    std::vector<tsParamWrite> writes;
    const tcArgs assignments(args.begin() + 2, args.end());
    // Gets no globals set, unlike the on-line set command; nothing is written unless every
    // assignment parses.
    if (!parse_writes(c, "preset set", set, nullptr, assignments, writes)) return EXIT_USAGE;
    // Writes go in command-line order, so a parameter named twice keeps its last value.
    for (const tsParamWrite& w : writes) write_param_raw(set, w.id, w.raw, teChangeSource::PRESET);
    // The values now differ from what the origin promised.
    s.map_version = MAP_VERSION_TWEEKED;
    // Checksums must be restamped after the writes, or the file's summary would describe the old
    // values.
    stamp_checksums(set, s);
    std::string why;
    if (write_preset_file(args[1], s, set, &why) != PRESET_FILE_OK) return c.fail(why);
    // Empty globals, as a preset file holds none.
    const GLOBALS none;
    print_writes(c, set, none, writes);
    return EXIT_OK;
}

int preset_diff(tsCtl& c, const tcArgs& args) {
    if (args.size() != 3) return c.usage("preset diff", "give two preset files");
    SETTINGS a, b;
    tsPresetSummary sa{}, sb{};
    // If the first file fails, the second is not loaded.
    if (!load(c, args[1], sa, a) || !load(c, args[2], sb, b)) return EXIT_FAILED;
    std::vector<uint16_t> ids;
    // Only ids of the first file are walked, and values are compared raw, not as text.
    a.list_ids(ids);
    tcJson j;
    if (c.json) {
        j.begin_object().key("a").value(sa.name_text()).key("b").value(sb.name_text());
        // JSON always carries both names; text output shows a name line only when they differ.
        j.key("differences").begin_array();
    } else if (sa.name_text() != sb.name_text()) {
        *c.out << "name: " << sa.name_text() << " | " << sb.name_text() << "\n";
    }
    int count = 0;
    for (uint16_t id : ids) {
        if (a.get_raw(id) == b.get_raw(id)) continue;
        ++count;
        if (c.json) {
            j.begin_object().key("id_name").value(a.id_name(id)).key("name").value(a.name(id));
            j.key("a").value(trimmed_text(a.current_text(id))).key("b").value(trimmed_text(b.current_text(id)));
            j.key("a_raw").value(a.get_raw(id)).key("b_raw").value(b.get_raw(id)).end_object();
        } else {
            char line[200];
            std::snprintf(line, sizeof line, "%-28s %-24s %16s | %s", a.id_name(id), a.name(id),
                          trimmed_text(a.current_text(id)).c_str(), trimmed_text(b.current_text(id)).c_str());
            *c.out << line << "\n";
        }
    }
    if (c.json)
        *c.out << j.end_array().key("count").value(count).end_object().text() << "\n";
    else
        *c.out << count << " parameter" << (count == 1 ? "" : "s") << " differ\n";
    return EXIT_OK;
}

} // namespace

// Each handler gets the whole argument list, subcommand included, which is why their positions
// start at 1.
int run_preset(tsCtl& c, const tcArgs& args) {
    if (args.empty()) return c.usage("preset", "give show, new, set or diff");
    if (args[0] == "show") return preset_show(c, args);
    if (args[0] == "new") return preset_new(c, args);
    if (args[0] == "set") return preset_set(c, args);
    if (args[0] == "diff") return preset_diff(c, args);
    return c.usage("preset", "unknown preset command \"" + args[0] + "\"");
}

// ---- discover ----------------------------------------------------------------

int run_discover(tsCtl& c, const tcArgs& args) {
    using namespace IddTlnkLocator;
    tsLocatorOptions o;
    // The local UDP port for answers; 0 is allowed by the check below.
    long listen = LOCATOR_PORT;
    double wait_s = 2.0;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        const bool more = k + 1 < args.size();
        if (a == "--target" && more) {
            std::string t = args[++k];
            const size_t colon = t.find(':');
            // An optional ":PORT" sets the destination port, which otherwise keeps the options'
            // own value; the port is parsed and cut off before the address is checked.
            if (colon != std::string::npos) {
                char* end = nullptr;
                const long p = std::strtol(t.c_str() + colon + 1, &end, 10);
                if (!end || *end || p < 1 || p > 65535) return c.usage("discover", "bad port in " + t);
                o.dest_port = static_cast<uint16_t>(p);
                t = t.substr(0, colon);
            }
            uint32_t ip = 0;
            if (!parse_ipv4(t, ip)) return c.usage("discover", "\"" + t + "\" is not an IPv4 address");
            o.dest_address = t;
        } else if (a == "--listen-port" && more) {
            char* end = nullptr;
            listen = std::strtol(args[++k].c_str(), &end, 10);
            if (!end || *end || listen < 0 || listen > 65535) return c.usage("discover", "bad --listen-port");
        } else if (a == "--wait" && more) {
            char* end = nullptr;
            wait_s = c_strtod(args[++k].c_str(), &end);
            // !(wait_s > 0 && ...) also refuses NaN, which would pass separate "<= 0" and "> 60"
            // tests.
            if (!end || *end || !(wait_s > 0 && wait_s <= 60))
                return c.usage("discover", "--wait needs 0.1 to 60 seconds");
        } else {
            return c.usage("discover", "unknown argument " + a);
        }
    }
    // One bind attempt with no retry, so a busy port fails at once.
    o.bind_attempts = 1;
    o.bind_retry_ms = 0;
    tcLocatorTable table;
    tcTlnkLocatorClient client("zp90ctl locator", o);
    // Answers received while the client is open are recorded in table.
    client.set_handler(&table);
    if (client.open("", static_cast<uint16_t>(listen)) != 0)
        return c.fail("cannot open UDP port " + std::to_string(listen) + " for the locator");
    // A zero or negative result from send_query counts as not sent.
    if (client.send_query() <= 0) return c.fail("the locator query could not be sent to " + o.dest_address);
    // The whole wait is always spent, even when answers come early.
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(wait_s * 1000)));
    // Closed before the table is read, so no answer is added while it is copied.
    client.close();
    const std::vector<tsLocatorEntry> units = table.entries();
    if (units.empty()) {
        // Seconds with at most one decimal: 2.0 gives tenths 20 and "2", 2.5 gives "2.5", 0.25
        // rounds to 3 tenths and "0.3".
        const long tenths = std::lround(wait_s * 10);
        const std::string waited =
            std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : std::string());
        return c.fail("no unit answered the locator query to " + o.dest_address + " within " + waited + " s");
    }
    tcJson j;
    if (c.json) j.begin_array();
    for (const tsLocatorEntry& e : units) {
        // Stays empty when the answer carries no MAC.
        char mac[24] = "";
        if (e.info.has_mac)
            std::snprintf(mac, sizeof mac, "%02X:%02X:%02X:%02X:%02X:%02X", e.info.mac[0], e.info.mac[1], e.info.mac[2],
                          e.info.mac[3], e.info.mac[4], e.info.mac[5]);
        const std::string name = reported_name(e.info);
        // The address the unit reports for itself is shown when present; otherwise the address the
        // answer came from.
        const std::string addr = ipv4_text(e.info.has_ipaddr ? e.info.ipaddr : e.address);
        if (c.json) {
            j.begin_object().key("sender").value(ipv4_text(e.address)).key("address").value(addr);
            j.key("name").value(name).key("mac").value(mac).key("texts").begin_array();
            // Only text slots the answer actually set are listed.
            for (size_t t = 0; t < TEXT_SLOTS; ++t)
                if (e.info.text_set[t]) j.value(e.info.text[t]);
            j.end_array().key("details").begin_object();
            for (const auto& d : e.info.pairs) j.key(d.name).value(d.value);
            j.end_object().end_object();
        } else {
            char line[200];
            // Widths fit a dotted quad (15) and a colon-separated MAC (17).
            std::snprintf(line, sizeof line, "%-15s  %-17s  %s", addr.c_str(), mac, name.c_str());
            *c.out << line << "\n";
        }
    }
    if (c.json) *c.out << j.end_array().text() << "\n";
    return EXIT_OK;
}
