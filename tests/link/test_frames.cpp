/*
 * Checks the link's message catalogue, the frame builders and the frame readers against frames
 * written out byte by byte. Every frame starts with the sync bytes A5 A5, a little-endian 16-bit
 * total length and a little-endian 16-bit message id, and hdr() rebuilds that header so expected
 * bytes can be spelled out directly. Builders return an empty vector when they refuse their
 * arguments. Readers return 0 or -1 and fill output parameters. Messages that carry entries are
 * split into frames by the builders and put back together by the readers, with a kind lookup
 * deciding which ids are kept.
 */
#include "link/tcIddApGui.h"
#include "link/tcIddApRx.h"
#include "link/tcIddApTx.h"
#include "link/tcLeField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace tcIddApGui;
using Bytes = std::vector<uint8_t>;

namespace {

// Six-byte frame header: sync A5 A5, then the length and the id, each low byte first; hdr(8, 3)
// gives A5 A5 08 00 03 00.
Bytes hdr(uint16_t len, uint16_t id) {
    return {0xA5, 0xA5, uint8_t(len), uint8_t(len >> 8), uint8_t(id), uint8_t(id >> 8)};
}

// Appends the body bytes, then pads with zeros or cuts to the total, so fixed-size frames with
// trailing zero bytes are short to write; with(hdr(8, 3), {79}, 8) yields the header, 79 and one
// zero byte.
Bytes with(Bytes head, std::initializer_list<uint8_t> tail, size_t total) {
    head.insert(head.end(), tail);
    head.resize(total, 0);
    return head;
}

// Kind lookup of a small made-up set: 512 float, 513 int, 514 bool.
uint8_t kind_of_test_set(uint16_t id) {
    switch (id) {
    case 512: return ENTRY_KIND_FLOAT;
    case 513: return ENTRY_KIND_INT;
    case 514: return ENTRY_KIND_BOOL;
    // Any other id gets ENTRY_KIND_NONE, and the readers drop entries of that kind, as the 999
    // entry below shows.
    default: return ENTRY_KIND_NONE;
    }
}

// Builds n integer entries with consecutive ids from first_id and values 0, 3, 6 and so on, so
// reassembled lists can be compared element for element; the default first id 512 matches
// kind_of_test_set.
std::vector<tsParamEntry> int_entries(size_t n, uint16_t first_id = 512) {
    std::vector<tsParamEntry> v;
    for (size_t i = 0; i < n; ++i)
        v.push_back({static_cast<uint16_t>(first_id + i), ENTRY_KIND_INT, static_cast<uint32_t>(i * 3)});
    return v;
}

} // namespace

// Each listed id must map to exactly that string, and the gaps between them must map to nullptr.
TEST(Catalogue, NamesEveryIdAndNothingElse) {
    const std::map<uint16_t, std::string> names = {{1, "VERSION_REQUEST_MSG"},
                                                   {2, "VERSION_MSG"},
                                                   {3, "PSET_REQUEST_MSG"},
                                                   {4, "PSET_RENAME_MSG"},
                                                   {5, "PSET_DELETE_MSG"},
                                                   {6, "METER_REQUEST_MSG"},
                                                   {8, "GLOBALS_MSG"},
                                                   {9, "PSET_LOCK_MSG"},
                                                   {10, "DOWNLOAD_DATA_MSG"},
                                                   {11, "DOWNLOAD_STATUS_MSG"},
                                                   {12, "LOGIN_MSG"},
                                                   {13, "PING_MSG"},
                                                   {16, "TCP_METER_REQUEST_MSG"},
                                                   {17, "TCP_METER_MSG"},
                                                   {18, "TCP_METER_ACK_MSG"},
                                                   {19, "SGMAP_VERSION_MSG"},
                                                   {20, "PSET_SUM_MSG"},
                                                   {21, "SETTINGS_MSG"},
                                                   {22, "PSET_TAKE_MSG"},
                                                   {23, "PSET_MSG"},
                                                   {25, "SETTINGS_INFO_MSG"},
                                                   {0x1001, "REBOOT_ENABLE_MSG"},
                                                   {0x1002, "REBOOT_MSG"},
                                                   {0x6000, "MACADDR_MSG"}};
    for (const auto& [id, name] : names) {
        ASSERT_NE(msg_name(id), nullptr) << id;
        EXPECT_EQ(name, msg_name(id));
    }
    // Ids in the gaps and around the high ranges, up to 0xFFFF, have no name.
    for (uint16_t id : {7, 14, 15, 24, 26, 0x1000, 0x1003, 0x5FFF, 0xFFFF}) EXPECT_EQ(msg_name(id), nullptr) << id;
    // The catalogue holds one entry more than the named ids, the extra one being for id 0.
    EXPECT_EQ(catalogue().size(), names.size() + 1); // plus id 0
}

