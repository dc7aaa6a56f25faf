// The device interface's dispatcher, fed with frames through its own parser
// (no socket: the interface's address is unusable, so its link never
// comes up and all bytes come from the test).
#include "iface_host.h"
#include "link/tcIddApRx.h"
#include "link/tcLeField.h"
#include "link/tcMeterIface.h"
#include "link/tcSummaryWire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace tcIddApGui;
using namespace iface_test;
using Bytes = std::vector<uint8_t>;

namespace {

// A fixed CRC, a fixed count and a marker byte in extra1 let tests check that a stored summary
// came through the wire encoding intact.
tsPresetSummary named_summary(const char* name, uint16_t map_version = 0x0012) {
    tsPresetSummary s{};
    s.make_fresh();
    s.set_name(name);
    s.main_crc = 0x11223344;
    s.main_count = 150;
    s.map_version = map_version;
    s.extra1[0] = 0x5A;
    return s;
}

// A PSET_SUM_MSG with one record per (preset, summary); count may claim more.
Bytes pset_sum(const std::vector<std::pair<uint8_t, tsPresetSummary>>& list, int claimed = -1, size_t extra = 0) {
    // Layout used here: the message header, a 16-bit little-endian record count at offset 6, then
    // records from offset 8. extra adds bytes after the last whole record.
    Bytes f = new_frame(PSET_SUM_MSG, 8 + SUMMARY_RECORD_SIZE * list.size() + extra);
    // A negative claimed writes the real count; any other value lets a frame claim records it does
    // not hold.
    le_put16(f.data() + 6, static_cast<uint16_t>(claimed < 0 ? list.size() : claimed));
    for (size_t k = 0; k < list.size(); ++k) {
        uint8_t rec[SUMMARY_RECORD_SIZE];
        summary_to_wire(list[k].second, list[k].first, rec);
        std::memcpy(f.data() + 8 + SUMMARY_RECORD_SIZE * k, rec, SUMMARY_RECORD_SIZE);
    }
    return f;
}

Bytes settings_info(uint8_t live, const tsPresetSummary& s) {
    uint8_t rec[SUMMARY_RECORD_SIZE];
    // The record is encoded with preset number 0, and live picks the live set in the message.
    summary_to_wire(s, 0, rec);
    return build_settings_info(live, rec);
}

// The first 16 bytes carry the signature, byte 17 the counter the meter interface checks, and byte
// 200 a marker the test looks for after delivery.
Bytes meter_record(uint8_t counter) {
    Bytes r(METER_RECORD_BYTES, 0);
    std::memcpy(r.data(), METER_SIGNATURE, 16);
    r[16] = 1;
    r[17] = counter;
    r[200] = 0x77;
    return r;
}

// Each test gets a fresh model, fresh stores and a recording host. The interface gets an address
// it cannot use, so no link comes up and recv is fed directly.
class ApIface : public ::testing::Test {
protected:
    tcParamModel model;
    tcSummaryTable sums;
    tcVersionStore version;
    tcMacStore mac;
    tcFetch fetch;
    tcStore store;
    tcRecordingHost host;
    std::unique_ptr<tcApIface> iface;

