// Skin packages without Qt: the unpacker's results and error texts, crafted
// packages that try to leave their folder, end early or contradict
// themselves (each refused with the user's files untouched and nothing
// left behind), the built-in packer's round trip and the external packer
// fallback.
#include "common/fifo_probe.h"
#include "util/tcPath.h"
#include "util/tcSkinPack.h"
#include "util/util_test_support.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds package bytes entry by entry.
class tcPkgBytes {
public:
    explicit tcPkgBytes(const std::string& magic = "SKIN") {
        bytes = magic;
        // Copies the magic, then pads or cuts it to the header length. The layout test expects
        // that length to be 16 bytes.
        bytes.resize(SKINPKG_HEADER_BYTES, '\x07'); // the unread part: anything
    }
    // An entry whose name field holds `name` and its zero.
    tcPkgBytes& entry(const std::string& name, const std::string& data) {
        // Appends one zero to the name, so the name field of "ab" is 3 bytes. The stated length
        // equals the real data size, which makes a well-formed entry.
        return raw_entry(name + std::string(1, '\0'), data, data.size());
    }
    // An entry with the name field exactly as given and a stated length.
    tcPkgBytes& raw_entry(const std::string& name_field, const std::string& data, size_t stated_len) {
        // Builds the 8-byte entry head with skinpkg_write_entry_head and appends it, then the name
        // field, then the data. The stated length is independent of the data, so tests can build
        // entries that claim more bytes than follow.
        uint8_t head[SKINPKG_ENTRY_HEAD_BYTES];
        tsSkinPkgEntryHead h;
        // The cast keeps only the low 16 bits of the name field's length. Every test name is far
        // shorter than that.
        h.name_len = static_cast<uint16_t>(name_field.size());
        h.data_len = static_cast<uint32_t>(stated_len);
        skinpkg_write_entry_head(head, h);
        bytes.append(reinterpret_cast<const char*>(head), sizeof head);
        bytes += name_field;
        // All data bytes are appended whatever stated_len says. A shortened package is therefore
        // built by giving a large stated length rather than by dropping bytes.
        bytes += data;
        return *this;
    }
    void write(const std::string& path) const { write_text(path, bytes); }
    std::string bytes;
};

// Lists a folder's entries without "." and "..". A folder that cannot be opened yields an empty
// set, the same as an empty folder, which is why tests use exists() when absence itself matters.
std::set<std::string> names_in(const std::string& folder) {
    std::set<std::string> out;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") out.insert(n);
        }
        closedir(d);
    }
    return out;
}

// Uses lstat, so a symlink counts as existing even if its target is missing.
bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// Each test gets its own scratch folder holding an empty "out" folder. The package path
// "test.skin" is set but not written yet. Some tests reuse pkg across calls, so its error and temp
// folder carry over between them.
class SkinPack : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch.path().empty());
        dest = scratch.file("out");
        ASSERT_EQ(mkdir(dest.c_str(), 0755), 0);
        package = scratch.file("test.skin");
    }
    ScratchFolder scratch;
    std::string dest;
    std::string package;
    tcSkinPkg pkg;
};

} // namespace

TEST_F(SkinPack, EntryHeadLayout) {
    tcPkgBytes p;
    p.entry("ab", "xyz");
    // Worked size: 16 header + 8 head + 3 for "ab" and its zero + 3 for "xyz" = 30.
    ASSERT_EQ(p.bytes.size(), 16u + 8u + 3u + 3u);
    EXPECT_EQ(p.bytes.substr(0, 4), "SKIN");
    // name length 3 at offset 2, data length 3 at offset 4, both little-endian
    EXPECT_EQ(p.bytes.substr(16, 8), std::string("\0\0\x03\0\x03\0\0\0", 8));
    // The first two head bytes are ignored when reading. The name length comes from bytes 2–3 (34
    // 12 → 0x1234) and the data length from bytes 4–7 (78 56 34 12 → 0x12345678), both
    // little-endian.
    const uint8_t big[8] = {0xAA, 0xBB, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12};
    const tsSkinPkgEntryHead h = skinpkg_read_entry_head(big);
    EXPECT_EQ(h.name_len, 0x1234);
    EXPECT_EQ(h.data_len, 0x12345678u);
}

