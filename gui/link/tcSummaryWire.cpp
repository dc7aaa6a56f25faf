/*
 * Converts between tsPresetSummary and its wire record field by field at the W_ offsets. Integers
 * are little-endian, and both extra blocks are complemented byte by byte in each direction, so a
 * round trip restores them.
 */
#include "link/tcSummaryWire.h"

#include "link/tcIddApLayout.h"
#include "link/tcLeField.h"

#include <cstring>

namespace tcIddApGui {

namespace {

using namespace layout::summary;
// If BLOCK_LEN changes and no longer fits the layout offsets, the build fails.
static_assert(W_EXTRA2 + tsPresetSummary::BLOCK_LEN + 4 == W_MAP_VERSION, "record layout");

void copy_complemented(uint8_t* to, const uint8_t* from, size_t n) {
    // Complementing twice gives back the original byte, for example 0x0F becomes 0xF0 and back
    // again. That is why the same helper serves both directions.
    for (size_t i = 0; i < n; ++i) to[i] = static_cast<uint8_t>(~from[i]);
}

} // namespace

void summary_to_wire(const tsPresetSummary& s, uint8_t preset, uint8_t (&r)[SUMMARY_RECORD_SIZE]) {
    // Zeroing first means any byte no field writes goes out as zero.
    std::memset(r, 0, sizeof r);
    r[W_PRESET] = preset;
    std::memcpy(r + W_NAME, s.name, tsPresetSummary::NAME_LEN);
    r[W_IN_USE] = s.in_use;
    r[W_LOCKED] = s.locked;
    le_put32(r + W_MAIN_CRC, s.main_crc);
    le_put32(r + W_FOLLOW_CRC, s.follow_crc);
    le_put32(r + W_SECRET_CRC, s.secret_crc);
    le_put32(r + W_RESERVED_WORD, s.reserved_word);
    le_put16(r + W_MAIN_COUNT, s.main_count);
    le_put16(r + W_FOLLOW_COUNT, s.follow_count);
    le_put16(r + W_SECRET_COUNT, s.secret_count);
    le_put16(r + W_RESERVED_HALF, s.reserved_half);
    le_put32(r + W_FILE_A, s.file_word_a);
    le_put32(r + W_FILE_B, s.file_word_b);
    copy_complemented(r + W_EXTRA1, s.extra1, tsPresetSummary::BLOCK_LEN);
    copy_complemented(r + W_EXTRA2, s.extra2, tsPresetSummary::BLOCK_LEN);
    le_put16(r + W_MAP_VERSION, s.map_version);
}

uint8_t summary_from_wire(const uint8_t* r, tsPresetSummary& s) {
    s.clear();
    // The buffer is one byte longer than the field and starts zeroed, so a name that fills all
    // NAME_LEN bytes on the wire still reaches set_name terminated.
    char name[tsPresetSummary::NAME_LEN + 1] = {};
    std::memcpy(name, r + W_NAME, tsPresetSummary::NAME_LEN);
    s.set_name(name);
    s.in_use = r[W_IN_USE];
    s.locked = r[W_LOCKED];
    s.main_crc = le_get32(r + W_MAIN_CRC);
    s.follow_crc = le_get32(r + W_FOLLOW_CRC);
    s.secret_crc = le_get32(r + W_SECRET_CRC);
    s.reserved_word = le_get32(r + W_RESERVED_WORD);
    s.main_count = le_get16(r + W_MAIN_COUNT);
    s.follow_count = le_get16(r + W_FOLLOW_COUNT);
    s.secret_count = le_get16(r + W_SECRET_COUNT);
    s.reserved_half = le_get16(r + W_RESERVED_HALF);
    s.file_word_a = le_get32(r + W_FILE_A);
    s.file_word_b = le_get32(r + W_FILE_B);
    copy_complemented(s.extra1, r + W_EXTRA1, tsPresetSummary::BLOCK_LEN);
    copy_complemented(s.extra2, r + W_EXTRA2, tsPresetSummary::BLOCK_LEN);
    s.map_version = le_get16(r + W_MAP_VERSION);
    // The first byte of the record is where it carries the preset number.
    return r[0];
}

} // namespace tcIddApGui
