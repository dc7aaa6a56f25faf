// The client's main function in-process: usage errors and help (exit 2 and
// 0, nothing contacted), the preset file commands on files of every form,
// and the JSON writer.
#include "ctl.h"

#include "common/fifo_probe.h"
#include "presets/preset_fixture.h"
#include "model/tcParamIds.h"
#include "presets/tcPresetFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

using namespace preset_test;

namespace {

// Exit code and all text written to the two streams by one in-process call.
struct tsOut {
    int rc;
    std::string out, err;
};

// Calls zp90ctl_main directly, with string streams in place of the console, so no process is
// started.
tsOut run(std::vector<std::string> args) {
    // argv[0] is the program name, as main expects, so the cases list only their arguments.
    args.insert(args.begin(), "zp90ctl");
    std::vector<const char*> argv;
    // The pointers stay valid as long as args does, which covers the call.
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int rc = zp90ctl_main(static_cast<int>(argv.size()), argv.data(), out, err);
    return {rc, out.str(), err.str()};
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The folder's entry names, sorted, so that a comparison does not depend on directory order.
std::vector<std::string> fs_entries(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(CtlMain, WrongUsageExitsTwoWithOneReasonBeforeAnyConnection) {
    // Port 9 on loopback: nothing listens, so a connection attempt would
    // fail with 1, not 2.
    struct {
        std::vector<std::string> args;
        const char* reason;
    } const cases[] = {
        {{}, "no command"},
        {{"--port", "9", "frobnicate"}, "unknown command"},
        {{"--bogus", "status"}, "unknown option --bogus"},
        {{"--port", "x", "status"}, "--port"},
        {{"--port", "70000", "status"}, "--port"},
        {{"--timeout", "0", "status"}, "--timeout"},
        {{"--host"}, "needs a value"},
        {{"--port", "9", "upgrade", "--yes"}, "give the upgrade file"},
        {{"--port", "9", "upgrade", "fw.rbn", "--yes", "--timeout", "0"}, "--timeout"},
        {{"--port", "9", "upgrade", "fw.rbn", "--fast"}, "unknown option --fast"},
        {{"--port", "9", "reboot"}, "--yes"},
        {{"--port", "9", "take", "81"}, "not a preset number"},
        {{"--port", "9", "delete", "3", "zero"}, "not a preset number"},
        {{"--port", "9", "store", "f.zp90"}, "a file and a preset number"},
        {{"--port", "9", "set", "input_src"}, "NAME=VALUE"},
        {{"--port", "9", "status", "extra"}, "no arguments"},
        {{"preset"}, "show, new, set or diff"},
        {{"preset", "explode", "x"}, "unknown preset command"},
        {{"preset", "show"}, "one preset file"},
        {{"preset", "set", "f.zp90", "novalue"}, "NAME=VALUE"},
        {{"discover", "--target", "somewhere"}, "not an IPv4 address"},
        {{"discover", "--target", "127.0.0.1:0"}, "bad port"},
        {{"--password", "a", "--password-file", "/dev/null", "--port", "9", "status"}, "not both"},
        // Names, values, preset names and counts are checked before connecting.
        {{"--port", "9", "set", "no_such_parameter=1"}, "no parameter named \"no_such_parameter\""},
        {{"--port", "9", "set", "input_src=banana"}, "banana"},
        {{"--port", "9", "set", "input_ana_gain=1", "agc_in=maybe"}, "maybe"},
        {{"--port", "9", "set", "rcrc=0"}, "access value"},
        {{"--port", "9", "get", "no_such"}, "no preset parameter named \"no_such\""},
        {{"--port", "9", "get", "--globals", "no_such"}, "no global parameter"},
        {{"--port", "9", "save", "5", "bad*name"}, "bad*name"},
        {{"--port", "9", "rename", "5", " lead"}, "Can not start or end with a space"},
        {{"--port", "9", "save", "5", std::string(41, 'x')}, "Invalid length"},
        {{"--port", "9", "meters", "--count", "0"}, "--count"},
        {{"--port", "9", "restore"}, "give the backup file"},
        {{"--port", "9", "restore", "a", "b"}, "give one file"},
    };
    // Every case must exit 2, give its reason on standard error and print nothing on standard
    // output.
    for (const auto& c : cases) {
        const tsOut r = run(c.args);
        std::string joined;
        // The joined arguments identify the failing case in the message.
        for (const auto& a : c.args) joined += a + " ";
        EXPECT_EQ(r.rc, EXIT_USAGE) << joined << "\n" << r.err;
        EXPECT_TRUE(has(r.err, c.reason)) << joined << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << joined;
    }
}

// Each command must appear in the general help and answer its own --help with exit 0 and a heading
// of zp90ctl followed by its name.
TEST(CtlMain, HelpDocumentsEveryCommandAndTheCronUse) {
    const tsOut top = run({"--help"});
    EXPECT_EQ(top.rc, EXIT_OK);
    EXPECT_TRUE(has(top.out, "crontab"));
    for (const char* cmd :
         {"status", "presets", "get", "set", "take", "save", "rename", "lock", "unlock", "delete", "fetch", "store",
          "backup", "restore", "meters", "discover", "reboot", "upgrade", "preset"}) {
        EXPECT_TRUE(has(top.out, cmd)) << cmd;
        const tsOut one = run({cmd, "--help"});
        EXPECT_EQ(one.rc, EXIT_OK) << cmd;
        EXPECT_TRUE(has(one.out, std::string("zp90ctl ") + cmd)) << cmd << ": " << one.out;
    }
    // --help after an unknown command is still a usage error.
    EXPECT_EQ(run({"nonsense", "--help"}).rc, EXIT_USAGE);
}

TEST(CtlMain, AMissingDeviceOrPasswordFileFailsWithExitOne) {
    tcTempDir home;
    // The documents folder is an empty temporary folder, so no device exists there; it is unset at
    // the end so that later tests do not see it.
    setenv("XDG_DOCUMENTS_DIR", home.path().c_str(), 1);
    tsOut r = run({"--device", "Nowhere", "status"});
    EXPECT_EQ(r.rc, EXIT_FAILED);
    EXPECT_TRUE(has(r.err, "no device named \"Nowhere\"")) << r.err;
    // A device name with a path in it is refused as well.
    r = run({"--device", "../etc", "status"});
    EXPECT_EQ(r.rc, EXIT_FAILED);
    r = run({"--password-file", home.file("none"), "status"});
    EXPECT_EQ(r.rc, EXIT_FAILED);
    EXPECT_TRUE(has(r.err, "password file")) << r.err;
    unsetenv("XDG_DOCUMENTS_DIR");
}

TEST(CtlPresetFiles, ShowReadsAllThreeFormsIncludingHandMadeOnes) {
    tcTempDir dir;
    // A float parameter and an integer parameter cover both kinds of value.
    const uint16_t f = VALUE_ID_INPUT_ANA_GAIN, i = VALUE_ID_INPUT_SRC;
    // Older binary form and SG form made by hand, and the text form.
    spit(dir.file("old.zp90"),
         hand_binary("KESTRAVINE ZP90 PRESET:Old Timer\n", false, 1, 2, 0, 0, 0, {{f, fbits(6.0f)}, {i, 1}}));
    // The name in this SG heading is followed by ': ', and the origin expected for this file below
    // ends in mapver=12.
    spit(dir.file("sg.zp90"),
         hand_binary("KESTRAVINE ZP90 SG PRESET:Hand SG: \n", true, 0, 0, 0, 0, 12, {{f, fbits(-3.0f)}}));
    // The text form uses CRLF line ends and id:value lines with decimal ids; 2.5 already lies on
    // the half-dB step.
    spit(dir.file("text.zp90"),
         "ZP90 PRESET FILE:Texty\r\n" + std::to_string(i) + ":1\r\n" + std::to_string(f) + ":2.5\r\n");
    struct {
        const char* file;
        const char* name;
        const char* form;
        const char* origin;
        const char* gain;
    } const cases[] = {
        {"old.zp90", "Old Timer", "binary", "Legacy Preset", "+ 6.0 dB"},
        {"sg.zp90", "Hand SG", "SG", "GUI Lite mapver=12", "- 3.0 dB"},
        {"text.zp90", "Texty", "text", "Legacy Preset", "+ 2.5 dB"},
    };
    for (const auto& c : cases) {
        const tsOut r = run({"preset", "show", dir.file(c.file)});
        ASSERT_EQ(r.rc, EXIT_OK) << c.file << ": " << r.err;
        EXPECT_TRUE(has(r.out, std::string("Name:      ") + c.name)) << r.out.substr(0, 300);
        EXPECT_TRUE(has(r.out, std::string("Form:      ") + c.form)) << c.file;
        EXPECT_TRUE(has(r.out, std::string("Origin:    ") + c.origin)) << c.file;
        EXPECT_TRUE(has(r.out, "Checksums: main ")) << c.file;
        // One line per parameter after the four heading lines.
        size_t lines = 0;
        for (char ch : r.out) lines += ch == '\n';
        // Four heading lines plus one line for each of the 186 parameters, although each file sets
        // only one or two: parameters a file lacks are printed too.
        EXPECT_EQ(lines, 4u + 186u) << c.file;
        // Only the 80 characters after the gain's name are searched, so the value found belongs to
        // that parameter.
        const size_t at = r.out.find("VALUE_ID_INPUT_ANA_GAIN");
        ASSERT_NE(at, std::string::npos);
        EXPECT_TRUE(has(r.out.substr(at, 80), c.gain)) << r.out.substr(at, 80);
        const tsOut j = run({"--json", "preset", "show", dir.file(c.file)});
        EXPECT_TRUE(has(j.out, std::string("\"form\":\"") + c.form + "\"")) << c.file;
    }
    // Not a preset, damaged, missing: exit 1 with one line.
    spit(dir.file("junk.zp90"), std::string("hello"));
    // Cutting the last 3 bytes off the SG file makes it damaged.
    tcBytes cut = slurp(dir.file("sg.zp90"));
    cut.resize(cut.size() - 3);
    spit(dir.file("cut.zp90"), cut);
    for (const char* bad : {"junk.zp90", "cut.zp90", "missing.zp90"}) {
        const tsOut r = run({"preset", "show", dir.file(bad)});
        EXPECT_EQ(r.rc, EXIT_FAILED) << bad;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << bad << ": " << r.err;
    }
}

TEST(CtlPresetFiles, NewSetAndDiffWorkOnFilesAndRefuseBadInputWithoutWriting) {
    tcTempDir dir;
    const std::string a = dir.file("a.zp90"), b = dir.file("b.zp90");
    ASSERT_EQ(run({"preset", "new", "Alpha", a}).rc, EXIT_OK);
    ASSERT_EQ(run({"preset", "new", "Beta", b}).rc, EXIT_OK);
    EXPECT_EQ(run({"preset", "new", "Again", a}).rc, EXIT_FAILED); // never replaces a file
    EXPECT_EQ(run({"preset", "new", " bad name", dir.file("c.zp90")}).rc, EXIT_FAILED);

    // agc_in=in sets the bool to true, as get_bool checks below, and 3.3 snaps to 3.5.
    tsOut r = run({"preset", "set", b, "input_ana_gain=3.3", "VALUE_ID_INPUT_SRC=Digital", "agc_in=in"});
    ASSERT_EQ(r.rc, EXIT_OK) << r.err;
    EXPECT_TRUE(has(r.out, "VALUE_ID_INPUT_ANA_GAIN = + 3.5 dB")) << r.out;
    EXPECT_TRUE(has(r.out, "VALUE_ID_INPUT_SRC = Digital")) << r.out;

    SETTINGS set;
    tsPresetSummary s{};
    // The file is read back without zp90ctl to check what was written.
    ASSERT_EQ(load_preset_file(b, s, set), PRESET_FILE_OK);
    EXPECT_FLOAT_EQ(set.get_float(VALUE_ID_INPUT_ANA_GAIN), 3.5f);
    EXPECT_EQ(set.get_int(VALUE_ID_INPUT_SRC), 1u);
    EXPECT_TRUE(set.get_bool(VALUE_ID_AGC_IN));
    EXPECT_EQ(s.name_text(), "Beta");
    SETTINGS check;
    // stamp_checksums works on a copy of the values and a copy of the summary, so s keeps the
    // checksums read from the file.
    check.copy_from(set);
    tsPresetSummary stamped = s;
    stamp_checksums(check, stamped);
    EXPECT_EQ(s.main_crc, stamped.main_crc); // the file's checksums follow its values

    // A wrong name or value leaves the file as it was.
    const tcBytes before = slurp(b);
    // The first value is valid, yet the unknown second name stops the whole command before
    // anything is written.
    EXPECT_EQ(run({"preset", "set", b, "input_ana_gain=1", "no_such=3"}).rc, EXIT_USAGE);
    // 99 is outside the gain's range.
    EXPECT_EQ(run({"preset", "set", b, "input_ana_gain=99"}).rc, EXIT_USAGE);
    EXPECT_EQ(slurp(b), before);
    // Globals are not preset values.
    EXPECT_EQ(run({"preset", "set", b, "test_level=3"}).rc, EXIT_USAGE);

    // Alpha is fresh and Beta had three values set, so three parameters differ, and the names are
    // shown side by side.
    r = run({"preset", "diff", a, b});
    ASSERT_EQ(r.rc, EXIT_OK) << r.err;
    EXPECT_TRUE(has(r.out, "name: Alpha | Beta"));
    EXPECT_TRUE(has(r.out, "3 parameters differ")) << r.out;
    // A file compared with itself gives a count of zero.
    r = run({"--json", "preset", "diff", a, a});
    EXPECT_TRUE(has(r.out, "\"count\":0")) << r.out;
}

TEST(CtlJson, TextsAreQuotedAndNestingPlacesCommas) {
    tcJson j;
    // Chained calls build nested containers; the writer puts a comma between members and none
    // after the last or in an empty object.
    j.begin_object().key("a").value("x\"y\\z\n\x01").key("b").begin_array().value(1).value(true).null().end_array();
    j.key("c").value(2.5).key("d").begin_object().end_object().end_object();
    EXPECT_EQ(j.text(), "{\"a\":\"x\\\"y\\\\z\\n\\u0001\",\"b\":[1,true,null],\"c\":2.5,\"d\":{}}");
    EXPECT_EQ(tcJson::quote("\xB0"), "\"\\u00b0\""); // Latin-1 degree sign
}

TEST(CtlMain, UnknownCommandPointsAtTheGeneralHelp) {
    const tsOut r = run({"--port", "9", "frobnicate"});
    EXPECT_EQ(r.rc, EXIT_USAGE);
    // For an unknown command the hint points at the general help, and for a known command used
    // wrongly at that command's own help.
    EXPECT_EQ(r.err, "zp90ctl frobnicate: unknown command\nTry 'zp90ctl --help'.\n");
    const tsOut known = run({"--port", "9", "take"});
    EXPECT_TRUE(has(known.err, "Try 'zp90ctl take --help'.")) << known.err;
}

TEST(CtlMain, JsonFailuresPrintAnErrorDocument) {
    struct {
        std::vector<std::string> args;
        int rc;
        const char* error;
    } const cases[] = {
        {{"--json", "--port", "9", "take", "81"},
         EXIT_USAGE,
         "{\"error\":\"take: \\\"81\\\" is not a preset number from 1 to 80\",\"exit\":2}\n"},
        {{"--json", "preset", "show", "/no/such/file.zp90"}, EXIT_FAILED, "\"exit\":1}\n"},
        {{"--json", "--port", "9", "frobnicate"},
         EXIT_USAGE,
         "{\"error\":\"frobnicate: unknown command\",\"exit\":2}\n"},
    };
    // The JSON document goes to standard output and starts with the error field, while the plain
    // message still goes to standard error.
    for (const auto& c : cases) {
        const tsOut r = run(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args.back();
        EXPECT_TRUE(has(r.out, c.error)) << r.out;
        EXPECT_EQ(r.out.rfind("{\"error\":", 0), 0u) << r.out;
        EXPECT_FALSE(r.err.empty()) << "the line on standard error stays";
    }
}

// Files a command will read or write are checked before it connects: the
// failure names the file, never the connection.
TEST(CtlMain, FilesAreCheckedBeforeConnecting) {
    tcTempDir dir;
    // Opening a named pipe for reading blocks until a writer comes, so returned_within checks that
    // each run came back instead of waiting on the pipe.
    tcFifoProbe fifo(dir.file("pipe"));
    ASSERT_TRUE(fifo.made());
    spit(dir.file("junk.zp90bak"), std::string("not a backup"));
    {
        SETTINGS set;
        tsPresetSummary sum = tsPresetSummary::fresh();
        sum.set_name("Cut");
        // A valid preset file with its last ten records cut off, so that store finds it truncated.
        const tcBytes whole = preset_file_bytes(sum, set, 0, MAP_VERSION_FACTORY);
        spit(dir.file("cut.zp90"), tcBytes(whole.begin(), whole.end() - 10 * PRESET_RECORD_BYTES));
    }
    struct {
        std::vector<std::string> args;
        const char* reason;
    } const cases[] = {
        {{"backup", dir.file("no/such/folder/b.zp90bak")}, "cannot write"},
        {{"backup", dir.path()}, "is not a regular file"},
        {{"fetch", "1", dir.file("no/such/x.zp90")}, "cannot write"},
        {{"store", dir.file("absent.zp90"), "3"}, "could not be opened"},
        {{"store", fifo.path(), "3"}, "not a regular file"},
        {{"store", dir.file("cut.zp90"), "3"}, "truncated"},
        {{"restore", dir.file("absent.zp90bak")}, "absent.zp90bak"},
        {{"restore", dir.file("junk.zp90bak")}, "junk.zp90bak"},
        {{"restore", fifo.path()}, "not a regular file"},
        {{"preset", "show", fifo.path()}, "not a regular file"},
        {{"--password-file", fifo.path(), "status"}, "password file"},
    };
    for (const auto& c : cases) {
        // Port 9 on loopback: a run that got past its file check would fail on the connection, and
        // the check for "connect" below would catch it.
        std::vector<std::string> args{"--port", "9"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        tsOut r{};
        EXPECT_TRUE(fifo.returned_within([&] {
            r = run(args);
            return r.rc;
        })) << c.args[0];
        EXPECT_EQ(r.rc, EXIT_FAILED) << c.args[0] << " " << c.args.back();
        EXPECT_TRUE(has(r.err, c.reason)) << r.err;
        EXPECT_FALSE(has(r.err, "connect")) << r.err;
    }
    // Only the three entries made here remain, so no failing command left a file behind.
    EXPECT_TRUE(fs_entries(dir.path()) == std::vector<std::string>({"cut.zp90", "junk.zp90bak", "pipe"}))
        << "no probe left";
}