TEST_F(SkinPack, UnpacksEveryEntryAndReplacesExistingFiles) {
    write_text(dest + "/skin.xml", "old contents that are longer");
    write_text(dest + "/mine.txt", "not in the package");
    tcPkgBytes()
        .entry("skin.xml", "<skin/>")
        .entry("knob.png", std::string("\x89PNG\0\x01", 6))
        .entry("empty", "")
        .write(package);
    // The longer old skin.xml must be fully replaced, not overwritten in place. The later read
    // expects exactly "<skin/>" with no leftover tail.
    ASSERT_EQ(pkg.unpack(package, dest), 0) << pkg.error();
    EXPECT_EQ(read_text(dest + "/skin.xml"), "<skin/>");
    EXPECT_EQ(read_text(dest + "/knob.png"), std::string("\x89PNG\0\x01", 6));
    EXPECT_TRUE(exists(dest + "/empty"));
    // Files the package does not name survive unpacking.
    EXPECT_EQ(read_text(dest + "/mine.txt"), "not in the package");
    EXPECT_EQ(names_in(dest), (std::set<std::string>{"skin.xml", "knob.png", "empty", "mine.txt"}));
    // Only "out" and "test.skin" may sit in the scratch folder, so unpacking must not leave any
    // working folder beside the destination.
    EXPECT_EQ(names_in(scratch.path()), (std::set<std::string>{"out", "test.skin"})) << "no scratch folder left";
    EXPECT_EQ(pkg.temp_folder(), dest);
    // After a success, error() still returns its default text.
    EXPECT_EQ(pkg.error(), "Unknown Error");
}

TEST_F(SkinPack, HeaderOnlyUnpacksToNothing) {
    tcPkgBytes().write(package);
    EXPECT_EQ(pkg.unpack(package, dest), 0);
    EXPECT_TRUE(names_in(dest).empty());
    EXPECT_TRUE(pkg.unpacked_files().empty());
}

TEST_F(SkinPack, RefusedPackagesGiveTheirErrorText) {
    write_text(scratch.file("short.skin"), "SKIN1234");
    // Four magic bytes plus 12 zeros make a full 16-byte header whose magic is wrong, so reading
    // succeeds and parsing fails. The 8-byte "short.skin" fails earlier, at reading.
    write_text(scratch.file("wrong.skin"), "NIKS" + std::string(12, '\0'));
    struct Case {
        std::string package, dest, error;
    } cases[] = {
        {package, scratch.file("missing"), "Failed attempting to create temporary skin directory"},
        {scratch.file("none.skin"), dest, "Failed attempting to open skin \"" + scratch.path() + "\":\"none.skin\""},
        {scratch.path(), dest,
         "Failed attempting to open skin \"" + path_folder(scratch.path()) + "\":\"" +
             scratch.path().substr(scratch.path().rfind('/') + 1) + "\""},
        {scratch.file("short.skin"), dest, "Failed attempting to read header of skin \"short.skin\""},
        {scratch.file("wrong.skin"), dest, "Failed attempting to parse header of skin \"wrong.skin\""},
    };
    for (const Case& c : cases) {
        // A fresh unpacker per case keeps one case's error text from showing up in the next.
        tcSkinPkg p;
        EXPECT_EQ(p.unpack(c.package, c.dest), -1) << c.package;
        EXPECT_EQ(p.error(), c.error);
        EXPECT_TRUE(names_in(dest).empty());
    }
}

