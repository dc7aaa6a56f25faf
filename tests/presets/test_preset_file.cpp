// Preset files: hand-made files of each form read back, our writer's bytes
// checked against the format, damaged files refused whole, names checked.
#include "common/fifo_probe.h"
#include "preset_fixture.h"
#include "presets/tcPresetFile.h"
#include "presets/tcPresetName.h"

#include <sys/stat.h>

#include <cmath>

using namespace preset_test;

namespace {

// A small set of values of each kind, away from their defaults.
struct tsSample {
    // Checks reading and writing preset files. Hand-made binary files from hand_binary and
    // hand-written text files are loaded and compared with a sample of one float, one int and one
    // bool, each away from its default. The writer's bytes are deciphered with test_rc4 and
    // checked field by field. A damaged file must leave both the settings and the summary exactly
    // as they were, through read_values and read_summary alike. Further tests cover name limits,
    // clamping of wild values, refusing folders and FIFOs, and replacing files rather than
    // rewriting them.
    uint16_t f, i, b;
    float fv;
    uint32_t iv;
    bool bv;
};

tsSample sample() {
    SETTINGS s;
    tsSample x;
    // The skip counts take the third float, the second int and the first bool.
    x.f = id_of_kind(PARAM_FLOAT, 2);
    x.i = id_of_kind(PARAM_INT, 1);
    x.b = id_of_kind(PARAM_BOOL, 0);
    x.fv = other_float(s, x.f);
    // Takes the maximum unless that is the default, then the minimum, so the value differs from
    // the default whenever the range has two ends.
    x.iv = s.default_int(x.i) == s.max_int(x.i) ? s.min_int(x.i) : s.max_int(x.i);
    x.bv = !s.default_bool(x.b);
    return x;
}

std::vector<tsRecord> sample_records(const tsSample& x) {
    // Records with ids 0 and 9999 sit between the real ones; reading must skip them without
    // failing.
    return {{x.f, fbits(x.fv)}, {0, 12345}, {9999, 7}, {x.i, x.iv}, {x.b, x.bv ? 1u : 0u}};
}

void expect_sample(const SETTINGS& s, const tsSample& x) {
    EXPECT_FLOAT_EQ(s.get_float(x.f), x.fv);
    EXPECT_EQ(s.get_int(x.i), x.iv);
    EXPECT_EQ(s.get_bool(x.b), x.bv);
}

class PresetFile : public ::testing::Test {
protected:
    tcTempDir dir;
    // Each test gets its own temporary folder, removed with the fixture.
    tsSample x = sample();
};

} // namespace

TEST_F(PresetFile, HandMadeSgFileReadsNameWordsBlocksMapVersionAndValues) {
    const std::string path = dir.file("hand.zp90");
    // Blocks filled from 0x10 and 0x80 are written inverted by hand_binary, so extra1[39] reading
    // 0x10+39 and extra2[5] reading 0x85 show the reader inverts them back.
    spit(path, hand_binary("KESTRAVINE ZP90 SG PRESET:Hand Made: \n", true, 0x11223344, 0x55667788, 0x10, 0x80, 12,
                           sample_records(x)));
    SETTINGS set;
    tsPresetSummary s;
    std::string why;
    ASSERT_EQ(load_preset_file(path, s, set, &why), PRESET_FILE_OK) << why;
    EXPECT_EQ(s.name_text(), "Hand Made");
    EXPECT_EQ(s.in_use, 1);
    EXPECT_EQ(s.file_word_a, 0x11223344u);
    EXPECT_EQ(s.file_word_b, 0x55667788u);
    EXPECT_EQ(s.extra1[0], 0x10);
    EXPECT_EQ(s.extra1[39], 0x10 + 39);
    EXPECT_EQ(s.extra2[5], 0x85);
    EXPECT_EQ(s.map_version, 12);
    EXPECT_EQ(map_version_text(s.map_version), "GUI Lite mapver=12");
    expect_sample(set, x);
    // The checksums describe the values now in the set.
    tsPresetSummary again{};
    stamp_checksums(set, again);
    EXPECT_EQ(s.main_crc, again.main_crc);
    EXPECT_EQ(s.follow_crc, again.follow_crc);
    EXPECT_EQ(s.secret_crc, again.secret_crc);
    // The main and follow counts together cover the 186 values the writer emits.
    EXPECT_EQ(s.main_count + s.follow_count, 186);
}

