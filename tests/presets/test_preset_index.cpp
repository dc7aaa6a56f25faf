// The preset index file of a folder.
#include "preset_fixture.h"
#include "presets/tcPresetIndex.h"

using namespace preset_test;
using tcList = std::vector<std::string>;

// With no index file the list is empty. Carriage returns and blank lines are dropped, and a last
// name with no closing newline still counts.
TEST(PresetIndex, ReadSkipsEmptyLinesAndLineEnds) {
    tcTempDir dir;
    EXPECT_TRUE(read_index(dir.path()).empty());
    spit(dir.file("ZP90_pset_idx.txt"), std::string("one.zp90\r\n\r\n\ntwo.zp90\nthree.zp90"));
    EXPECT_EQ(read_index(dir.path()), (tcList{"one.zp90", "two.zp90", "three.zp90"}));
}

// Parent references, absolute paths, entries holding either kind of slash, and a bare "." or ".."
// are all dropped in place. A name that only begins with two dots, such as "..dots.zp90", is a
// plain name and is kept.
TEST(PresetIndex, EntriesOutsideTheFolderAreIgnored) {
    tcTempDir dir;
    spit(dir.file("ZP90_pset_idx.txt"), std::string("one.zp90\n../../secret.zp90\n/etc/passwd\nsub/x.zp90\n"
                                                    "..\\up.zp90\n..\n.\ntwo.zp90\n..dots.zp90\n"));
    EXPECT_EQ(read_index(dir.path()), (tcList{"one.zp90", "two.zp90", "..dots.zp90"}));
}

TEST(PresetIndex, OperationsRewriteTheFile) {
    tcTempDir dir;
    const std::string p = dir.path();
    // index_add returns 0 when it appends a name and 1 when exactly that name is already listed.
    // The rewritten file holds each entry followed by a single LF.
    EXPECT_EQ(index_add(p, "a"), 0);
    EXPECT_EQ(index_add(p, "b"), 0);
    EXPECT_EQ(index_add(p, "c"), 0);
    EXPECT_EQ(index_add(p, "b"), 1) << "already listed";
    EXPECT_EQ(index_add(p, "B"), 0) << "case-sensitive";
    EXPECT_EQ(slurp(dir.file("ZP90_pset_idx.txt")), (tcBytes{'a', '\n', 'b', '\n', 'c', '\n', 'B', '\n'}));

    // Moving past either end returns 1 and changes nothing. Otherwise the entry swaps with its
    // neighbour, so "c" moving up from a,b,c,B gives a,c,b,B.
    EXPECT_EQ(index_move_up(p, "a"), 1) << "already first";
    EXPECT_EQ(index_move_down(p, "B"), 1) << "already last";
    EXPECT_EQ(index_move_up(p, "c"), 0);
    EXPECT_EQ(read_index(p), (tcList{"a", "c", "b", "B"}));
    EXPECT_EQ(index_move_down(p, "a"), 0);
    EXPECT_EQ(read_index(p), (tcList{"c", "a", "b", "B"}));

    // write_index replaces the whole list and keeps duplicates, which the rename and remove checks
    // below rely on.
    ASSERT_EQ(write_index(p, {"x", "y", "x", "z"}), 0);
    EXPECT_EQ(index_rename(p, "x", "w"), 0);
    EXPECT_EQ(read_index(p), (tcList{"w", "y", "x", "z"})) << "only the first";
    EXPECT_EQ(index_rename(p, "missing", "q"), 1);
    EXPECT_EQ(index_remove(p, "x"), 0);
    ASSERT_EQ(write_index(p, {"x", "y", "x"}), 0);
    EXPECT_EQ(index_remove(p, "x"), 0);
    EXPECT_EQ(read_index(p), (tcList{"y"})) << "every equal entry";
    EXPECT_EQ(index_remove(p, "x"), 1);
}

// A name with a line break, an empty name or a carriage return gets -1 and the file is left as it
// was. A folder that does not exist also gets -1.
TEST(PresetIndex, RefusesNamesThatWouldBreakTheFileAndKeepsItOnFailure) {
    tcTempDir dir;
    const std::string p = dir.path();
    ASSERT_EQ(write_index(p, {"keep"}), 0);
    EXPECT_EQ(index_add(p, "two\nlines"), -1);
    EXPECT_EQ(index_rename(p, "keep", ""), -1);
    EXPECT_EQ(write_index(p, {"ok", "bad\r"}), -1);
    EXPECT_EQ(read_index(p), (tcList{"keep"}));
    EXPECT_EQ(index_add(p + "/missing-folder", "x"), -1);
}
