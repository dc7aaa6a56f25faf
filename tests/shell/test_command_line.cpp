#include "appcore/tcCommandLine.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    QStringList args;
    const char* data;
    const char* devname;
    const char* devip;
    const char* devtype;
};

class CommandLineScan : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineScan, ReadsOptionsWithTheirWalkingRules) {
    const Case& c = GetParam();
    tsCommandLine cl = scan_command_line(c.args);
    EXPECT_EQ(cl.data_name, QString(c.data));
    EXPECT_EQ(cl.dev_name, QString(c.devname));
    EXPECT_EQ(cl.dev_ip, QString(c.devip));
    EXPECT_EQ(cl.dev_type, QString(c.devtype));
}

const QString prog = QStringLiteral("/usr/bin/zp90pro");

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineScan,
    ::testing::Values(
        Case{"NoOptions", {prog}, "zp90", "", "", ""},
        Case{"AllFour",
             {prog, "-data", "lab", "-devname", "Studio A", "-devip", "127.0.0.5", "-devtype", "zp90"},
             "lab",
             "Studio A",
             "127.0.0.5",
             "zp90"},
        Case{"DataLastHasNoValue", {prog, "-data"}, "zp90", "", "", ""},
        Case{"DevnameLastHasNoValue", {prog, "-devip", "127.0.0.1", "-devname"}, "zp90", "", "127.0.0.1", ""},
        Case{"RepeatedOptionLaterWins", {prog, "-data", "one", "-data", "two"}, "two", "", "", ""},
        Case{"UnknownElementsIgnored", {prog, "--help", "x", "-devname", "A"}, "zp90", "A", "", ""},
        // The consumed value is tested against the options that follow in
        // the order: "-data -devname X" makes "-devname" the data name and
        // then reads X as the device name.
        Case{"ConsumedValueTestedAgainstLaterOptions", {prog, "-data", "-devname", "X"}, "-devname", "X", "", ""},
        // ...but never against the options earlier in the order.
        Case{"ConsumedValueNotTestedAgainstEarlierOptions", {prog, "-devip", "-data", "lab"}, "zp90", "", "-data", ""},
        // A single pass over one position can consume a chain of values.
        Case{"ChainWithinOnePosition",
             {prog, "-data", "-devname", "-devip", "-devtype", "t"},
             "-devname",
             "-devip",
             "-devtype",
             "t"},
        // The program path itself is tested too.
        Case{"ProgramPathIsAnElement", {"-devname", "Dev"}, "zp90", "Dev", "", ""}),
    [](const ::testing::TestParamInfo<Case>& tp) { return std::string(tp.param.name); });

} // namespace
