// Device backup files: what goes in comes out, the access values never go
// in, and a damaged file is refused whole.
#include "presets/preset_fixture.h"
#include "model/tcParamIds.h"
#include "presets/tcDeviceBackup.h"
#include "presets/tcPresetFile.h"
#include "util/tcCrc32.h"

#include <gtest/gtest.h>

using namespace preset_test;

namespace {

// Writes v low byte first into b[at] and b[at + 1], so 0x1234 becomes 0x34 then 0x12; nothing
// checks that at + 1 lies inside b.
void put16_at(tcBytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Two presets (one locked, with an origin and opaque blocks) and globals
// including the access values.
tsDeviceBackup sample_backup() {
    tsDeviceBackup b;
    SETTINGS a, c;
    a.set_float(VALUE_ID_INPUT_ANA_GAIN, 4.5f, teChangeSource::GUI);
    c.set_int(VALUE_ID_INPUT_SRC, 1, teChangeSource::GUI);
    tsPresetSummary sa = tsPresetSummary::fresh(), sc = tsPresetSummary::fresh();
    sa.set_name("Morning News");
    sa.locked = PRESET_LOCKED;
    sa.map_version = MAP_VERSION_TWEEKED;
    for (size_t k = 0; k < tsPresetSummary::BLOCK_LEN; ++k) sa.extra1[k] = static_cast<uint8_t>(k * 3);
    sc.set_name("Night");
    sc.map_version = 12;
    // Slot 41 is added before slot 3, yet the round trip compares b.presets[k] with r.presets[k]
    // and expects slot 3 at index 0, so these tests rely on backup_add_preset keeping presets in
    // slot order.
    backup_add_preset(b, 41, sc, c);
    backup_add_preset(b, 3, sa, a);
    GLOBALS g;
    g.set_int(GLOBAL_ID_TEST_LEVEL, 77, teChangeSource::GUI);
    // RCRC and UCRC are access values; they are set here only so the round trip can show they are
    // kept out of the file.
    g.set_int(GLOBAL_ID_RCRC, 0x12345678, teChangeSource::GUI);
    g.set_int(GLOBAL_ID_UCRC, 0x9ABCDEF0, teChangeSource::GUI);
    // The round trip expects 14 entries to come from these globals, because the four access values
    // are dropped.
    backup_take_globals(b, g);
    return b;
}

} // namespace

TEST(DeviceBackup, RoundTripKeepsSlotsNamesLocksOriginsValuesAndLeavesOutAccessValues) {
    const tsDeviceBackup b = sample_backup();
    const tcBytes bytes = encode_backup(b, 0);
    tsDeviceBackup r;
    std::string why;
    ASSERT_EQ(decode_backup(bytes.data(), bytes.size(), r, why), 0) << why;
    ASSERT_EQ(r.presets.size(), 2u);
    EXPECT_EQ(r.presets[0].number, 3);
    EXPECT_EQ(r.presets[1].number, 41);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_TRUE(r.presets[k].summary.same_as(b.presets[k].summary)) << k;
        EXPECT_EQ(0, std::memcmp(r.presets[k].summary.extra1, b.presets[k].summary.extra1, tsPresetSummary::BLOCK_LEN));
        // Walks every id the decoded settings know and compares raw values, so any parameter lost
        // or altered in the round trip fails with its id.
        for (uint16_t id = r.presets[k].settings->first_id(); id != PARAM_ID_END;
             id = r.presets[k].settings->next_id(id))
            ASSERT_EQ(r.presets[k].settings->get_raw(id), b.presets[k].settings->get_raw(id)) << id;
    }
    EXPECT_EQ(r.presets[0].summary.locked, PRESET_LOCKED);
    EXPECT_EQ(r.presets[1].summary.map_version, 12);
    EXPECT_FLOAT_EQ(r.presets[0].settings->get_float(VALUE_ID_INPUT_ANA_GAIN), 4.5f);

