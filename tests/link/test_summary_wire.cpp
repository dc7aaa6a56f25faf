/*
 * Checks the byte layout that summary_to_wire gives a preset summary and that summary_from_wire
 * reads it back. sample() fills every field with a distinct value, so a field written at the wrong
 * offset or in the wrong byte order shows up as a mismatch. The tests pin each field's offset in
 * the record, run a round trip into a struct filled with junk, and check that a full-length name
 * is written without a terminator.
 */
#include "link/tcSummaryWire.h"
#include "link/tcLeField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace tcIddApGui;

namespace {

// Each multi-byte field gets bytes that differ from one another, so a byte order slip changes the
// value read back.
tsPresetSummary sample() {
    tsPresetSummary s;
    s.clear();
    s.set_name("Classic Rock");
    s.in_use = 1;
    s.locked = PRESET_FACTORY_LOCKED;
    s.main_crc = 0x11223344;
    s.follow_crc = 0x55667788;
    s.secret_crc = 0x99AABBCC;
    s.reserved_word = 0xDDEEFF00;
    s.main_count = 150;
    s.follow_count = 30;
    s.secret_count = 6;
    s.reserved_half = 0x0A0B;
    s.file_word_a = 0x01020304;
    s.file_word_b = 0x05060708;
    // extra1[i] is i and extra2[i] is 0x80+i, so each block byte's wire value can be worked out
    // from its index.
    for (size_t i = 0; i < tsPresetSummary::BLOCK_LEN; ++i) {
        s.extra1[i] = static_cast<uint8_t>(i);
        s.extra2[i] = static_cast<uint8_t>(0x80 + i);
    }
    s.map_version = MAP_VERSION_TWEEKED;
    return s;
}

} // namespace

TEST(SummaryWire, FieldsSitAtTheirRecordOffsets) {
    uint8_t r[SUMMARY_RECORD_SIZE];
    summary_to_wire(sample(), 17, r);
    EXPECT_EQ(r[0], 17);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 1)), "Classic Rock");
    EXPECT_EQ(r[41], 1);
    EXPECT_EQ(r[42], PRESET_FACTORY_LOCKED);
    EXPECT_EQ(r[43], 0);
    EXPECT_EQ(le_get32(r + 44), 0x11223344u);
    EXPECT_EQ(le_get32(r + 48), 0x55667788u);
    EXPECT_EQ(le_get32(r + 52), 0x99AABBCCu);
    EXPECT_EQ(le_get32(r + 56), 0xDDEEFF00u);
    EXPECT_EQ(le_get16(r + 60), 150);
    EXPECT_EQ(le_get16(r + 62), 30);
    EXPECT_EQ(le_get16(r + 64), 6);
    EXPECT_EQ(le_get16(r + 66), 0x0A0B);
    EXPECT_EQ(le_get32(r + 68), 0x01020304u);
    EXPECT_EQ(le_get32(r + 72), 0x05060708u);
    // Block bytes go out as their complement. extra1 spans offsets 76 to 115, so its last byte,
    // 39, shows as 0xD8. extra2 starts at 116, where 0x80 becomes 0x7F.
    EXPECT_EQ(r[76], 0xFF);      // ~0
    EXPECT_EQ(r[76 + 39], 0xD8); // ~39
    EXPECT_EQ(r[116], 0x7F);     // ~0x80
    EXPECT_EQ(le_get32(r + 156), 0u);
    EXPECT_EQ(le_get16(r + 160), 0xFFFE);
    EXPECT_EQ(le_get16(r + 162), 0);
}

TEST(SummaryWire, RoundTripKeepsEveryCarriedField) {
    const tsPresetSummary in = sample();
    uint8_t r[SUMMARY_RECORD_SIZE];
    summary_to_wire(in, 79, r);
    tsPresetSummary out;
    std::memset(&out, 0x5A, sizeof out); // stale contents must be replaced
    EXPECT_EQ(summary_from_wire(r, out), 79);
    EXPECT_TRUE(out.same_as(in));
    EXPECT_EQ(out.file_word_a, in.file_word_a);
    EXPECT_EQ(out.file_word_b, in.file_word_b);
    EXPECT_EQ(0, std::memcmp(out.extra1, in.extra1, sizeof in.extra1));
    EXPECT_EQ(0, std::memcmp(out.extra2, in.extra2, sizeof in.extra2));
    // Reading must set reserved_c[0] to zero rather than leave the 0x5A fill in place.
    EXPECT_EQ(out.reserved_c[0], 0);
}

TEST(SummaryWire, FortyCharacterNameHasNoTerminatorOnTheWire) {
    tsPresetSummary s = sample();
    const char* name40 = "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ";
    s.set_name(name40);
    uint8_t r[SUMMARY_RECORD_SIZE];
    summary_to_wire(s, 0, r);
    EXPECT_EQ(0, std::memcmp(r + 1, name40, 40));
    EXPECT_EQ(r[41], 1); // in-use byte follows the name directly
    tsPresetSummary back;
    summary_from_wire(r, back);
    // All 40 name bytes at offsets 1 to 40 are text, so name_text() must end at the field's length
    // and not at a terminator.
    EXPECT_EQ(back.name_text(), name40);
}
