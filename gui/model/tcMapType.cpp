/*
 * Parameter descriptors keep a clamped raw value, report through set_raw whether it changed, and
 * turn raw values into display text. Float descriptors store a position and convert it to and from
 * the real value by table lookup, linear steps or a logarithmic scale, with nearest_entry doing
 * the table search. Formats must pass format_ok before they are stored. conversion_of later picks
 * int or unsigned for integer output.
 */
#include "model/tcMapType.h"

#include "model/tcValueTables.h"
#include "os/tcCNumeric.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Checks a printf format: exactly one conversion out of `allowed` (flags,
// width and precision allowed; no '*', no length modifiers), any number of
// "%%".
bool format_ok(const char* fmt, const char* allowed) {
    // Example: "%+5.2f dB" passes for floats and "%d%%" for ints. "%ld", "%*d" and text with no
    // conversion all fail.
    int conversions = 0;
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0", *p)) ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;
        }
        // A trailing lone '%' stops here on the terminator, before the loop could step past it.
        if (!*p || !std::strchr(allowed, *p)) return false;
        ++conversions;
    }
    return conversions == 1;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename T> std::string format_value(const char* fmt, T value) {
    char buf[64];
    c_snprintf(buf, sizeof(buf), fmt, value);
    return latin1_to_utf8(buf);
}
#pragma GCC diagnostic pop

// Conversion character of a format already checked by format_ok().
char conversion_of(const std::string& fmt) {
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%') continue;
        if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < fmt.size() && std::strchr("-+ #0.0123456789", fmt[j])) ++j;
        // Example: "%08X" yields 'X'; a format with no conversion falls back to 'd'.
        return j < fmt.size() ? fmt[j] : 'd';
    }
    return 'd';
}

template <typename T> T clamp_to(T v, T lo, T hi) {
    if (v > hi) return hi;
    if (v < lo) return lo;
    return v;
}

} // namespace

bool MAP_TYPE::set_format(const char* text) {
    if (!text || !*text) {
        m_format.clear();
        return true;
    }
    // MAP_BOOL allows no conversions, so it refuses every non-empty format.
    if (!format_ok(text, format_conversions())) return false;
    m_format = text;
    return true;
}

// ---------------------------------------------------------------- MAP_FLOAT

uint8_t MAP_FLOAT::order_of(uint32_t size) {
    // Maps sizes 4..4096 to orders 2..12; for example 256 gives 8 and 100 gives 0.
    for (uint8_t k = 2; k <= 12; ++k)
        if (size == (1u << k)) return k;
    return 0;
}

uint32_t MAP_FLOAT::nearest_entry(const tsValueText* table, uint32_t n, uint8_t order, float v) {
    if (!table || n == 0) return 0;
    // The first probe is half the size when the order is known, else the largest power of two
    // below n.
    uint32_t mask = order ? (1u << (order - 1)) : (1u << 31);
    while (mask >= n) mask >>= 1;
    uint32_t c = 0;
    // Finds the last entry not above v, then lets a strictly closer next entry win. Example with
    // values 0,10,...,70 and v 27: probe 4 (40, no), probe 2 (20, yes) and probe 3 (30, no) leave
    // 2, and 30 is closer, so the result is 3.
    for (; mask; mask >>= 1) {
        const uint32_t r = c + mask;
        // Only power-of-two sizes keep every probe inside the table.
        if (r < n && !(v < table[r].value)) c = r;
    }
    if (c + 1 < n && std::fabs(v - table[c].value) > std::fabs(v - table[c + 1].value)) return c + 1;
    return c;
}

MAP_FLOAT::MAP_FLOAT(uint16_t id, float def, float min, float max, const tsValueText* table, uint32_t size_or_steps,
                     const char* name)
    : MAP_TYPE(id, name), m_default(def), m_min(min), m_max(max) {
    m_default = clamp_to(def, m_min, m_max);
    if (table && size_or_steps) {
        m_table = table;
        m_table_size = size_or_steps;
        m_table_order = order_of(size_or_steps);
        // Positions are limited to the entries nearest min and max, so set_raw cannot reach table
        // entries outside that range.
        m_min_pos = nearest_entry(m_table, m_table_size, m_table_order, m_min);
        m_max_pos = nearest_entry(m_table, m_table_size, m_table_order, m_max);
    } else {
        // Linear mode counts steps from position 0 to size_or_steps.
        m_max_pos = size_or_steps;
    }
    m_position = value_to_position(m_default);
}

MAP_FLOAT::MAP_FLOAT(uint16_t id, float def, float min, float max, uint32_t log_steps, const char* name)
    : MAP_TYPE(id, name), m_default(def), m_min(min), m_max(max), m_logarithmic(true), m_log_steps(log_steps) {
    if (m_max == m_min) m_max = 1.0f;
    m_default = clamp_to(def, m_min, m_max);
    m_max_pos = log_steps;
    m_position = value_to_position(m_default);
}

