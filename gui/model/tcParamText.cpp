/*
 * Finds parameters by id name and turns value text into the raw value a parameter set stores,
 * checking kind and range, then writes such raw values back through the matching setter. Names and
 * words are compared without regard to case after blanks are trimmed. A value that does not read
 * as a number falls back to a search of the parameter's own display texts.
 */
#include "model/tcParamText.h"

#include "os/tcCNumeric.h"
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

const char* const PARAM_PREFIX_PRESET = "VALUE_ID_";
const char* const PARAM_PREFIX_GLOBAL = "GLOBAL_ID_";

namespace {

// Checking the length first makes strncasecmp compare both strings whole; "on" matches "ON" but
// not "one".
bool same_text(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// Texts longer than this many positions are not searched for a display text.
constexpr uint32_t TEXT_SEARCH_MAX = 4096;

// The position whose display text equals `text`; false when none.
bool find_text(const tcParamSet& set, uint16_t id, const std::string& text, uint32_t& raw) {
    // Gives up on reversed or very wide ranges, so a large int range is not formatted one position
    // at a time.
    const uint32_t lo = set.min_raw(id), hi = set.max_raw(id);
    if (hi < lo || hi - lo > TEXT_SEARCH_MAX) return false;
    // The loop tests v == hi after the match instead of v <= hi in its header, so it still ends
    // when hi is the largest 32-bit value.
    for (uint32_t v = lo;; ++v) {
        if (same_text(trimmed_text(set.raw_text(id, v)), text)) {
            raw = v;
            return true;
        }
        if (v == hi) break;
    }
    return false;
}

// Accepts only when the whole text was consumed, no range error was set and the result is finite.
bool read_real(const std::string& text, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = c_strtod(text.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

bool read_integer(const std::string& text, uint32_t& out) {
    // Signs are refused up front because strtoull would negate a leading '-', turning "-1" into a
    // large value. Base 0 reads a 0x prefix as hexadecimal and a leading 0 as octal.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || !end || *end != '\0' || v > 0xFFFFFFFFull) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

} // namespace

// Trims only spaces and tabs; example: " 1.5 " gives "1.5".
std::string trimmed_text(const std::string& text) {
    size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    return text.substr(a, b - a);
}

uint16_t find_param_id(const tcParamSet& set, const std::string& name, const char* prefix) {
    const std::string want = trimmed_text(name);
    if (want.empty()) return 0;
    const std::string pre = prefix ? prefix : "";
    for (uint16_t id = set.first_id(); id != PARAM_ID_END; id = set.next_id(id)) {
        const std::string full = set.id_name(id);
        if (same_text(full, want)) return id;
        // Otherwise strips the prefix when the id name starts with it, ignoring case: with prefix
        // VALUE_ID_, the id name VALUE_ID_X matches "x". The first matching id in ascending order
        // wins.
        if (!pre.empty() && full.size() > pre.size() && same_text(full.substr(0, pre.size()), pre) &&
            same_text(full.substr(pre.size()), want))
            return id;
    }
    return 0;
}

bool parse_param_value(const tcParamSet& set, uint16_t id, const std::string& text, uint32_t& raw, std::string& why) {
    const std::string t = trimmed_text(text);
    const std::string name = set.id_name(id);
    switch (set.kind(id)) {
    case PARAM_BOOL: {
        // Words are matched whole and without regard to case; anything else fails with a reason
        // that names the accepted words.
        static const char* const on[] = {"in", "on", "1", "true"};
        static const char* const off[] = {"out", "off", "0", "false"};
        for (const char* w : on)
            if (same_text(t, w)) return raw = 1, true;
        for (const char* w : off)
            if (same_text(t, w)) return raw = 0, true;
        why = name + " is a switch: give In, Out, 1 or 0, not \"" + t + "\"";
        return false;
    }
    case PARAM_INT: {
        uint32_t v = 0;
        if (read_integer(t, v)) {
            // When the text parses as an integer the numeric reading decides, and the display
            // texts are searched only when it does not parse.
            if (v < set.min_int(id) || v > set.max_int(id)) {
                why = name + ": " + t + " is outside " + std::to_string(set.min_int(id)) + " .. " +
                      std::to_string(set.max_int(id));
                return false;
            }
            raw = v;
            return true;
        }
        if (find_text(set, id, t, raw)) return true;
        why = name + ": \"" + t + "\" is neither a whole number nor one of its choices";
        return false;
    }
    case PARAM_FLOAT: {
        double v = 0;
        if (read_real(t, v)) {
            const double lo = set.min_float(id), hi = set.max_float(id);
            // The tolerance is one millionth of the span plus 1e-6; example: range 0 .. 10 gives
            // 1.1e-5, so 10.00001 is accepted and 10.0001 refused.
            const double slack = (hi - lo) * 1e-6 + 1e-6;
            if (v < lo - slack || v > hi + slack) {
                char range[96];
                c_snprintf(range, sizeof range, " is outside %g .. %g", lo, hi);
                why = name + ": " + t + range;
                return false;
            }
            // Converted to the descriptor's position, the raw form in which floats are stored.
            raw = set.value_to_position(id, static_cast<float>(v));
            return true;
        }
        if (find_text(set, id, t, raw)) return true;
        why = name + ": \"" + t + "\" is neither a number nor one of its display texts";
        return false;
    }
    default: why = "no parameter with id " + std::to_string(id); return false;
    }
}

bool write_param_raw(tcParamSet& set, uint16_t id, uint32_t raw, teChangeSource source) {
    switch (set.kind(id)) {
    // A float's raw value is a position, so it goes through set_raw; bools map any nonzero raw
    // value to true.
    case PARAM_FLOAT: return set.set_raw(id, raw, source);
    case PARAM_INT: return set.set_int(id, raw, source);
    case PARAM_BOOL: return set.set_bool(id, raw != 0, source);
    default: return false;
    }
}
