#include "util/tcIniFile.h"
#include "util/tcIniStore.h"

#include "util_test_support.h"

#include <gtest/gtest.h>

namespace {

class IniStoreProfile : public ::testing::Test {
protected:
    ScratchFolder dir;
    std::string path = dir.file("ap_scale.ini");
};

TEST_F(IniStoreProfile, MissingFileGivesDefaults) {
    tcIniStore ini(path, INI_MODE_PROFILE);
    EXPECT_EQ(ini.get_text("scale", "X", "1.0"), "1.0");
    EXPECT_EQ(ini.get_int("scale", "N", 5), 5);
    char buf[4];
    EXPECT_EQ(ini.get_string("scale", "Y", "1.25", buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "1.2");
}

TEST_F(IniStoreProfile, ReadsSectionsAndNamesWithoutRegardToCase) {
    write_text(path, "; scale of the skin\r\n"
                     "[other]\r\nX=9\r\n"
                     "[Scale]\r\n  x = 1.5  \r\ny=\"2.0\"\r\nn=12px\r\nbad=px\r\nneg=-3\r\n"
                     "[scale]\r\nX=7\r\n");
    tcIniStore ini(path, INI_MODE_PROFILE);
    EXPECT_EQ(ini.get_text("scale", "X", "1.0"), "1.5"); // first match wins
    EXPECT_EQ(ini.get_text("SCALE", "Y", "1.0"), "2.0"); // quotes removed
    EXPECT_EQ(ini.get_int("scale", "n", 0), 12);
    EXPECT_EQ(ini.get_int("scale", "bad", 4), 0);
    EXPECT_EQ(ini.get_int("scale", "neg", 0), -3);
    EXPECT_EQ(ini.get_int("scale", "none", 4), 4);
}

TEST_F(IniStoreProfile, WritesGoToTheFileAtOnceKeepingOtherLines) {
    write_text(path, "; keep me\n[scale]\nX=1.0\n\n[other]\na=b\n");
    tcIniStore ini(path, INI_MODE_PROFILE);
    ini.set_string("scale", "x", "2.0"); // replaces in place
    ini.set_string("scale", "Y", "3.0"); // appended to its section
    ini.set_int("new", "n", 4);          // new section at the end
    EXPECT_EQ(read_text(path), "; keep me\n[scale]\nx=2.0\nY=3.0\n\n[other]\na=b\n[new]\nn=4\n");
    tcIniStore other(path, INI_MODE_PROFILE);
    EXPECT_EQ(other.get_text("scale", "Y", ""), "3.0");
    EXPECT_EQ(ini.flush(), 0); // nothing to do in this mode
}

TEST_F(IniStoreProfile, WriteCreatesTheFileAndKeepsEntriesOnOneLine) {
    tcIniStore ini(path, INI_MODE_PROFILE);
    ini.set_string("s", "k", "two\nlines");
    EXPECT_EQ(read_text(path), "[s]\nk=two lines\n");
}

TEST_F(IniStoreProfile, UnreadableFileIsNotReplaced) {
    // A folder where the file should be: it cannot be read, so no write
    // may replace it with a one-entry file.
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    EXPECT_EQ(profile_write_string("s", "k", "v", path), -1);
}

} // namespace