// The user's own folder: a file the package would replace, one it does not
// name, and a folder. A refused package leaves all of it byte for byte,
// creates no folder that did not exist, and leaves no scratch folder.
TEST_F(SkinPack, RefusedPackageLeavesTheUsersFilesAndNothingElse) {
    // Holds a zero, a 0xFF byte, CR LF and 5000 more bytes, so any truncation, partial overwrite
    // or line-ending change of the user's file would show in the comparison.
    const std::string mine = std::string("mine\0\xff\r\n", 8) + std::string(5000, 'm');
    // A valid two-entry package. The "cut inside" cases append a broken third entry to it, so they
    // fail after two good entries.
    const std::string whole = tcPkgBytes().entry("a.png", "AAAA").entry("skin.xml", "<skin/>").bytes;
    const auto two = [](const std::string& name, const std::string& data) {
        // Puts a valid skin.xml first so the faulty entry is always entry 2. This checks that the
        // good entry before it is not written either.
        return tcPkgBytes().entry("skin.xml", "<skin/>").entry(name, data).bytes;
    };
    const auto stated = [](const std::string& name, const std::string& data, size_t len) {
        return tcPkgBytes().entry("skin.xml", "<skin/>").raw_entry(name + std::string(1, '\0'), data, len).bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::string reason;
        // Only set for the "images" case, since that folder exists only in the populated variant.
        bool only_into_existing; // refused only because of what the folder holds
    } cases[] = {
        {"climbs out", two("../x", "X"), "entry 2 has no plain file name", false},
        {"300-character name", two(std::string(300, 'n'), "N"), "entry 2 has a name of 300 bytes (at most 255)", false},
        {"folder in the way", two("images", "I"), "entry 2 (\"images\") would replace a folder in the destination",
         true},
        {"size 0xFFFFFFFF", stated("b.png", "B", 0xFFFFFFFFu),
         "entry 2 (\"b.png\") declares 4294967295 bytes but only 1 remain", false},
        {"duplicate names", two("skin.xml", "<other/>"), "entry 2 repeats the name \"skin.xml\"", false},
        {"cut inside data", stated("c.png", "CC", 1000), "entry 2 (\"c.png\") declares 1000 bytes but only 2 remain",
         false},
        {"cut inside name", whole + std::string("\0\0\x06\0\x02\0\0\0c.p", 11), "entry 3 is cut short in its name",
         false},
        {"cut inside head", whole + std::string("\0\0\x06\0", 4), "entry 3 is cut short in its head", false},
        {"empty file", "", "Failed attempting to read header of skin \"test.skin\"", false},
        {"short header", "SKIN12", "Failed attempting to read header of skin \"test.skin\"", false},
        {"bad header", "SPIN" + whole.substr(4), "Failed attempting to parse header of skin \"test.skin\"", false},
    };
    for (const Case& c : cases) {
        // Each case runs twice: into a populated folder, and into a missing one that the third
        // argument of unpack allows to be created.
        for (const bool existing : {true, false}) {
            if (!existing && c.only_into_existing) continue;
            const std::string d = scratch.file("d");
            if (existing) {
                ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
                ASSERT_EQ(mkdir((d + "/images").c_str(), 0755), 0);
                write_text(d + "/skin.xml", mine);
                write_text(d + "/notes.txt", "kept");
            }
            write_text(package, c.bytes);
            // Snapshot of the scratch folder, so any sibling folder or file left by the refused
            // unpack is caught.
            const std::set<std::string> around = names_in(scratch.path());
            tcSkinPkg p;
            EXPECT_EQ(p.unpack(package, d, true), -1) << c.what;
            EXPECT_NE(p.error().find(c.reason), std::string::npos) << c.what << ": " << p.error();
            EXPECT_TRUE(p.unpacked_files().empty()) << c.what;
            EXPECT_EQ(names_in(scratch.path()), around) << c.what << ": nothing beside the folder";
            if (existing) {
                EXPECT_EQ(names_in(d), (std::set<std::string>{"images", "skin.xml", "notes.txt"})) << c.what;
                EXPECT_EQ(read_text(d + "/skin.xml"), mine) << c.what;
                EXPECT_EQ(read_text(d + "/notes.txt"), "kept") << c.what;
                EXPECT_TRUE(names_in(d + "/images").empty()) << c.what;
                // The folder holds a subfolder, so rmdir would not do. It must be gone, or the
                // next iteration's mkdir assertion fails.
                ASSERT_EQ(system(("rm -rf '" + d + "'").c_str()), 0);
            } else {
                // The refused unpack must not leave behind the folder it was allowed to create.
                EXPECT_FALSE(exists(d)) << c.what << ": no folder made";
            }
        }
    }
}

TEST_F(SkinPack, MissingFolderIsMadeOnlyWhenAskedAndOnlyWhole) {
    tcPkgBytes().entry("skin.xml", "<skin/>").entry("a.png", "A").write(package);
    // Without the create flag, a missing destination is refused with the same text as a missing
    // folder in the error-text test.
    EXPECT_EQ(pkg.unpack(package, scratch.file("new")), -1);
    EXPECT_EQ(pkg.error(), "Failed attempting to create temporary skin directory");
    EXPECT_FALSE(exists(scratch.file("new")));
    ASSERT_EQ(pkg.unpack(package, scratch.file("new"), true), 0) << pkg.error();
    EXPECT_EQ(names_in(scratch.file("new")), (std::set<std::string>{"skin.xml", "a.png"}));
    // unpacked_files lists names in package order, not sorted order.
    EXPECT_EQ(pkg.unpacked_files(), (std::vector<std::string>{"skin.xml", "a.png"}));
    // No parent: refused, nothing made.
    EXPECT_EQ(pkg.unpack(package, scratch.file("no/such"), true), -1);
    EXPECT_FALSE(exists(scratch.file("no")));
    // A file where the folder should be.
    write_text(scratch.file("plain"), "x");
    EXPECT_EQ(pkg.unpack(package, scratch.file("plain"), true), -1);
    EXPECT_EQ(read_text(scratch.file("plain")), "x");
    // The only new name is "new", so the failed attempts left nothing beside it.
    EXPECT_EQ(names_in(scratch.path()), (std::set<std::string>{"new", "out", "plain", "test.skin"}));
}