TEST_F(PresetFile, HandMadeOlderBinaryFileReadsAsLegacy) {
    const std::string path = dir.file("old.zp90");
    // Without the SG marker there is no map version field, so records follow straight after the
    // blocks and the map version reads 0.
    spit(path, hand_binary("KESTRAVINE ZP90 PRESET:Old Timer\n", false, 1, 2, 0, 0, 0, sample_records(x)));
    SETTINGS set;
    tsPresetSummary s;
    ASSERT_EQ(load_preset_file(path, s, set), PRESET_FILE_OK);
    EXPECT_EQ(s.name_text(), "Old Timer");
    EXPECT_EQ(s.map_version, 0);
    EXPECT_EQ(map_version_text(s.map_version), "Legacy Preset");
    EXPECT_EQ(s.file_word_a, 1u);
    expect_sample(set, x);
}

TEST_F(PresetFile, HandMadeTextFileReadsValuesAndSkipsIdZeroAndJunkLines) {
    const std::string path = dir.file("text.zp90");
    char fv[32];
    // Nine significant digits are enough to bring a float back exactly.
    std::snprintf(fv, sizeof fv, "%.9g", static_cast<double>(x.fv));
    // The lines mix CRLF and LF endings. Fields after the value are ignored, and id 0, a
    // non-numeric id, an empty line and the unknown id 9999 are skipped. A bool value of 7 reads
    // as true.
    const std::string text = "ZP90 PRESET FILE:Text Form:whatever\r\n" + std::to_string(x.f) + ":" + fv +
                             ":ignored\r\n" + "0:5\r\n" + "abc:1\r\n" + "\r\n" + "9999:3\r\n" + std::to_string(x.i) +
                             ":" + std::to_string(x.iv) + "\r\n" + std::to_string(x.b) + ":" + (x.bv ? "7" : "0") +
                             "\n";
    spit(path, text);
    SETTINGS set;
    tsPresetSummary s;
    std::string why;
    ASSERT_EQ(load_preset_file(path, s, set, &why), PRESET_FILE_OK) << why;
    EXPECT_EQ(s.name_text(), "Text Form");
    EXPECT_EQ(s.map_version, 0);
    expect_sample(set, x);
}

TEST_F(PresetFile, WriterBytesDecodeExactlyAsTheFormatSays) {
    SETTINGS set;
    set.set_float(x.f, x.fv, teChangeSource::GUI);
    set.set_int(x.i, x.iv, teChangeSource::GUI);
    set.set_bool(x.b, x.bv, teChangeSource::GUI);
    tsPresetSummary s = tsPresetSummary::fresh();
    s.set_name("Writer Check");
    // The writer writes zero for both file words, as the checks at p+4 and p+8 show.
    s.file_word_a = 0xDEADBEEF; // written as 0
    for (int k = 0; k < 40; ++k) s.extra1[k] = static_cast<uint8_t>(k), s.extra2[k] = static_cast<uint8_t>(200 + k);
    s.map_version = 0xFFFE;

    tcBytes bytes = preset_file_bytes(s, set, 0x01020304, s.map_version);
    const std::string header = "KESTRAVINE ZP90 SG PRESET:Writer Check: \n";
    ASSERT_GT(bytes.size(), header.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + header.size()), header);
    // After deciphering, the body reads: creation time at 0, two words at 4 and 8, the two 40-byte
    // inverted blocks at 12 and 52, the map version at 92, then 6-byte records (16-bit id, 32-bit
    // value) from 94.
    test_rc4(bytes, header.size());
    const uint8_t* p = bytes.data() + header.size();
    const auto le16 = [](const uint8_t* q) { return static_cast<uint32_t>(q[0] | (q[1] << 8)); };
    const auto le32 = [&](const uint8_t* q) { return le16(q) | (le16(q + 2) << 16); };
    EXPECT_EQ(le32(p), 0x01020304u);
    EXPECT_EQ(le32(p + 4), 0u);
    EXPECT_EQ(le32(p + 8), 0u);
    for (int k = 0; k < 40; ++k) {
        EXPECT_EQ(p[12 + k], static_cast<uint8_t>(~k));
        EXPECT_EQ(p[52 + k], static_cast<uint8_t>(~(200 + k)));
    }
    EXPECT_EQ(le16(p + 92), 0xFFFEu);
    // Everything after the 94-byte fixed part is records: 186 of 6 bytes, 1116 bytes.
    const size_t records = bytes.size() - header.size() - 94;
    ASSERT_EQ(records, 186u * 6);
    uint32_t prev = 0;
    for (size_t k = 0; k < 186; ++k) {
        const uint8_t* r = p + 94 + 6 * k;
        const uint16_t id = static_cast<uint16_t>(le16(r));
        // Ids must rise strictly, so none is written twice and they come in order.
        EXPECT_GT(id, prev) << "ascending ids";
        prev = id;
        uint32_t want = 0;
        switch (set.kind(id)) {
        case PARAM_FLOAT: want = fbits(set.get_float(id)); break;
        case PARAM_INT: want = set.get_int(id); break;
        case PARAM_BOOL: want = set.get_bool(id) ? 1 : 0; break;
        default: ADD_FAILURE() << "unknown id " << id;
        }
        EXPECT_EQ(le32(r + 2), want) << "id " << id;
    }
}

