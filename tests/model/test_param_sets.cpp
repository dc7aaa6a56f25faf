/*
 * Checks SETTINGS and GLOBALS against tab-separated reference tables read from the ZP90_TEST_DATA
 * directory. It also exercises enumeration, lookup of unknown ids, writes and their notifications,
 * display texts, checksums and whole-set copies and resets. tsRecorder hands each set a
 * tfParamNotify lambda that logs every notification with its id, slot and source, so the tests can
 * check exactly which writes notify and in what order. check_rows compares the table's row order
 * with a dirty set's registration order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/tcGlobals.h"
#include "model/tcSettings.h"
#include "model/tcSettingsDirty.h"

namespace {

// Records every notification of a set.
struct tsCall {
    uint16_t id;
    uint16_t slot;
    teChangeSource source;
};
struct tsRecorder {
    std::vector<tsCall> calls;
    // The lambda captures this, so the recorder must outlive every set built with its notifier.
    tfParamNotify notify() {
        return [this](uint16_t id, uint16_t slot, teChangeSource source) { calls.push_back({id, slot, source}); };
    }
};

// ---------------------------------------------------------------- row data

struct tsRow {
    uint16_t id;
    std::string id_name, name, kind, min, max, def, flags, text;
};

// Drops the first and last character (the quotes) and turns each \xHH into one byte. An escape too
// close to the end stays as plain characters. For example, the field "A\x41" in quotes gives "AA";
// a field shorter than two characters gives an empty string.
std::string unquote(const std::string& field) {
    std::string out;
    for (size_t i = 1; i + 1 < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] == 'x') {
            out += static_cast<char>(std::strtol(field.substr(i + 2, 2).c_str(), nullptr, 16));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Skips empty lines, lines starting with '#' and any line without exactly nine tab-separated
// cells. A trailing tab yields no empty last cell, so such a line is skipped. A missing file gives
// no rows, and check_rows then fails on the count.
std::vector<tsRow> read_rows(const char* file) {
    std::ifstream in(std::string(ZP90_TEST_DATA) + "/" + file);
    std::vector<tsRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) f.push_back(cell);
        if (f.size() != 9) continue;
        rows.push_back({static_cast<uint16_t>(std::stoul(f[0])), f[1], unquote(f[2]), f[3], f[4], f[5], f[6], f[7],
                        unquote(f[8])});
    }
    return rows;
}

uint8_t kind_code(const std::string& k) {
    // An unknown kind word maps to 0.
    return k == "float" ? PARAM_FLOAT : k == "int" ? PARAM_INT : k == "bool" ? PARAM_BOOL : 0;
}

// Compares every row of a set with the reference table: identity, kind,
// range, default, flags and the text of the default value; and the row
// order, which is the checksum and registration order.
void check_rows(const tcParamSet& set, const std::vector<tsRow>& rows, const std::vector<uint16_t>& order) {
    // These ASSERTs stop the check before order[i] or the rows are indexed out of range.
    ASSERT_EQ(set.count(), rows.size());
    ASSERT_EQ(order.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const tsRow& r = rows[i];
        SCOPED_TRACE(r.id_name);
        EXPECT_EQ(order[i], r.id) << "row " << i;
        EXPECT_STREQ(set.id_name(r.id), r.id_name.c_str());
        EXPECT_EQ(set.id_of_name(r.id_name.c_str()), r.id);
        EXPECT_STREQ(set.name(r.id), r.name.c_str());
        // An ASSERT here keeps the kind-specific getters below from running on a row of the wrong
        // kind.
        ASSERT_EQ(set.kind(r.id), kind_code(r.kind));
        switch (set.kind(r.id)) {
        case PARAM_FLOAT:
            EXPECT_FLOAT_EQ(set.min_float(r.id), std::stof(r.min));
            EXPECT_FLOAT_EQ(set.max_float(r.id), std::stof(r.max));
            EXPECT_FLOAT_EQ(set.default_float(r.id), std::stof(r.def));
            break;
        case PARAM_INT:
            EXPECT_EQ(set.min_int(r.id), std::stoul(r.min));
            EXPECT_EQ(set.max_int(r.id), std::stoul(r.max));
            EXPECT_EQ(set.default_int(r.id), std::stoul(r.def));
            EXPECT_EQ(set.get_int(r.id), std::stoul(r.def));
            break;
        default:
            // A default of "1" means true and any other text false; bools must also report a
            // max_raw of 1.
            EXPECT_EQ(set.default_bool(r.id), r.def == "1");
            EXPECT_EQ(set.get_bool(r.id), r.def == "1");
            EXPECT_EQ(set.max_raw(r.id), 1u);
            break;
        }
        // The letters F and S in the flags column mark Follow I/O and secret rows.
        EXPECT_EQ(set.follow_io(r.id), r.flags.find('F') != std::string::npos);
        EXPECT_EQ(set.is_secret(r.id), r.flags.find('S') != std::string::npos);
        EXPECT_EQ(set.current_text(r.id), r.text);
    }
}

TEST(DefinitionRows, PresetRowsMatchTheReferenceTable) {
    const std::vector<tsRow> rows = read_rows("preset_rows.tsv");
    SETTINGS set;
    SETTINGS_DIRTY dirty; // registers in definition-row order
    check_rows(set, rows, dirty.ids());
}

TEST(DefinitionRows, GlobalRowsMatchTheReferenceTable) {
    const std::vector<tsRow> rows = read_rows("global_rows.tsv");
    GLOBALS set;
    GLOBALS_DIRTY dirty;
    check_rows(set, rows, dirty.ids());
}

// ------------------------------------------------------------ enumeration

TEST(SettingsSet, EnumerationAndLookupFailures) {
    SETTINGS set;
    EXPECT_EQ(set.count(), 186);
    EXPECT_EQ(set.first_id(), 512);
    // 2423 is the highest preset id, so next_id after it returns PARAM_ID_END.
    EXPECT_EQ(set.next_id(2423), PARAM_ID_END);
    // next_id also works from an id outside the set, returning the next id above it: 521 gives
    // 522.
    EXPECT_EQ(set.next_id(521), 522); // from an id not in the set
    int visited = 0;
    uint16_t prev = 0;
    for (uint16_t id = set.first_id(); id != PARAM_ID_END; id = set.next_id(id)) {
        EXPECT_GT(id, prev);
        prev = id;
        ++visited;
    }
    EXPECT_EQ(visited, 186);
    // list_ids replaces the vector's contents rather than appending, so the three seeded ids are
    // gone.
    std::vector<uint16_t> ids{1, 2, 3};
    set.list_ids(ids);
    EXPECT_EQ(ids.size(), 186u);
    EXPECT_EQ(ids.front(), 512);

    EXPECT_EQ(set.kind(521), PARAM_NONE);
    EXPECT_EQ(set.get_raw(521), 0u);
    EXPECT_EQ(set.max_raw(521), 255u);
    EXPECT_EQ(set.min_raw(521), 0u);
    EXPECT_EQ(set.current_text(521), "????????");
    EXPECT_EQ(set.raw_text(60000, 3), "????????");
    EXPECT_STREQ(set.name(521), "???");
    EXPECT_STREQ(set.id_name(521), "");
    EXPECT_EQ(set.id_of_name("VALUE_ID_NOPE"), 0);
    EXPECT_EQ(set.id_of_name(nullptr), 0);
    EXPECT_EQ(set.descriptor(521), nullptr);
    // MB_KNEE is an int parameter, so there is no float descriptor but there is an int one.
    EXPECT_EQ(set.float_descriptor(VALUE_ID_MB_KNEE), nullptr);
    EXPECT_NE(set.int_descriptor(VALUE_ID_MB_KNEE), nullptr);
    EXPECT_FALSE(set.set_raw(521, 1, teChangeSource::GUI));

    char small[5];
    // The _c forms cut to the buffer and keep a terminator, so 5 bytes hold 4 characters: "Comp"
    // and "  0.".
    set.name_c(VALUE_ID_COMP00_THR, small, sizeof(small));
    EXPECT_STREQ(small, "Comp");
    set.current_text_c(VALUE_ID_COMP00_THR, small, sizeof(small));
    EXPECT_STREQ(small, "  0.");
    set.name_c(VALUE_ID_COMP00_THR, nullptr, 10); // ignored
}

TEST(GlobalsSet, EnumerationAndTexts) {
    GLOBALS g;
    // 18 globals, with ids from 1 to 38.
    EXPECT_EQ(g.count(), 18);
    EXPECT_EQ(g.first_id(), 1);
    EXPECT_EQ(g.next_id(38), PARAM_ID_END);
    EXPECT_TRUE(g.set_int(GLOBAL_ID_UCRC, 0xDEADBEEFu, teChangeSource::GUI));
    // UCRC prints as eight upper-case hex digits.
    EXPECT_EQ(g.current_text(GLOBAL_ID_UCRC), "DEADBEEF");
    EXPECT_TRUE(g.set_int(GLOBAL_ID_TEST_FREQ, 17, teChangeSource::GUI));
    // The value 17 prints as a padded label, not a number.
    EXPECT_EQ(g.current_text(GLOBAL_ID_TEST_FREQ), "Bessel  ");
    EXPECT_TRUE(g.set_float(GLOBAL_ID_HDPN_LEVEL, -18.0f, teChangeSource::GUI));
    EXPECT_EQ(g.current_text(GLOBAL_ID_HDPN_LEVEL), "-18 dB");
    EXPECT_STREQ(g.name(GLOBAL_ID_UCRC), "LocalPw ");
}

// -------------------------------------------------------- writes and kinds

// 0.2 dB lies nearest the 0.0 dB entry: from another value the write snaps
// there and notifies once; at 0.0 (the default) it changes nothing.
TEST(SettingsSet, SetFloatSnapsAndNotifiesOnce) {
    tsRecorder rec;
    // The set reports slot 5 in every notification it raises.
    SETTINGS set(rec.notify(), 5);
    EXPECT_FALSE(set.set_float(VALUE_ID_COMP00_THR, 0.2f, teChangeSource::GUI));
    EXPECT_TRUE(rec.calls.empty());
    // Moves the value off the 0.0 entry first; the FETCH notification is then cleared from the
    // log.
    set.set_raw(VALUE_ID_COMP00_THR, 150, teChangeSource::FETCH);
    rec.calls.clear();
    EXPECT_TRUE(set.set_float(VALUE_ID_COMP00_THR, 0.2f, teChangeSource::GUI));
    // The 0.0 dB entry is raw 140, so the write moves the value from 150 to 140.
    EXPECT_EQ(set.get_raw(VALUE_ID_COMP00_THR), 140u);
    EXPECT_FLOAT_EQ(set.get_float(VALUE_ID_COMP00_THR), 0.0f);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].id, VALUE_ID_COMP00_THR);
    EXPECT_EQ(rec.calls[0].source, teChangeSource::GUI);
    EXPECT_FALSE(set.set_float(VALUE_ID_COMP00_THR, 0.2f, teChangeSource::GUI));
    EXPECT_EQ(rec.calls.size(), 1u);
}

TEST(SettingsSet, WritesNotifyOnlyEffectiveChanges) {
    tsRecorder rec;
    SETTINGS set(rec.notify(), 5);
    EXPECT_TRUE(set.set_float(VALUE_ID_COMP00_THR, 0.3f, teChangeSource::GUI)); // snaps to +0.5
    EXPECT_FLOAT_EQ(set.get_float(VALUE_ID_COMP00_THR), 0.5f);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].id, VALUE_ID_COMP00_THR);
    EXPECT_EQ(rec.calls[0].slot, 5);
    EXPECT_EQ(rec.calls[0].source, teChangeSource::GUI);
    EXPECT_FALSE(set.set_float(VALUE_ID_COMP00_THR, 0.3f, teChangeSource::GUI));
    // 0.6 also snaps to the +0.5 entry, so nothing changes.
    EXPECT_FALSE(set.set_float(VALUE_ID_COMP00_THR, 0.6f, teChangeSource::GUI)); // same entry
    EXPECT_EQ(rec.calls.size(), 1u);

    // set_int serves bools; wrong kinds do nothing and notify nothing.
    EXPECT_TRUE(set.set_int(VALUE_ID_MB_IN, 5, teChangeSource::PROCESSOR));
    EXPECT_EQ(set.get_int(VALUE_ID_MB_IN), 1u);
    EXPECT_EQ(set.max_int(VALUE_ID_MB_IN), 1u);
    EXPECT_FALSE(set.set_float(VALUE_ID_MB_KNEE, 1.0f, teChangeSource::GUI));
    EXPECT_FALSE(set.set_float(VALUE_ID_MB_IN, 0.0f, teChangeSource::GUI));
    EXPECT_TRUE(set.get_bool(VALUE_ID_MB_IN));
    EXPECT_FALSE(set.set_bool(VALUE_ID_MB_KNEE, true, teChangeSource::GUI));
    EXPECT_FALSE(set.set_int(VALUE_ID_COMP00_THR, 3, teChangeSource::GUI));
    EXPECT_EQ(set.get_float(VALUE_ID_MB_KNEE), 0.0f);
    EXPECT_EQ(set.get_bool(VALUE_ID_MB_KNEE), false);
    EXPECT_EQ(rec.calls.size(), 2u);

    // set_raw clamps per kind.
    EXPECT_TRUE(set.set_raw(VALUE_ID_COMP00_THR, 0, teChangeSource::GUI));
    EXPECT_EQ(set.get_raw(VALUE_ID_COMP00_THR), 128u);
    EXPECT_TRUE(set.set_raw(VALUE_ID_DELAY, 0xFFFFFFFFu, teChangeSource::GUI));
    EXPECT_EQ(set.get_int(VALUE_ID_DELAY), 480000u);
    EXPECT_EQ(set.min_raw(VALUE_ID_COMP00_THR), 128u);
    EXPECT_EQ(set.max_raw(VALUE_ID_COMP00_THR), 152u);
    // value_to_position maps -9.0 to raw 128, and position_to_value maps raw 152 to 6.0. A
    // non-float parameter gives position 0.
    EXPECT_EQ(set.value_to_position(VALUE_ID_COMP00_THR, -9.0f), 128u);
    EXPECT_FLOAT_EQ(set.position_to_value(VALUE_ID_COMP00_THR, 152), 6.0f);
    EXPECT_EQ(set.value_to_position(VALUE_ID_MB_KNEE, 1.0f), 0u);
}

// ------------------------------------------------------------ display rules

TEST(SettingsSet, DisplayRulesFollowOtherParameters) {
    SETTINGS set;
    struct tsDelayCase {
        uint32_t delay;
        const char* delay_text;
        const char* time_text;
    };
    // DELAY 0 prints as "OFF     ". DELAY_TIME is derived from DELAY, not from its raw argument,
    // at 48000 per second: 1 gives 0.000021, 48000 gives 1.000000, and 480000 prints as
    // "10.0000S".
    const tsDelayCase cases[] = {
        {0, "OFF     ", "OFF     "},    {1, "1", "0.000021"},           {48000, "48000", "1.000000"},
        {479999, "479999", "9.999979"}, {480000, "480000", "10.0000S"},
    };
    for (const tsDelayCase& c : cases) {
        set.set_int(VALUE_ID_DELAY, c.delay, teChangeSource::GUI);
        EXPECT_EQ(set.current_text(VALUE_ID_DELAY), c.delay_text) << c.delay;
        // raw_text for DELAY ignores the raw value given and prints the current delay.
        EXPECT_EQ(set.raw_text(VALUE_ID_DELAY, 7), c.delay_text) << c.delay; // raw ignored
        EXPECT_EQ(set.raw_text(VALUE_ID_DELAY_TIME, 12345), c.time_text) << c.delay;
    }

    // BS412_L shows "OFF" until BS412_I is switched on; then the same level prints " +3.00".
    set.set_float(VALUE_ID_FM_BS412_L, 3.0f, teChangeSource::GUI);
    EXPECT_EQ(set.current_text(VALUE_ID_FM_BS412_L), "OFF");
    set.set_bool(VALUE_ID_FM_BS412_I, true, teChangeSource::GUI);
    EXPECT_EQ(set.current_text(VALUE_ID_FM_BS412_L), " +3.00");

    const uint32_t frz_min = set.min_raw(VALUE_ID_AGC_FRZLVL);
    // The minimum raw of AGC_FRZLVL prints as "OFF     ", and the next step prints as a level.
    EXPECT_EQ(set.raw_text(VALUE_ID_AGC_FRZLVL, frz_min), "OFF     ");
    EXPECT_EQ(set.raw_text(VALUE_ID_AGC_FRZLVL, frz_min + 1), "-79.0 dB");

    EXPECT_EQ(set.raw_text(VALUE_ID_TWEEK_A, 42), "42");
    // FM_STW_LIM shows " Off" both before and after it is set to 20.
    EXPECT_EQ(set.current_text(VALUE_ID_FM_STW_LIM), " Off");
    set.set_int(VALUE_ID_FM_STW_LIM, 20, teChangeSource::GUI);
    EXPECT_EQ(set.current_text(VALUE_ID_FM_STW_LIM), " Off");
    EXPECT_EQ(set.raw_text(VALUE_ID_COMP00_RAT, 255), "6.00 : 1");
}

// --------------------------------------------------------------- checksums

TEST(SettingsSet, Checksums) {
    const uint32_t zero = 0;
    // A single zero word gives the fixed value shown, and an empty input gives 0.
    EXPECT_EQ(checksum_raw_values(&zero, 1), 0x2144DF1Cu);
    EXPECT_EQ(checksum_raw_values(nullptr, 0), 0u);

    SETTINGS set;
    uint32_t crc_f, crc_s, crc_m;
    uint16_t n_f, n_s, n_m;
    set.checksum_follow(crc_f, n_f);
    set.checksum_secret(crc_s, n_s);
    set.checksum_main(crc_m, n_m);
    // 26 follow rows plus 160 main rows make up all 186. The 25 secret rows are counted in main as
    // well.
    EXPECT_EQ(n_f, 26);
    EXPECT_EQ(n_s, 25);
    EXPECT_EQ(n_m, 160);

    // Independent recomputation over the definition rows.
    const tsParamDefs& defs = preset_defs();
    std::vector<uint32_t> follow, main;
    // Each row goes to follow or main in definition-row order, and each checksum covers raw values
    // in that order.
    for (uint16_t r = 0; r < defs.count; ++r)
        (defs.rows[r].follow_io() ? follow : main).push_back(set.get_raw(defs.rows[r].id));
    EXPECT_EQ(crc_f, checksum_raw_values(follow.data(), follow.size()));
    EXPECT_EQ(crc_m, checksum_raw_values(main.data(), main.size()));

    // A change in a Follow I/O row moves only the follow checksum.
    set.set_int(VALUE_ID_DELAY, 100, teChangeSource::GUI);
    uint32_t crc_f2, crc_m2;
    set.checksum_follow(crc_f2, n_f);
    set.checksum_main(crc_m2, n_m);
    EXPECT_NE(crc_f2, crc_f);
    EXPECT_EQ(crc_m2, crc_m);
    // A secret row counts in main too.
    set.set_bool(VALUE_ID_CLIP_HARD, true, teChangeSource::GUI);
    uint32_t crc_s2;
    set.checksum_secret(crc_s2, n_s);
    set.checksum_main(crc_m2, n_m);
    EXPECT_NE(crc_s2, crc_s);
    EXPECT_NE(crc_m2, crc_m);
}

// ---------------------------------------------------------- whole-set ops

TEST(SettingsSet, CopyFromIsSilentAssignFromNotifies) {
    SETTINGS src;
    src.set_float(VALUE_ID_COMP00_THR, 3.0f, teChangeSource::GUI);
    src.set_int(VALUE_ID_DELAY, 960, teChangeSource::GUI); // Follow I/O
    src.set_bool(VALUE_ID_MB_IN, true, teChangeSource::GUI);
    src.set_float(VALUE_ID_FM_PILOT, 10.0f, teChangeSource::GUI); // Follow I/O

    tsRecorder rec;
    SETTINGS dst(rec.notify(), 0);
    // copy_from raises no notification, and copying a set onto itself must leave it usable.
    dst.copy_from(src);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_FLOAT_EQ(dst.get_float(VALUE_ID_COMP00_THR), 3.0f);
    EXPECT_EQ(dst.get_int(VALUE_ID_DELAY), 960u);
    dst.copy_from(dst);

    SETTINGS fresh;
    dst.copy_from(fresh);
    // FILTER_KEEP_FOLLOW_IO leaves the Follow I/O rows at dst's values. Notifications come in
    // ascending id order, MB_IN before COMP00_THR, each with source PRESET.
    EXPECT_EQ(dst.assign_from(&src, FILTER_KEEP_FOLLOW_IO), 0);
    ASSERT_EQ(rec.calls.size(), 2u); // COMP00_THR and MB_IN, ascending ids
    EXPECT_EQ(rec.calls[0].id, VALUE_ID_MB_IN);
    EXPECT_EQ(rec.calls[1].id, VALUE_ID_COMP00_THR);
    for (const tsCall& c : rec.calls) EXPECT_EQ(c.source, teChangeSource::PRESET);
    EXPECT_EQ(dst.get_int(VALUE_ID_DELAY), 0u); // kept
    // FM_PILOT keeps 9.0, copied from fresh, rather than src's 10.0.
    EXPECT_FLOAT_EQ(dst.get_float(VALUE_ID_FM_PILOT), 9.0f);

    rec.calls.clear();
    // With filter 0 the Follow I/O rows are copied too, and only those two still differ.
    EXPECT_EQ(dst.assign_from(&src, 0), 0);
    EXPECT_EQ(rec.calls.size(), 2u); // the two Follow I/O values
    EXPECT_EQ(dst.get_int(VALUE_ID_DELAY), 960u);
    EXPECT_EQ(dst.assign_from(&src, 0), 0);
    EXPECT_EQ(rec.calls.size(), 2u); // nothing changed the second time

    // A null source or FILTER_REFUSE returns -1 and leaves the values as they were.
    EXPECT_EQ(dst.assign_from(nullptr, 0), -1);
    EXPECT_EQ(dst.assign_from(&fresh, FILTER_REFUSE), -1);
    EXPECT_EQ(dst.get_int(VALUE_ID_DELAY), 960u);
}

TEST(SettingsSet, ResetDefaultsAndTweekers) {
    tsRecorder rec;
    SETTINGS set(rec.notify(), 1);
    set.set_int(VALUE_ID_DELAY, 5, teChangeSource::GUI);
    set.set_float(VALUE_ID_COMP00_THR, 2.0f, teChangeSource::GUI);
    set.set_int(VALUE_ID_TWEEK_C, 9, teChangeSource::GUI);
    rec.calls.clear();

    // reset_defaults notifies nothing. With FILTER_KEEP_FOLLOW_IO, DELAY keeps 5 while COMP00_THR
    // returns to 0.0 and TWEEK_C to 5.
    set.reset_defaults(FILTER_KEEP_FOLLOW_IO);
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(set.get_int(VALUE_ID_DELAY), 5u);
    EXPECT_FLOAT_EQ(set.get_float(VALUE_ID_COMP00_THR), 0.0f);
    EXPECT_EQ(set.get_int(VALUE_ID_TWEEK_C), 5u);
    set.reset_defaults(0);
    EXPECT_EQ(set.get_int(VALUE_ID_DELAY), 0u);

    set.set_int(VALUE_ID_TWEEK_J, 0, teChangeSource::GUI);
    rec.calls.clear();
    // reset_tweekers notifies all ten ids, 2048-2051 and 2080-2085, in id order with the given
    // source, even those already at 5.
    set.reset_tweekers(teChangeSource::PROCESSOR);
    const uint16_t expected[] = {2048, 2049, 2050, 2051, 2080, 2081, 2082, 2083, 2084, 2085};
    ASSERT_EQ(rec.calls.size(), 10u); // each, changed or not
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(rec.calls[i].id, expected[i]);
        EXPECT_EQ(rec.calls[i].source, teChangeSource::PROCESSOR);
    }
    // TWEEK_J, which was set to 0, returns to 5.
    EXPECT_EQ(set.get_int(VALUE_ID_TWEEK_J), 5u);
}

} // namespace
