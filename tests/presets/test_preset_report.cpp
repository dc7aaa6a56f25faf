// Preset reports as text: CSV at both levels, printed lines, differences,
// view rows, and re-tagging files as factory presets.
#include "preset_fixture.h"
#include "model/tcGlobals.h"
#include "model/tcParamIds.h"
#include "presets/tcPresetFile.h"
#include "presets/tcPresetReport.h"

#include <sstream>

using namespace preset_test;

namespace {

// Splits text at newlines; a trailing newline adds no empty last element.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// Counts parameters flagged secret by walking the id chain from first_id until PARAM_ID_END.
size_t count_secret(const SETTINGS& s) {
    size_t n = 0;
    for (uint16_t id = s.first_id(); id != PARAM_ID_END; id = s.next_id(id)) n += s.is_secret(id) ? 1 : 0;
    return n;
}

} // namespace

TEST(PresetReport, OrdinaryCsvHasOneLinePerVisibleParameterAndNoGlobals) {
    SETTINGS set;
    GLOBALS globals;
    // false selects the ordinary level; the text must end with a newline.
    const std::string csv = csv_report(set, &globals, false);
    ASSERT_EQ(csv.back(), '\n');
    const std::vector<std::string> lines = lines_of(csv);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Sequence, Name, Value");
    // Secret parameters stay out of the ordinary report: with 25 of them, 161 lines follow the
    // header.
    EXPECT_EQ(count_secret(set), 25u);
    EXPECT_EQ(lines.size() - 1, 161u);
    // No line mentions globals, even though a GLOBALS object is passed.
    for (const std::string& l : lines) EXPECT_EQ(l.find("global"), std::string::npos);
    const uint16_t first = set.first_id();
    char expect[128];
    // Row layout: sequence from 1, left-aligned in 3; name left-aligned in 25; current value
    // right-aligned in 8.
    std::snprintf(expect, sizeof expect, "%-3d,   %-25s,    %8s", 1, set.name(first), set.current_text(first).c_str());
    EXPECT_EQ(lines[1], expect);
}

TEST(PresetReport, FullCsvStartsWithTheGlobalsAndFormatsEachKind) {
    SETTINGS set;
    GLOBALS globals;
    // The full level lists every global, then every preset parameter, secret ones included, one
    // line each after the header; each line starts with its scope, a sequence padded to 3 and the
    // id in hex.
    const std::vector<std::string> lines = lines_of(csv_report(set, &globals, true));
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Scope, Sequence, ID, Type, Min, Max, Default, Value, ValueText, "
                        "Follow I/O, Secret, Name, ID Name");
    EXPECT_EQ(lines[1].rfind("global,1  ,0x0001,int  ,", 0), 0u) << lines[1];
    EXPECT_EQ(lines.size(), 1u + globals.count() + set.count());
    EXPECT_EQ(lines[1 + globals.count()].rfind("preset,1  ,", 0), 0u);

    // Bools have no range, so min and max are "--", and default and value read True or False;
    // setting the non-default value shows that value follows the current setting.
    const uint16_t b = id_of_kind(PARAM_BOOL);
    const tsReportValues bv = report_values(set, b);
    EXPECT_EQ(bv.type, "bool");
    EXPECT_EQ(bv.min, "--");
    EXPECT_EQ(bv.max, "--");
    EXPECT_EQ(bv.def, set.default_bool(b) ? "True" : "False");
    set.set_bool(b, !set.default_bool(b), teChangeSource::GUI);
    EXPECT_EQ(report_values(set, b).value, set.default_bool(b) ? "False" : "True");
    char idtext[16];
    std::snprintf(idtext, sizeof idtext, "0x%04x,bool ,", b);
    bool seen = false;
    // In the full CSV, the bool row shows both dashes right-aligned in width 10.
    for (const std::string& l : lines_of(csv_report(set, &globals, true)))
        if (l.find(idtext) != std::string::npos) {
            seen = true;
            EXPECT_NE(l.find(",        --,        --,"), std::string::npos) << l;
        }
    EXPECT_TRUE(seen);

    const uint16_t f = id_of_kind(PARAM_FLOAT);
    char def[32];
    std::snprintf(def, sizeof def, "%10.2f", static_cast<double>(set.default_float(f)));
    EXPECT_EQ(report_values(set, f).def, def);
    EXPECT_EQ(report_values(set, id_of_kind(PARAM_INT)).type, "int");
}

TEST(PresetReport, PrintedLinesFollowTheLevel) {
    SETTINGS set;
    GLOBALS globals;
    // Plain printed lines have no header and one line per non-secret parameter; full lines put the
    // globals first, prefixed "G:" with a four-digit hex id, then preset lines prefixed "p:".
    const std::vector<std::string> plain = print_report_lines(set, &globals, false);
    EXPECT_EQ(plain.size(), 161u);
    EXPECT_EQ(plain[0].rfind("1  :   ", 0), 0u);
    const std::vector<std::string> full = print_report_lines(set, &globals, true);
    ASSERT_EQ(full.size(), static_cast<size_t>(globals.count() + set.count()));
    EXPECT_EQ(full[0].rfind("G: 1   (0001)-I: [", 0), 0u) << full[0];
    EXPECT_EQ(full[globals.count()].rfind("p: 1   (", 0), 0u);
    EXPECT_NE(full.back().find(" fs: "), std::string::npos);
}