TEST(TxBuilders, ExactBytesOfEveryFixedMessage) {
    // Three payload bytes for the download data case; the frame keeps its full 1036-byte size,
    // with the rest zero-padded.
    const uint8_t data[3] = {0xDE, 0xAD, 0x01};
    struct Case {
        const char* what;
        Bytes built;
        Bytes expect;
    };
    // Expected bytes are little-endian throughout. Port 60002 is 0xEA62, so the meter request
    // carries 62 EA and then the counter 0x81. The login key 0xCBF43926 sits at offset 8 after two
    // zero bytes. Download data is 6 header bytes, three 16-bit fields and a 1024-byte data area,
    // 1036 bytes in all.
    const std::vector<Case> cases = {
        {"version request", build_version_request(), hdr(6, 1)},
        {"pset request", build_pset_request(79), with(hdr(8, 3), {79}, 8)},
        {"pset delete", build_pset_delete(0x0102, 0x0304), with(hdr(10, 5), {2, 1, 4, 3}, 10)},
        {"meter request", build_meter_request(60002, 0x81), with(hdr(12, 6), {0x62, 0xEA, 0x81}, 12)},
        {"pset lock", build_pset_lock(12, 2), with(hdr(8, 9), {12, 2}, 8)},
        {"login", build_login(0xCBF43926), with(hdr(12, 12), {0, 0, 0x26, 0x39, 0xF4, 0xCB}, 12)},
        {"ping", build_ping(), hdr(6, 13)},
        {"tcp meter request", build_tcp_meter_request(9), with(hdr(8, 16), {9}, 8)},
        {"tcp meter ack", build_tcp_meter_ack(), hdr(6, 18)},
        {"sgmap version", build_sgmap_version(0xFFFE), with(hdr(8, 19), {0xFE, 0xFF}, 8)},
        {"pset take", build_pset_take(2, 0x00FF, 1), with(hdr(12, 22), {2, 0, 0xFF, 0, 1, 0}, 12)},
        {"reboot", build_reboot(), hdr(6, 0x1002)},
        {"download data", build_download_data(1, 0x0203, 3, data),
         with(hdr(1036, 10), {1, 0, 3, 2, 3, 0, 0xDE, 0xAD, 0x01}, 1036)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.built, c.expect) << c.what;
        // The id is read back from the expected bytes at offset 4, so the catalogue entry is
        // looked up without relying on the builder's output.
        const tsMsgInfo* info = msg_info(le_get16(c.expect.data() + 4));
        ASSERT_NE(info, nullptr) << c.what;
        // Each builder must produce the length the catalogue records for sending, and the message
        // must be marked as sendable.
        EXPECT_EQ(info->tx_length, c.built.size()) << c.what;
        EXPECT_TRUE(info->dir & DIR_TX) << c.what;
    }
}

