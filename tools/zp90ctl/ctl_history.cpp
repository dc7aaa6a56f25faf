// `history`: the change history of a configured device, read from its
// file; and the records `set`, `take` and `restore` append with --device.
#include "ctl.h"

#include "history/tcHistoryLog.h"
#include "model/tcParamModel.h"
#include "model/tcParamText.h"
#include "util/tcDataFolders.h"

#include <chrono>
#include <ostream>

namespace {

// History files sit in the history folder of the data folder that data_folders picks for
// c.data_name, the same lookup main uses to find device files.
std::string folder_of(const tsCtl& c) {
    const tsDataFolders f = data_folders(c.data_name, documents_folder(), ".");
    return history_folder(f.data);
}

// Wall-clock milliseconds since the Unix epoch. Used both for --since ages and for the time of
// each record.
int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// "30m", "2h", "7d" before now, or an ISO 8601 time.
bool since_arg(const std::string& text, int64_t& ms) {
    // An ISO time is tried first, so only text it rejects is read as an age. Besides m, h and d,
    // an 's' unit for seconds is also accepted.
    if (parse_iso_time(text, ms)) return true;
    if (text.size() < 2) return false;
    const char unit = text.back();
    const int64_t scale = unit == 's' ? 1000 : unit == 'm' ? 60000 : unit == 'h' ? 3600000 : unit == 'd' ? 86400000 : 0;
    if (scale == 0) return false;
    int64_t n = 0;
    // Every character before the unit must be a digit. n is capped before each multiply, which
    // keeps n * scale far from int64 overflow. Example: "2h" gives n = 2 and scale = 3600000, so
    // ms = now - 7200000.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9' || n > 100000000) return false;
        n = n * 10 + (text[i] - '0');
    }
    ms = now_ms() - n * scale;
    return true;
}

// Stores (id, raw value) pairs in the set's own id order. history_append_changes relies on two
// snapshots of the same set lining up index by index.
void values_of(const tcParamSet& set, std::vector<std::pair<uint16_t, uint32_t>>& out) {
    out.clear();
    for (uint16_t id = set.first_id(); id != PARAM_ID_END; id = set.next_id(id)) out.emplace_back(id, set.get_raw(id));
}

// The front-panel password global and the two globals beside it, whose values are never written to
// the history.
bool is_password_value(bool global, uint16_t id) {
    return global && (id == GLOBAL_ID_FP_PASSWORD || id == GLOBAL_ID_RCRC || id == GLOBAL_ID_UCRC);
}

} // namespace

// Needs --device. --since and --param each need a word after them; without one they are treated as
// unknown arguments. --json here has the same effect as the global option.
int run_history(tsCtl& c, const tcArgs& args) {
    if (c.device.empty()) return c.usage("history", "give the device with --device NAME");
    tsHistoryFilter filter;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool has_next = i + 1 < args.size();
        if (a == "--since" && has_next) {
            if (!since_arg(args[++i], filter.since_ms))
                return c.usage("history", "\"" + args[i] + "\" is no time (2026-12-13T17:40, 30m, 2h, 7d)");
        } else if (a == "--param" && has_next) {
            filter.param = args[++i];
        } else if (a == "--json") {
            c.json = true;
        } else {
            return c.usage("history", "unknown argument " + a);
        }
    }
    const tcHistoryLog log(folder_of(c), c.device);
    std::vector<tsHistoryRecord> records;
    std::string why;
    size_t skipped = 0;
    // Lines the log cannot parse are counted in skipped rather than failing the read.
    if (log.read(filter, records, &why, &skipped) != 0)
        return c.fail("cannot read the history of \"" + c.device + "\": " + why);
    // The JSON form carries the skipped count as unreadable_lines. The text form prints it on the
    // error stream, and only when it is nonzero.
    if (c.json) {
        tcJson j;
        j.begin_object().key("device").value(c.device).key("records").begin_array();
        for (const tsHistoryRecord& r : records) {
            j.begin_object()
                .key("time")
                .value(r.time_text)
                .key("source")
                .value(history_source_text(r.source))
                .key("step")
                .value(static_cast<int64_t>(r.step))
                .key("param")
                .value(r.param_name)
                .key("name")
                .value(r.display_name)
                .key("old")
                .value(r.old_text)
                .key("new")
                .value(r.new_text)
                .key("old_raw")
                .value(r.old_raw)
                .key("new_raw")
                .value(r.new_raw)
                .end_object();
        }
        j.end_array().key("unreadable_lines").value(static_cast<int64_t>(skipped)).end_object();
        *c.out << j.text() << "\n";
        return EXIT_OK;
    }
    for (const tsHistoryRecord& r : records)
        *c.out << r.time_text << "  " << history_source_text(r.source) << "  " << r.display_name << " (" << r.param_name
               << "): " << r.old_text << " -> " << r.new_text << "\n";
    if (skipped) *c.err << skipped << " unreadable line(s) skipped\n";
    return EXIT_OK;
}

// Records the live preset values and the globals, so that history_append_changes can compare them
// with a later snapshot.
void history_snapshot(const tcParamModel& model, tsHistorySnapshot& snap) {
    tcParamModel& m = const_cast<tcParamModel&>(model);
    values_of(*m.live().settings(0), snap.live);
    values_of(m.globals(), snap.globals);
}

// Does nothing without --device. Each changed value becomes one record. All records share the same
// time, which also serves as their step.
void history_append_changes(const tsCtl& c, const tcParamModel& model, const tsHistorySnapshot& before) {
    if (c.device.empty()) return;
    tcParamModel& m = const_cast<tcParamModel&>(model);
    tsHistorySnapshot after;
    history_snapshot(model, after);
    const int64_t t = now_ms();
    std::vector<tsHistoryRecord> records;
    for (int scope = 0; scope < 2; ++scope) {
        const bool global = scope == 1;
        const tcParamSet& set = global ? static_cast<const tcParamSet&>(m.globals()) : *m.live().settings(0);
        const auto& was = global ? before.globals : before.live;
        const auto& now = global ? after.globals : after.live;
        // Entries are compared by index. Where the ids at one index differ, the entry is skipped
        // rather than matched by id.
        for (size_t i = 0; i < was.size() && i < now.size(); ++i) {
            if (was[i].second == now[i].second || was[i].first != now[i].first) continue;
            tsHistoryRecord r;
            r.time_ms = t;
            r.time_text = iso_local_time(t);
            r.device = c.device;
            r.source = teHistorySource::COMMAND_LINE;
            r.step = static_cast<uint64_t>(t);
            r.param_id = now[i].first;
            r.param_name = set.id_name(r.param_id);
            r.display_name = trimmed_text(set.name(r.param_id));
            if (is_password_value(global, r.param_id)) {
                // Hidden values get no raw numbers; only their display texts are filled, with the
                // placeholder.
                r.old_text = r.new_text = "(hidden)";
            } else {
                r.old_text = trimmed_text(set.raw_text(r.param_id, was[i].second));
                r.new_text = trimmed_text(set.raw_text(r.param_id, now[i].second));
                r.old_raw = was[i].second;
                r.new_raw = now[i].second;
            }
            records.push_back(std::move(r));
        }
    }
    if (records.empty()) return;
    std::string why;
    // A failed append is only reported on the error stream. The command's exit status is
    // unchanged, since this function returns nothing.
    if (tcHistoryLog(folder_of(c), c.device).append(records, &why) != 0)
        *c.err << "zp90ctl: the history was not written: " << why << "\n";
}
