/*
 * Checks the parameter descriptors MAP_INT, MAP_BOOL and MAP_FLOAT: clamping of raw values into
 * range, whether a set reports a change, and default values. Texts come from choice lists, value
 * tables or printf formats, and these tests pin down how those formats are validated. For
 * MAP_FLOAT they also cover the mapping between slider positions and values in linear, logarithmic
 * and table modes, including the nearest-entry search on tables of any size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/tcMapType.h"

namespace {

TEST(MapInt, ClampsAndReportsChange) {
    // After the leading number, the arguments are default, minimum and maximum. set_raw returns
    // true only when the stored value changes: 11 clamps to 10, which is a change, and a second 10
    // is not.
    MAP_INT p(1, 5, 0, 10, "p");
    EXPECT_EQ(p.kind(), PARAM_INT);
    EXPECT_EQ(p.get_raw(), 5u);
    EXPECT_TRUE(p.set_raw(11));
    EXPECT_EQ(p.get_raw(), 10u);
    EXPECT_FALSE(p.set_raw(10));
    // The raw value is unsigned, so 4000000000 clamps to the maximum 10 rather than wrapping below
    // the minimum.
    EXPECT_FALSE(p.set_raw(4000000000u)); // still 10: unsigned, far above
    MAP_INT q(2, 3, 2, 4, "q");
    EXPECT_TRUE(q.set_raw(0));
    EXPECT_EQ(q.get_raw(), 2u);
    EXPECT_TRUE(q.set_raw(4));
    EXPECT_TRUE(q.reset_default());
    EXPECT_EQ(q.get_raw(), 3u);
    EXPECT_FALSE(q.reset_default());
    MAP_INT clamped_default(3, 50, 0, 10, "c");
    // A default above the maximum is clamped when the descriptor is built.
    EXPECT_EQ(clamped_default.get_raw(), 10u);
}

// With max 4294967295 every 32-bit value is in range; "-1" is the maximum.
TEST(MapInt, UnsignedMaximum) {
    MAP_INT p(7, 0, 0, 0xFFFFFFFFu, "RemotePw");
    ASSERT_TRUE(p.set_format("%08X"));
    EXPECT_TRUE(p.set_raw(static_cast<uint32_t>(-1)));
    EXPECT_EQ(p.get_raw(), 0xFFFFFFFFu);
    EXPECT_EQ(p.current_text(), "FFFFFFFF");
    EXPECT_EQ(p.min_raw(), 0u);
    MAP_INT q(8, 5, 1, 0xFFFFFFFFu, "q");
    // The comparison with the minimum is unsigned, so 0x80000000 is stored as it is.
    EXPECT_TRUE(q.set_raw(0x80000000u)); // above INT_MAX: not "below the minimum"
    EXPECT_EQ(q.get_raw(), 0x80000000u);
}

TEST(MapInt, TextsFromListTableOrFormat) {
    MAP_INT plain(1, 7, 0, 480000, "plain");
    EXPECT_EQ(plain.raw_text(123), "123");
    // raw_text clamps before formatting, so 999999 shows as the maximum 480000.
    EXPECT_EQ(plain.raw_text(999999), "480000"); // clamped first
    MAP_INT choices(2, 2, 2, 4, choice_list(CL_EMPHASIS), "emph");
    EXPECT_EQ(choices.raw_text(0), "Flat    "); // clamped to min 2
    // 9 clamps to the maximum 4, so it shows that entry's text.
    EXPECT_EQ(choices.raw_text(9), "pre 75uS");
    MAP_INT table(3, 7, 0, 20, value_table(VT_TEST_FREQ), "freq");
    EXPECT_EQ(table.current_text(), " 1.0 kHz");
    // The default 7 shows table entry 7, and 100 clamps to position 20.
    EXPECT_EQ(table.raw_text(100), "80.0 kHz");
    // A list shorter than the range: the value beyond it shows as a number.
    MAP_INT short_list(4, 0, 0, 2, choice_list(CL_FM_DIGITAL), "fmdig");
    EXPECT_EQ(short_list.raw_text(1), "baseband192");
    EXPECT_EQ(short_list.raw_text(2), "2");
}

TEST(MapBool, NormalisesAndShowsOutIn) {
    MAP_BOOL b(1, 0, "b");
    EXPECT_EQ(b.kind(), PARAM_BOOL);
    // Any nonzero raw value is stored as 1, so 7 changes 0 to 1 and a following 1 is no change.
    EXPECT_TRUE(b.set_raw(7));
    EXPECT_EQ(b.get_raw(), 1u);
    EXPECT_FALSE(b.set_raw(1));
    EXPECT_EQ(b.raw_text(0), "Out");
    EXPECT_EQ(b.raw_text(5), "In");
    EXPECT_EQ(b.max_raw(), 1u);
    EXPECT_TRUE(b.reset_default());
    EXPECT_EQ(b.current_text(), "Out");
}

TEST(MapFloat, LinearMode) {
    // 240 positions span -12 to 12, so one step is 0.1 and the default 0.0 sits at position 120.
    // 0.04 rounds to position 120, and 0.06 rounds to 121.
    MAP_FLOAT f(1, 0.0f, -12.0f, 12.0f, nullptr, 240, "lin");
    EXPECT_EQ(f.kind(), PARAM_FLOAT);
    EXPECT_EQ(f.min_raw(), 0u);
    EXPECT_EQ(f.max_raw(), 240u);
    EXPECT_EQ(f.get_raw(), 120u);
    EXPECT_FALSE(f.set_value(0.04f)); // snaps to 0.0, position 120
    EXPECT_EQ(f.get_raw(), 120u);
    EXPECT_FLOAT_EQ(f.value(), 0.0f);
    EXPECT_TRUE(f.set_value(0.06f));
    EXPECT_EQ(f.get_raw(), 121u);
    EXPECT_NEAR(f.value(), 0.1f, 1e-6);
    EXPECT_EQ(f.value_to_position(100.0f), 240u);
    EXPECT_EQ(f.value_to_position(-100.0f), 0u);
    EXPECT_TRUE(f.set_raw(1000));
    EXPECT_EQ(f.get_raw(), 240u);
    // No format: explicit sign and one decimal.
    EXPECT_EQ(f.raw_text(0), "-12.0");
    EXPECT_EQ(f.raw_text(120), "+0.0");
    ASSERT_TRUE(f.set_format("% +6.1fdB"));
    // The space flag gives way to '+', and width 6 pads "+12.0" to " +12.0".
    EXPECT_EQ(f.raw_text(240), " +12.0dB");
}

TEST(MapFloat, LogarithmicMode) {
    // This form takes an unsigned position count with no table, which selects the logarithmic
    // mode. 50 positions span 0.25 to 3000, and the default 3000 sits at the top.
    MAP_FLOAT f(1, 3000.0f, 0.25f, 3000.0f, 50u, "div");
    EXPECT_TRUE(f.logarithmic());
    EXPECT_EQ(f.max_raw(), 50u);
    EXPECT_EQ(f.get_raw(), 50u);
    EXPECT_FLOAT_EQ(f.position_to_value(0), 0.25f);
    // Midway along a logarithmic scale lies the geometric mean of the bounds, sqrt(0.25 × 3000) ≈
    // 27.39.
    EXPECT_NEAR(f.position_to_value(25), std::sqrt(0.25 * 3000.0), 0.01);
    EXPECT_EQ(f.value_to_position(std::sqrt(0.25f * 3000.0f)), 25u);
    EXPECT_EQ(f.value_to_position(0.0f), 0u); // clamped to min first
    // Equal bounds: max becomes 1.0.
    MAP_FLOAT g(2, 0.5f, 0.5f, 0.5f, 10u, "g");
    EXPECT_FLOAT_EQ(g.max_value(), 1.0f);
    EXPECT_FLOAT_EQ(g.position_to_value(10), 1.0f);
}

TEST(MapFloat, TableModeRangeAndSnapping) {
    MAP_FLOAT f(1, 0.0f, -6.0f, 6.0f, value_table(VT_DB), "thr");
    // Order 8 is the table's power of two, and infinity maps to its last position, 255.
    EXPECT_EQ(f.table_order(), 8);
    EXPECT_EQ(f.min_raw(), 128u);
    // From -6 to 6 dB at half-dB steps there are 24 steps, so the positions run 128..152 with 0.0
    // at 140.
    EXPECT_EQ(f.max_raw(), 152u);
    EXPECT_EQ(f.get_raw(), 140u);
    EXPECT_TRUE(f.set_raw(141));
    EXPECT_FLOAT_EQ(f.value(), 0.5f);     // one step is half a dB
    EXPECT_EQ(f.raw_text(0), "- 6.0 dB"); // clamped to min position

    MAP_FLOAT wide(2, 0.0f, -80.0f, 57.5f, value_table(VT_DB), "wide");
    // -9.75 lies halfway between entries 120 and 121, and a tie takes the lower entry.
    EXPECT_EQ(wide.value_to_position(-9.75f), 120u); // tie: the lower entry
    EXPECT_EQ(wide.value_to_position(-9.76f), 120u);
    EXPECT_EQ(wide.value_to_position(-9.74f), 121u);
    EXPECT_EQ(wide.value_to_position(-70.5f), 9u); // 1 dB region tie
    // NaN maps to the first position and infinity to the last.
    EXPECT_EQ(wide.value_to_position(std::numeric_limits<float>::quiet_NaN()), 0u);
    EXPECT_EQ(wide.value_to_position(std::numeric_limits<float>::infinity()), 255u);
}

TEST(MapFloat, RatioRangeNeverReachesFiller) {
    MAP_FLOAT f(1061, 4.0f, 2.0f, 6.0f, value_table(VT_RATIO), "Comp 1 Ratio");
    EXPECT_FLOAT_EQ(f.position_to_value(f.max_raw()), 6.0f);
    EXPECT_FLOAT_EQ(f.position_to_value(f.min_raw()), 2.0f);
    EXPECT_EQ(f.value_to_position(1e9f), f.max_raw());
    // Raw values outside the range clamp to entries carrying real text, so none shows the filler.
    for (uint32_t raw : {0u, 151u, 152u, 255u, 100000u}) EXPECT_NE(f.raw_text(raw), "????????") << raw;
}

// Tables whose size is not a power of two: the search must stay inside.
TEST(MapFloat, NearestEntryOnOddSizedTables) {
    const tsValueTable& t = value_table(VT_TEST_FREQ); // 21 entries
    // The order is the base-2 exponent for the sizes checked here, 4 and 4096. 21, which is not a
    // power of two, and 2 both give 0.
    EXPECT_EQ(MAP_FLOAT::order_of(21), 0);
    EXPECT_EQ(MAP_FLOAT::order_of(4), 2);
    EXPECT_EQ(MAP_FLOAT::order_of(4096), 12);
    EXPECT_EQ(MAP_FLOAT::order_of(2), 0);
    EXPECT_EQ(MAP_FLOAT::nearest_entry(t.entries, 21, 0, 1e9f), 20u);
    EXPECT_EQ(MAP_FLOAT::nearest_entry(t.entries, 21, 0, 0.0f), 0u);
    // 7900 lies halfway between 7800 (entry 12) and 8000 (entry 13), and the tie takes the lower
    // entry. 7901 goes to 13.
    EXPECT_EQ(MAP_FLOAT::nearest_entry(t.entries, 21, 0, 7900.0f), 12u); // tie 7800/8000
    EXPECT_EQ(MAP_FLOAT::nearest_entry(t.entries, 21, 0, 7901.0f), 13u);
    EXPECT_EQ(MAP_FLOAT::nearest_entry(t.entries, 1, 0, 5.0f), 0u);
    // A single-entry table and an empty one both return entry 0.
    EXPECT_EQ(MAP_FLOAT::nearest_entry(nullptr, 0, 0, 5.0f), 0u);
    MAP_FLOAT f(1, 1000.0f, 50.0f, 80000.0f, t, "odd");
    EXPECT_EQ(f.max_raw(), 20u);
    EXPECT_EQ(f.current_text(), " 1.0 kHz");
}

TEST(MapType, FormatsAreChecked) {
    MAP_FLOAT f(1, 0.0f, 0.0f, 1.0f, nullptr, 10, "f");
    // A float descriptor accepts exactly one float conversion. Strings, integers, a second
    // conversion and a '*' width are refused, while a literal %% is allowed.
    EXPECT_FALSE(f.set_format("%s"));
    EXPECT_FALSE(f.set_format("%d"));
    EXPECT_FALSE(f.set_format("%f %f"));
    EXPECT_FALSE(f.set_format("%*f"));
    EXPECT_TRUE(f.set_format("%3.1f %%"));
    EXPECT_EQ(f.raw_text(5), "0.5 %");
    // A null format restores the default signed text with one decimal.
    EXPECT_TRUE(f.set_format(nullptr));
    EXPECT_EQ(f.raw_text(5), "+0.5");
    MAP_INT i(2, 0, 0, 10, "i");
    EXPECT_FALSE(i.set_format("%f"));
    // An integer descriptor needs an integer conversion, so %f and a format with no conversion are
    // both refused.
    EXPECT_FALSE(i.set_format("no conversion"));
    EXPECT_TRUE(i.set_format("%08X"));
    EXPECT_EQ(i.raw_text(10), "0000000A");
    MAP_BOOL b(3, 0, "b");
    // A boolean descriptor refuses formats, even an integer one.
    EXPECT_FALSE(b.set_format("%d"));
}

} // namespace