TEST_F(SkinPack, AFifoIsRefusedAtOnce) {
    tcFifoProbe fifo(scratch.file("pipe.skin"));
    ASSERT_TRUE(fifo.made());
    // A named pipe with no writer must not block the unpacker. The test expects -1 and an
    // open-failure text rather than a wait.
    EXPECT_TRUE(fifo.returned_within([&] { return pkg.unpack(fifo.path(), dest, true); }));
    EXPECT_EQ(fifo.result(), -1);
    EXPECT_EQ(pkg.error(), "Failed attempting to open skin \"" + scratch.path() + "\":\"pipe.skin\"");
    EXPECT_TRUE(names_in(dest).empty());
}

TEST_F(SkinPack, NamesThatLeaveTheFolderAreRefusedAndNothingStays) {
    ASSERT_EQ(mkdir(scratch.file("sub").c_str(), 0755), 0);
    const std::string outside = "escaped";
    // Each field must be refused: a parent step, an absolute path, a subfolder path, "." and "..",
    // a backslash path, an empty name, a zero-length field, and a name with no zero inside its
    // length.
    const std::string name_fields[] = {
        "../" + outside + std::string(1, '\0'),
        scratch.file(outside) + std::string(1, '\0'),
        "sub/" + outside + std::string(1, '\0'),
        std::string("..\0", 3),
        std::string(".\0", 2),
        "..\\" + outside + std::string(1, '\0'),
        std::string("\0", 1),
        std::string(),
        outside, // no terminating zero within its length
    };
    for (const std::string& field : name_fields) {
        const std::string fresh = scratch.file("fresh");
        ASSERT_EQ(mkdir(fresh.c_str(), 0755), 0);
        // The stated length 7 matches "PAYLOAD", so only the name field is at fault. The valid
        // late.png after it must not be written either.
        tcPkgBytes().entry("skin.xml", "<skin/>").raw_entry(field, "PAYLOAD", 7).entry("late.png", "L").write(package);
        tcSkinPkg p;
        EXPECT_EQ(p.unpack(package, fresh), -1) << field;
        EXPECT_EQ(p.error(), "Failed attempting to unpack skin \"test.skin\": entry 2 has no plain file name");
        // Whole-package checks come before any writing, so even skin.xml, the valid entry before
        // the bad one, never appears.
        EXPECT_TRUE(names_in(fresh).empty()) << "the file before the bad entry is not written";
        EXPECT_EQ(p.temp_folder(), "");
        EXPECT_FALSE(exists(scratch.file(outside)));
        EXPECT_FALSE(exists(scratch.file("sub/" + outside)));
        EXPECT_EQ(names_in(scratch.path()), (std::set<std::string>{"fresh", "out", "sub", "test.skin"}));
        // rmdir succeeds only on an empty folder, so this also confirms that nothing was written
        // into it.
        ASSERT_EQ(rmdir(fresh.c_str()), 0);
    }
    // A folder that held files of its own keeps them and stays.
    write_text(dest + "/mine.txt", "mine");
    // Written with entry(), so the escaping name gets a proper zero and is refused for its slash
    // path alone.
    tcPkgBytes().entry("skin.xml", "<skin/>").entry("../" + outside, "X").write(package);
    EXPECT_EQ(pkg.unpack(package, dest), -1);
    EXPECT_EQ(names_in(dest), (std::set<std::string>{"mine.txt"}));
}

TEST_F(SkinPack, EntryNameRules) {
    struct Case {
        std::string field, name;
    } cases[] = {
        {std::string("skin.xml\0", 9), "skin.xml"},
        {std::string("a b\0junk", 8), "a b"}, // the name ends at its first zero
        {std::string("..a\0", 4), "..a"},
        {std::string("a/b\0", 4), ""},
        {std::string("a\\b\0", 4), ""},
        {std::string("abc", 3), ""},
    };
    // The name is the bytes before the first zero. An empty result marks a refused name: one
    // containing '/' or '\\', or a field with no zero. A leading ".." is fine when more characters
    // follow.
    for (const Case& c : cases)
        EXPECT_EQ(skinpkg_entry_name(reinterpret_cast<const uint8_t*>(c.field.data()), c.field.size()), c.name)
            << c.field;
}

