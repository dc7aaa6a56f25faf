// Preset-scope parameter sets: the 186 parameters of one preset. All
// preset-scope sets share one process-wide recursive mutex.
#pragma once

#include "model/tcParamIds.h"
#include "model/tcParamSet.h"

// CRC-32 (zlib) of raw values fed as 32-bit little-endian words: the
// checksum of one class of preset rows.
uint32_t checksum_raw_values(const uint32_t* raws, size_t count);

class tcSettings : public tcParamSet {
public:
    // A set with all rows at their defaults; `fn` (may be null) is told of
    // every effective change with `slot`.
    explicit tcSettings(tfParamNotify fn = nullptr, uint16_t slot = 0);

    // CRC and row count over one class of rows, in definition-row order:
    // Follow I/O rows, Secret rows, and rows without Follow I/O.
    void checksum_follow(uint32_t& crc, uint16_t& count) const;
    void checksum_secret(uint32_t& crc, uint16_t& count) const;
    void checksum_main(uint32_t& crc, uint16_t& count) const;

    // Resets the ten Tweeker parameters, notifying each with `source`
    // whether or not it changed.
    void reset_tweekers(teChangeSource source);

    // Copies every value from `other`; notifies nothing.
    void copy_from(const tcSettings& other) { copy_values_from(other); }
    // Writes every value of `other` that passes `filter` with source 4,
    // notifying each effective change; -1 (nothing done) when `other` is
    // null or `filter` has FILTER_REFUSE.
    int assign_from(const tcSettings* other, int filter) { return assign_values_from(other, filter); }

    static std::recursive_mutex& scope_mutex();

private:
    enum teClass { CLASS_FOLLOW, CLASS_SECRET, CLASS_MAIN };
    void checksum(teClass cls, uint32_t& crc, uint16_t& count) const;
};

// The preset set with the display rules that depend on other parameters:
// DELAY and DELAY Time follow the DELAY sample count, the BS412 level shows
// "OFF" while BS412 is out, the AGC freeze level shows "OFF     " at its
// lowest position, and the Tweekers show their raw value.
class SETTINGS : public tcSettings {
public:
    using tcSettings::tcSettings;

    std::string raw_text(uint16_t id, uint32_t raw) const override;
};