TEST_F(PresetFile, FortyCharacterNameRoundTripsWithoutTerminator) {
    const std::string name(40, 'N');
    SETTINGS set;
    tsPresetSummary s = tsPresetSummary::fresh();
    // The name given is 48 characters long; only the first 40 are kept, and the header carries
    // them with no terminator.
    s.set_name((name + "overflow").c_str());
    const std::string path = dir.file("long.zp90");
    ASSERT_EQ(write_preset_file(path, s, set), PRESET_FILE_OK);
    const tcBytes bytes = slurp(path);
    const std::string header = "KESTRAVINE ZP90 SG PRESET:" + name + ": \n";
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + header.size()), header);

    SETTINGS back;
    tsPresetSummary r;
    ASSERT_EQ(load_preset_file(path, r, back), PRESET_FILE_OK);
    EXPECT_EQ(r.name_text(), name);
    EXPECT_EQ(std::memcmp(r.name, name.data(), 40), 0);
    EXPECT_EQ(r.in_use, 1); // the byte after the name: no terminator inside
    // A file from write_preset_file reads back map version 0xFFFF, as in the rename test below.
    EXPECT_EQ(r.map_version, 0xFFFF);
}

TEST_F(PresetFile, StreamFormIsAlwaysAFactoryPreset) {
    SETTINGS set;
    set.set_int(x.i, x.iv, teChangeSource::GUI);
    tsPresetSummary s = tsPresetSummary::fresh();
    s.set_name("Packaged");
    s.map_version = 12;
    // out starts with one byte to show that write_preset_stream appends; that byte is dropped
    // before the file is written, so a replaced buffer would load wrong.
    tcBytes out = {'x'};
    ASSERT_EQ(write_preset_stream(out, s, set), PRESET_FILE_OK);
    const std::string path = dir.file("stream.zp90");
    spit(path, tcBytes(out.begin() + 1, out.end()));
    SETTINGS back;
    tsPresetSummary r;
    ASSERT_EQ(load_preset_file(path, r, back), PRESET_FILE_OK);
    // Although the summary asked for map 12, the stream reads back as a factory preset.
    EXPECT_EQ(map_version_text(r.map_version), "Factory Preset");
    EXPECT_EQ(back.get_int(x.i), x.iv);
}

TEST_F(PresetFile, UntrustedValuesAreClampedByTheDescriptors) {
    SETTINGS ref;
    const uint16_t f2 = id_of_kind(PARAM_FLOAT, 3);
    const uint32_t nan_bits = 0x7FC00000u;
    const std::string path = dir.file("wild.zp90");
    spit(path, hand_binary("KESTRAVINE ZP90 SG PRESET:Wild: \n", true, 0, 0, 0, 0, 0,
                           {{x.f, fbits(1e30f)}, {f2, nan_bits}, {x.i, 0xFFFFFFF0u}, {x.b, 77}}));
    SETTINGS set;
    tsPresetSummary s;
    ASSERT_EQ(load_preset_file(path, s, set), PRESET_FILE_OK);
    EXPECT_FLOAT_EQ(set.get_float(x.f), ref.max_float(x.f));
    // The NaN lands on the float's minimum.
    EXPECT_FLOAT_EQ(set.get_float(f2), ref.min_float(f2));
    EXPECT_EQ(set.get_int(x.i), ref.min_int(x.i)) << "a negative int reads as the minimum";
    // Any non-zero bool reads as true.
    EXPECT_TRUE(set.get_bool(x.b));
}

