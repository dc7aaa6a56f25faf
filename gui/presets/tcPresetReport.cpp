/*
 * Turns parameter sets into text: CSV reports, print lines, a two-preset difference list, and the
 * columns and rows of a table view. All of them are built on report_values, which formats one
 * parameter's type, range, default and current value by its kind. The short forms skip secret
 * parameters; the full forms add ids, ranges and flags, and list the global set first when one is
 * given. Also clears a preset file's tweeker values in place.
 */
#include "presets/tcPresetReport.h"

#include "os/tcCNumeric.h"
#include "model/tcParamIds.h"
#include "model/tcSettings.h"
#include "presets/tcPresetFile.h"
#include "util/tcAtomicFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

const char* const REPORT_PRODUCT_TITLE = "Kestravine ZP90 Pro";
const char* const REPORT_DIFF_PRODUCT_TITLE = "Kestravine ZP90";
const char* const REPORT_DIFF_TITLE = "Differences";

namespace {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Formats into a 512-byte buffer; the result keeps at most 511 characters, and a negative count
// gives "".
std::string format(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    const int n = c_vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return {};
    return std::string(buf, std::min<size_t>(static_cast<size_t>(n), sizeof buf - 1));
}

// Linear search over the ten tweeker ids, used for the Tweeker column of view_rows.
bool is_tweeker(uint16_t id) {
    static constexpr uint16_t k_ids[] = {VALUE_ID_TWEEK_A, VALUE_ID_TWEEK_B, VALUE_ID_TWEEK_C, VALUE_ID_TWEEK_D,
                                         VALUE_ID_TWEEK_E, VALUE_ID_TWEEK_F, VALUE_ID_TWEEK_G, VALUE_ID_TWEEK_H,
                                         VALUE_ID_TWEEK_I, VALUE_ID_TWEEK_J};
    for (uint16_t t : k_ids)
        if (t == id) return true;
    return false;
}

const char* tf(bool on, const char* yes, const char* no) { return on ? yes : no; }

// The kind of a alone picks the comparison, and any kind other than float or int compares as bool;
// diff_report_lines calls it only when b has the same kind.
bool same_value(const tcParamSet& a, const tcParamSet& b, uint16_t id) {
    switch (a.kind(id)) {
    case PARAM_FLOAT: return a.get_float(id) == b.get_float(id);
    case PARAM_INT: return a.get_int(id) == b.get_int(id);
    default: return a.get_bool(id) == b.get_bool(id);
    }
}

} // namespace

// Numbers are right-aligned in ten columns, floats with two decimals: 3.14159 gives "      3.14".
// Bools have no range and show "--". An unknown kind leaves min, max, default and value empty with
// "?" as its type, but still takes the display text.
tsReportValues report_values(const tcParamSet& set, uint16_t id) {
    tsReportValues v;
    switch (set.kind(id)) {
    case PARAM_FLOAT:
        v.type = "float";
        v.letter = "F";
        v.min = format("%10.2f", static_cast<double>(set.min_float(id)));
        v.max = format("%10.2f", static_cast<double>(set.max_float(id)));
        v.def = format("%10.2f", static_cast<double>(set.default_float(id)));
        v.value = format("%10.2f", static_cast<double>(set.get_float(id)));
        break;
    case PARAM_INT:
        v.type = "int";
        v.letter = "I";
        v.min = format("%10d", static_cast<int>(set.min_int(id)));
        v.max = format("%10d", static_cast<int>(set.max_int(id)));
        v.def = format("%10d", static_cast<int>(set.default_int(id)));
        v.value = format("%10d", static_cast<int>(set.get_int(id)));
        break;
    case PARAM_BOOL:
        v.type = "bool";
        v.letter = "B";
        v.min = "--";
        v.max = "--";
        v.def = set.default_bool(id) ? "True" : "False";
        v.value = set.get_bool(id) ? "True" : "False";
        break;
    default:
        v.type = "?";
        v.letter = "?";
        break;
    }
    v.text = set.current_text(id);
    return v;
}

