/*
 * Tests writing a file through a temporary one beside it: a successful write replaces the
 * contents, keeps the old permission bits and leaves no temporary file; a write that is dropped
 * before commit leaves the old file alone and removes its temporary file. atomic_write_file and
 * commit return -1 on each failure shown, and the temporary file is removed even when the final
 * rename fails.
 */
#include "util/tcAtomicFile.h"

#include "util_test_support.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Names in a folder except "." and "..", sorted so comparisons do not depend on readdir order.
std::vector<std::string> folder_entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFile, ReplacesContentsAndModeAndLeavesNoTemporaryFile) {
    ScratchFolder dir;
    const std::string path = dir.file("device.cfg");
    write_text(path, "old");
    // Mode 0640 is set so the test can check that the new file takes over the old file's mode.
    chmod(path.c_str(), 0640);
    ASSERT_EQ(atomic_write_file(path, "new", 3), 0);
    EXPECT_EQ(read_text(path), "new");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"device.cfg"});
}

TEST(AtomicFile, DiscardedOrDestroyedWriteKeepsTheOldFile) {
    ScratchFolder dir;
    const std::string path = dir.file("zp90pro.ini");
    write_text(path, "old");
    {
        // f leaves the scope without commit, so its destructor must drop the partial write.
        tcAtomicFile f(path);
        ASSERT_NE(f.open(), nullptr);
        fputs("partial", f.file());
        EXPECT_EQ(folder_entries(dir.path()).size(), 2u); // the temporary file sits beside the target
    }
    EXPECT_EQ(read_text(path), "old");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"zp90pro.ini"});
}

TEST(AtomicFile, FailuresAreReported) {
    ScratchFolder dir;
    EXPECT_EQ(atomic_write_file(dir.file("missing/x"), "a", 1), -1);
    EXPECT_EQ(atomic_write_file("", "a", 1), -1);
    tcAtomicFile never_opened(dir.file("x"));
    // Committing a file that was never opened fails.
    EXPECT_EQ(never_opened.commit(), -1);
    // The target is a folder: the rename fails and the temporary file goes.
    const std::string folder = dir.file("sub");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    write_text(folder + "/inner", "x");
    // Renaming over a non-empty folder fails, and only "sub" remains afterwards.
    EXPECT_EQ(atomic_write_file(folder, "a", 1), -1);
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"sub"});
}

} // namespace