TEST_F(PresetFile, DamagedFilesAreRefusedWholeAndChangeNothing) {
    const tcBytes good = hand_binary("KESTRAVINE ZP90 SG PRESET:Good: \n", true, 0, 0, 0, 0, 7, sample_records(x));
    const std::string sg_header = "KESTRAVINE ZP90 SG PRESET:Good: \n";
    tcBytes garbage(sg_header.begin(), sg_header.end());
    // The noise bytes k*37+11 fill the fixed part plus 40 records, so length alone does not give
    // the damage away.
    for (int k = 0; k < 94 + 6 * 40; ++k) garbage.push_back(static_cast<uint8_t>(k * 37 + 11));
    tcBytes no_newline(sg_header.begin(), sg_header.end() - 1);
    // The header loses its newline and is followed by 'A's up to 2000 bytes, so the reader never
    // finds a line end.
    no_newline.resize(2000, 'A');
    struct tsCase {
        const char* what;
        tcBytes bytes;
        int code;
    } cases[] = {
        {"cut inside the last record", tcBytes(good.begin(), good.end() - 3), PRESET_FILE_DAMAGED},
        {"cut inside the header fields", tcBytes(good.begin(), good.begin() + sg_header.size() + 50),
         PRESET_FILE_DAMAGED},
        {"header line only", tcBytes(sg_header.begin(), sg_header.end()), PRESET_FILE_DAMAGED},
        {"body of noise", garbage, PRESET_FILE_DAMAGED},
        {"header without line end", no_newline, PRESET_FILE_DAMAGED},
        {"text with a bad value", tcBytes(), PRESET_FILE_DAMAGED},
        {"not a preset", tcBytes{'h', 'e', 'l', 'l', 'o', ':', 'x', '\n'}, PRESET_FILE_NOT_PRESET},
        {"empty file", tcBytes(), PRESET_FILE_NOT_PRESET},
    };
    const std::string bad_text =
        "ZP90 PRESET FILE:T\n" + std::to_string(x.i) + ":12\n" + std::to_string(x.f) + ":loud\n";
    // The text case is filled here because its lines need the sample ids; the int line is valid,
    // while the float line holds a word.
    cases[5].bytes.assign(bad_text.begin(), bad_text.end());
    // Not-a-number, infinities and values beyond a float are no value either:
    // clamping them would put the minimum or maximum on air.
    std::vector<tsCase> all(std::begin(cases), std::end(cases));
    // A file of the program's own map (factory or tweaked) that ends on a
    // record boundary before every value is in is truncated; older maps
    // (the GUI Lite one above, map 7) keep their own counts.
    for (const uint16_t map : {uint16_t{MAP_VERSION_FACTORY}, uint16_t{MAP_VERSION_TWEEKED}}) {
        SETTINGS full;
        tsPresetSummary fs = tsPresetSummary::fresh();
        fs.set_name("Full");
        // A complete file of this map with its last record cut off ends on a record boundary, yet
        // it is refused.
        const tcBytes whole = preset_file_bytes(fs, full, 0, map);
        all.push_back(
            {map == MAP_VERSION_FACTORY ? "factory map, last value missing" : "tweaked map, last value missing",
             tcBytes(whole.begin(), whole.end() - PRESET_RECORD_BYTES), PRESET_FILE_DAMAGED});
        all.push_back({"own map, three values",
                       hand_binary("KESTRAVINE ZP90 SG PRESET:Good: \n", true, 0, 0, 0, 0, map, sample_records(x)),
                       PRESET_FILE_DAMAGED});
    }
    for (const char* v : {"nan", "NAN", "-nan", "inf", "-inf", "Infinity", "1e39", "-1e39"}) {
        const std::string t =
            "ZP90 PRESET FILE:T\n" + std::to_string(x.i) + ":12\n" + std::to_string(x.f) + ":" + v + "\n";
        all.push_back({v, tcBytes(t.begin(), t.end()), PRESET_FILE_DAMAGED});
    }

    for (const tsCase& c : all) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("damaged.zp90");
        spit(path, c.bytes);
        SETTINGS set;
        // Each case starts from a known int value and summary, so any partial apply shows.
        set.set_int(x.i, x.iv, teChangeSource::GUI);
        tsPresetSummary s = tsPresetSummary::fresh();
        s.set_name("before");
        const tsPresetSummary before = s;
        std::string why;
        EXPECT_EQ(read_values(path, s, set, &why), c.code);
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(set.get_int(x.i), x.iv) << "nothing applied";
        // The summary is compared byte for byte with its copy.
        EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0) << "summary untouched";
        // read_summary must give the same code and also leave the summary unchanged.
        EXPECT_EQ(read_summary(path, s, &why), c.code);
        EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0);
    }
}

