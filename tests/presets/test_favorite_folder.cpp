// Favourite folders on small hand-made folders: the order shown, moving a
// file up and down with the index repaired on the way, renaming a file and
// the preset inside, and refusals that leave the folder as it was.
#include "preset_fixture.h"
#include "presets/tcFavoriteFolder.h"
#include "presets/tcPresetFile.h"
#include "presets/tcPresetIndex.h"

#include <dirent.h>
#include <map>

using namespace preset_test;

namespace {

// Every file of the folder with its bytes.
std::map<std::string, tcBytes> snapshot(const std::string& folder) {
    // Tests favourite folders built in temporary directories from presets written by
    // write_preset_file, plus an optional index file. favorite_files gives the order shown: index
    // entries first, then the remaining presets by name. favorite_move and favorite_rename rewrite
    // the index to match that order. Every refusal test compares a snapshot of each file's name
    // and bytes before and after the call.
    std::map<std::string, tcBytes> out;
    DIR* d = opendir(folder.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // The "." and ".." entries are left out so only real files are compared.
        if (name != "." && name != "..") out[name] = slurp(folder + "/" + name);
    }
    closedir(d);
    return out;
}

void write_preset(const tcTempDir& dir, const std::string& name) {
    tsPresetSummary sum{};
    sum.set_name(name.c_str());
    SETTINGS set;
    std::string why;
    // The file name is the preset name plus the preset extension, and the summary inside carries
    // the same name, so a rename can be checked inside the file.
    ASSERT_EQ(write_preset_file(dir.file(name + PRESET_FILE_EXT), sum, set, &why), PRESET_FILE_OK) << why;
}

// A folder of the given presets with the given index lines ("" for none).
void make_folder(const tcTempDir& dir, const std::vector<std::string>& presets, const std::string& index) {
    for (const std::string& p : presets) write_preset(dir, p);
    // An empty index string writes no index file at all, which differs from writing an empty one.
    if (!index.empty()) spit(dir.file(PRESET_INDEX_FILE), index);
}

std::string index_text(const tcTempDir& dir) {
    const tcBytes b = slurp(dir.file(PRESET_INDEX_FILE));
    return std::string(b.begin(), b.end());
}

const std::string X = PRESET_FILE_EXT;

} // namespace

TEST(FavoriteFolder, OrderShownIsTheIndexThenTheRestByName) {
    tcTempDir dir;
    // The index repeats Bee and lists a missing file; only the first Bee counts, the missing entry
    // is dropped and notes.txt stays because it is listed.
    make_folder(dir, {"Cee", "Bee", "Ay"}, "Bee" + X + "\ngone" + X + "\nBee" + X + "\nnotes.txt\n");
    spit(dir.file("notes.txt"), "listed, so shown");
    spit(dir.file("other.txt"), "neither listed nor a preset");
    spit(dir.file("Upper" + std::string(".ZP90")), "a preset by its ending in any case");
    EXPECT_EQ(favorite_files(dir.path()),
              (std::vector<std::string>{"Bee" + X, "notes.txt", "Ay" + X, "Cee" + X, "Upper.ZP90"}));
    tcTempDir empty;
    // An empty folder and a missing one both give an empty list rather than an error.
    EXPECT_TRUE(favorite_files(empty.path()).empty());
    EXPECT_TRUE(favorite_files(dir.file("no such folder")).empty());
}