    bool level = false;
    for (const tsBackupGlobal& e : r.globals) {
        EXPECT_FALSE(backup_skips_global(e.id)) << e.id;
        if (e.id == GLOBAL_ID_TEST_LEVEL) level = e.raw == 77;
    }
    EXPECT_TRUE(level);
    EXPECT_EQ(r.globals.size(), b.globals.size());
    EXPECT_EQ(b.globals.size(), 14u); // 18 globals less the four access values
}

TEST(DeviceBackup, AccessValuesSmuggledIntoAFileAreIgnored) {
    tsDeviceBackup b;
    // Two access values, one ordinary global and an unknown id 999 are encoded as they stand; only
    // TEST_LEVEL must survive, so decoding drops access values and unknown ids even when the file
    // holds them.
    b.globals = {{GLOBAL_ID_RCRC, 0xDEADBEEF}, {GLOBAL_ID_TEST_LEVEL, 5}, {GLOBAL_ID_UFLAGS, 1}, {999, 1}};
    const tcBytes bytes = encode_backup(b, 0);
    tsDeviceBackup r;
    std::string why;
    ASSERT_EQ(decode_backup(bytes.data(), bytes.size(), r, why), 0) << why;
    ASSERT_EQ(r.globals.size(), 1u);
    EXPECT_EQ(r.globals[0].id, GLOBAL_ID_TEST_LEVEL);
}

// The records of a file with its check sum stamped again, so each damage
// below reaches the check it is meant for.
tcBytes with_trailer(tcBytes body) {
    // Appends the CRC-32 of the body, four bytes low byte first, which test 288 expects to equal
    // the encoder's own trailer.
    const uint32_t crc = crc32_ieee(body.data(), body.size());
    for (int k = 0; k < 4; ++k) body.push_back(static_cast<uint8_t>(crc >> (8 * k)));
    return body;
}

TEST(DeviceBackup, TheTrailerChecksEveryByteAndVersionOneStillReads) {
    const tcBytes good = encode_backup(sample_backup(), 0);
    // Byte 4 of the header holds the format version.
    ASSERT_EQ(good[4], 2); // format version 2
    const tcBytes body(good.begin(), good.end() - BACKUP_TRAILER_BYTES);
    EXPECT_EQ(good, with_trailer(body)) << "the trailer is the CRC-32 of every byte before it";
    tsDeviceBackup r;
    std::string why;
    // One flipped byte anywhere, the trailer included, refuses the file.
    for (size_t at : {size_t{0}, size_t{13}, BACKUP_HEADER_BYTES + 30, good.size() / 2, good.size() - 1}) {
        tcBytes bytes = good;
        bytes[at] ^= 0x10;
        EXPECT_EQ(decode_backup(bytes.data(), bytes.size(), r, why), -1) << at;
        EXPECT_FALSE(why.empty());
    }
    // A one-bit flip in a record passes the signature and version checks, so the refusal must come
    // from the check sum and give its message.
    tcBytes flipped = good;
    flipped[good.size() / 2] ^= 0x01;
    EXPECT_EQ(decode_backup(flipped.data(), flipped.size(), r, why), -1);
    EXPECT_EQ(why, "the file is damaged: its check sum does not match");
    // Version 1: the same records without a trailer.
    tcBytes v1 = body;
    v1[4] = 1;
    ASSERT_EQ(decode_backup(v1.data(), v1.size(), r, why), 0) << why;
    EXPECT_EQ(r.presets.size(), 2u);
    EXPECT_EQ(r.presets[1].summary.name_text(), "Night");
    // Version 2 without its trailer is damaged.
    EXPECT_EQ(decode_backup(body.data(), body.size(), r, why), -1);
}