TEST_F(SkinPack, TemporaryFolderIsMadeAndRemoved) {
    // The temp folder is "SkinTemp" inside the given folder. "data" did not exist before, and the
    // call creates it too.
    const std::string temp = tcSkinPkg::make_temp_folder(scratch.file("data"));
    ASSERT_EQ(temp, scratch.file("data") + "/SkinTemp");
    ASSERT_TRUE(path_is_folder(temp));
    EXPECT_EQ(tcSkinPkg::make_temp_folder(scratch.file("data")), temp); // an existing one is fine
    tcPkgBytes().entry("skin.xml", "<skin/>").entry("a.png", "A").write(package);
    ASSERT_EQ(pkg.unpack(package, temp), 0);
    write_text(temp + "/stray", "left by an earlier run");
    // Removes the whole folder, including a file the package never held, and clears temp_folder().
    pkg.remove_temp();
    EXPECT_FALSE(exists(temp));
    EXPECT_EQ(pkg.temp_folder(), "");
    pkg.remove_temp(); // nothing to do
    write_text(scratch.file("data/file"), "x");
    // A file sits where the parent folder should be, so the call returns an empty path.
    EXPECT_EQ(tcSkinPkg::make_temp_folder(scratch.file("data/file")), ""); // below a file: cannot
}

TEST_F(SkinPack, PackedFolderUnpacksByteIdentical) {
    const std::string skin = scratch.file("myskin");
    ASSERT_EQ(mkdir(skin.c_str(), 0755), 0);
    std::string binary;
    for (int i = 0; i < 200000; ++i) binary += static_cast<char>((i * 7919) & 0xFF); // more than one copy chunk
    write_text(skin + "/skin.xml", "<?xml version=\"1.0\"?>\n<skin/>\n");
    write_text(skin + "/big.png", binary);
    write_text(skin + "/empty.txt", "");
    ASSERT_EQ(mkdir((skin + "/nested").c_str(), 0755), 0); // folders are not packed
    write_text(skin + "/nested/inner.png", "inner");
    // The link sits in the skin folder but must not become an entry. The names after unpacking
    // show only the three plain files.
    ASSERT_EQ(symlink("/etc/hostname", (skin + "/link.png").c_str()), 0); // nor links

    ASSERT_EQ(pkg.pack(package, skin), 0) << pkg.error();
    const std::string bytes = read_text(package);
    EXPECT_EQ(bytes.substr(0, 4), "SKIN");
    // big.png comes first (names sorted) right after the header.
    EXPECT_EQ(bytes.substr(16, 8), std::string("\0\0\x08\0\x40\x0d\x03\0", 8)); // N 8, D 200000
    EXPECT_EQ(bytes.substr(24, 8), std::string("big.png\0", 8));
    // Entries are sorted big.png, empty.txt, skin.xml. Each costs 8 head bytes plus its name and
    // zero plus its data, and skin.xml's data is 30 bytes. The head above stores 200000 as 40 0D
    // 03 00, which is 0x030D40.
    EXPECT_EQ(bytes.size(), 16u + (8 + 8 + 200000) + (8 + 10 + 0) + (8 + 9 + 30));

    ASSERT_EQ(pkg.unpack(package, dest), 0) << pkg.error();
    EXPECT_EQ(names_in(dest), (std::set<std::string>{"skin.xml", "big.png", "empty.txt"}));
    for (const char* n : {"skin.xml", "big.png", "empty.txt"})
        EXPECT_EQ(read_text(dest + "/" + n), read_text(skin + "/" + n)) << n;

    // Packing again replaces the package.
    write_text(skin + "/skin.xml", "<skin></skin>");
    ASSERT_EQ(pkg.pack(package, skin), 0);
    ASSERT_EQ(pkg.unpack(package, dest), 0);
    EXPECT_EQ(read_text(dest + "/skin.xml"), "<skin></skin>");

    tcSkinPkg other;
    EXPECT_EQ(other.pack(package, scratch.file("nowhere")), -1);
    EXPECT_EQ(other.error(), "Failed attempting to open skin folder \"" + scratch.file("nowhere") + "\"");
    // The package's parent folders are not created. The check after it shows the earlier unpacked
    // result is unchanged.
    EXPECT_EQ(other.pack(scratch.file("no/such/folder/x.skin"), skin), -1);
    EXPECT_EQ(read_text(dest + "/skin.xml"), "<skin></skin>");
}

