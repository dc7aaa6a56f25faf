// The files the program writes are the same bytes whatever the desktop's
// locale, and values read back the same. The toolkit switches the C library
// to the desktop's locale, where a German desktop writes "1,5" for a half.
// Everything is written first under a decimal-comma locale (so tables built
// on first use are built there) and then under C.UTF-8.
#include "presets/preset_fixture.h"
#include "locator/tcDevice.h"
#include "model/tcParamIds.h"
#include "model/tcParamText.h"
#include "presets/tcDeviceBackup.h"
#include "presets/tcPresetFile.h"
#include "presets/tcPresetReport.h"
#include "util/tcIniStore.h"

#include <gtest/gtest.h>

#include <clocale>
#include <map>

using namespace preset_test;

namespace {

constexpr const char* COMMA_LOCALE = "de_DE.UTF-8";

// A preset with fractions in many units (dB, ms, Hz, kHz, octaves, ratios).
void fill(SETTINGS& s) {
    s.set_float(VALUE_ID_INPUT_ANA_GAIN, 4.5f, teChangeSource::GUI);
    for (uint16_t id = s.first_id(); id != PARAM_ID_END; id = s.next_id(id)) {
        if (s.kind(id) != PARAM_FLOAT) continue;
        const float lo = s.min_float(id), hi = s.max_float(id);
        s.set_float(id, lo + (hi - lo) * 0.37f, teChangeSource::GUI);
    }
}

// Writes every kind of file into `folder`; returns name -> bytes.
std::map<std::string, tcBytes> write_all(const tcTempDir& dir) {
    std::map<std::string, tcBytes> out;
    SETTINGS set;
    fill(set);
    tsPresetSummary summary = tsPresetSummary::fresh();
    summary.set_name("Drive 1.5");
    EXPECT_EQ(write_preset_file(dir.file("preset.zp90"), summary, set), PRESET_FILE_OK);
    GLOBALS globals;
    EXPECT_EQ(write_text_file(dir.file("report.csv"), csv_report(set, &globals, true)), 0);
    std::string lines;
    for (const std::string& line : print_report_lines(set, &globals, true)) lines += line + "\n";
    EXPECT_EQ(write_text_file(dir.file("report.txt"), lines), 0);

    tsDeviceBackup backup;
    backup_add_preset(backup, 4, summary, set);
    backup_take_globals(backup, globals);
    std::string why;
    EXPECT_EQ(write_backup_file(dir.file("unit.backup"), backup, why), 0) << why;
    {
        tcIniStore ini(dir.file("zp90pro.ini"), INI_MODE_XML);
        ini.set_text("Main", "SkinFolder", "default");
        ini.set_int("Main", "GRAPHVIEW2", 13);
        ini.set_bool("Main", "IN_METER_RANGE", true);
        EXPECT_EQ(ini.flush(), 0);
    }
    {
        tcDevice device(dir.path(), "Studio");
        EXPECT_EQ(device.set_address("127.0.0.51"), 0);
        EXPECT_EQ(device.set_login(0x12345678), 0);
    }
    for (const char* name : {"preset.zp90", "report.csv", "report.txt", "unit.backup", "zp90pro.ini", "Studio.cfg"}) {
        out[name] = slurp(dir.file(name));
        EXPECT_FALSE(out[name].empty()) << name;
    }
    return out;
}

class LocaleFiles : public ::testing::Test {
protected:
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

} // namespace

TEST_F(LocaleFiles, EveryFileIsTheSameBytesUnderADecimalCommaLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, COMMA_LOCALE), nullptr)
        << COMMA_LOCALE << " is not installed: scripts/setup-deps.sh generates it";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the locale does not write a decimal comma, so this test would prove nothing";
    tcTempDir comma_dir, c_dir;
    const auto comma = write_all(comma_dir);

    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    const auto plain = write_all(c_dir);
    ASSERT_EQ(comma.size(), plain.size());
    for (const auto& [name, bytes] : plain) EXPECT_TRUE(comma.at(name) == bytes) << name << " differs";
    const std::string csv(plain.at("report.csv").begin(), plain.at("report.csv").end());
    EXPECT_NE(csv.find(".5"), std::string::npos) << "the fixture holds no fraction";
}

TEST_F(LocaleFiles, ValuesReadBackTheSameUnderADecimalCommaLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, COMMA_LOCALE), nullptr) << COMMA_LOCALE << " is not installed";
    SETTINGS set;
    uint32_t raw = 0;
    std::string why;
    ASSERT_TRUE(parse_param_value(set, VALUE_ID_INPUT_ANA_GAIN, "4.5", raw, why)) << why;
    ASSERT_TRUE(write_param_raw(set, VALUE_ID_INPUT_ANA_GAIN, raw, teChangeSource::GUI));
    EXPECT_FLOAT_EQ(set.get_float(VALUE_ID_INPUT_ANA_GAIN), 4.5f);

    // A preset file written here reads back to the same values.
    tcTempDir dir;
    SETTINGS written, read;
    fill(written);
    tsPresetSummary summary = tsPresetSummary::fresh();
    ASSERT_EQ(write_preset_file(dir.file("p.zp90"), summary, written), PRESET_FILE_OK);
    tsPresetSummary back;
    ASSERT_EQ(load_preset_file(dir.file("p.zp90"), back, read, &why), PRESET_FILE_OK) << why;
    for (uint16_t id = written.first_id(); id != PARAM_ID_END; id = written.next_id(id))
        EXPECT_EQ(read.get_raw(id), written.get_raw(id)) << id;
}