std::string csv_report(const tcParamSet& preset, const tcParamSet* globals, bool full) {
    std::string out;
    if (full) {
        out += "Scope, Sequence, ID, Type, Min, Max, Default, Value, ValueText, Follow I/O, Secret, "
               "Name, ID Name\n";
        if (globals) {
            int seq = 0;
            for (uint16_t id = globals->first_id(); id != PARAM_ID_END; id = globals->next_id(id)) {
                const tsReportValues v = report_values(*globals, id);
                // The single "," argument fills the Follow I/O and Secret columns with two empty
                // fields, so global rows keep the thirteen columns of the header; each %10.10s
                // field is cut to ten characters.
                out += format("global,%-3d,0x%04x,%-5s,%10.10s,%10.10s,%10.10s,%10.10s,%-10s,%s,%-20s,%s", ++seq, id,
                              v.type.c_str(), v.min.c_str(), v.max.c_str(), v.def.c_str(), v.value.c_str(),
                              v.text.c_str(), ",", globals->name(id), globals->id_name(id));
                out += "\n";
            }
        }
    } else {
        out += "Sequence, Name, Value\n";
    }
    // The preset sequence restarts at 1, apart from the global count, and counts only rows
    // written.
    int seq = 0;
    for (uint16_t id = preset.first_id(); id != PARAM_ID_END; id = preset.next_id(id)) {
        if (!full && preset.is_secret(id)) continue;
        const tsReportValues v = report_values(preset, id);
        if (full)
            out += format("preset,%-3d,0x%04x,%-5s,%10.10s,%10.10s,%10.10s,%10.10s,%-10s,%-5s,%-5s,%-20s,%s", ++seq, id,
                          v.type.c_str(), v.min.c_str(), v.max.c_str(), v.def.c_str(), v.value.c_str(), v.text.c_str(),
                          tf(preset.follow_io(id), "true", "false"), tf(preset.is_secret(id), "true", "false"),
                          preset.name(id), preset.id_name(id));
        else
            out += format("%-3d,   %-25s,    %8s", ++seq, preset.name(id), v.text.c_str());
        out += "\n";
    }
    return out;
}

// Collapses atomic_write_file's result to 0 or -1.
int write_text_file(const std::string& path, const std::string& text) {
    return atomic_write_file(path, text.data(), text.size()) == 0 ? 0 : -1;
}

std::vector<std::string> print_report_lines(const tcParamSet& preset, const tcParamSet* globals, bool full) {
    std::vector<std::string> out;
    if (full && globals) {
        int seq = 0;
        for (uint16_t id = globals->first_id(); id != PARAM_ID_END; id = globals->next_id(id)) {
            const tsReportValues v = report_values(*globals, id);
            out.push_back(format("G: %-3d (%04x)-%s: [%10.10s, %10.10s, %10.10s: %10.10s] %-10s %s", ++seq, id,
                                 v.letter.c_str(), v.min.c_str(), v.max.c_str(), v.def.c_str(), v.value.c_str(),
                                 v.text.c_str(), globals->name(id)));
        }
    }
    int seq = 0;
    for (uint16_t id = preset.first_id(); id != PARAM_ID_END; id = preset.next_id(id)) {
        if (!full && preset.is_secret(id)) continue;
        const tsReportValues v = report_values(preset, id);
        if (full)
            out.push_back(format("p: %-3d (%04x)-%s: [%10.10s, %10.10s, %10.10s: %10.10s] %-10s fs: %-1s%-1s %s", ++seq,
                                 id, v.letter.c_str(), v.min.c_str(), v.max.c_str(), v.def.c_str(), v.value.c_str(),
                                 v.text.c_str(), tf(preset.follow_io(id), "T", "f"), tf(preset.is_secret(id), "T", "f"),
                                 preset.name(id)));
        else
            out.push_back(format("%-3d:   %-25s    %8s", ++seq, preset.name(id), v.text.c_str()));
    }
    return out;
}