// The external packer: looked up in the working folder, run with its
// arguments, its output kept, its exit code and time limit obeyed.
class ExternalPacker : public SkinPack {
protected:
    // The external packer is looked up in the working folder, so SetUp moves into "app". The
    // built-in packer is turned off so that pack() has to use the program.
    void SetUp() override {
        SkinPack::SetUp();
        old_cwd = path_working_folder();
        work = scratch.file("app");
        skin = work + "/gp_skins/blue";
        ASSERT_EQ(path_make_folders(skin), 0);
        write_text(skin + "/skin.xml", "<skin/>");
        ASSERT_EQ(chdir(work.c_str()), 0);
        pkg.set_builtin_packer(false);
    }
    // Restores the working folder, since later tests and relative paths depend on it.
    void TearDown() override { ASSERT_EQ(chdir(old_cwd.c_str()), 0); }
    void program(const std::string& body) {
        const std::string exe = work + "/DeduDivudiri_Q5_2_1.exe";
        // Writes a shell script under the fixed program name and makes it executable. Its body
        // decides what the packer prints and how it exits.
        write_text(exe, "#!/bin/sh\n" + body + "\n");
        chmod(exe.c_str(), 0755);
    }
    std::string old_cwd, work, skin;
};

TEST_F(ExternalPacker, MissingProgramFailsAtOnce) {
    EXPECT_EQ(tcSkinPkg::skinpacker_exe_name(), "DeduDivudiri_Q5_2_1.exe");
    // can_pack() is false only while the built-in packer is off and the program is absent. Turning
    // the built-in packer back on makes it true with no program present.
    EXPECT_FALSE(pkg.can_pack());
    EXPECT_EQ(pkg.pack("gp_skins/blue.skin", skin), -1);
    EXPECT_EQ(pkg.error(), "The skin packer program \"" + work + "/DeduDivudiri_Q5_2_1.exe\" was not found");
    // No results file is created when the program is missing.
    EXPECT_FALSE(exists(work + "/skin_packer_results.txt"));
    pkg.set_builtin_packer(true);
    EXPECT_TRUE(pkg.can_pack());
}

TEST_F(ExternalPacker, RunsTheProgramWithItsArguments) {
    // The script echoes its arguments, which become the results file. The expected text shows that
    // relative paths are made absolute, the trailing slash is dropped, and the argument order is
    // -p -d <skin> [-i <images>] -f <package>.
    program("echo \"$@\"; exit 0");
    EXPECT_TRUE(pkg.can_pack());
    ASSERT_EQ(pkg.pack("gp_skins/blue.skin", "gp_skins/blue/"), 0) << pkg.error();
    EXPECT_EQ(read_text(work + "/skin_packer_results.txt"), "-p -d " + skin + " -f " + work + "/gp_skins/blue.skin\n");
    // An images folder two levels above the skin is passed too.
    ASSERT_EQ(mkdir((work + "/skin_images").c_str(), 0755), 0);
    // skin_images sits in work, two levels above work/gp_skins/blue, so "-i" with its path is now
    // inserted before "-f".
    ASSERT_EQ(pkg.pack("gp_skins/blue.skin", skin), 0);
    EXPECT_EQ(read_text(work + "/skin_packer_results.txt"),
              "-p -d " + skin + " -i " + work + "/skin_images -f " + work + "/gp_skins/blue.skin\n");
}

TEST_F(ExternalPacker, FailingOrHangingProgramFails) {
    // A nonzero exit fails the pack with the status in the text. The program's output is still
    // saved.
    program("echo refused; exit 3");
    EXPECT_EQ(pkg.pack("gp_skins/blue.skin", skin), -1);
    EXPECT_EQ(pkg.error(), "The skin packer failed (status 3)");
    EXPECT_EQ(read_text(work + "/skin_packer_results.txt"), "refused\n");
    // exec makes sleep take over the script's own process. The limit of 200 must run out before
    // the sleep ends, as the expected error shows.
    program("exec sleep 30");
    pkg.set_packer_timeout(200);
    EXPECT_EQ(pkg.pack("gp_skins/blue.skin", skin), -1);
    EXPECT_EQ(pkg.error(), "The skin packer did not finish in time");
}
