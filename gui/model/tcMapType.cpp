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
        format_.clear();
        return true;
    }
    if (!format_ok(text, format_conversions())) return false;
    format_ = text;
    return true;
}

// ---------------------------------------------------------------- MAP_FLOAT

uint8_t MAP_FLOAT::order_of(uint32_t size) {
    for (uint8_t k = 2; k <= 12; ++k)
        if (size == (1u << k)) return k;
    return 0;
}

uint32_t MAP_FLOAT::nearest_entry(const tsValueText* table, uint32_t n, uint8_t order, float v) {
    if (!table || n == 0) return 0;
    uint32_t mask = order ? (1u << (order - 1)) : (1u << 31);
    while (mask >= n) mask >>= 1;
    uint32_t c = 0;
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
    : MAP_TYPE(id, name), default_(def), min_(min), max_(max) {
    default_ = clamp_to(def, min_, max_);
    if (table && size_or_steps) {
        table_ = table;
        table_size_ = size_or_steps;
        table_order_ = order_of(size_or_steps);
        min_pos_ = nearest_entry(table_, table_size_, table_order_, min_);
        max_pos_ = nearest_entry(table_, table_size_, table_order_, max_);
    } else {
        max_pos_ = size_or_steps;
    }
    position_ = value_to_position(default_);
}

MAP_FLOAT::MAP_FLOAT(uint16_t id, float def, float min, float max, uint32_t log_steps, const char* name)
    : MAP_TYPE(id, name), default_(def), min_(min), max_(max), logarithmic_(true), log_steps_(log_steps) {
    if (max_ == min_) max_ = 1.0f;
    default_ = clamp_to(def, min_, max_);
    max_pos_ = log_steps;
    position_ = value_to_position(default_);
}

bool MAP_FLOAT::set_raw(uint32_t value) {
    const uint32_t p = clamp_to(value, min_pos_, max_pos_);
    if (p == position_) return false;
    position_ = p;
    return true;
}

float MAP_FLOAT::position_to_value(uint32_t position) const {
    const uint32_t p = clamp_to(position, min_pos_, max_pos_);
    if (table_) return table_[p].value;
    if (logarithmic_) {
        if (log_steps_ == 0) return min_;
        return static_cast<float>(min_ * std::exp(std::log(static_cast<double>(max_) / min_) * p / log_steps_));
    }
    if (max_pos_ == min_pos_) return min_;
    return static_cast<float>(min_ + (static_cast<double>(max_) - min_) * p / (max_pos_ - min_pos_));
}

uint32_t MAP_FLOAT::value_to_position(float value) const {
    const float v = std::isnan(value) ? min_ : clamp_to(value, min_, max_);
    if (table_) return nearest_entry(table_, table_size_, table_order_, v);
    double pos;
    if (logarithmic_) {
        const double span = std::log(static_cast<double>(max_) / min_);
        if (!(min_ > 0) || !(span != 0) || !std::isfinite(span)) return 0;
        pos = std::log(static_cast<double>(v) / min_) / span * log_steps_ + 0.5;
    } else {
        if (max_ == min_) return min_pos_;
        pos = static_cast<double>(max_pos_ - min_pos_) * (static_cast<double>(v) - min_) /
                  (static_cast<double>(max_) - min_) +
              0.5;
    }
    if (!(pos >= 0)) return min_pos_;
    if (pos >= static_cast<double>(max_pos_)) return max_pos_;
    return static_cast<uint32_t>(pos);
}

std::string MAP_FLOAT::raw_text(uint32_t value) const {
    const uint32_t p = clamp_to(value, min_pos_, max_pos_);
    if (table_) return table_[p].text;
    const double v = position_to_value(p);
    return format_value(format_.empty() ? "%+4.1f" : format_.c_str(), v);
}

// ------------------------------------------------------------------ MAP_INT

MAP_INT::MAP_INT(uint16_t id, uint32_t def, uint32_t min, uint32_t max, const char* name)
    : MAP_TYPE(id, name), min_(min), max_(max) {
    default_ = clamp(def);
    current_ = default_;
}

MAP_INT::MAP_INT(uint16_t id, uint32_t def, uint32_t min, uint32_t max, const tsChoiceList& choices, const char* name)
    : MAP_INT(id, def, min, max, name) {
    choices_ = choices;
}

MAP_INT::MAP_INT(uint16_t id, uint32_t def, uint32_t min, uint32_t max, const tsValueTable& table, const char* name)
    : MAP_INT(id, def, min, max, name) {
    table_ = table;
}

uint32_t MAP_INT::clamp(uint32_t value) const { return clamp_to(value, min_, max_); }

bool MAP_INT::set_raw(uint32_t value) {
    const uint32_t v = clamp(value);
    if (v == current_) return false;
    current_ = v;
    return true;
}

std::string MAP_INT::raw_text(uint32_t value) const {
    const uint32_t v = clamp(value);
    if (choices_.texts && v < choices_.size) return choices_.texts[v];
    if (table_.entries && v < table_.size) return table_.entries[v].text;
    if (format_.empty()) return format_value("%d", static_cast<int>(v));
    if (std::strchr("di", conversion_of(format_))) return format_value(format_.c_str(), static_cast<int>(v));
    return format_value(format_.c_str(), static_cast<unsigned>(v));
}

// ----------------------------------------------------------------- MAP_BOOL

bool MAP_BOOL::set_raw(uint32_t value) {
    const uint8_t v = value != 0;
    if (v == current_) return false;
    current_ = v;
    return true;
}

std::string MAP_BOOL::raw_text(uint32_t value) const { return choice_list(CL_BOOL).texts[value != 0]; }
