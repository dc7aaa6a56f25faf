/*
 * Tests how the data paths are worked out and made: the documents folder comes from
 * XDG_DOCUMENTS_DIR when set and not empty, else from Documents under the home folder;
 * data_folders derives the ini, scale, preset and skin paths from it and from the application
 * folder. make_data_folders creates them, goes on past a folder it cannot make and then returns
 * -1, and migrate_old_ini renames the old ini at most once.
 */
#include "util/tcDataFolders.h"
#include "util/tcPath.h"

#include "util_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(DataFolders, DocumentsFolderFollowsXdgThenHome) {
    ScratchHome home;
    EXPECT_EQ(documents_folder(), home.path() + "/Documents");
    setenv("XDG_DOCUMENTS_DIR", "/srv/docs", 1);
    EXPECT_EQ(documents_folder(), "/srv/docs");
    // An empty XDG_DOCUMENTS_DIR counts as unset.
    setenv("XDG_DOCUMENTS_DIR", "", 1);
    EXPECT_EQ(documents_folder(), home.path() + "/Documents");
}

TEST(DataFolders, FirstStartCreatesEveryFolder) {
    ScratchHome home;
    ScratchFolder app;
    const tsDataFolders f = data_folders("", documents_folder(), app.path());
    const std::string data = home.path() + "/Documents/Kestravine/zp90";
    EXPECT_EQ(f.data, data);
    EXPECT_EQ(f.ini_file, data + "/zp90pro.ini");
    EXPECT_EQ(f.scale_file, data + "/ap_scale.ini");
    EXPECT_EQ(f.favorites, data + "/presets/favorites");
    EXPECT_EQ(f.autoload(), data + "/presets/autoload");
    // Skins live under the application folder, not under the data folder.
    EXPECT_EQ(f.skins, app.path() + "/gp_skins");
    ASSERT_EQ(make_data_folders(f), 0);
    for (const std::string& p : {f.maker, f.data, f.maps, f.presets, f.favorites, f.skins})
        EXPECT_TRUE(path_is_folder(p)) << p;
    // The autoload path is not made as a folder.
    EXPECT_FALSE(path_is_folder(f.autoload()));
    // Running it a second time over existing folders still returns 0.
    EXPECT_EQ(make_data_folders(f), 0); // existing folders are fine
}

TEST(DataFolders, FolderThatCannotBeMadeIsReportedAndTheRestAreMade) {
    ScratchHome home;
    ScratchFolder app;
    const tsDataFolders f = data_folders("zp90", documents_folder(), app.path());
    // A plain file takes the skins folder's place, so that folder cannot be made.
    write_text(app.path() + "/gp_skins", "a file in the way");
    EXPECT_EQ(make_data_folders(f), -1);
    EXPECT_TRUE(path_is_folder(f.favorites));
}

TEST(DataFolders, OldIniIsRenamedOnceAndNeverOverANewerFile) {
    ScratchFolder dir;
    write_text(dir.file("RK5QT.ini"), "old settings");
    // Returns 1 when it renames, 0 when there is no old file, and -1 when both exist, leaving the
    // newer file untouched.
    EXPECT_EQ(migrate_old_ini(dir.path()), 1);
    EXPECT_EQ(read_text(dir.file("zp90pro.ini")), "old settings");
    EXPECT_FALSE(path_is_file(dir.file("RK5QT.ini")));
    EXPECT_EQ(migrate_old_ini(dir.path()), 0);

    write_text(dir.file("RK5QT.ini"), "older settings");
    EXPECT_EQ(migrate_old_ini(dir.path()), -1);
    EXPECT_EQ(read_text(dir.file("zp90pro.ini")), "old settings");
}

} // namespace
