// Preset packages and factory preset packages: the formats, the folder
// naming, refusal of crafted entry paths, and the slot-list wording.
#include "common/fifo_probe.h"
#include "preset_fixture.h"
#include "presets/tcFactoryPackage.h"
#include "presets/tcPresetFile.h"
#include "presets/tcPresetIndex.h"
#include "presets/tcPresetPackage.h"

#include <filesystem>

using namespace preset_test;
namespace fs = std::filesystem;

namespace {

// Flips every bit of each byte; both hand-built formats store payload bytes in this complemented
// form, so applying it again gives the plain bytes back.
tcBytes complement(const tcBytes& b) {
    tcBytes out;
    for (uint8_t x : b) out.push_back(static_cast<uint8_t>(~x));
    return out;
}

// A package written by hand from the format.
tcBytes hand_package(const std::vector<std::pair<std::string, tcBytes>>& entries,
                     uint32_t signature = PRESET_PACKAGE_SIGNATURE) {
    // Lays out a 16-byte header (the 32-bit signature, then zeros up to offset 16), then per entry
    // an 8-byte header of mark, path length and data length, the path as plain text and the data
    // complemented. The first entry therefore starts at offset 16, which the damaged-package cases
    // cut and poke at.
    tcBytes b;
    put32(b, signature);
    b.resize(16, 0);
    for (const auto& [path, data] : entries) {
        put16(b, 0xABCD);
        put16(b, static_cast<uint32_t>(path.size()));
        put32(b, static_cast<uint32_t>(data.size()));
        b.insert(b.end(), path.begin(), path.end());
        const tcBytes c = complement(data);
        b.insert(b.end(), c.begin(), c.end());
    }
    return b;
}

// Builds a binary preset image from default settings, optionally edited first, with the given name
// in its summary.
tcBytes sg_image(const std::string& name, const std::function<void(SETTINGS&)>& edit = {}) {
    SETTINGS set;
    if (edit) edit(set);
    tsPresetSummary s = tsPresetSummary::fresh();
    s.set_name(name.c_str());
    tcBytes out;
    write_preset_stream(out, s, set);
    return out;
}

// One record for hand_factory; the mark defaults to the value records normally carry, and a test
// can set another to end the record list early.
struct tsHandRecord {
    uint16_t number;
    std::string name;
    tcBytes image;
    uint16_t mark = 0xACEF;
};

// Header of 20 bytes: signature, two zero words, the record count at offset 12, one more zero
// word. Each record has a 12-byte header (mark, name length, image length, slot number, zero pad),
// then the complemented name and the complemented image.
tcBytes hand_factory(const std::vector<tsHandRecord>& records, uint32_t signature = FACTORY_PACKAGE_SIGNATURE) {
    tcBytes b;
    put32(b, signature);
    put32(b, 0);
    put32(b, 0);
    put32(b, static_cast<uint32_t>(records.size()));
    put32(b, 0);
    for (const tsHandRecord& r : records) {
        put16(b, r.mark);
        put16(b, static_cast<uint32_t>(r.name.size()));
        put32(b, static_cast<uint32_t>(r.image.size()));
        put16(b, r.number);
        put16(b, 0);
        const tcBytes n = complement(tcBytes(r.name.begin(), r.name.end()));
        const tcBytes i = complement(r.image);
        b.insert(b.end(), n.begin(), n.end());
        b.insert(b.end(), i.begin(), i.end());
    }
    return b;
}

// Lists every file and folder under root as sorted forward-slash relative paths, so trees compare
// equal whatever the iteration order or platform separator.
std::vector<std::string> tree_of(const std::string& root) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        out.push_back(fs::relative(e.path(), root).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// ---- preset packages ----------------------------------------------------------

TEST(PresetPackage, FolderTreeRoundTripsByteForByte) {
    tcTempDir dir;
    const std::string src = dir.file("Station");
    fs::create_directories(src + "/Morning/Old");
    spit(src + "/Rock.zp90", sg_image("Rock"));
    spit(src + "/ZP90_pset_idx.txt", std::string("Rock.zp90\n"));
    spit(src + "/Morning/Talk.zp90", sg_image("Talk", [](SETTINGS& s) {
             s.set_int(id_of_kind(PARAM_INT), s.max_int(id_of_kind(PARAM_INT)), teChangeSource::GUI);
         }));
    spit(src + "/Morning/Old/Empty.zp90", tcBytes{}); // empty files survive too
    // A file of another kind, which package_file_list leaves out and the install must not produce.
    spit(src + "/notes.txt", std::string("not packed"));
    fs::create_directories(dir.file("favorites"));

    // In this tree the list holds the .zp90 files and the index file, with a folder's own files
    // ahead of its subfolders, as relative forward-slash paths.
    EXPECT_EQ(package_file_list(src), (std::vector<std::string>{"Rock.zp90", "ZP90_pset_idx.txt", "Morning/Talk.zp90",
                                                                "Morning/Old/Empty.zp90"}));
    const std::string pkg = dir.file("Station.pkg");
    ASSERT_EQ(build_preset_package(src, pkg), PACKAGE_OK);
    const tcBytes bytes = slurp(pkg);
    ASSERT_GE(bytes.size(), 16u);
    // The package begins with a fixed 16-byte header: four signature bytes, then twelve zeros, the
    // same layout hand_package writes.
    EXPECT_EQ(tcBytes(bytes.begin(), bytes.begin() + 16),
              (tcBytes{0xBB, 0xBB, 0xAA, 0xAA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    std::string folder, why;
    // With an empty installed list and no existing folder, the folder name is the package file
    // name without .pkg.
    ASSERT_EQ(install_preset_package(pkg, dir.file("favorites"), {}, folder, &why), PACKAGE_OK) << why;
    EXPECT_EQ(folder, "Station");
    const std::string out = dir.file("favorites/Station");
    // Each listed file, the zero-length one included, must come back with identical bytes.
    for (const std::string& rel : package_file_list(src))
        EXPECT_EQ(slurp(out + "/" + rel), slurp(src + "/" + rel)) << rel;
    EXPECT_FALSE(fs::exists(out + "/notes.txt"));

    // The same file again goes to " (2)", an installed name is skipped even
    // when its folder is gone.
    ASSERT_EQ(install_preset_package(pkg, dir.file("favorites"), {"Station"}, folder), PACKAGE_OK);
    EXPECT_EQ(folder, "Station (2)");
    // After this, "Station" is free on disk but still in the installed list, and "Station (2)" is
    // both listed and on disk, so the next free suffix is 3.
    fs::remove_all(out);
    ASSERT_EQ(install_preset_package(pkg, dir.file("favorites"), {"Station", "Station (2)"}, folder), PACKAGE_OK);
    EXPECT_EQ(folder, "Station (3)");
}

TEST(PresetPackage, FolderNameRunsOutAfterNine) {
    tcTempDir dir;
    // Suffixes run from (2) up to (9). Here P through P (8) are listed as installed and P (9)
    // exists on disk, so no name is left and the choice fails.
    std::vector<std::string> installed{"P"};
    for (int k = 2; k <= 8; ++k) installed.push_back("P (" + std::to_string(k) + ")");
    fs::create_directories(dir.file("P (9)"));
    std::string name;
    EXPECT_FALSE(choose_package_folder(dir.path(), "P", installed, name));
    // Dropping P (8) from the list frees it, and the lowest free suffix is taken.
    installed.pop_back();
    ASSERT_TRUE(choose_package_folder(dir.path(), "P", installed, name));
    EXPECT_EQ(name, "P (8)");
    // Empty and dot-only bases are refused, and so is ';', the separator join_package_list puts
    // between installed names.
    for (const char* bad : {"", ".", "..", "a;b"})
        EXPECT_FALSE(choose_package_folder(dir.path(), bad, {}, name)) << bad;
}

// A crafted package writes nothing anywhere, not even its own folder.
TEST(PresetPackage, CraftedPathsAreRefusedAndWriteNothing) {
    const tcBytes image = sg_image("X");
    const struct {
        const char* path;
    } cases[] = {{"../escape.zp90"},
                 {"/tmp/zp90_abs_escape.zp90"},
                 {"sub/../../up.zp90"},
                 {"sub/./x.zp90"},
                 {"sub//x.zp90"},
                 {".."},
                 {"run.sh"},
                 {"sub\\..\\x.zp90"},
                 {"C:x.zp90"},
                 {"sub/"},
                 {""},
                 {".zp90"}};
    // Each path gets its own temp dir, so a leftover from one case cannot affect another. The
    // cases cover parent steps, absolute paths, '.' and empty segments, backslash and drive-letter
    // forms, a non-preset name, a trailing slash, an empty path and a bare ".zp90".
    for (const auto& c : cases) {
        tcTempDir dir;
        fs::create_directories(dir.file("fav"));
        const std::string pkg = dir.file("Evil.pkg");
        // A good entry first: it must not stay behind either.
        spit(pkg, hand_package({{"good.zp90", image}, {c.path, image}}));
        std::string folder, why;
        EXPECT_EQ(install_preset_package(pkg, dir.file("fav"), {}, folder, &why), PACKAGE_FAILED) << c.path;
        EXPECT_FALSE(why.empty());
        EXPECT_TRUE(folder.empty());
        // Only the package and the pre-made fav folder may exist afterwards: no Evil folder, no
        // good.zp90 and nothing escaped.
        EXPECT_EQ(tree_of(dir.path()), (std::vector<std::string>{"Evil.pkg", "fav"})) << c.path;
        EXPECT_FALSE(fs::exists("/tmp/zp90_abs_escape.zp90"));
    }
}

TEST(PresetPackage, DamagedPackagesAreRefusedWhole) {
    // Two entries place the cuts at known points: 15 bytes is one short of the header, 20 bytes
    // ends four bytes into the first entry header, and one byte off the end cuts the last entry's
    // data.
    const tcBytes good = hand_package({{"a.zp90", sg_image("A")}, {"b/c.zp90", sg_image("C")}});
    tcBytes bad_mark = good;
    // Offset 16 is the first byte of the first entry's mark.
    bad_mark[16] = 0x00;
    const struct {
        const char* what;
        tcBytes bytes;
        int rc;
    } cases[] = {
        {"short header", tcBytes(good.begin(), good.begin() + 15), PACKAGE_FAILED},
        {"other signature", hand_package({}, 0x12345678), PACKAGE_NOT_PACKAGE},
        {"cut in data", tcBytes(good.begin(), good.end() - 1), PACKAGE_FAILED},
        {"cut in entry header", tcBytes(good.begin(), good.begin() + 20), PACKAGE_FAILED},
        {"bad mark", bad_mark, PACKAGE_FAILED},
        {"file and folder", hand_package({{"a.zp90", {}}, {"a.zp90/b.zp90", {}}}), PACKAGE_FAILED},
        {"same path twice", hand_package({{"b/c.zp90", sg_image("C")}, {"a.zp90", {}}, {"b/c.zp90", sg_image("D")}}),
         PACKAGE_FAILED},
    };
    // A foreign signature gives PACKAGE_NOT_PACKAGE rather than PACKAGE_FAILED. Every case must
    // leave fav empty, including the path conflicts, where each entry alone is valid and the
    // duplicates are not adjacent.
    for (const auto& c : cases) {
        tcTempDir dir;
        fs::create_directories(dir.file("fav"));
        spit(dir.file("p.pkg"), c.bytes);
        std::string folder;
        EXPECT_EQ(install_preset_package(dir.file("p.pkg"), dir.file("fav"), {}, folder), c.rc) << c.what;
        EXPECT_TRUE(tree_of(dir.file("fav")).empty()) << c.what;
    }
    std::vector<tsPackageEntry> entries;
    ASSERT_EQ(parse_preset_package(good.data(), good.size(), entries), PACKAGE_OK);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].path, "b/c.zp90");
    const tcBytes empty = hand_package({});
    // The vector still held two entries from the previous parse, so its emptiness shows the parse
    // replaces its output rather than appending to it.
    EXPECT_EQ(parse_preset_package(empty.data(), empty.size(), entries), PACKAGE_OK);
    EXPECT_TRUE(entries.empty());
}

TEST(PresetPackage, InstalledListSplitsAndJoins) {
    // Empty items from leading, doubled or trailing separators are dropped; names with spaces and
    // parentheses pass through whole.
    EXPECT_EQ(split_package_list(";A;;B (2);"), (std::vector<std::string>{"A", "B (2)"}));
    EXPECT_TRUE(split_package_list("").empty());
    EXPECT_EQ(join_package_list({"A", "", "B (2)"}), "A;B (2)");
}

TEST(PresetPackage, BuildFailsWhenTheFileCannotBeWritten) {
    tcTempDir dir;
    fs::create_directories(dir.file("src"));
    spit(dir.file("src/a.zp90"), sg_image("A"));
    // The output's folder does not exist, so the file cannot be created; a missing source folder
    // fails too, and no out.pkg is left behind.
    EXPECT_EQ(build_preset_package(dir.file("src"), dir.file("missing/out.pkg")), PACKAGE_FAILED);
    EXPECT_EQ(build_preset_package(dir.file("nothere"), dir.file("out.pkg")), PACKAGE_FAILED);
    EXPECT_FALSE(fs::exists(dir.file("out.pkg")));
}

// ---- factory preset packages --------------------------------------------------

TEST(FactoryPackage, RecordsRoundTripWithNamesSlotsAndValues) {
    const uint16_t id = id_of_kind(PARAM_INT);
    std::vector<tsFactoryRecord> records(2);
    records[0].number = 0;
    records[0].name = "Rock Factory";
    // The record name, not the "ignored" name inside the image, must come back; the maximum int
    // makes record 0's settings differ from record 1's.
    records[0].image = sg_image("ignored", [&](SETTINGS& s) { s.set_int(id, s.max_int(id), teChangeSource::GUI); });
    records[1].number = 5;
    // Slot 5 is 0-based, and the reserved name shows it 1-based with three digits; with the flag
    // true, the given name is used as is.
    records[1].name = factory_record_name(5, false, "");
    records[1].image = sg_image(records[1].name);
    EXPECT_EQ(records[1].name, "Factory Reserved 006");
    EXPECT_EQ(factory_record_name(5, true, "Talk"), "Talk");

    const tcBytes bytes = factory_package_bytes(records);
    // The count's first byte sits at offset 12, after the signature and two zero words.
    EXPECT_EQ(bytes[12], 2); // record count
    std::vector<tsFactoryPreset> out;
    ASSERT_EQ(parse_factory_package(bytes.data(), bytes.size(), out), FACTORY_OK);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].number, 0);
    EXPECT_EQ(out[0].summary.name_text(), "Rock Factory");
    EXPECT_EQ(out[0].settings->get_int(id), out[0].settings->max_int(id));
    EXPECT_EQ(out[0].summary.map_version, MAP_VERSION_FACTORY);
    EXPECT_EQ(out[1].number, 5);
    EXPECT_EQ(out[1].summary.name_text(), "Factory Reserved 006");
    // Record 1 was built from defaults, so every parameter's raw value must match a fresh
    // SETTINGS.
    SETTINGS defaults;
    for (uint16_t i = defaults.first_id(); i != PARAM_ID_END; i = defaults.next_id(i))
        ASSERT_EQ(out[1].settings->get_raw(i), defaults.get_raw(i)) << i;
    // Restamping from defaults must reproduce the parsed main CRC, so the CRC agrees with the
    // settings; record 0's different settings give a different CRC.
    tsPresetSummary expect = out[1].summary;
    stamp_checksums(defaults, expect);
    EXPECT_EQ(out[1].summary.main_crc, expect.main_crc);
    EXPECT_NE(out[0].summary.main_crc, out[1].summary.main_crc);
}

TEST(FactoryPackage, RefusalsCarryTheirTexts) {
    const tcBytes image = sg_image("P");
    // cut loses the image's last byte, so the stated length runs past the end. short19 is the
    // 20-byte empty header less one byte. damaged keeps the lengths consistent but truncates the
    // image itself. text_image is a preset in text form.
    tcBytes cut = hand_factory({{1, "Cut", image}});
    cut.pop_back();
    tcBytes text_image;
    const std::string text = "ZP90 PRESET FILE:T\n512:1\n";
    text_image.assign(text.begin(), text.end());
    tcBytes short19 = hand_factory({});
    short19.resize(19);
    tcBytes damaged = image;
    damaged.resize(damaged.size() - 3);
    const struct {
        const char* what;
        tcBytes bytes;
        int rc;
        const char* message;
    } cases[] = {
        {"19 bytes", short19, FACTORY_TOO_SHORT, "File is too short to be a factory preset package file."},
        {"signature", hand_factory({{1, "A", image}}, 0xAABBCCDE), FACTORY_BAD_SIGNATURE,
         "This is not an ZP90 factory preset package. (bad signature)"},
        {"slot 80", hand_factory({{0, "A", image}, {80, "B", image}}), FACTORY_CORRUPT,
         "The specified factory preset package file appears to be corrupt."},
        {"slot 0xFFFF", hand_factory({{0xFFFF, "B", image}}), FACTORY_CORRUPT, nullptr},
        {"cut", cut, FACTORY_CORRUPT, nullptr},
        {"damaged image", hand_factory({{2, "D", damaged}}), FACTORY_CORRUPT, nullptr},
        {"text image", hand_factory({{2, "T", text_image}}), FACTORY_NOT_PRESET, "This is not an ZP90 factory preset."},
    };
    // out stays empty in every case, even where a valid record comes first, as in the slot 80
    // case; a null message leaves the text unchecked.
    for (const auto& c : cases) {
        std::vector<tsFactoryPreset> out;
        EXPECT_EQ(parse_factory_package(c.bytes.data(), c.bytes.size(), out), c.rc) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        if (c.message) {
            EXPECT_EQ(factory_error_text(c.rc), c.message) << c.what;
        }
    }
    tcTempDir dir;
    std::vector<tsFactoryPreset> out;
    // A missing file gives FACTORY_UNREADABLE, separate from the parse codes.
    EXPECT_EQ(read_factory_package(dir.file("none.fpp"), out), FACTORY_UNREADABLE);
    EXPECT_EQ(factory_error_text(FACTORY_UNREADABLE), "Unable to open the specified package file");
}

TEST(FactoryPackage, AnotherMarkEndsTheRecords) {
    const tcBytes image = sg_image("P");
    // The second record's mark differs, so parsing stops there and still succeeds with the records
    // before it.
    tcBytes b = hand_factory({{3, "Kept", image}, {4, "Stop", image, 0x1234}});
    std::vector<tsFactoryPreset> out;
    ASSERT_EQ(parse_factory_package(b.data(), b.size(), out), FACTORY_OK);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].summary.name_text(), "Kept");
}

