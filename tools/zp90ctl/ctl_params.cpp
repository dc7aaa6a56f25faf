/*
 * Turns parameter names into ids of a tcParamSet, prints parameter values as aligned text or as a
 * JSON array, and parses NAME=VALUE arguments into raw writes. select_params and parse_writes stop
 * at the first bad argument with a usage message and return false, so ids or out keep only the
 * entries accepted before it. Globals for which backup_skips_global is true are never listed or
 * written. print_writes must get the same preset and globals sets given to parse_writes, because
 * each write's global flag picks the set its id is read from.
 */
#include "ctl_params.h"

#include "presets/tcDeviceBackup.h"

#include <cstdio>
#include <ostream>

namespace {

// The name prefix depends on the set being searched, so a preset name is not matched against the
// globals or the other way round.
const char* prefix_of(bool globals) { return globals ? PARAM_PREFIX_GLOBAL : PARAM_PREFIX_PRESET; }

// Only PARAM_FLOAT parameters get a numeric "value"; every other kind is given by its raw number
// and display text alone.
void param_json(tcJson& j, const tcParamSet& set, uint16_t id) {
    j.begin_object().key("id").value(static_cast<int>(id)).key("id_name").value(set.id_name(id));
    j.key("name").value(set.name(id)).key("text").value(trimmed_text(set.current_text(id)));
    j.key("raw").value(set.get_raw(id));
    if (set.kind(id) == PARAM_FLOAT) j.key("value").value(static_cast<double>(set.get_float(id)));
    j.end_object();
}

} // namespace

bool select_params(tsCtl& c, const std::string& command, const tcParamSet& set, bool globals,
                   const std::vector<std::string>& names, std::vector<uint16_t>& ids) {
    // With no names, every id from first_id up to the PARAM_ID_END sentinel is listed. Hidden
    // globals are skipped here without a message, but naming one below is a usage error.
    if (names.empty()) {
        for (uint16_t id = set.first_id(); id != PARAM_ID_END; id = set.next_id(id))
            if (!globals || !backup_skips_global(id)) ids.push_back(id);
        return true;
    }
    for (const std::string& n : names) {
        const uint16_t id = find_param_id(set, n, prefix_of(globals));
        // An id of 0 means the name matched nothing.
        if (!id) {
            c.usage(command, std::string("no ") + (globals ? "global" : "preset") + " parameter named \"" + n + "\"");
            return false;
        }
        if (globals && backup_skips_global(id)) {
            c.usage(command, std::string(set.id_name(id)) + " is an access value and is not shown");
            return false;
        }
        ids.push_back(id);
    }
    return true;
}

void print_params(tsCtl& c, const tcParamSet& set, const std::vector<uint16_t>& ids) {
    if (c.json) {
        tcJson j;
        j.begin_array();
        for (uint16_t id : ids) param_json(j, set, id);
        *c.out << j.end_array().text() << "\n";
        return;
    }
    for (uint16_t id : ids) {
        // Longer lines are cut at 199 characters by snprintf. The widths are minimums, so a long
        // name pushes the later columns right.
        char line[200];
        std::snprintf(line, sizeof line, "%-28s %-24s %-16s %u", set.id_name(id), set.name(id),
                      trimmed_text(set.current_text(id)).c_str(), set.get_raw(id));
        *c.out << line << "\n";
    }
}

bool parse_writes(tsCtl& c, const std::string& command, const tcParamSet& preset, const tcParamSet* globals,
                  const std::vector<std::string>& args, std::vector<tsParamWrite>& out) {
    for (const std::string& a : args) {
        std::string name, value;
        if (!split_assignment(a, name, value)) {
            c.usage(command, "\"" + a + "\" is not NAME=VALUE");
            return false;
        }
        tsParamWrite w;
        // The preset set is searched first, so a name found in both sets is a preset write. The
        // globals are searched only when that pointer is non-null.
        w.id = find_param_id(preset, name, PARAM_PREFIX_PRESET);
        const tcParamSet* set = &preset;
        if (!w.id && globals) {
            w.id = find_param_id(*globals, name, PARAM_PREFIX_GLOBAL);
            w.global = w.id != 0;
            set = globals;
            if (w.id && backup_skips_global(w.id)) {
                c.usage(command, std::string(globals->id_name(w.id)) + " is an access value and is not set here");
                return false;
            }
        }
        if (!w.id) {
            c.usage(command, "no parameter named \"" + name + "\"");
            return false;
        }
        std::string why;
        // The value is parsed against the set the id came from. On failure, why holds the text for
        // the usage line.
        if (!parse_param_value(*set, w.id, value, w.raw, why)) {
            c.usage(command, why);
            return false;
        }
        out.push_back(w);
    }
    return true;
}

void print_writes(tsCtl& c, const tcParamSet& preset, const tcParamSet& globals,
                  const std::vector<tsParamWrite>& writes) {
    tcJson j;
    // The array is opened only in JSON mode; in text mode j stays unused.
    if (c.json) j.begin_array();
    for (const tsParamWrite& w : writes) {
        const tcParamSet& set = w.global ? globals : preset;
        if (c.json) {
            param_json(j, set, w.id);
        } else {
            *c.out << set.id_name(w.id) << " = " << trimmed_text(set.current_text(w.id)) << "\n";
        }
    }
    if (c.json) *c.out << j.end_array().text() << "\n";
}
