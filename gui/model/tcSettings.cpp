/*
 * Gives the preset scope its shared mutex, CRC checksums over chosen groups of stored raw values,
 * a reset of the tweeker parameters, and display texts for delay and a few parameters whose text
 * depends on another value or on the low end of their range. Checksums copy raw values in
 * definition order under the lock and hash them after releasing it, four little-endian bytes per
 * value.
 */
#include "model/tcSettings.h"

#include "os/tcCNumeric.h"
#include <algorithm>
#include <cstdio>

#include "util/tcCrc32.h"

namespace {

constexpr uint16_t k_tweeker_ids[] = {VALUE_ID_TWEEK_A, VALUE_ID_TWEEK_B, VALUE_ID_TWEEK_C, VALUE_ID_TWEEK_D,
                                      VALUE_ID_TWEEK_E, VALUE_ID_TWEEK_F, VALUE_ID_TWEEK_G, VALUE_ID_TWEEK_H,
                                      VALUE_ID_TWEEK_I, VALUE_ID_TWEEK_J};

bool is_tweeker(uint16_t id) {
    for (uint16_t t : k_tweeker_ids)
        if (t == id) return true;
    return false;
}

constexpr uint32_t DELAY_MAX_SAMPLES = 480000;
constexpr double DELAY_SAMPLE_RATE = 48000.0;

} // namespace

// Hashes the values in chunks of 256, passing the running crc into each crc32_ieee call; example:
// 0x01020304 is fed as the bytes 04 03 02 01.
uint32_t checksum_raw_values(const uint32_t* raws, size_t count) {
    uint8_t bytes[4 * 256];
    uint32_t crc = 0;
    size_t done = 0;
    while (done < count) {
        const size_t n = std::min<size_t>(count - done, 256);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t v = raws[done + i];
            bytes[4 * i] = static_cast<uint8_t>(v);
            bytes[4 * i + 1] = static_cast<uint8_t>(v >> 8);
            bytes[4 * i + 2] = static_cast<uint8_t>(v >> 16);
            bytes[4 * i + 3] = static_cast<uint8_t>(v >> 24);
        }
        crc = crc32_ieee(bytes, 4 * n, crc);
        done += n;
    }
    return crc;
}

// One function-local mutex shared by every tcSettings, created on the first call.
std::recursive_mutex& tcSettings::scope_mutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

tcSettings::tcSettings(tfParamNotify fn, uint16_t slot)
    : tcParamSet(preset_defs(), scope_mutex(), std::move(fn), slot) {}

// The Follow class takes Follow I/O rows, the secret class takes secret rows, and any other class
// takes the rows that are not Follow I/O; at most 256 rows are collected.
void tcSettings::checksum(teClass cls, uint32_t& crc, uint16_t& count) const {
    const tsParamDefs& defs = preset_defs();
    uint32_t raws[256];
    uint16_t n = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex());
        for (uint16_t r = 0; r < defs.count && n < 256; ++r) {
            const tsParamDef& d = defs.rows[r];
            const bool member = cls == CLASS_FOLLOW ? d.follow_io() : cls == CLASS_SECRET ? d.secret() : !d.follow_io();
            if (member) raws[n++] = row_raw(r);
        }
    }
    crc = checksum_raw_values(raws, n);
    count = n;
}

void tcSettings::checksum_follow(uint32_t& crc, uint16_t& count) const { checksum(CLASS_FOLLOW, crc, count); }
void tcSettings::checksum_secret(uint32_t& crc, uint16_t& count) const { checksum(CLASS_SECRET, crc, count); }
void tcSettings::checksum_main(uint32_t& crc, uint16_t& count) const { checksum(CLASS_MAIN, crc, count); }

// Every tweeker that has an int descriptor is reset and then notified, whether or not its value
// changed.
void tcSettings::reset_tweekers(teChangeSource source) {
    std::lock_guard<std::recursive_mutex> lock(mutex());
    for (uint16_t id : k_tweeker_ids) {
        if (MAP_INT* d = int_descriptor(id)) {
            d->reset_default();
            notify(id, source);
        }
    }
}

std::string SETTINGS::raw_text(uint16_t id, uint32_t raw) const {
    std::lock_guard<std::recursive_mutex> lock(mutex());
    char buf[32];
    switch (id) {
    // Both delay texts read the stored VALUE_ID_DELAY sample count, cap at 480000 samples and show
    // OFF for 0.
    case VALUE_ID_DELAY: {
        const uint32_t d = get_int(VALUE_ID_DELAY);
        if (d >= DELAY_MAX_SAMPLES) return "480000";
        if (d == 0) return "OFF     ";
        std::snprintf(buf, sizeof(buf), "%d", static_cast<int>(d));
        return buf;
    }
    case VALUE_ID_DELAY_TIME: {
        const uint32_t d = get_int(VALUE_ID_DELAY);
        if (d >= DELAY_MAX_SAMPLES) return "10.0000S";
        if (d < 1) return "OFF     ";
        // Dividing samples by 48000 gives seconds; example: 24000 prints as 0.500000.
        c_snprintf(buf, sizeof(buf), "%8.6f", d / DELAY_SAMPLE_RATE);
        return buf;
    }
    case VALUE_ID_FM_BS412_L:
        // Shows OFF while the switch VALUE_ID_FM_BS412_I is off, and otherwise falls through to
        // the normal text.
        if (!get_bool(VALUE_ID_FM_BS412_I)) return "OFF";
        break;
    case VALUE_ID_AGC_FRZLVL:
        // The lowest position reads as OFF.
        if (raw == min_raw(VALUE_ID_AGC_FRZLVL)) return "OFF     ";
        break;
    default:
        // Tweekers print their raw value as a plain decimal.
        if (is_tweeker(id)) {
            std::snprintf(buf, sizeof(buf), "%d", static_cast<int>(raw));
            return buf;
        }
        break;
    }
    // Every case that has not returned uses the base class text.
    return tcSettings::raw_text(id, raw);
}