TEST(PresetReport, DifferencesMarkOnlyWhatDiffers) {
    SETTINGS a, b;
    const uint16_t f = id_of_kind(PARAM_FLOAT);
    b.set_float(f, other_float(b, f), teChangeSource::GUI);
    tsPresetSummary sa = tsPresetSummary::fresh(), sb = tsPresetSummary::fresh();
    sa.set_name("Left");
    sb.set_name("Right");
    stamp_checksums(a, sa);
    stamp_checksums(b, sb);
    // Three header lines come first (name, parameter count, CRC), each led by "** " where the
    // sides differ and by three spaces where they agree; here names and CRCs differ.
    const std::vector<std::string> lines = diff_report_lines(sa, a, sb, b, false);
    ASSERT_EQ(lines.size(), 3u + 161u);
    EXPECT_EQ(lines[0], "** Name\t\tLeft\tRight");
    EXPECT_EQ(lines[1].rfind("   Num Parameters\t\t", 0), 0u);
    EXPECT_EQ(lines[2].rfind("** CRC\t\t", 0), 0u);
    size_t marked = 0;
    // Only the changed float's line is marked, starting with its name and a tab; full mode gives
    // one line per parameter, secret ones included.
    for (size_t k = 3; k < lines.size(); ++k)
        if (lines[k].rfind("**", 0) == 0) {
            ++marked;
            EXPECT_EQ(lines[k].rfind(std::string("** ") + a.name(f) + "\t", 0), 0u) << lines[k];
        }
    EXPECT_EQ(marked, 1u);
    EXPECT_EQ(diff_report_lines(sa, a, sb, b, true).size(), 3u + a.count());
}

TEST(PresetReport, ViewRowsStartWithNameCountAndCrc) {
    SETTINGS set;
    tsPresetSummary s = tsPresetSummary::fresh();
    s.set_name("Viewed");
    stamp_checksums(set, s);
    // Three header rows (name, id count, CRC as eight upper-case hex digits) precede one row per
    // parameter.
    const auto plain = view_rows(s, set, false);
    ASSERT_EQ(plain.size(), 3u + 161u);
    EXPECT_EQ(plain[0], (std::vector<std::string>{"Name", "Viewed"}));
    EXPECT_EQ(plain[1][0], "Num IDs");
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08X", s.main_crc);
    EXPECT_EQ(plain[2], (std::vector<std::string>{"CRC", crc}));
    EXPECT_EQ(view_columns(true).size(), 12u);
    // Full rows have the 12 cells of view_columns(true); cell 11 holds the id name, and cell 10
    // must read "true" on the VALUE_ID_TWEEK_A row.
    const auto full = view_rows(s, set, true);
    ASSERT_EQ(full.size(), 3u + set.count());
    for (size_t k = 3; k < full.size(); ++k) ASSERT_EQ(full[k].size(), 12u);
    bool tweeker = false;
    for (size_t k = 3; k < full.size(); ++k)
        if (full[k][11] == "VALUE_ID_TWEEK_A") tweeker = full[k][10] == "true";
    EXPECT_TRUE(tweeker);
}

TEST(PresetReport, SgFlagClearMakesAFactoryPresetWithTweekersAtDefault) {
    tcTempDir dir;
    SETTINGS set;
    // Both tweekers are moved off 5 and another int to its maximum, under the tweaked map version.
    set.set_int(VALUE_ID_TWEEK_A, 9, teChangeSource::GUI);
    set.set_int(VALUE_ID_TWEEK_J, 0, teChangeSource::GUI);
    const uint16_t other = id_of_kind(PARAM_INT);
    set.set_int(other, set.max_int(other), teChangeSource::GUI);
    tsPresetSummary s = tsPresetSummary::fresh();
    s.set_name("Tweaked");
    s.map_version = MAP_VERSION_TWEEKED;
    const std::string path = dir.file("Tweaked.zp90");
    ASSERT_EQ(write_preset_file(path, s, set), PRESET_FILE_OK);

    // The in-place rewrite tags the file as a factory preset and puts both tweekers back to 5,
    // while the other value and the name stay.
    ASSERT_EQ(sg_flag_clear_file(path), PRESET_FILE_OK);
    SETTINGS back;
    tsPresetSummary bs{};
    ASSERT_EQ(load_preset_file(path, bs, back), PRESET_FILE_OK);
    EXPECT_EQ(map_version_text(bs.map_version), "Factory Preset");
    EXPECT_EQ(back.get_int(VALUE_ID_TWEEK_A), 5u);
    EXPECT_EQ(back.get_int(VALUE_ID_TWEEK_J), 5u);
    EXPECT_EQ(back.get_int(other), back.max_int(other));
    EXPECT_EQ(bs.name_text(), "Tweaked");

    // A file that is not a preset is refused with a reason and left byte for byte as it was.
    spit(dir.file("bad.zp90"), std::string("garbage"));
    const tcBytes before = slurp(dir.file("bad.zp90"));
    std::string why;
    EXPECT_NE(sg_flag_clear_file(dir.file("bad.zp90"), &why), PRESET_FILE_OK);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(slurp(dir.file("bad.zp90")), before);
}

TEST(PresetReport, TextFileWriteFailsCleanly) {
    tcTempDir dir;
    // Returns 0 and writes exactly the given bytes; a missing folder gives -1.
    EXPECT_EQ(write_text_file(dir.file("a.csv"), "x\n"), 0);
    EXPECT_EQ(slurp(dir.file("a.csv")), (tcBytes{'x', '\n'}));
    EXPECT_EQ(write_text_file(dir.file("no/such/a.csv"), "x\n"), -1);
}
