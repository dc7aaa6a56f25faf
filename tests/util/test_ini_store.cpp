/*
 * Checks tcIniStore in XML mode against exact file text. Each test stores values, then saves by
 * flush() or by letting the store leave scope. It then compares read_text(path) byte for byte with
 * DECL plus the expected body, or reloads the file in a second store and compares values().
 * ini_xml_format builds expected text straight from a map.
 */
#include "util/tcIniStore.h"

#include "util_test_support.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>

namespace {

const std::string DECL = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

class IniStoreXml : public ::testing::Test {
protected:
    ScratchFolder dir;
    PrintCapture capture;
    // Members initialize in declaration order, so dir already exists when file() is called here.
    std::string path = dir.file("zp90pro.ini");
};

// Each section becomes one element with one attribute per line, indented four spaces and sorted by
// key, so ucrc precedes ulck even though it was set later.
TEST_F(IniStoreXml, SectionWithTwoValuesGivesExactlyFourLines) {
    {
        tcIniStore ini(path, INI_MODE_XML);
        ini.set_int("Access", "ulck", 1);
        ini.set_int("Access", "ucrc", 0);
    } // the destructor saves
    EXPECT_EQ(read_text(path), DECL + "<INI>\n"
                                      "<Access\n"
                                      "    ucrc=\"0\"\n"
                                      "    ulck=\"1\"\n"
                                      "/>\n"
                                      "</INI>\n");
}

TEST_F(IniStoreXml, EmptyMapSavesDeclarationAndRootOnly) { EXPECT_EQ(ini_xml_format({}), DECL + "<INI>\n</INI>\n"); }

// Keys compare byte by byte: 'B' is 0x42 and 'b' is 0x62, so B precedes b, and inside A, 'Y'
// (0x59) precedes 'z' (0x7A).
TEST_F(IniStoreXml, KeysAreSavedInTheirTextOrder) {
    tcIniStore ini(path, INI_MODE_XML);
    ini.set_string("b", "x", "4");
    ini.set_string("B", "x", "2");
    ini.set_string("A", "z", "1b");
    ini.set_string("A", "Y", "1a");
    ASSERT_EQ(ini.flush(), 0);
    // Ordinal order: upper case before lower case, "A:Y" before "A:z".
    EXPECT_EQ(read_text(path), DECL + "<INI>\n<A\n    Y=\"1a\"\n    z=\"1b\"\n/>\n<B\n    x=\"2\"\n/>\n"
                                      "<b\n    x=\"4\"\n/>\n</INI>\n");
}

TEST_F(IniStoreXml, SpecialCharactersAreEscapedOnceAndReadBack) {
    // The already escaped "&lt;" must be escaped again to "&amp;lt;" so that reading back restores
    // the literal text.
    const std::string tricky = "a<b & \"c\" > d &lt; \"";
    {
        tcIniStore ini(path, INI_MODE_XML);
        ini.set_text("Device", "name", tricky);
    }
    EXPECT_EQ(read_text(path), DECL + "<INI>\n<Device\n"
                                      "    name=\"a&lt;b &amp; &quot;c&quot; &gt; d &amp;lt; &quot;\"\n"
                                      "/>\n</INI>\n");
    tcIniStore again(path, INI_MODE_XML);
    EXPECT_EQ(again.get_text("Device", "name"), tricky);
    EXPECT_FALSE(again.is_dirty());
}

// Every element but INI gives its attributes under its own name at any depth, so Nested:deep
// appears. The second OPTIONS replaces ONLINE while KNOMBOTIMEOUT from the first stays.
TEST_F(IniStoreXml, LoadTakesEveryElementButIniAndLaterValuesWin) {
    write_text(path, R"(<?xml version="1.0"?>
<INI skipped="1">
  <OPTIONS ONLINE="1" KNOMBOTIMEOUT="500">
    <Nested deep="yes">text is ignored</Nested>
  </OPTIONS>
  <OPTIONS ONLINE="0"/>
</INI>)");
    tcIniStore ini(path, INI_MODE_XML);
    EXPECT_EQ(ini.values(),
              (tcIniMap{{"Nested:deep", "yes"}, {"OPTIONS:KNOMBOTIMEOUT", "500"}, {"OPTIONS:ONLINE", "0"}}));
}

TEST_F(IniStoreXml, BrokenFileKeepsWhatWasReadBeforeTheFault) {
    // The repeated attribute b makes B a parse error: A, read before it, is kept, while B and C
    // are lost.
    write_text(path, "<INI>\n<A a=\"1\"/>\n<B b=\"2\" b=\"3\"/>\n<C c=\"4\"/>\n</INI>\n");
    tcIniStore ini(path, INI_MODE_XML);
    EXPECT_EQ(ini.values(), (tcIniMap{{"A:a", "1"}}));

    tcIniStore missing(dir.file("none.ini"), INI_MODE_XML);
    EXPECT_TRUE(missing.values().empty());
    EXPECT_EQ(missing.get_int("OPTIONS", "KNOMBOTIMEOUT", 10000), 10000);
}

struct IntCase {
    const char* name;
    const char* stored; // null: key absent
    int def;
    int expected;
};

class IniStoreGetInt : public IniStoreXml, public ::testing::WithParamInterface<IntCase> {};

TEST_P(IniStoreGetInt, ReadsLeadingDigits) {
    const IntCase& c = GetParam();
    tcIniStore ini(path, INI_MODE_XML);
    if (c.stored) ini.set_string("S", "k", c.stored);
    EXPECT_EQ(ini.get_int("S", "k", c.def), c.expected);
    // get_bool must agree with get_int being nonzero; for Absent, default 13 and result 13 both
    // mean true.
    EXPECT_EQ(ini.get_bool("S", "k", c.def != 0), c.expected != 0);
}

// The default applies only to an absent key. A value without leading digits, or an empty one,
// reads as 0, and a value past the int range clamps to 2147483647.
INSTANTIATE_TEST_SUITE_P(Cases, IniStoreGetInt,
                         ::testing::Values(IntCase{"Absent", nullptr, 13, 13},
                                           IntCase{"AbsentNegative", nullptr, -7, -7}, IntCase{"Number", "42", 13, 42},
                                           IntCase{"LeadingDigits", "12abc", 13, 12},
                                           IntCase{"NotANumberIsZero", "abc", 13, 0}, IntCase{"EmptyIsZero", "", 1, 0},
                                           IntCase{"Negative", "-5", 13, -5},
                                           IntCase{"HugeIsClamped", "99999999999999", 0, 2147483647}),
                         [](const ::testing::TestParamInfo<IntCase>& tp) { return std::string(tp.param.name); });

TEST_F(IniStoreXml, GetStringTruncatesToTheBufferAndAlwaysTerminates) {
    tcIniStore ini(path, INI_MODE_XML);
    ini.set_string("DEVICE", "name", "0123456789");
    char buf[5] = {'x', 'x', 'x', 'x', 'x'};
    // Five bytes hold four characters plus the terminator, and the return value counts the
    // characters copied. The default is cut the same way, three characters into small.
    EXPECT_EQ(ini.get_string("DEVICE", "name", "????????", buf, sizeof buf), 4u);
    EXPECT_STREQ(buf, "0123");
    char small[4];
    EXPECT_EQ(ini.get_string("DEVICE", "other", "????????", small, sizeof small), 3u);
    EXPECT_STREQ(small, "???");
}

// A section with a blank, a key with a colon and an empty section are refused with an error print.
// Control and non-ASCII bytes in a value become '?' and that key is kept.
TEST_F(IniStoreXml, KeysThatWouldBreakTheFileAreRefused) {
    tcIniStore ini(path, INI_MODE_XML);
    ini.set_string("Good", "key", "1");
    ini.set_string("Bad Section", "key", "1");
    ini.set_string("Bad", "na:me", "1");
    ini.set_string("", "key", "1");
    ini.set_string("Ctl", "value",
                   "a\x01"
                   "b\xff"
                   "c");
    EXPECT_EQ(ini.values(), (tcIniMap{{"Ctl:value", "a?b?c"}, {"Good:key", "1"}}));
    EXPECT_TRUE(capture.contains(PRINT_LEVEL_ERROR, "Invalid INI key Bad Section:key not stored"));
    ASSERT_EQ(ini.flush(), 0);
    tcIniStore again(path, INI_MODE_XML);
    EXPECT_EQ(again.values(), ini.values());
}

TEST_F(IniStoreXml, FailedSaveStaysDirtyAndReportsIt) {
    // The parent folder does not exist, so flush returns -1, the store stays dirty and an error is
    // printed.
    tcIniStore ini(dir.file("missing-folder/x.ini"), INI_MODE_XML);
    ini.set_int("A", "b", 1);
    EXPECT_EQ(ini.flush(), -1);
    EXPECT_TRUE(ini.is_dirty());
    EXPECT_TRUE(capture.contains(PRINT_LEVEL_ERROR, "Error creating config file"));
}

TEST_F(IniStoreXml, OtherModesIgnoreWritesAndReturnDefaults) {
    {
        // With mode 7, writes mark the store dirty but keep nothing and reads return defaults.
        // flush reports 0, and no file appears even after the destructor.
        tcIniStore ini(path, 7);
        ini.set_string("A", "b", "x");
        ini.set_int("A", "c", 3);
        EXPECT_TRUE(ini.is_dirty());
        EXPECT_EQ(ini.get_text("A", "b", "def"), "def");
        EXPECT_EQ(ini.get_int("A", "c", 9), 9);
        char buf[8];
        ini.get_string("A", "b", "dflt", buf, sizeof buf);
        EXPECT_STREQ(buf, "dflt");
        EXPECT_EQ(ini.flush(), 0);
    }
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

// A process that keeps saving one of two large configurations is killed at
// a random moment; the file must always hold one of them whole.
TEST_F(IniStoreXml, SaverKilledAtAnyMomentLeavesAWholeFile) {
    // 2000 keys spread over 40 sections chosen by i % 40, each value 40 copies of fill; k7 and k47
    // both land in S7.
    auto big_map = [](char fill) {
        tcIniMap m;
        for (int i = 0; i < 2000; ++i)
            m["S" + std::to_string(i % 40) + ":k" + std::to_string(i)] = std::string(40, fill);
        return m;
    };
    const std::string a = ini_xml_format(big_map('a'));
    const std::string b = ini_xml_format(big_map('b'));
    {
        // Seeds the file with the 'a' contents, splitting each map key at its first colon into
        // section and key.
        tcIniStore seed(path, INI_MODE_XML);
        for (const auto& [k, v] : big_map('a')) {
            const size_t colon = k.find(':');
            seed.set_string(k.substr(0, colon).c_str(), k.substr(colon + 1).c_str(), v.c_str());
        }
    }
    ASSERT_EQ(read_text(path), a);
    for (int round = 0; round < 20; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child never leaves this loop: it switches all values between 'b' and 'a' and flushes
        // after each pass.
        if (child == 0) {
            tcIniStore ini(path, INI_MODE_XML);
            for (char fill = 'b';; fill = fill == 'a' ? 'b' : 'a') {
                for (int i = 0; i < 2000; ++i)
                    ini.set_string(("S" + std::to_string(i % 40)).c_str(), ("k" + std::to_string(i)).c_str(),
                                   std::string(40, fill).c_str());
                ini.flush();
            }
        }
        // (round * 7) % 23 differs for each of the 20 rounds, so each kill falls between 5 and 27
        // ms after the fork, at a different point each time.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + (round * 7) % 23));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string now = read_text(path);
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    }
}

} // namespace