TEST(FactoryPackage, SlotListsAndTheOverwriteQuestion) {
    // Slots are 0-based and shown 1-based, sorted, with duplicates dropped; runs of three or more
    // collapse to a range, while a pair stays listed. E.g. {9,3,4,3} sorts to 3,4,9 and prints
    // "4,5,10".
    const struct {
        std::vector<int> numbers;
        const char* text;
    } lists[] = {
        {{3, 4, 5, 9}, "4-6,10"},  {{0}, "1"}, {{1, 0}, "1,2"}, {{9, 3, 4, 3}, "4,5,10"},
        {{0, 1, 2, 79}, "1-3,80"}, {{}, ""},
    };
    for (const auto& l : lists) EXPECT_EQ(slot_list_text(l.numbers), l.text);
    // The wording switches between plural and singular with the count; with no slots, only the
    // final question remains.
    EXPECT_EQ(factory_install_question({3, 4, 5, 9}),
              "The new factory presets will overwrite non-factory presets in slots 4-6,10.\n"
              "Are you sure you want to install new factory presets?");
    EXPECT_EQ(factory_install_question({7}), "The new factory presets will overwrite a non-factory preset in slot 8.\n"
                                             "Are you sure you want to install new factory presets?");
    EXPECT_EQ(factory_install_question({}), "Are you sure you want to install new factory presets?");
}

