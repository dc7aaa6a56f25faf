// The metrics text: well formed, complete, escaped, locale-proof.
#include "monitor/tcMonitorMetrics.h"

#include "expo_parser.h"
#include "online_status.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// An online unit at preset index 4 with fixed readings; the checks below expect index 4 to appear
// as preset number 5.
tsMonitorStatus online_unit(const char* name) {
    tsMonitorStatus s = online_status(name, 4, "Rock");
    s.preset_changed = true;
    s.input_dbfs[0] = -18.25f;
    s.input_dbfs[1] = -19.5f;
    s.tx_dbfs[0] = -3.0f;
    s.gr_total_db = 4.5f;
    s.gr_band_db[2] = 1.25f;
    s.temperature_c = 43.5f;
    s.ana_status = 0;
    s.dig_status = 3;
    s.records_total = 1234;
    return s;
}

} // namespace

TEST(Metrics, OnlineAndOfflineUnitsParseWithEveryFamily) {
    tsMonitorStatus off;
    off.name = "Studio B";
    off.link = teMonitorLink::OFFLINE;
    off.alarms[static_cast<size_t>(teAlarm::OFFLINE)].active = true;
    // Decimal comma in the C library must not reach the numbers.
    const char* old = std::setlocale(LC_ALL, "de_DE.UTF-8");
    const std::string text = metrics_text({online_unit("FM 1"), off});
    if (old) std::setlocale(LC_ALL, "C");
    const tsExposition e = parse_exposition(text);
    ASSERT_TRUE(e.error.empty()) << e.error << "\n" << text;

    for (const char* family : {"zp90_up", "zp90_link_state", "zp90_preset_number", "zp90_preset_changed",
                               "zp90_input_level_dbfs", "zp90_output_level_dbfs", "zp90_gain_reduction_db",
                               "zp90_temperature_celsius", "zp90_input_ok", "zp90_alarm", "zp90_meter_records_total"})
        EXPECT_TRUE(e.types.count(family)) << family;
    EXPECT_EQ(e.types.at("zp90_meter_records_total"), "counter");

    EXPECT_EQ(e.at("zp90_up{device=\"FM 1\"}"), 1);
    EXPECT_EQ(e.at("zp90_up{device=\"Studio B\"}"), 0);
    EXPECT_EQ(e.at("zp90_link_state{device=\"Studio B\"}"), 5);
    EXPECT_EQ(e.at("zp90_preset_number{device=\"FM 1\"}"), 5) << "counted from 1";
    EXPECT_EQ(e.at("zp90_preset_changed{device=\"FM 1\"}"), 1);
    EXPECT_DOUBLE_EQ(e.at("zp90_input_level_dbfs{device=\"FM 1\",channel=\"left\"}"), -18.25);
    EXPECT_DOUBLE_EQ(e.at("zp90_output_level_dbfs{device=\"FM 1\",output=\"tx\",channel=\"left\"}"), -3);
    EXPECT_DOUBLE_EQ(e.at("zp90_gain_reduction_db{device=\"FM 1\",band=\"total\"}"), 4.5);
    // Band index 2 is labelled "3", counted from 1.
    EXPECT_DOUBLE_EQ(e.at("zp90_gain_reduction_db{device=\"FM 1\",band=\"3\"}"), 1.25);
    EXPECT_DOUBLE_EQ(e.at("zp90_temperature_celsius{device=\"FM 1\"}"), 43.5);
    EXPECT_EQ(e.at("zp90_input_ok{device=\"FM 1\",input=\"analog\"}"), 1);
    EXPECT_EQ(e.at("zp90_input_ok{device=\"FM 1\",input=\"digital\"}"), 0);
    EXPECT_EQ(e.at("zp90_alarm{device=\"Studio B\",kind=\"offline\"}"), 1);
    EXPECT_EQ(e.at("zp90_alarm{device=\"FM 1\",kind=\"offline\"}"), 0);
    EXPECT_EQ(e.at("zp90_meter_records_total{device=\"FM 1\"}"), 1234);
    // An offline unit has no readings, rather than stale or zero ones.
    EXPECT_FALSE(e.has("zp90_temperature_celsius{device=\"Studio B\"}"));
    EXPECT_FALSE(e.has("zp90_preset_number{device=\"Studio B\"}"));
}

TEST(Metrics, DeviceNamesAreEscaped) {
    // The name holds a quote, a backslash and a line feed; the reader unescapes them, so the key
    // with the raw name must match.
    const std::string name = "Site \"North\"\\A\nB";
    const tsExposition e = parse_exposition(metrics_text({online_unit(name.c_str())}));
    ASSERT_TRUE(e.error.empty()) << e.error;
    EXPECT_EQ(e.at("zp90_up{device=\"" + name + "\"}"), 1);
}

TEST(Metrics, TheStrictReaderRefusesBrokenText) {
    const char* bad[] = {
        "zp90_up{device=\"a\"} 1",                            // no final line feed
        "zp90_up{device=\"a\"} 1,5\n",                        // decimal comma
        "zp90_up{device=\"a} 1\n",                            // unterminated value
        "zp90_up{device=\"a\\x\"} 1\n",                       // unknown escape
        "zp90_up{device=\"a\"} 1\nzp90_up{device=\"a\"} 1\n", // series twice
        "a 1\nb 1\na 2\n",                                    // family split
        "# TYPE a gauge\n# TYPE a gauge\na 1\n",              // TYPE twice
        "9a 1\n",                                             // bad name
    };
    // Each broken text must leave an error message, not parse quietly.
    for (const char* t : bad) EXPECT_FALSE(parse_exposition(t).error.empty()) << t;
}
