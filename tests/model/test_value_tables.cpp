/*
 * Checks the model's fixed value tables and choice lists: each table's size, ascending values and
 * eight-character texts, chosen entries where the value step or the text form changes, the spacing
 * of the frequency and ratio ladders, and empty results for unknown ids. A second part walks every
 * parameter of a SETTINGS and a GLOBALS set at its lowest, highest and middle raw value and checks
 * each display text with a local strict UTF-8 decoder. Tables and lists are fetched by enum
 * through value_table and choice_list, and their entries are then indexed directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "model/tcValueTables.h"
#include "model/tcParamIds.h"
#include "model/tcSettings.h"
#include "model/tcGlobals.h"

namespace {

// One parameterised case: the table and the size its size field must report.
struct tsTableCase {
    teValueTable table;
    uint32_t size;
};

class ValueTableShape : public ::testing::TestWithParam<tsTableCase> {};

// Every table is ascending with fixed-width eight-character texts: the
// nearest-entry search and the skin's fixed-pitch displays rely on both.
TEST_P(ValueTableShape, AscendingWithEightCharacterTexts) {
    const tsValueTable& t = value_table(GetParam().table);
    ASSERT_EQ(t.size, GetParam().size);
    // Ratio entries past RATIO_TABLE_USED are filler that repeat one value (entries 152 and 255
    // both hold 100.0 below), so the strict order check stops there while the eight-character
    // check still covers all entries.
    const uint32_t used = GetParam().table == VT_RATIO ? RATIO_TABLE_USED : t.size;
    for (uint32_t i = 0; i < t.size; ++i) {
        EXPECT_EQ(std::strlen(t.entries[i].text), 8u) << "entry " << i << " '" << t.entries[i].text << "'";
        // Strict less-than, so two equal neighbours fail as well as a descending pair.
        if (i > 0 && i < used) {
            EXPECT_LT(t.entries[i - 1].value, t.entries[i].value) << "entry " << i;
        }
    }
}

// The sizes here must match each table's size field exactly, because the ASSERT in the test stops
// a case before its entries are read.
INSTANTIATE_TEST_SUITE_P(AllTables, ValueTableShape,
                         ::testing::Values(tsTableCase{VT_DB, 256}, tsTableCase{VT_TIME, 256},
                                           tsTableCase{VT_FREQ, 256}, tsTableCase{VT_OCTAVE, 128},
                                           tsTableCase{VT_RATIO, 256}, tsTableCase{VT_HPF, 8},
                                           tsTableCase{VT_XOVER1, 8}, tsTableCase{VT_XOVER2, 8},
                                           tsTableCase{VT_XOVER3, 8}, tsTableCase{VT_XOVER4, 8},
                                           tsTableCase{VT_TEST_FREQ, 21}));

struct tsEntryCase {
    teValueTable table;
    uint32_t index;
    float value;
    const char* text;
};

// Entries at the boundaries where the value steps or the text form change.
TEST(ValueTables, EntriesAtTheBoundaries) {
    // VT_DB steps 1 dB up to entry 20, then 0.5 dB: value = -60 + (i - 20) * 0.5, so entry 140 is
    // 0.0 and entry 255 is +57.5. Zero has a blank sign and single digits are padded after the
    // sign. VT_TIME switches from the mS form to the S form at entry 205.
    const tsEntryCase cases[] = {
        {VT_DB, 0, -80.0f, "-80.0 dB"},           {VT_DB, 20, -60.0f, "-60.0 dB"},
        {VT_DB, 21, -59.5f, "-59.5 dB"},          {VT_DB, 121, -9.5f, "- 9.5 dB"},
        {VT_DB, 140, 0.0f, "  0.0 dB"},           {VT_DB, 141, 0.5f, "+ 0.5 dB"},
        {VT_DB, 255, 57.5f, "+57.5 dB"},          {VT_TIME, 0, 0.0f, "  0.0 mS"},
        {VT_TIME, 1, 0.1f, "  0.1 mS"},           {VT_TIME, 51, 5.2f, "  5.2 mS"},
        {VT_TIME, 75, 10.0f, " 10.0 mS"},         {VT_TIME, 140, 100.0f, "100.0 mS"},
        {VT_TIME, 204, 980.0f, "980.0 mS"},       {VT_TIME, 205, 1000.0f, "1.000 S "},
        {VT_TIME, 245, 5000.0f, "5.000 S "},      {VT_TIME, 255, 7000.0f, "7.000 S "},
        {VT_FREQ, 0, 16.0f, " 16.0 Hz"},          {VT_FREQ, 8, 20.0f, " 20.0 Hz"},
        {VT_FREQ, 145, 1000.0f, "1.00 kHz"},      {VT_FREQ, 249, 20000.0f, "20.0 kHz"},
        {VT_OCTAVE, 0, 0.10f, "0.10 oct"},        {VT_OCTAVE, 40, 0.50f, "0.50 oct"},
        {VT_OCTAVE, 51, 0.73f, "0.73 oct"},       {VT_OCTAVE, 53, 0.80f, "0.80 oct"},
        {VT_OCTAVE, 127, 4.50f, "4.50 oct"},      {VT_RATIO, 0, 1.0f, "1.00 : 1"},
        {VT_RATIO, 151, 20.0f, "20.0 : 1"},       {VT_RATIO, 152, 100.0f, "????????"},
        {VT_RATIO, 255, 100.0f, "????????"},      {VT_HPF, 0, 20.0f, "  20  Hz"},
        {VT_HPF, 7, 90.0f, "  90  Hz"},           {VT_XOVER1, 0, 50.0f, "  50  Hz"},
        {VT_XOVER2, 0, 220.0f, " 220  Hz"},       {VT_XOVER2, 7, 780.0f, " 780  Hz"},
        {VT_XOVER3, 1, 1200.0f, "1200  Hz"},      {VT_XOVER4, 0, 2500.0f, "2500  Hz"},
        {VT_XOVER4, 7, 9500.0f, "9500  Hz"},      {VT_TEST_FREQ, 0, 50.0f, "  50  Hz"},
        {VT_TEST_FREQ, 7, 1000.0f, " 1.0 kHz"},   {VT_TEST_FREQ, 12, 7800.0f, "7.8k dev"},
        {VT_TEST_FREQ, 17, 31200.0f, "Bessel  "}, {VT_TEST_FREQ, 20, 80000.0f, "80.0 kHz"},
    };
    for (const tsEntryCase& c : cases) {
        // Entries are indexed without a bounds check, so every index above must be below that
        // table's size.
        const tsValueText& e = value_table(c.table).entries[c.index];
        EXPECT_FLOAT_EQ(e.value, c.value) << "table " << int(c.table) << " entry " << c.index;
        EXPECT_STREQ(e.text, c.text) << "table " << int(c.table) << " entry " << c.index;
    }
}

// 1/24-octave ladder: the top entry, a three-digit entry, the kHz forms,
// and a spacing close to 2^(1/24) everywhere.
TEST(ValueTables, FrequencyLadder) {
    const tsValueTable& t = value_table(VT_FREQ);
    // The top entry is about 23972.9 Hz but is still shown as "24.0 kHz".
    EXPECT_NEAR(t.entries[255].value, 23972.9f, 0.1f);
    EXPECT_STREQ(t.entries[255].text, "24.0 kHz");
    EXPECT_STREQ(t.entries[100].text, " 273  Hz");
    EXPECT_STREQ(t.entries[146].text, "1.03 kHz");
    // 2^(1/24) is about 1.0293; the loose bounds of 1.015 to 1.045 allow rounded nominal values
    // such as 20.0 Hz at entry 8 and 1000 Hz at entry 145.
    for (uint32_t i = 1; i < t.size; ++i) {
        const double ratio = t.entries[i].value / t.entries[i - 1].value;
        EXPECT_GT(ratio, 1.015) << i;
        EXPECT_LT(ratio, 1.045) << i;
    }
}

// The hand-made ratio ladder: 2, 4 and 6 are entries, steps never shrink
// and run from 0.02 to 0.5.
TEST(ValueTables, RatioLadder) {
    const tsValueTable& t = value_table(VT_RATIO);
    for (float exact : {2.0f, 4.0f, 6.0f}) {
        bool found = false;
        // Exact float equality is used, which works because 2, 4 and 6 are exactly representable,
        // so the entry must hold that exact value.
        for (uint32_t i = 0; i < RATIO_TABLE_USED; ++i) found = found || t.entries[i].value == exact;
        EXPECT_TRUE(found) << exact;
    }
    double prev_step = 0;
    for (uint32_t i = 1; i < RATIO_TABLE_USED; ++i) {
        // Each step is rounded to hundredths so that float noise in a difference (1.02f - 1.00f is
        // not exactly 0.02) cannot look like a shrinking step.
        const double step = std::round((t.entries[i].value - t.entries[i - 1].value) * 100) / 100;
        EXPECT_GE(step, prev_step) << i;
        prev_step = step;
    }
    EXPECT_NEAR(t.entries[1].value - t.entries[0].value, 0.02, 1e-5);
    // After the loop, prev_step is the last step, the one between entries RATIO_TABLE_USED - 2 and
    // RATIO_TABLE_USED - 1.
    EXPECT_NEAR(prev_step, 0.5, 1e-9);
    // Texts drop from two decimals to one at 10, keeping eight characters.
    EXPECT_STREQ(t.entries[130].text, "9.75 : 1");
    EXPECT_STREQ(t.entries[131].text, "10.0 : 1");
}

TEST(ChoiceLists, TextsAndLengths) {
    const tsChoiceList& width = choice_list(CL_STEREO_WIDTH);
    // Width has 21 entries: Off at both ends, and between them 105 - 5*i percent, so entry 1 is
    // 100% and entry 19 is 10%.
    ASSERT_EQ(width.size, 21u);
    EXPECT_STREQ(width.texts[0], " Off");
    EXPECT_STREQ(width.texts[1], "100%");
    EXPECT_STREQ(width.texts[2], " 95%");
    EXPECT_STREQ(width.texts[19], " 10%");
    EXPECT_STREQ(width.texts[20], " Off");
    for (uint32_t i = 0; i < width.size; ++i) EXPECT_EQ(std::strlen(width.texts[i]), 4u) << i;

    struct tsListCase {
        teChoiceList list;
        uint32_t size;
        uint32_t index;
        const char* text;
    };
    // Choice texts are not all the same width (some are padded, some are not), so each one is
    // compared exactly.
    const tsListCase cases[] = {
        {CL_KNEE, 2, 1, "Hard    "},          {CL_INPUT_SRC, 2, 1, "Digital"}, {CL_INPUT_DIG, 2, 1, "Tessalink"},
        {CL_OUTPUT_RATE, 2, 0, "44.1 kHz  "}, {CL_FREEZE_MODE, 2, 0, "Ooze"},  {CL_MPLEX, 2, 1, "Mono    "},
        {CL_MPX_PROC, 4, 3, "Soft Clip"},     {CL_EMPHASIS, 5, 4, "pre 75uS"}, {CL_FM_DIGITAL, 2, 1, "baseband192"},
        {CL_HDPN_SRC, 4, 3, "FM Out  "},      {CL_BOOL, 2, 0, "Out"},          {CL_BOOL, 2, 1, "In"},
    };
    for (const tsListCase& c : cases) {
        const tsChoiceList& l = choice_list(c.list);
        ASSERT_EQ(l.size, c.size) << int(c.list);
        EXPECT_STREQ(l.texts[c.index], c.text) << int(c.list);
    }
    EXPECT_EQ(choice_list(CL_NONE).size, 0u);
    // An enum value outside the known ids gives an empty list or table rather than an error.
    EXPECT_EQ(choice_list(static_cast<teChoiceList>(200)).size, 0u);
    EXPECT_EQ(value_table(static_cast<teValueTable>(200)).size, 0u);
}

} // namespace

// Every display text the model hands out (screens, reports, CSV and the
// command line's get) is strict UTF-8: the degree sign of the pilot phase
// comes out as two bytes, never as the raw Latin-1 byte.
namespace {
// Reads the lead byte for the sequence length: below 0x80 is one byte, 110xxxxx two, 1110xxxx
// three, 11110xxx four, and anything else (a stray continuation byte, 0xF8 and up) fails. The
// overlong leads 0xC0 and 0xC1 are rejected, as are truncated sequences and continuation bytes
// outside 10xxxxxx. For example, "\xC2\xB0" passes, while a lone 0xB0 gives n = 0.
bool strict_utf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || (n == 2 && b < 0xC2) || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}
} // namespace

TEST(DisplayTexts, EveryParameterTextIsValidUtf8) {
    SETTINGS settings;
    GLOBALS globals;
    // Both sets are walked through their tcParamSet base, from first_id through next_id until
    // PARAM_ID_END.
    for (tcParamSet* set : {static_cast<tcParamSet*>(&settings), static_cast<tcParamSet*>(&globals)})
        for (uint16_t id = set->first_id(); id != PARAM_ID_END; id = set->next_id(id)) {
            const uint32_t lo = set->min_raw(id), hi = set->max_raw(id);
            // Samples three raw values: the lowest, the highest and a midpoint computed as lo +
            // (hi - lo) / 2, so that lo 0 and hi 255 give 127.
            for (uint32_t raw : {lo, hi, lo + (hi - lo) / 2})
                EXPECT_TRUE(strict_utf8(set->raw_text(id, raw))) << set->id_name(id) << " " << raw;
        }
    // Pilot phase 0.0 must render with the degree sign as the two UTF-8 bytes C2 B0.
    EXPECT_EQ(settings.raw_text(VALUE_ID_FM_PILOT_PHASE, settings.value_to_position(VALUE_ID_FM_PILOT_PHASE, 0.0f)),
              " +0.0 \xC2\xB0");
    // latin1_to_utf8 widens only the high byte and leaves the ASCII bytes as they are.
    EXPECT_EQ(latin1_to_utf8("a\xB0z"), "a\xC2\xB0z");
}