TEST(FavoriteFolder, MovesRewriteTheIndexAsShown) {
    // step -1 moves the file one place up and 1 moves it one place down in the shown order; after
    // is the whole index text once the move is done.
    struct {
        const char* name;
        std::string index; // "" for none
        std::string file;
        int step;
        teFavorite code;
        std::string after; // the index afterwards
    } const cases[] = {
        {"no index yet: one is written in the order shown", "", "B" + X, -1, teFavorite::DONE,
         "B" + X + "\nA" + X + "\nC" + X + "\n"},
        {"down within the index", "C" + X + "\nB" + X + "\nA" + X + "\n", "C" + X, 1, teFavorite::DONE,
         "B" + X + "\nC" + X + "\nA" + X + "\n"},
        {"stale and repeated entries are dropped, unlisted files added", "gone" + X + "\nC" + X + "\nC" + X + "\n",
         "A" + X, -1, teFavorite::DONE, "A" + X + "\nC" + X + "\nB" + X + "\n"},
        {"an unlisted file moves among what is shown", "C" + X + "\n", "B" + X, -1, teFavorite::DONE,
         "C" + X + "\nB" + X + "\nA" + X + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tcTempDir dir;
        make_folder(dir, {"A", "B", "C"}, c.index);
        // In the third row the index reads gone, C, C, so the shown order is C, A, B; moving A up
        // gives A, C, B.
        const tsFavoriteResult r = favorite_move(dir.path(), c.file, c.step);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(index_text(dir), c.after);
    }
}

TEST(FavoriteFolder, RefusedMovesLeaveTheFolderAsItWas) {
    // Each row is a move that cannot happen: up from the top, down from the bottom, a listed file
    // that does not exist, or a step of zero. Each must return UNCHANGED and write nothing.
    struct {
        const char* name;
        std::string index;
        std::string file;
        int step;
    } const cases[] = {
        {"first up", "B" + X + "\nA" + X + "\nC" + X + "\n", "B" + X, -1},
        {"last down", "", "C" + X, 1},
        {"a file not shown", "gone" + X + "\n", "gone" + X, 1},
        {"no step", "", "A" + X, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tcTempDir dir;
        make_folder(dir, {"A", "B", "C"}, c.index);
        const auto before = snapshot(dir.path());
        EXPECT_EQ(favorite_move(dir.path(), c.file, c.step).code, teFavorite::UNCHANGED);
        EXPECT_EQ(snapshot(dir.path()), before);
    }
}

TEST(FavoriteFolder, RenameTakesThePresetInsideAndTheIndexAlong) {
    tcTempDir dir;
    make_folder(dir, {"Morning", "Evening"}, "Evening" + X + "\nMorning" + X + "\n");
    // Evening's bytes are kept to show the rename leaves the other preset untouched.
    const tcBytes evening = slurp(dir.file("Evening" + X));
    const tsFavoriteResult r = favorite_rename(dir.path(), "Morning" + X, "Drive Time");
    ASSERT_EQ(r.code, teFavorite::DONE) << r.why;
    // The renamed file keeps Morning's place, second in the index.
    EXPECT_EQ(index_text(dir), "Evening" + X + "\nDrive Time" + X + "\n");
    const auto files = snapshot(dir.path());
    EXPECT_EQ(files.count("Morning" + X), 0u);
    EXPECT_EQ(files.at("Evening" + X), evening);
    tsPresetSummary sum{};
    SETTINGS set;
    std::string why;
    ASSERT_EQ(load_preset_file(dir.file("Drive Time" + X), sum, set, &why), PRESET_FILE_OK) << why;
    // The preset name stored inside the file follows the new file name.
    EXPECT_EQ(sum.name_text(), "Drive Time");
}

TEST(FavoriteFolder, RefusedRenamesLeaveTheFolderAsItWas) {
    // why is matched as a substring of the reason; an empty string is found in any reason, so
    // those rows check only the code.
    struct {
        const char* name;
        std::string file;
        std::string to;
        teFavorite code;
        const char* why; // part of the reason, "" for none
    } const cases[] = {
        {"an illegal name", "Morning" + X, "Bad/Name", teFavorite::BAD_NAME, "valid"},
        {"a name too long", "Morning" + X, std::string(41, 'a'), teFavorite::BAD_NAME, "Invalid length"},
        {"the name it has", "Morning" + X, "Morning", teFavorite::UNCHANGED, ""},
        {"a name taken", "Morning" + X, "Evening", teFavorite::EXISTS, ""},
        {"a file that is not there", "Noon" + X, "Midday", teFavorite::FAILED, ""},
        {"a damaged preset", "broken" + X, "Mended", teFavorite::FAILED, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tcTempDir dir;
        make_folder(dir, {"Morning", "Evening"}, "Evening" + X + "\nMorning" + X + "\n");
        // broken has the preset extension but no preset content, so renaming it fails when the
        // file is read.
        spit(dir.file("broken" + X), "no preset file");
        const auto before = snapshot(dir.path());
        const tsFavoriteResult r = favorite_rename(dir.path(), c.file, c.to);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.why.find(c.why), std::string::npos) << r.why;
        EXPECT_EQ(snapshot(dir.path()), before);
    }
}
