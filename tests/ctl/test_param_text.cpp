// Parameters by name and values from text: the lookups and readings the
// command line relies on before it sends anything.
#include "model/tcGlobals.h"
#include "model/tcParamIds.h"
#include "model/tcParamText.h"
#include "model/tcSettings.h"

#include <gtest/gtest.h>

TEST(ParamText, NamesMatchWithOrWithoutPrefixInAnyCase) {
    const SETTINGS s;
    const GLOBALS g;
    struct {
        const char* name;
        bool global;
        uint16_t id;
    } const cases[] = {
        {"VALUE_ID_INPUT_SRC", false, VALUE_ID_INPUT_SRC},
        {"input_src", false, VALUE_ID_INPUT_SRC},
        {"  Value_Id_Agc_In ", false, VALUE_ID_AGC_IN},
        {"GLOBAL_ID_TEST_LEVEL", true, GLOBAL_ID_TEST_LEVEL},
        {"test_level", true, GLOBAL_ID_TEST_LEVEL},
        {"ID_INPUT_SRC", false, 0},         // a part of the prefix is no name
        {"GLOBAL_ID_TEST_LEVEL", false, 0}, // another scope's name
        {"test_level", false, 0},
        {"", false, 0},
        {"VALUE_ID_", false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(find_param_id(c.global ? static_cast<const tcParamSet&>(g) : s, c.name,
                                c.global ? PARAM_PREFIX_GLOBAL : PARAM_PREFIX_PRESET),
                  c.id)
            << c.name;
}

TEST(ParamText, ValuesReadByKindAndRefusedOutsideTheRange) {
    const SETTINGS s;
    const GLOBALS g;
    struct {
        const tcParamSet* set;
        uint16_t id;
        const char* text;
        bool ok;
        uint32_t raw; // when ok
    } const cases[] = {
        // switches
        {&s, VALUE_ID_AGC_IN, "In", true, 1},
        {&s, VALUE_ID_AGC_IN, "out", true, 0},
        {&s, VALUE_ID_AGC_IN, " 1 ", true, 1},
        {&s, VALUE_ID_AGC_IN, "0", true, 0},
        {&s, VALUE_ID_AGC_IN, "2", false, 0},
        {&s, VALUE_ID_AGC_IN, "maybe", false, 0},
        // a choice by number or by its text
        {&s, VALUE_ID_INPUT_SRC, "1", true, 1},
        {&s, VALUE_ID_INPUT_SRC, "digital", true, 1},
        {&s, VALUE_ID_INPUT_SRC, "ANALOG", true, 0},
        {&s, VALUE_ID_INPUT_SRC, "2", false, 0},
        {&s, VALUE_ID_INPUT_SRC, "-1", false, 0},
        {&s, VALUE_ID_INPUT_SRC, "banana", false, 0},
        // plain integers
        {&g, GLOBAL_ID_TEST_LEVEL, "100", true, 100},
        {&g, GLOBAL_ID_TEST_LEVEL, "0x10", true, 16},
        {&g, GLOBAL_ID_TEST_LEVEL, "101", false, 0},
        {&g, GLOBAL_ID_TEST_LEVEL, "99999999999", false, 0},
        {&g, GLOBAL_ID_TEST_LEVEL, "12abc", false, 0},
        // a table-mode int by its text
        {&g, GLOBAL_ID_TEST_FREQ, "1.0 kHz", true, 7},
    };
    for (const auto& c : cases) {
        uint32_t raw = 12345;
        std::string why;
        const bool ok = parse_param_value(*c.set, c.id, c.text, raw, why);
        EXPECT_EQ(ok, c.ok) << c.set->id_name(c.id) << " = \"" << c.text << "\": " << why;
        if (ok && c.ok) {
            EXPECT_EQ(raw, c.raw) << c.text;
        }
        if (!ok) {
            EXPECT_NE(why.find(c.set->id_name(c.id)), std::string::npos) << why;
        }
    }
}

TEST(ParamText, RealValuesSnapToTheNearestStepAndTextsFindTheirPosition) {
    SETTINGS s;
    const uint16_t id = VALUE_ID_INPUT_ANA_GAIN; // a dB table in half-dB steps
    uint32_t raw = 0;
    std::string why;
    ASSERT_TRUE(parse_param_value(s, id, "3.3", raw, why)) << why;
    EXPECT_EQ(raw, s.value_to_position(id, 3.3f));
    ASSERT_TRUE(write_param_raw(s, id, raw, teChangeSource::GUI) || s.get_raw(id) == raw);
    EXPECT_FLOAT_EQ(s.get_float(id), 3.5f);
    // The display text of a position reads back as that position.
    const std::string text = s.raw_text(id, raw);
    uint32_t again = 0;
    ASSERT_TRUE(parse_param_value(s, id, text, again, why)) << text << ": " << why;
    EXPECT_EQ(again, raw);
    // Outside the range, not a number, not finite: refused.
    for (const char* bad : {"1000", "-1000", "nan", "inf", "3.3dBx", ""})
        EXPECT_FALSE(parse_param_value(s, id, bad, raw, why)) << bad;
}