TEST(PresetPackage, FolderNameIsNeverHidden) {
    const struct {
        const char* file;
        const char* base; // "" refused
    } cases[] = {
        {"Studio.pkg", "Studio"}, {"Studio.PKG", "Studio"}, {"a.b.pkg", "a.b"}, {"..Night.pkg", "Night"}, {".pkg", ""},
        {"...pkg", ""},           {". .pkg", ""},           {"noext", "noext"}};
    // The base drops a .pkg ending in any letter case and any leading dots, so the folder is never
    // hidden; ".pkg", "...pkg" and ". .pkg" leave nothing usable and give "". A name with no
    // ending is kept whole.
    for (const auto& c : cases) EXPECT_EQ(package_folder_base(std::string("/x/") + c.file), c.base) << c.file;

    tcTempDir dir;
    fs::create_directories(dir.file("fav"));
    const tcBytes bytes = hand_package({{"a.zp90", sg_image("A")}});
    spit(dir.file(".pkg"), bytes);
    std::string folder, why;
    // The refused name fails the install with that text and creates no folder.
    EXPECT_EQ(install_preset_package(dir.file(".pkg"), dir.file("fav"), {}, folder, &why), PACKAGE_FAILED);
    EXPECT_EQ(why, "The package file's name leaves no folder name: .pkg");
    EXPECT_TRUE(tree_of(dir.file("fav")).empty());
    spit(dir.file(".Hidden.pkg"), bytes);
    ASSERT_EQ(install_preset_package(dir.file(".Hidden.pkg"), dir.file("fav"), {}, folder, &why), PACKAGE_OK) << why;
    EXPECT_EQ(folder, "Hidden");
}

TEST(PresetPackage, AFifoIsRefusedAtOnce) {
    tcTempDir dir;
    fs::create_directories(dir.file("fav"));
    // Opening a FIFO for reading blocks until a writer opens it, so each call must finish within
    // the probe's wait and refuse the path instead of hanging.
    tcFifoProbe fifo(dir.file("pipe.pkg"));
    ASSERT_TRUE(fifo.made());
    std::string folder, why;
    EXPECT_TRUE(
        fifo.returned_within([&] { return install_preset_package(fifo.path(), dir.file("fav"), {}, folder, &why); }));
    EXPECT_EQ(fifo.result(), PACKAGE_FAILED);
    EXPECT_NE(why.find("is not a regular file"), std::string::npos) << why;
    EXPECT_TRUE(tree_of(dir.file("fav")).empty());
    std::vector<tsFactoryPreset> records;
    // The factory reader refuses the same pipe as unreadable.
    EXPECT_TRUE(fifo.returned_within([&] { return read_factory_package(fifo.path(), records, &why); }));
    EXPECT_EQ(fifo.result(), FACTORY_UNREADABLE);
}