TEST(TxBuilders, RenameReadsAtMostFortyBytesOfTheName) {
    // Rename frames are 48 bytes: the header, the preset number at offset 6 and a name field from
    // offset 7, with byte 47 after it.
    const Bytes short_name = build_pset_rename(5, "Rock");
    ASSERT_EQ(short_name.size(), 48u);
    EXPECT_EQ(short_name[6], 5);
    // The short name is zero-padded, so it ends at its terminator inside the frame.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&short_name[7])), "Rock");

    // 40 characters without terminator, followed by bytes that must not leak in.
    char raw[48];
    std::memset(raw, 'N', 40);
    std::memset(raw + 40, 'X', 8);
    // raw has no terminator in its first 40 bytes; the builder copies just those 40, and the eight
    // X bytes behind them never appear.
    const Bytes full = build_pset_rename(1, raw);
    EXPECT_EQ(Bytes(full.begin() + 7, full.begin() + 47), Bytes(40, 'N'));
    // Byte 47 stays zero even when the name fills its whole field.
    EXPECT_EQ(full[47], 0);
}

TEST(TxBuilders, RefusedArgumentsBuildNothing) {
    const uint8_t block[1025] = {};
    const uint8_t record[SUMMARY_RECORD_SIZE] = {};
    // Download data takes a block of 1 to 1024 bytes with non-null data; 1025 bytes, 0 bytes or
    // nullptr give an empty vector instead of a frame.
    EXPECT_TRUE(build_download_data(1, 1, 1025, block).empty());
    EXPECT_TRUE(build_download_data(1, 1, 0, block).empty());
    EXPECT_TRUE(build_download_data(1, 1, 10, nullptr).empty());
    EXPECT_EQ(build_download_data(1, 1, 1024, block).size(), 1036u);
    // Preset 80 is refused for a summary, while 79 gives the 172-byte frame.
    EXPECT_TRUE(build_pset_sum(80, record).empty());
    EXPECT_EQ(build_pset_sum(79, record).size(), 172u);
    uint8_t frame[1201] = {};
    // seal_frame refuses 1201 and returns -1 without writing, so frame[0] is still zero; length 5
    // is refused as well.
    EXPECT_EQ(seal_frame(frame, 1201), -1);
    EXPECT_EQ(frame[0], 0);
    EXPECT_EQ(seal_frame(frame, 5), -1);
    // At 1200 the sync word and the length are written: 1200 is 0x04B0, stored as B0 04.
    EXPECT_EQ(seal_frame(frame, 1200), 0);
    EXPECT_EQ(Bytes(frame, frame + 4), Bytes({0xA5, 0xA5, 0xB0, 0x04}));
}

TEST(TxBuilders, SummaryRecordCarriesPresetNumberOnlyInPsetSum) {
    uint8_t record[SUMMARY_RECORD_SIZE];
    // Numbering the bytes from 1 upward makes every record byte distinct, so the test can see
    // which byte lands where.
    for (size_t i = 0; i < sizeof record; ++i) record[i] = static_cast<uint8_t>(i + 1);
    const Bytes sum = build_pset_sum(42, record);
    // The 16-bit field at offset 6 is 1, matching the single record that the reader later finds.
    EXPECT_EQ(le_get16(&sum[6]), 1);
    // The preset number takes offset 8, in place of the record's first byte; the other 163 record
    // bytes follow from offset 9 up to the last byte at 171.
    EXPECT_EQ(sum[8], 42);
    EXPECT_EQ(Bytes(sum.begin() + 9, sum.end()), Bytes(record + 1, record + 164));
    const Bytes info = build_settings_info(3, record);
    ASSERT_EQ(info.size(), 172u);
    // Settings info puts its own argument at offset 6 and leaves offset 8 zero, but carries the
    // same 163 record bytes after it.
    EXPECT_EQ(info[6], 3);
    EXPECT_EQ(info[8], 0);
    EXPECT_EQ(Bytes(info.begin() + 9, info.end()), Bytes(record + 1, record + 164));
}