    void SetUp() override { make(nullptr); }
    // The old interface is destroyed before the new one is built, so only one exists at a time.
    // The host and stores outlive it, so their counts carry over across make calls.
    void make(METERIFACE* meters) {
        iface.reset();
        tsApIfaceContext c;
        c.model = &model;
        c.summaries = &sums;
        c.version = &version;
        c.mac = &mac;
        c.meters = meters;
        c.grabber = &fetch;
        c.pusher = &store;
        iface.reset(new tcApIface("no address", c, &host));
    }
    // The whole buffer goes to the interface's parser as if it had come from the socket.
    void feed(const Bytes& f) { iface->recv(f.data(), f.size()); }
    // Dereferences without a check, so the slot must exist.
    SETTINGS& live(uint16_t slot = 0) { return *model.live().settings(slot); }
    tsPresetSummary table(size_t n) {
        tsPresetSummary s{};
        sums.get(n, s);
        return s;
    }
};

// ---- dispatch table and malformed frames -----------------------------------

// Every received message one byte short of its catalogue minimum is dropped
// before its handler reads it.
TEST_F(ApIface, FramesShortOfTheirCatalogueMinimumAreDropped) {
    // Only received messages whose minimum exceeds the header size are tried. Each gets a fresh
    // capture and a frame one byte short, and must print exactly one RX SHORT line naming it and
    // its byte count.
    for (const tsMsgInfo& m : catalogue()) {
        if (!(m.dir & DIR_RX) || m.rx_min <= HEADER_SIZE) continue;
        tcPrintCapture cap;
        feed(new_frame(m.id, m.rx_min - 1u));
        const std::string line = std::string("RX SHORT ") + m.name + ": " + std::to_string(m.rx_min - 1) + " bytes";
        EXPECT_EQ(cap.count(line), 1) << m.name;
    }
    // No handler reached the host.
    EXPECT_EQ(host.count("accepted") + host.count("rejected") + host.count("summary_changed") + host.count("version"),
              0);
}

TEST_F(ApIface, IgnoredAndUnknownIds) {
    struct Case {
        uint16_t id;
        bool unknown;
    } cases[] = {
        {MSG_NONE, false},
        {PING_MSG, false},
        // Ids the processor never sends count as unknown.
        {VERSION_REQUEST_MSG, true},
        {PSET_TAKE_MSG, true},
        {REBOOT_MSG, true},
        {0x7777, true},
    };
    for (const Case& c : cases) {
        tcPrintCapture cap;
        feed(new_frame(c.id, 8));
        char line[64];
        // The id prints as four uppercase hex digits.
        std::snprintf(line, sizeof line, "RX UNKNOWN MSGID: %04X", unsigned(c.id));
        EXPECT_EQ(cap.count(line), c.unknown ? 1 : 0) << c.id;
    }
    EXPECT_EQ(host.count("accepted") + host.count("summary_changed") + host.count("version"), 0);
}

// A 5-byte frame carries one byte of its id: it is dropped as unknown and
// no handler runs, even when that byte and the bytes left in the parser's
// buffer from an earlier frame would make a LOGIN_MSG accepting the login.
TEST_F(ApIface, FiveByteFrameIsDroppedAsUnknown) {
    // A rejected login leaves its bytes in the parser's buffer and sets a baseline of one
    // rejection.
    feed(build_login_reply(3));
    ASSERT_EQ(host.count("rejected"), 1);
    tcPrintCapture cap;
    const Bytes five = {0xA5, 0xA5, 5, 0, LOGIN_MSG};
    feed(five);
    // The id is read from the single byte the frame holds, and neither login counter moves.
    EXPECT_EQ(cap.count("RX UNKNOWN MSGID: 000C"), 1);
    EXPECT_EQ(host.count("rejected"), 1);
    EXPECT_EQ(host.count("accepted"), 0);
}

TEST_F(ApIface, LoginResults) {
    struct Case {
        uint16_t result;
        const char* call;
    } cases[] = {{2, "accepted"}, {3, "rejected"}, {1, nullptr}, {0xFFFF, nullptr}};
    // Result 2 accepts, 3 rejects, and 1 or 0xFFFF make no host call. Link events are filtered out
    // of the new calls so that only login calls are compared.
    for (const Case& c : cases) {
        const auto before = host.calls().size();
        feed(build_login_reply(c.result));
        const auto calls = host.calls();
        std::vector<std::string> added;
        for (size_t i = before; i < calls.size(); ++i)
            if (calls[i] != "event") added.push_back(calls[i]);
        if (c.call)
            EXPECT_EQ(added, std::vector<std::string>{c.call}) << c.result;
        else
            EXPECT_TRUE(added.empty()) << c.result;
    }
    // Too short for a result: nothing.
    feed(new_frame(LOGIN_MSG, 7));
    // The 7-byte frame added nothing, so each count stays at one.
    EXPECT_EQ(host.count("accepted"), 1);
    EXPECT_EQ(host.count("rejected"), 1);
}

// ---- values ---------------------------------------------------------------

TEST_F(ApIface, SettingsApplyWithProcessorSourceAndMarkGuiOnly) {
    // The first float, int and bool ids of live set 0.
    const uint16_t f = first_of_kind(live(), PARAM_FLOAT);
    const uint16_t i = first_of_kind(live(), PARAM_INT);
    const uint16_t b = first_of_kind(live(), PARAM_BOOL);
    SETTINGS ref;
    // Maxima from a default set, plus the negated default bool, give values that differ from the
    // defaults, so each applied entry shows.
    const float fv = ref.max_float(f);
    const uint32_t iv = ref.max_int(i);
    const bool bv = !ref.get_bool(b);
    const std::vector<tsParamEntry> e = {
        {f, PARAM_FLOAT, float_bits(fv)}, {i, PARAM_INT, iv}, {b, PARAM_BOOL, bv ? 1u : 0u}, {9999, PARAM_INT, 7}};
    tcPrintCapture cap;
    feed(build_settings_msgs(0, e)[0]);
    EXPECT_EQ(cap.count("RX MSGID: 0015  settings"), 1);
    EXPECT_EQ(live().get_float(f), fv);
    EXPECT_EQ(live().get_int(i), iv);
    EXPECT_EQ(live().get_bool(b), bv);
    for (uint16_t id : {f, i, b}) {
        // Incoming values set the GUI mark only. The map mark, which send_settings_dirty drains in
        // the last test, stays clear.
        EXPECT_TRUE(model.gui_dirty().entry(0)->is_dirty(id)) << id;
        EXPECT_FALSE(model.map_dirty().entry(0)->is_dirty(id)) << id;
    }
}

TEST_F(ApIface, SettingsForAMissingLiveSetChangeNothing) {
    const uint16_t i = first_of_kind(live(), PARAM_INT);
    const uint32_t before = live().get_int(i);
    // Live set indexes 8 and 200 lie past the slots, so no slot of any live set changes.
    for (uint8_t idx : {uint8_t(8), uint8_t(200)})
        feed(build_settings_msgs(idx, {{i, PARAM_INT, live().max_int(i)}})[0]);
    for (uint16_t s = 0; s < model.live().slot_count(); ++s)
        EXPECT_EQ(model.live().settings(s)->get_int(i), before) << s;
}

// A frame that claims more entries than it holds: only the entries inside
// the frame are applied, never the bytes an earlier, longer frame left in
// the parser's buffer.
TEST_F(ApIface, SettingsCountBeyondTheFrameAppliesOnlyWhatIsThere) {
    const uint16_t a = first_of_kind(live(), PARAM_INT, 0);
    const uint16_t b = first_of_kind(live(), PARAM_INT, 1);
    const uint16_t c = first_of_kind(live(), PARAM_INT, 2);
    const uint32_t hi = live().max_int(b), hi_c = live().max_int(c);
    // Live set 1 gets a, b, c: these bytes stay behind in the parser's buffer.
    feed(build_settings_msgs(1, {{a, PARAM_INT, live().max_int(a)}, {b, PARAM_INT, hi}, {c, PARAM_INT, hi_c}})[0]);
    // Set 1 received b's value.
    ASSERT_EQ(live(1).get_int(b), hi);
    const uint32_t b0 = live(0).get_int(b), c0 = live(0).get_int(c);
    // b's value in set 0 differs from hi, so applying the leftover bytes to set 0 would show.
    ASSERT_NE(b0, hi);

    Bytes shortf = build_settings_msgs(0, {{a, PARAM_INT, live().min_int(a) + 1}})[0];
    // The header plus one entry makes 16 bytes.
    ASSERT_EQ(shortf.size(), 16u);
    // Byte 7 is raised to 148, so the frame claims far more entries than the one it holds.
    shortf[7] = 148;
    feed(shortf);
    // Only a changes. b and c keep their set-0 values although entries for them remain in the
    // buffer from the earlier frame.
    EXPECT_EQ(live(0).get_int(a), live().min_int(a) + 1);
    EXPECT_EQ(live(0).get_int(b), b0);
    EXPECT_EQ(live(0).get_int(c), c0);
}

TEST_F(ApIface, GlobalsApplyOnlyEntriesInsideTheFrame) {
    GLOBALS& g = model.globals();
    // The first two int globals; 0 would mean the set has fewer.
    const uint16_t a = first_of_kind(g, PARAM_INT, 0);
    const uint16_t b = first_of_kind(g, PARAM_INT, 1);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    const uint32_t b0 = g.get_int(b);
    // bv is whichever limit differs from b's current value.
    const uint32_t bv = b0 == g.max_int(b) ? g.min_int(b) : g.max_int(b);
    // Fill the parser's buffer with an entry for b, then claim 149 entries
    // in a frame that holds one for a and an id that is not a global.
    feed(build_settings_msgs(1, {{0, PARAM_INT, 0}, {b, PARAM_INT, bv}})[0]);
    Bytes f = build_globals_msgs({{a, PARAM_INT, 1}})[0];
    // Writes 149 at offset 6, far more entries than the frame holds.
    le_put16(f.data() + 6, 149);
    feed(f);
    EXPECT_EQ(g.get_int(a), 1u);
    EXPECT_EQ(g.get_int(b), b0);
    // Globals follow the same marking rule as live sets.
    EXPECT_TRUE(model.gui_globals_dirty().is_dirty(a));
    EXPECT_FALSE(model.map_globals_dirty().is_dirty(a));
}

// ---- summaries --------------------------------------------------------------

TEST_F(ApIface, PresetSummariesUpdateOnlyPresetsUpTo79) {
    // The store waits for preset 3, so the summary for 3 completes it.
    store.preset = 3;
    tcPrintCapture cap;
    // Preset 90 is past 79 and is dropped, while 3 is stored.
    feed(pset_sum({{3, named_summary("Rock")}, {90, named_summary("Ghost")}}));
    EXPECT_EQ(cap.count("RX MSGID: 0014  pset sum"), 1);
    const tsPresetSummary s = table(3);
    EXPECT_EQ(s.name_text(), "Rock");
    EXPECT_EQ(s.main_crc, 0x11223344u);
    EXPECT_EQ(s.extra1[0], 0x5A) << "extra blocks are complemented back";
    EXPECT_EQ(s.map_version, 0x0012);
    for (size_t n = 0; n < tcSummaryTable::COUNT; ++n) {
        if (n == 3) continue;
        EXPECT_FALSE(table(n).in_use) << n;
    }
    // One frame raises one summary_changed, and the awaited store completes once.
    EXPECT_EQ(host.count("summary_changed"), 1);
    EXPECT_EQ(store.done.load(), 1);
    EXPECT_FALSE(iface->first_summary_pending());
}

TEST_F(ApIface, PresetSummaryCountBeyondTheFrameAppliesOnlyWholeRecords) {
    std::vector<std::pair<uint8_t, tsPresetSummary>> seven;
    // Presets 10 to 16 are stored and their records are left in the parser's buffer. clear_all
    // then empties the table, so reapplying them would show.
    for (uint8_t n = 10; n < 17; ++n) seven.emplace_back(n, named_summary("Stale"));
    feed(pset_sum(seven));
    sums.clear_all();
    // 200 bytes: one record and part of a second; claims 7.
    feed(pset_sum({{20, named_summary("Fresh")}}, 7, 200 - 172));
    EXPECT_EQ(table(20).name_text(), "Fresh");
    for (size_t n = 10; n < 17; ++n) EXPECT_FALSE(table(n).in_use) << n;
}

TEST_F(ApIface, RenameLockAndDeleteOfSummaries) {
    std::vector<std::pair<uint8_t, tsPresetSummary>> list;
    for (uint8_t n : {0, 77, 78, 79}) list.emplace_back(n, named_summary("Keep"));
    feed(pset_sum(list));

    char name[NAME_SIZE] = {};
    // The name fills all NAME_SIZE bytes with no terminator, and the stored name is still exactly
    // those 40 characters.
    std::memset(name, 'N', NAME_SIZE); // 40 characters, no terminator
    feed(build_pset_rename(0, name));
    EXPECT_EQ(table(0).name_text(), std::string(40, 'N'));
    feed(build_pset_rename(85, name)); // no such preset: nothing

    feed(build_pset_lock(77, PRESET_FACTORY_LOCKED));
    EXPECT_EQ(table(77).locked, PRESET_FACTORY_LOCKED);

    const int changed = host.count("summary_changed");
    // Deletes 78 and 79 but leaves 77 and 0 in use.
    feed(build_pset_delete(78, 5));
    EXPECT_TRUE(table(77).in_use);
    EXPECT_FALSE(table(78).in_use);
    EXPECT_FALSE(table(79).in_use);
    EXPECT_TRUE(table(0).in_use);
    EXPECT_EQ(host.count("summary_changed"), changed) << "rename, lock and delete raise nothing";
}

// ---- live-set summary and the factory-preset prompt -------------------------

TEST_F(ApIface, LiveSummaryIsStoredOnceAndAnnounced) {
    const tsPresetSummary s = named_summary("Live", 0x0034);
    tcPrintCapture cap;
    // The same summary twice: it is printed twice, but crc_check and the sgmap update fire only
    // for the first, with live set 0 and map version 0x0034.
    feed(settings_info(0, s));
    feed(settings_info(0, s));
    EXPECT_EQ(cap.count("RX MSGID: 0019  settings info"), 2);
    EXPECT_EQ(host.count("crc_check"), 1);
    EXPECT_EQ(host.sgmap_updates(), (std::vector<std::pair<int, int>>{{0, 0x0034}}));
    tsPresetSummary got{};
    model.live().get_summary(0, got);
    EXPECT_EQ(got.name_text(), "Live");
    // A live set that does not exist: dropped.
    feed(settings_info(8, named_summary("Nowhere")));
    // Live set 8 does not exist, so nothing fires.
    EXPECT_EQ(host.count("crc_check"), 1);
}

TEST_F(ApIface, FactoryPromptOnlyWhenALiveSummaryComesFirst) {
    // A live summary arrives before any preset summary, so the factory-preset prompt appears, and
    // only once despite the second live summary.
    feed(settings_info(0, named_summary("A")));
    feed(settings_info(0, named_summary("B")));
    feed(pset_sum({{1, named_summary("P")}}));
    EXPECT_EQ(host.count("factory"), 1);

    make(nullptr); // a new interface asks again; this time summaries come first
    feed(pset_sum({{1, named_summary("P")}}));
    feed(settings_info(0, named_summary("C")));
    // The host is shared across make, so the count staying at 1 means the new interface did not
    // prompt.
    EXPECT_EQ(host.count("factory"), 1);
}

TEST_F(ApIface, SgmapVersionGoesIntoLiveSummaryZero) {
    tcPrintCapture cap;
    // The map version lands in live summary 0 without any host call. The printed line has two
    // spaces after RX.
    feed(build_sgmap_version(0xFFFE));
    tsPresetSummary s{};
    model.live().get_summary(0, s);
    EXPECT_EQ(s.map_version, 0xFFFE);
    EXPECT_GE(cap.count("RX  SGMAP_VERSION_MSG  FFFE"), 1);
    EXPECT_EQ(host.count("sgmap") + host.count("crc_check"), 0);
}

// ---- fetched presets --------------------------------------------------------

TEST_F(ApIface, FetchedPresetBlocksFillTheWaitingGrabberOnly) {
    SETTINGS src;
    const uint16_t i = first_of_kind(src, PARAM_INT);
    src.set_int(i, src.max_int(i), teChangeSource::GUI);
    std::vector<tsParamEntry> all;
    // src differs from a default set in one int. drain_map hands out all its entries in chunks,
    // and the callback collects them.
    drain_map(src, nullptr, src.count(), [&](const tsParamEntry* e, size_t n) { all.insert(all.end(), e, e + n); });
    std::vector<tsParamEntry> doubled = all; // 372 entries: three blocks
    doubled.insert(doubled.end(), all.begin(), all.end());
    // Doubled, the 372 entries need three frames for preset 5.
    const auto blocks = build_pset_msgs(5, doubled);
    ASSERT_EQ(blocks.size(), 3u);

    fetch.preset = 6;
    // While the grabber waits for 6, every block for 5 is ignored and its set keeps its value.
    for (const auto& b : blocks) feed(b);
    EXPECT_EQ(fetch.done.load(), 0);
    EXPECT_NE(fetch.set.get_int(i), src.max_int(i));

    fetch.preset = 5;
    feed(blocks[0]);
    feed(blocks[1]);
    // Two of the three blocks leave the fetch incomplete.
    EXPECT_EQ(fetch.done.load(), 0);
    feed(blocks[2]);
    // The third block completes it: mark_done runs once, the value reaches the grabber's set, and
    // the live set's map mark stays untouched.
    EXPECT_EQ(fetch.done.load(), 1);
    EXPECT_EQ(fetch.set.get_int(i), src.max_int(i));
    EXPECT_FALSE(model.map_dirty().entry(0)->is_dirty(i));
}

// ---- device records ------------------------------------------------------------

TEST_F(ApIface, VersionMacRebootAndDownloadStatus) {
    tsVersionRecord v;
    v.major = 4;
    v.minor = 7;
    std::snprintf(v.text[0], sizeof v.text[0], "First");
    Bytes vf = build_version_msg(v);
    vf.resize(20); // short: only major, minor, build and part of text 1
    // seal_frame runs again over the shortened buffer.
    seal_frame(vf.data(), vf.size());
    feed(vf);
    const tsVersionRecord got = version.get();
    // Fields within the 20 bytes are kept, text 1 included. boot_id lies past them and reads 0.
    EXPECT_EQ(got.major, 4);
    EXPECT_EQ(got.minor, 7);
    EXPECT_STREQ(got.text[0], "First");
    EXPECT_EQ(got.boot_id, 0u);
    EXPECT_EQ(host.count("version"), 1);

    tcPrintCapture cap;
    const uint8_t m[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xFE};
    feed(build_macaddr(m));
    // The MAC prints as uppercase hex pairs joined by colons.
    EXPECT_EQ(mac.get().text(), "00:1A:2B:3C:4D:FE");
    EXPECT_EQ(cap.count("RX MACADDR 00:1A:2B:3C:4D:FE"), 1);
    EXPECT_EQ(host.count("macaddr"), 1);

    // 1 turns reboot on and 2 turns it off.
    feed(build_reboot_enable(1));
    feed(build_reboot_enable(2));
    EXPECT_EQ(host.count("reboot_on"), 1);
    EXPECT_EQ(host.count("reboot_off"), 1);

    // Block, block count, kind and text reach the host as given.
    feed(build_download_status(3, 9, 2, "Erasing"));
    const auto dl = host.downloads();
    ASSERT_EQ(dl.size(), 1u);
    EXPECT_EQ(dl[0].block, 3);
    EXPECT_EQ(dl[0].blocks, 9);
    EXPECT_EQ(dl[0].kind, 2);
    EXPECT_EQ(dl[0].text, "Erasing");
}

// ---- TCP meters -----------------------------------------------------------------

TEST_F(ApIface, TcpMeterRecordsReachTheMeterInterfaceOrTheHost) {
    METERIFACE meters(0, "127.0.0.1");
    meters.next_request(true); // counter 1
    // The interface is rebuilt with the meter interface attached.
    make(&meters);
    feed(build_tcp_meter_msg(meter_record(1).data()));
    uint8_t out[METER_RECORD_BYTES];
    // take_record returns 0 and hands out the record whose counter matches.
    ASSERT_EQ(meters.take_record(out), 0);
    EXPECT_EQ(out[200], 0x77);
    feed(build_tcp_meter_msg(meter_record(0).data())); // old counter
    // A record with counter 0 is not handed out. While a meter interface is attached, the host
    // never receives records.
    EXPECT_EQ(meters.take_record(out), -1);
    EXPECT_EQ(host.count("meter"), 0);

    make(nullptr);
    // Without a meter interface the record goes to the host, whose 612-byte copy keeps the counter
    // in byte 17.
    feed(build_tcp_meter_msg(meter_record(9).data()));
    ASSERT_EQ(host.count("meter"), 1);
    EXPECT_EQ(host.meters()[0][17], 9);
}

// ---- senders off-line -----------------------------------------------------------

TEST_F(ApIface, SendersFailWhileOfflineAndDrainedMarksStayCleared) {
    const uint16_t i = first_of_kind(live(), PARAM_INT);
    // A GUI change sets the map mark for this value in live set 0.
    live().set_int(i, live().max_int(i), teChangeSource::GUI);
    ASSERT_TRUE(model.map_dirty().entry(0)->is_dirty(i));
    // Offline, the send fails with -1 yet still drains the mark, so the second call finds nothing
    // to send.
    EXPECT_EQ(iface->send_settings_dirty(0), -1);
    EXPECT_FALSE(model.map_dirty().entry(0)->is_dirty(i));
    EXPECT_EQ(iface->send_settings_dirty(0), 0) << "nothing left to send";
    EXPECT_EQ(iface->send_settings_dirty(9), 0) << "no such live set";
    // The other senders also return -1 while offline.
    EXPECT_EQ(iface->send_ping(), -1);
    EXPECT_EQ(iface->send_pset_sum(80, tsPresetSummary{}), -1);
    uint8_t data[4] = {};
    EXPECT_EQ(iface->send_download_data(1, 1, 1025, data), -1);
    uint8_t big[1201] = {};
    EXPECT_EQ(iface->send_msg(big, sizeof big), -1);
}

} // namespace