TEST_F(PresetFile, MissingFileIsUnreadableNotADefaultPreset) {
    SETTINGS set;
    tsPresetSummary s = tsPresetSummary::fresh();
    std::string why;
    EXPECT_EQ(load_preset_file(dir.file("absent.zp90"), s, set, &why), PRESET_FILE_UNREADABLE);
    EXPECT_EQ(why, "The file could not be opened.");
    EXPECT_EQ(s.in_use, 0) << "load clears the summary first";
    // A folder or a FIFO is no file: refused at once, never waited on.
    EXPECT_EQ(load_preset_file(dir.path(), s, set, &why), PRESET_FILE_UNREADABLE);
    EXPECT_EQ(why, "The file is not a regular file.");
    tcFifoProbe fifo(dir.file("pipe.zp90"));
    ASSERT_TRUE(fifo.made());
    // returned_within checks that the load returns instead of blocking on the FIFO; its result is
    // then read from the probe.
    EXPECT_TRUE(fifo.returned_within([&] { return load_preset_file(fifo.path(), s, set, &why); }));
    EXPECT_EQ(fifo.result(), PRESET_FILE_UNREADABLE);
    EXPECT_EQ(why, "The file is not a regular file.");
}

TEST_F(PresetFile, WritesReplaceTheFileAtomicallyAndRenameKeepsValues) {
    const std::string path = dir.file("keep.zp90");
    const std::string link = dir.file("old_copy.zp90");
    SETTINGS set;
    set.set_int(x.i, x.iv, teChangeSource::GUI);
    tsPresetSummary s = tsPresetSummary::fresh();
    s.set_name("First");
    ASSERT_EQ(write_preset_file(path, s, set), PRESET_FILE_OK);
    // The hard link keeps the old file reachable; a rename that rewrote the file in place would
    // show the new bytes through the link too.
    ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
    const tcBytes old_bytes = slurp(path);

    ASSERT_EQ(rename_preset_file(path, "Second"), PRESET_FILE_OK);
    // The old file was replaced by a new one, not rewritten in place.
    EXPECT_EQ(slurp(link), old_bytes);
    SETTINGS back;
    tsPresetSummary r;
    ASSERT_EQ(load_preset_file(path, r, back), PRESET_FILE_OK);
    EXPECT_EQ(r.name_text(), "Second");
    EXPECT_EQ(back.get_int(x.i), x.iv);
    EXPECT_EQ(r.map_version, 0xFFFF);

    // A folder that does not exist: refused, nothing written.
    EXPECT_EQ(write_preset_file(dir.file("no/such/x.zp90"), s, set), PRESET_FILE_WRITE_FAILED);
    // Renaming something that is not a preset leaves it alone.
    spit(dir.file("note.zp90"), std::string("just a note\n"));
    // The file is checked first and reported as NOT_PRESET without being written.
    EXPECT_EQ(rename_preset_file(dir.file("note.zp90"), "X"), PRESET_FILE_NOT_PRESET);
    EXPECT_EQ(slurp(dir.file("note.zp90")), tcBytes({'j', 'u', 's', 't', ' ', 'a', ' ', 'n', 'o', 't', 'e', '\n'}));
}

TEST(PresetName, CheckTable) {
    const std::string invalid = "There are invalid characters in the name\nValid characters: A-Z a-z space "
                                "~!@#$%^&()_-+={}[];,";
    // Each name comes with whether it passes and the exact message. Forty characters is the
    // longest accepted. A slash, a colon, a star or a tab each give the invalid-characters
    // message.
    const struct {
        std::string name;
        bool ok;
        std::string message;
    } cases[] = {
        {"Rock 5", true, "Okay"},
        {std::string(40, 'a'), true, "Okay"},
        {"~!@#$%^&()_-+={}[];,", true, "Okay"},
        {"", false, "Invalid length"},
        {std::string(41, 'a'), false, "Invalid length"},
        {" Rock", false, "Can not start or end with a space"},
        {"Rock ", false, "Can not start or end with a space"},
        {"Rock*", false, invalid},
        {"../etc", false, invalid},
        {"a:b", false, invalid},
        {"tab\there", false, invalid},
    };
    for (const auto& c : cases) {
        std::string message;
        EXPECT_EQ(check_preset_name(c.name, message), c.ok) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
    }
}