TEST(DeviceBackup, DamagedFilesAreRefusedWhole) {
    const tcBytes encoded = encode_backup(sample_backup(), 0);
    const tcBytes good(encoded.begin(), encoded.end() - BACKUP_TRAILER_BYTES);
    // The cases treat a record as a 16-bit mark at 0, a 32-bit data length at 4 to 7, a 16-bit
    // slot at 8, a 16-bit lock state at 10 and the preset image from 12; header byte 12 is the low
    // byte of the record count.
    const size_t first_record = BACKUP_HEADER_BYTES;
    struct {
        const char* what;
        std::function<void(tcBytes&)> damage;
    } const cases[] = {
        {"empty", [](tcBytes& b) { b.clear(); }},
        {"header only half", [](tcBytes& b) { b.resize(10); }},
        {"bad signature", [](tcBytes& b) { b[0] ^= 1; }},
        {"unknown version", [](tcBytes& b) { b[4] = 9; }},
        {"count too high", [](tcBytes& b) { b[12] += 1; }},
        {"cut in a record", [](tcBytes& b) { b.resize(b.size() - 7); }},
        {"cut in a record header", [&](tcBytes& b) { b.resize(first_record + 5); }},
        {"unknown mark", [&](tcBytes& b) { put16_at(b, first_record, 0x1234); }},
        {"slot out of range", [&](tcBytes& b) { put16_at(b, first_record + 8, 80); }},
        {"bad lock state", [&](tcBytes& b) { put16_at(b, first_record + 10, 3); }},
        {"image not a preset", [&](tcBytes& b) { b[first_record + 12 + 12 + 1] ^= 0xFF; }},
        {"huge data length",
         [&](tcBytes& b) {
             // A data length of 0xFFFFFFF0, low byte first, reaches far past the file's end and
             // must be refused rather than read.
             b[first_record + 4] = 0xF0;
             b[first_record + 5] = 0xFF;
             b[first_record + 6] = 0xFF;
             b[first_record + 7] = 0xFF;
         }},
        {"globals missing",
         [](tcBytes& b) {
             // Cuts off the last record, the globals: a record header plus 14 entries of 6 bytes.
             // It also lowers the count so the count still matches, leaving only the missing
             // globals to cause the refusal.
             b.resize(b.size() - (BACKUP_RECORD_HEADER_BYTES + 14 * 6));
             b[12] -= 1;
         }},
    };
    for (const auto& c : cases) {
        tcBytes bytes = good;
        c.damage(bytes);
        // Files shorter than the header (empty, half a header) get no trailer and must be refused
        // for their length.
        if (bytes.size() >= BACKUP_HEADER_BYTES) bytes = with_trailer(bytes);
        tsDeviceBackup r;
        // A sentinel entry checks that a refused decode leaves the output as it was, not half
        // filled.
        r.globals.push_back({1, 2}); // untouched on refusal
        std::string why;
        EXPECT_EQ(decode_backup(bytes.data(), bytes.size(), r, why), -1) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_EQ(r.globals.size(), 1u) << c.what;
    }
}

TEST(DeviceBackup, TheSameSlotTwiceIsRefused) {
    tsDeviceBackup b;
    SETTINGS s;
    tsPresetSummary sum = tsPresetSummary::fresh();
    sum.set_name("Twice");
    backup_add_preset(b, 5, sum, s);
    // Encoding accepts the same slot twice; only decoding refuses it, and its reason contains
    // "twice".
    backup_add_preset(b, 5, sum, s);
    const tcBytes bytes = encode_backup(b, 0);
    tsDeviceBackup r;
    std::string why;
    EXPECT_EQ(decode_backup(bytes.data(), bytes.size(), r, why), -1);
    EXPECT_NE(why.find("twice"), std::string::npos) << why;
}

TEST(DeviceBackup, FilesAreWrittenWholeAndReadBack) {
    tcTempDir dir;
    const std::string path = dir.file("station.zp90bak");
    std::string why;
    // The file already holds other contents, and the write must replace them with a backup that
    // reads back whole.
    spit(path, std::string("old contents"));
    ASSERT_EQ(write_backup_file(path, sample_backup(), why), 0) << why;
    tsDeviceBackup r;
    ASSERT_EQ(read_backup_file(path, r, why), 0) << why;
    EXPECT_EQ(r.presets.size(), 2u);
    // Writing into a folder that does not exist fails, and reading a missing file fails with a
    // reason that names the file.
    EXPECT_EQ(write_backup_file(dir.file("no/such/folder/x.zp90bak"), sample_backup(), why), -1);
    EXPECT_EQ(read_backup_file(dir.file("missing.zp90bak"), r, why), -1);
    EXPECT_NE(why.find("missing.zp90bak"), std::string::npos);
}