std::vector<std::string> diff_report_lines(const tsPresetSummary& sa, const tcParamSet& a, const tsPresetSummary& sb,
                                           const tcParamSet& b, bool full) {
    std::vector<std::string> out;
    // Each row starts with "**" when the two sides differ, otherwise with two blanks; the empty
    // argument leaves an empty tab column between label and values.
    auto line = [&out](bool differ, const std::string& label, const std::string& va, const std::string& vb) {
        out.push_back(format("%s %s\t%s\t%s\t%s", differ ? "**" : "  ", label.c_str(), "", va.c_str(), vb.c_str()));
    };
    line(sa.name_text() != sb.name_text(), "Name", sa.name_text(), sb.name_text());
    line(sa.main_count != sb.main_count, "Num Parameters", format("%d", sa.main_count), format("%d", sb.main_count));
    line(sa.main_crc != sb.main_crc, "CRC", format("%08X", sa.main_crc), format("%08X", sb.main_crc));
    for (uint16_t id = a.first_id(); id != PARAM_ID_END; id = a.next_id(id)) {
        if (!full && a.is_secret(id)) continue;
        // A parameter counts as present in b only when b reports the same kind for its id;
        // otherwise the row is marked and b's column stays empty. Only a's ids are walked, so ids
        // that only b holds get no row.
        const bool in_b = b.kind(id) == a.kind(id);
        line(!in_b || !same_value(a, b, id), a.name(id), a.current_text(id), in_b ? b.current_text(id) : std::string());
    }
    return out;
}

std::vector<std::string> view_columns(bool full) {
    if (!full) return {"Setting", "Value"};
    return {"Setting", "Value",   "Ord",        "ID",     "Type",    "Min",
            "Max",     "Default", "Follow I/O", "Secret", "Tweeker", "ID Name"};
}

std::vector<std::vector<std::string>> view_rows(const tsPresetSummary& summary, const tcParamSet& preset, bool full) {
    std::vector<std::vector<std::string>> rows;
    // The name, parameter count and CRC rows come first whatever full says, filling only the first
    // two columns.
    rows.push_back({"Name", summary.name_text()});
    rows.push_back({"Num IDs", format("%d", summary.main_count)});
    rows.push_back({"CRC", format("%08X", summary.main_crc)});
    int seq = 0;
    for (uint16_t id = preset.first_id(); id != PARAM_ID_END; id = preset.next_id(id)) {
        if (!full && preset.is_secret(id)) continue;
        const tsReportValues v = report_values(preset, id);
        // Short rows hold just name and text, matching view_columns(false); full rows give twelve
        // cells in view_columns(true) order, with Ord counting only shown rows.
        if (!full) {
            rows.push_back({preset.name(id), v.text});
            continue;
        }
        rows.push_back({preset.name(id), v.text, format("%d", ++seq), format("0x%04x", id), v.type, v.min, v.max, v.def,
                        tf(preset.follow_io(id), "true", "false"), tf(preset.is_secret(id), "true", "false"),
                        tf(is_tweeker(id), "true", "false"), preset.id_name(id)});
    }
    return rows;
}

// Loads the file, resets every tweeker with PRESET as the change source, marks the summary with
// the factory map version and writes it back to the same path. A load failure returns its code
// before anything is written.
int sg_flag_clear_file(const std::string& path, std::string* why) {
    SETTINGS set;
    tsPresetSummary summary{};
    const int rc = load_preset_file(path, summary, set, why);
    if (rc != PRESET_FILE_OK) return rc;
    set.reset_tweekers(teChangeSource::PRESET);
    summary.map_version = MAP_VERSION_FACTORY;
    return write_preset_file(path, summary, set, why);
}
