// The 200-byte preset summary: the name, lock state, checksums and origin of
// one preset. The device interface keeps one per processor preset, the live
// settings one per live set, and preset files carry one. The in-memory image
// is little-endian and byte-exact (see the offset checks below), so file and
// wire codecs may read it field by field at the offsets given here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "tsPresetSummary is a little-endian image");

// Map version (origin of a preset) values with a fixed meaning.
enum : uint16_t {
    MAP_VERSION_LEGACY = 0,
    MAP_VERSION_LITE_MAX = 4095, // 1..4095: a GUI Lite map version
    MAP_VERSION_TWEEKED = 0xFFFE,
    MAP_VERSION_FACTORY = 0xFFFF,
};

// Lock states of the locked byte.
enum : uint8_t { PRESET_UNLOCKED = 0, PRESET_LOCKED = 1, PRESET_FACTORY_LOCKED = 2 };

struct tsPresetSummary {
    static constexpr size_t NAME_LEN = 40;
    static constexpr size_t BLOCK_LEN = 40;

    char name[NAME_LEN];    // zero-padded; a 40-character name has no terminator
    uint8_t in_use;         // 1 when the record describes a preset
    uint8_t locked;         // PRESET_UNLOCKED / PRESET_LOCKED / PRESET_FACTORY_LOCKED
    uint8_t reserved_a[2];  // zero
    uint32_t main_crc;      // checksum_main of the preset's values
    uint32_t follow_crc;    // checksum_follow
    uint32_t secret_crc;    // checksum_secret
    uint32_t reserved_word; // carried, copied and compared, never interpreted
    uint16_t main_count;    // rows in main_crc
    uint16_t follow_count;  // rows in follow_crc
    uint16_t secret_count;  // rows in secret_crc
    uint16_t reserved_half; // carried, copied and compared, never interpreted
    uint32_t file_word_a;   // read from binary preset files; written as 0
    uint32_t file_word_b;
    uint8_t extra1[BLOCK_LEN]; // opaque, carried through files unchanged
    uint8_t extra2[BLOCK_LEN];
    uint8_t reserved_b[4];  // zero
    uint16_t map_version;   // origin, see map_version_text()
    uint8_t reserved_c[38]; // zero

    // All zero: an empty preset slot.
    void clear();
    // A fresh summary: all zero except in_use = 1 and map_version = 0xFFFF.
    void make_fresh();
    static tsPresetSummary fresh();

    // Stores `text` zero-padded, truncated to 40 characters (null = empty).
    void set_name(const char* text);
    // The name as text (at most 40 characters, stops at the first zero).
    std::string name_text() const;

    // Copies the whole record, the opaque blocks and file words included.
    void copy_from(const tsPresetSummary& other);

    // Equal when name (up to 40 characters, stopping at a zero), in use,
    // locked, the three checksums and counts, the reserved word and
    // half-word and the map version are equal. The file words and the
    // opaque blocks do not take part.
    bool same_as(const tsPresetSummary& other) const;
    bool operator==(const tsPresetSummary& other) const { return same_as(other); }
    bool operator!=(const tsPresetSummary& other) const { return !same_as(other); }
};

// Display text of a map version: "Legacy Preset", "GUI Pro Tweeked",
// "Factory Preset", "GUI Lite mapver=%d" or "Unknown flag type".
std::string map_version_text(uint16_t map_version);

static_assert(sizeof(tsPresetSummary) == 200, "tsPresetSummary must be 200 bytes");
static_assert(offsetof(tsPresetSummary, name) == 0);
static_assert(offsetof(tsPresetSummary, in_use) == 40);
static_assert(offsetof(tsPresetSummary, locked) == 41);
static_assert(offsetof(tsPresetSummary, reserved_a) == 42);
static_assert(offsetof(tsPresetSummary, main_crc) == 44);
static_assert(offsetof(tsPresetSummary, follow_crc) == 48);
static_assert(offsetof(tsPresetSummary, secret_crc) == 52);
static_assert(offsetof(tsPresetSummary, reserved_word) == 56);
static_assert(offsetof(tsPresetSummary, main_count) == 60);
static_assert(offsetof(tsPresetSummary, follow_count) == 62);
static_assert(offsetof(tsPresetSummary, secret_count) == 64);
static_assert(offsetof(tsPresetSummary, reserved_half) == 66);
static_assert(offsetof(tsPresetSummary, file_word_a) == 68);
static_assert(offsetof(tsPresetSummary, file_word_b) == 72);
static_assert(offsetof(tsPresetSummary, extra1) == 76);
static_assert(offsetof(tsPresetSummary, extra2) == 116);
static_assert(offsetof(tsPresetSummary, reserved_b) == 156);
static_assert(offsetof(tsPresetSummary, map_version) == 160);
static_assert(offsetof(tsPresetSummary, reserved_c) == 162);