bool MAP_FLOAT::set_raw(uint32_t value) {
    const uint32_t p = clamp_to(value, m_min_pos, m_max_pos);
    if (p == m_position) return false;
    m_position = p;
    return true;
}

float MAP_FLOAT::position_to_value(uint32_t position) const {
    const uint32_t p = clamp_to(position, m_min_pos, m_max_pos);
    if (m_table) return m_table[p].value;
    if (m_logarithmic) {
        if (m_log_steps == 0) return m_min;
        // Example: min 20, max 20000, 100 steps and position 50 give 20 × 1000^0.5 ≈ 632.5.
        return static_cast<float>(m_min * std::exp(std::log(static_cast<double>(m_max) / m_min) * p / m_log_steps));
    }
    if (m_max_pos == m_min_pos) return m_min;
    // Example: min -10, max 10, 200 steps and position 150 give -10 + 20 × 150 / 200 = 5.
    return static_cast<float>(m_min + (static_cast<double>(m_max) - m_min) * p / (m_max_pos - m_min_pos));
}

uint32_t MAP_FLOAT::value_to_position(float value) const {
    const float v = std::isnan(value) ? m_min : clamp_to(value, m_min, m_max);
    if (m_table) return nearest_entry(m_table, m_table_size, m_table_order, v);
    double pos;
    if (m_logarithmic) {
        const double span = std::log(static_cast<double>(m_max) / m_min);
        // A non-positive min, or a zero or infinite span, has no log scale, so every value maps to
        // 0.
        if (!(m_min > 0) || !(span != 0) || !std::isfinite(span)) return 0;
        pos = std::log(static_cast<double>(v) / m_min) / span * m_log_steps + 0.5;
    } else {
        if (m_max == m_min) return m_min_pos;
        // Adding 0.5 before truncation rounds to the nearest step: value 5 in the -10..10,
        // 200-step range gives 150.5, so position 150.
        pos = static_cast<double>(m_max_pos - m_min_pos) * (static_cast<double>(v) - m_min) /
                  (static_cast<double>(m_max) - m_min) +
              0.5;
    }
    if (!(pos >= 0)) return m_min_pos;
    if (pos >= static_cast<double>(m_max_pos)) return m_max_pos;
    return static_cast<uint32_t>(pos);
}

std::string MAP_FLOAT::raw_text(uint32_t value) const {
    const uint32_t p = clamp_to(value, m_min_pos, m_max_pos);
    if (m_table) return m_table[p].text;
    const double v = position_to_value(p);
    // Without a format the value shows signed with one decimal, such as "+5.0".
    return format_value(m_format.empty() ? "%+4.1f" : m_format.c_str(), v);
}

// ------------------------------------------------------------------ MAP_INT

MAP_INT::MAP_INT(uint16_t id, uint32_t def, uint32_t min, uint32_t max, const char* name)
    : MAP_TYPE(id, name), m_min(min), m_max(max) {
    // The default is clamped into [min, max] and becomes the current value.
    m_default = clamp(def);
    m_current = m_default;
}

MAP_INT::MAP_INT(uint16_t id, uint32_t def, uint32_t min, uint32_t max, const tsChoiceList& choices, const char* name)
    : MAP_INT(id, def, min, max, name) {
    m_choices = choices;
}

MAP_INT::MAP_INT(uint16_t id, uint32_t def, uint32_t min, uint32_t max, const tsValueTable& table, const char* name)
    : MAP_INT(id, def, min, max, name) {
    m_table = table;
}

uint32_t MAP_INT::clamp(uint32_t value) const { return clamp_to(value, m_min, m_max); }

bool MAP_INT::set_raw(uint32_t value) {
    const uint32_t v = clamp(value);
    if (v == m_current) return false;
    m_current = v;
    return true;
}

std::string MAP_INT::raw_text(uint32_t value) const {
    const uint32_t v = clamp(value);
    // Choices are tried first, then the table; a value past both shows as a number.
    if (m_choices.texts && v < m_choices.size) return m_choices.texts[v];
    if (m_table.entries && v < m_table.size) return m_table.entries[v].text;
    if (m_format.empty()) return format_value("%d", static_cast<int>(v));
    // Signed conversions get an int and the others an unsigned; for example 255 with "%02X" gives
    // "FF".
    if (std::strchr("di", conversion_of(m_format))) return format_value(m_format.c_str(), static_cast<int>(v));
    return format_value(m_format.c_str(), static_cast<unsigned>(v));
}

// ----------------------------------------------------------------- MAP_BOOL

bool MAP_BOOL::set_raw(uint32_t value) {
    // Any nonzero value is stored as 1.
    const uint8_t v = value != 0;
    if (v == m_current) return false;
    m_current = v;
    return true;
}

std::string MAP_BOOL::raw_text(uint32_t value) const { return choice_list(CL_BOOL).texts[value != 0]; }