TEST(Entries, KindDecidesTheValueBytesAndUnknownIdsAreSkipped) {
    // Settings entries are 8 bytes: the id low byte first, two zero bytes, then a 4-byte value
    // whose form follows the kind. The bits of -1.5f are 0xBFC00000, written as 00 00 C0 BF. The
    // bool value 7 is sent as 1. Id 999 has no kind in the test set.
    const std::vector<tsParamEntry> in = {
        {512, ENTRY_KIND_FLOAT, float_bits(-1.5f)},
        {513, ENTRY_KIND_INT, 0xFFFFFFFEu},
        {514, ENTRY_KIND_BOOL, 7},
        {999, ENTRY_KIND_INT, 5},
    };
    const auto frames = build_settings_msgs(2, in);
    ASSERT_EQ(frames.size(), 1u);
    const Bytes& f = frames[0];
    // All four entries are written after an 8-byte header, 999 included, so the builder does not
    // filter by kind.
    ASSERT_EQ(f.size(), 8u + 4 * 8);
    EXPECT_EQ(Bytes(f.begin() + 8, f.begin() + 16), Bytes({0x00, 0x02, 0, 0, 0x00, 0x00, 0xC0, 0xBF}));
    EXPECT_EQ(Bytes(f.begin() + 16, f.begin() + 24), Bytes({0x01, 0x02, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Bytes(f.begin() + 24, f.begin() + 32), Bytes({0x02, 0x02, 0, 0, 1, 0, 0, 0}));

    tsEntryFrame out;
    // The live index is read from offset 6 and the declared count from offset 7, and 999 is
    // dropped because kind_of_test_set gives it no kind.
    ASSERT_EQ(read_settings_msg(f.data(), f.size(), kind_of_test_set, out), 0);
    EXPECT_EQ(out.live_index, 2);
    EXPECT_EQ(out.declared, 4);
    ASSERT_EQ(out.entries.size(), 3u); // 999 is not in the set
    EXPECT_EQ(bits_float(out.entries[0].bits), -1.5f);
    EXPECT_EQ(out.entries[1].bits, 0xFFFFFFFEu);
    EXPECT_EQ(out.entries[2].bits, 1u);
}

TEST(Entries, BoolReadsOnlyTheFirstValueByte) {
    // A hand-built 16-byte settings frame: live index 0, count 1, then id 514 (02 02) with the
    // value bytes 01 EE EE EE.
    Bytes f = hdr(16, SETTINGS_MSG);
    f.insert(f.end(), {0, 1, 0x02, 0x02, 0, 0, 0x01, 0xEE, 0xEE, 0xEE});
    tsEntryFrame out;
    ASSERT_EQ(read_settings_msg(f.data(), f.size(), kind_of_test_set, out), 0);
    ASSERT_EQ(out.entries.size(), 1u);
    // Only the first value byte counts for a bool, so the EE bytes do not reach the result.
    EXPECT_EQ(out.entries[0].bits, 1u);
}

TEST(Splitting, SettingsGlobalsAndPresetFrameSizes) {
    struct Case {
        const char* what;
        std::vector<Bytes> frames;
        std::vector<size_t> sizes;
    };
    // A settings frame is 8 header bytes plus 8 per entry and holds at most 148 entries (8 + 148 *
    // 8 = 1192), so 149 entries spill one into a 16-byte frame. Globals fit 149 (1200), so 150
    // spill over. Preset frames have a 12-byte header and 148 entries (1196), so 186 entries leave
    // 38 for the second frame. Empty input yields no frame at all.
    const std::vector<Case> cases = {
        {"149 dirty preset values", build_settings_msgs(0, int_entries(149)), {1192, 16}},
        {"148 dirty preset values", build_settings_msgs(0, int_entries(148)), {1192}},
        {"nothing dirty", build_settings_msgs(0, {}), {}},
        {"149 globals", build_globals_msgs(int_entries(149, 1)), {1200}},
        {"150 globals", build_globals_msgs(int_entries(150, 1)), {1200, 16}},
        {"296 preset parameters", build_pset_msgs(4, int_entries(296)), {1196, 1196}},
        {"186 preset parameters", build_pset_msgs(4, int_entries(186)), {1196, 12 + 38 * 8}},
        {"empty preset", build_pset_msgs(4, {}), {}},
    };
    for (const Case& c : cases) {
        std::vector<size_t> sizes;
        for (const Bytes& f : c.frames) {
            sizes.push_back(f.size());
            // The length field at offset 2 of every split frame must equal that frame's size.
            EXPECT_EQ(le_get16(&f[2]), f.size()) << c.what;
        }
        EXPECT_EQ(sizes, c.sizes) << c.what;
    }
}

TEST(Splitting, FramesCarryAllEntriesInOrderWithTheirHeaders) {
    // Every id is read as an integer, so no entry is filtered out during reassembly.
    const auto all = [](uint16_t) { return ENTRY_KIND_INT; };
    const std::vector<tsParamEntry> in = int_entries(296);

    std::vector<tsParamEntry> got;
    // 296 entries split into two settings frames, each repeating the live index 6.
    for (const Bytes& f : build_settings_msgs(6, in)) {
        tsEntryFrame out;
        ASSERT_EQ(read_settings_msg(f.data(), f.size(), all, out), 0);
        EXPECT_EQ(out.live_index, 6);
        got.insert(got.end(), out.entries.begin(), out.entries.end());
    }
    EXPECT_EQ(got, in);

    got.clear();
    const auto blocks = build_pset_msgs(17, in);
    for (size_t i = 0; i < blocks.size(); ++i) {
        tsEntryFrame out;
        ASSERT_EQ(read_pset_msg(blocks[i].data(), blocks[i].size(), all, out), 0);
        EXPECT_EQ(out.preset, 17);
        // Preset blocks are numbered from 1. Each carries the block total and its own entry count
        // (148), not the overall count, and the 16-bit field at offset 6 is zero.
        EXPECT_EQ(out.block, i + 1);
        EXPECT_EQ(out.blocks, 2);
        EXPECT_EQ(out.declared, 148);
        EXPECT_EQ(le_get16(&blocks[i][6]), 0);
        got.insert(got.end(), out.entries.begin(), out.entries.end());
    }
    EXPECT_EQ(got, in);

    // 149 globals fit in one frame, whose declared count is the full 149.
    const auto globals = build_globals_msgs(int_entries(149, 1));
    tsEntryFrame out;
    ASSERT_EQ(read_globals_msg(globals[0].data(), globals[0].size(), all, out), 0);
    EXPECT_EQ(out.declared, 149);
    EXPECT_EQ(out.entries, int_entries(149, 1));
}

TEST(RxReaders, CountsAreTrustedOnlyAsFarAsTheFrameCarriesThem) {
    const auto all = [](uint16_t) { return ENTRY_KIND_INT; };
    tsEntryFrame out;

    Bytes settings = build_settings_msgs(0, int_entries(3))[0];
    // Byte 7 holds the settings entry count; raising it to 200 changes declared, but the reader
    // stops at the three entries the frame holds.
    settings[7] = 200; // claims 200 entries, carries 3
    ASSERT_EQ(read_settings_msg(settings.data(), settings.size(), all, out), 0);
    EXPECT_EQ(out.declared, 200);
    EXPECT_EQ(out.entries.size(), 3u);

    Bytes globals = build_globals_msgs(int_entries(2, 1))[0];
    // The globals count is 16 bits at offset 6; 0xFFFF still reads only the two entries present.
    le_put16(&globals[6], 0xFFFF);
    ASSERT_EQ(read_globals_msg(globals.data(), globals.size(), all, out), 0);
    EXPECT_EQ(out.entries.size(), 2u);

    Bytes pset = build_pset_msgs(1, int_entries(1))[0];
    // With one byte gone the single entry is incomplete; after the length field is corrected, the
    // reader still succeeds, but with no entries.
    pset.resize(pset.size() - 1); // the only entry is cut short
    le_put16(&pset[2], static_cast<uint16_t>(pset.size()));
    ASSERT_EQ(read_pset_msg(pset.data(), pset.size(), all, out), 0);
    EXPECT_TRUE(out.entries.empty());

    uint8_t record[SUMMARY_RECORD_SIZE] = {};
    Bytes sum = build_pset_sum(3, record);
    // The summary count at offset 6 is raised to 5, but the frame holds one record, so only one
    // pointer comes back; that record's first byte is the preset number 3.
    le_put16(&sum[6], 5);
    std::vector<const uint8_t*> records;
    ASSERT_EQ(read_pset_sum_msg(sum.data(), sum.size(), records), 0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0][0], 3);
}

TEST(RxReaders, FramesTooShortForTheirFieldsAreRefused) {
    // An all-zero buffer of the largest frame size lets each reader be called with any tested
    // length without reading past the array.
    const Bytes big(1200, 0);
    uint16_t u16 = 0, u16b = 0, u16c = 0;
    uint32_t u32 = 0;
    uint8_t u8 = 0, u8b = 0;
    const uint8_t* ptr = nullptr;
    char name[NAME_SIZE + 1];
    uint8_t mac[6];
    tsDownloadStatus st;
    tsEntryFrame ef;
    const auto all = [](uint16_t) { return ENTRY_KIND_INT; };
    // {reader, shortest accepted length}
    const std::vector<std::pair<std::function<int(size_t)>, size_t>> readers = {
        {[&](size_t n) { return read_login_result(big.data(), n, u16); }, 8},
        {[&](size_t n) { return read_download_status(big.data(), n, st); }, 14},
        {[&](size_t n) { return read_settings_msg(big.data(), n, all, ef); }, 8},
        {[&](size_t n) { return read_globals_msg(big.data(), n, all, ef); }, 8},
        {[&](size_t n) { return read_pset_msg(big.data(), n, all, ef); }, 12},
        {[&](size_t n) { return read_settings_info(big.data(), n, u8, ptr); }, 172},
        {[&](size_t n) { return read_pset_rename(big.data(), n, u8, name); }, 48},
        {[&](size_t n) { return read_pset_delete(big.data(), n, u16, u16b); }, 10},
        {[&](size_t n) { return read_pset_lock(big.data(), n, u8, u8b); }, 8},
        {[&](size_t n) { return read_sgmap_version(big.data(), n, u16); }, 8},
        {[&](size_t n) { return read_tcp_meter(big.data(), n, ptr); }, 620},
        {[&](size_t n) { return read_reboot_enable(big.data(), n, u32); }, 12},
        {[&](size_t n) { return read_macaddr(big.data(), n, mac); }, 12},
        {[&](size_t n) { return read_pset_request(big.data(), n, u8); }, 8},
        {[&](size_t n) { return read_meter_request(big.data(), n, u16, u8); }, 12},
        {[&](size_t n) { return read_download_data(big.data(), n, u16, u16b, u16c, ptr); }, 1036},
        {[&](size_t n) { return read_login_request(big.data(), n, u32); }, 12},
        {[&](size_t n) { return read_tcp_meter_request(big.data(), n, u8); }, 8},
        {[&](size_t n) { return read_pset_take(big.data(), n, u16, u16b, u16c); }, 12},
    };
    for (size_t i = 0; i < readers.size(); ++i) {
        // Each reader refuses a length one below its minimum with -1 and accepts the minimum
        // itself with 0, which pins each minimum exactly.
        EXPECT_EQ(readers[i].first(readers[i].second - 1), -1) << "reader " << i;
        EXPECT_EQ(readers[i].first(readers[i].second), 0) << "reader " << i;
    }
}

TEST(RxReaders, VersionRecordShortFrameIsZeroFilledAndTextsAreCut) {
    tsVersionRecord v;
    v.major = 3;
    v.minor = 14;
    v.build = 159;
    // The first text fills all 32 characters, with no terminator in v.
    std::memset(v.text[0], 'A', 32); // a full 32-character text
    std::strcpy(v.text[1], "second");
    v.boot_id = 0xABCDEF;
    v.boot_major = 2;
    v.boot_minor = 7;
    v.boot_check = 0xBEEF;
    const Bytes f = build_version_msg(v);
    // A full version frame is 116 bytes.
    ASSERT_EQ(f.size(), 116u);

    tsVersionRecord r;
    ASSERT_EQ(read_version(f.data(), f.size(), r), 0);
    EXPECT_EQ(r.major, 3);
    EXPECT_EQ(r.build, 159);
    // The 32-character text comes back whole and terminated, and the unused third text is empty.
    EXPECT_EQ(std::string(r.text[0]), std::string(32, 'A'));
    EXPECT_STREQ(r.text[1], "second");
    EXPECT_STREQ(r.text[2], "");
    EXPECT_EQ(r.boot_id, 0xABCDEFu);
    EXPECT_EQ(r.boot_check, 0xBEEF);

    // Cut after the build number, with stale bytes beyond the frame end.
    Bytes buffer = f;
    // The buffer beyond 12 bytes still holds the real frame, but the reader only looks at the
    // given length: fields past offset 12 come back zero, and r.raw from 12 to 116 is all zeros.
    ASSERT_EQ(read_version(buffer.data(), 12, r), 0);
    EXPECT_EQ(r.build, 159);
    EXPECT_STREQ(r.text[0], "");
    EXPECT_EQ(r.boot_id, 0u);
    EXPECT_EQ(Bytes(r.raw + 12, r.raw + 116), Bytes(104, 0));
}

TEST(RxReaders, DownloadStatusTextEndsAtTheFrameEvenWithoutTerminator) {
    // A status frame with block 4 of 9, kind 3 and a terminated text.
    Bytes f = build_download_status(4, 9, 3, "flash failed");
    tsDownloadStatus st;
    ASSERT_EQ(read_download_status(f.data(), f.size(), st), 0);
    EXPECT_EQ(st.block, 4);
    EXPECT_EQ(st.blocks, 9);
    EXPECT_EQ(st.kind, 3);
    EXPECT_EQ(st.text, "flash failed");
    // Replacing the terminator with '!' leaves a text that runs to the frame end; the reader stops
    // there and keeps the '!'.
    f.pop_back(); // drop the terminator
    f.push_back('!');
    ASSERT_EQ(read_download_status(f.data(), f.size(), st), 0);
    EXPECT_EQ(st.text, "flash failed!");
}

TEST(RxReaders, SmallMessagesRoundTrip) {
    const uint8_t mac_in[6] = {0x00, 0x50, 0xC2, 0xAA, 0xBB, 0xCC};
    uint8_t mac[6] = {};
    Bytes f = build_macaddr(mac_in);
    ASSERT_EQ(read_macaddr(f.data(), f.size(), mac), 0);
    EXPECT_EQ(0, std::memcmp(mac, mac_in, 6));

    uint32_t v = 0;
    f = build_reboot_enable(1);
    ASSERT_EQ(read_reboot_enable(f.data(), f.size(), v), 0);
    EXPECT_EQ(v, 1u);

    uint16_t result = 0;
    f = build_login_reply(3);
    ASSERT_EQ(read_login_result(f.data(), f.size(), result), 0);
    EXPECT_EQ(result, 3);

    char name[NAME_SIZE + 1];
    uint8_t preset = 0;
    // The builder cuts the 43-character name to its first 40 characters, and the reader returns
    // those 40 as a terminated string.
    f = build_pset_rename(9, "0123456789012345678901234567890123456789xyz");
    ASSERT_EQ(read_pset_rename(f.data(), f.size(), preset, name), 0);
    EXPECT_EQ(preset, 9);
    EXPECT_EQ(std::string(name), "0123456789012345678901234567890123456789");

    uint8_t meter[METER_RECORD_BYTES];
    for (size_t i = 0; i < sizeof meter; ++i) meter[i] = static_cast<uint8_t>(i);
    f = build_tcp_meter_msg(meter);
    // A TCP meter frame is 620 bytes around the meter record, and the reader hands back a pointer
    // to the record bytes.
    ASSERT_EQ(f.size(), 620u);
    const uint8_t* rec = nullptr;
    ASSERT_EQ(read_tcp_meter(f.data(), f.size(), rec), 0);
    EXPECT_EQ(0, std::memcmp(rec, meter, sizeof meter));
}
