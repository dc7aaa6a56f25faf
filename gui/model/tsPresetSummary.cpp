/*
 * Implements the summary record's helpers. Clearing and copying use whole-record memset and
 * memcpy, which the two static checks below make well defined; name handling and the map-version
 * text round it out.
 */
#include "model/tsPresetSummary.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable<tsPresetSummary>::value);
static_assert(std::is_standard_layout<tsPresetSummary>::value);

void tsPresetSummary::clear() { std::memset(this, 0, sizeof(*this)); }

void tsPresetSummary::make_fresh() {
    clear();
    in_use = 1;
    map_version = MAP_VERSION_FACTORY;
}

tsPresetSummary tsPresetSummary::fresh() {
    tsPresetSummary s;
    s.make_fresh();
    return s;
}

void tsPresetSummary::set_name(const char* text) {
    std::memset(name, 0, sizeof(name));
    // strnlen caps the copy at 40 bytes, so a longer text is cut, and a 40-character name leaves
    // no terminator.
    if (text) std::memcpy(name, text, strnlen(text, NAME_LEN));
}

std::string tsPresetSummary::name_text() const { return std::string(name, strnlen(name, NAME_LEN)); }

void tsPresetSummary::copy_from(const tsPresetSummary& other) {
    // A self-copy is skipped, since memcpy over overlapping ranges is undefined.
    if (&other != this) std::memcpy(this, &other, sizeof(*this));
}

bool tsPresetSummary::same_as(const tsPresetSummary& o) const {
    // strncmp stops at the first zero, so bytes after a name's terminator never matter.
    return std::strncmp(name, o.name, NAME_LEN) == 0 && in_use == o.in_use && locked == o.locked &&
           main_crc == o.main_crc && follow_crc == o.follow_crc && secret_crc == o.secret_crc &&
           reserved_word == o.reserved_word && main_count == o.main_count && follow_count == o.follow_count &&
           secret_count == o.secret_count && reserved_half == o.reserved_half && map_version == o.map_version;
}

std::string map_version_text(uint16_t v) {
    switch (v) {
    case MAP_VERSION_LEGACY: return "Legacy Preset";
    case MAP_VERSION_TWEEKED: return "GUI Pro Tweeked";
    case MAP_VERSION_FACTORY: return "Factory Preset";
    default: break;
    }
    // Only 1..4095 reach this branch, since 0 is handled above; 12 gives "GUI Lite mapver=12".
    if (v <= MAP_VERSION_LITE_MAX) {
        char buf[32];
        std::snprintf(buf, sizeof(buf), "GUI Lite mapver=%d", static_cast<int>(v));
        return buf;
    }
    return "Unknown flag type";
}
