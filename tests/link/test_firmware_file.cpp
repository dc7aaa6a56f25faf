// Upgrade-file header, signature check, block sizes and the status
// hand-off to the running downloader.
#include "link/tcFirmwareFile.h"
#include "link/tcIddApGui.h"
#include "link/tcIddApTx.h"
#include "link/tcLeField.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace tcFirmware;

namespace {

// Copies the characters byte for byte, embedded control bytes included.
std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A file in a private temporary folder, removed at the end.
class tcTempFile {
public:
    // mkstemp fills in the XXXXXX part and creates the file for this user alone; if it fails, or
    // the write is short, path() is empty, which the tests assert against.
    explicit tcTempFile(const std::vector<uint8_t>& content) {
        char tmpl[] = "/tmp/zp90_fw_XXXXXX";
        const int fd = mkstemp(tmpl);
        if (fd < 0) return;
        m_path = tmpl;
        if (!content.empty() && ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
            m_path.clear();
        ::close(fd);
    }
    // Removes the file only when a path was kept.
    ~tcTempFile() {
        if (!m_path.empty()) std::remove(m_path.c_str());
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

struct tsHeaderCase {
    const char* name;
    std::string text;
    int result;
    const char* build;
    const char* dsp;
    const char* fpga;
    const char* sgmap;
    const char* ap;
    const char* signature;
};

} // namespace

TEST(FirmwareHeader, ReadsTheFieldsOfEachLine) {
    // Shown by the table: the result is 0 only when a line equal to ENDHEADER is found and -1
    // otherwise, yet fields before that point are still filled in; a key is matched anywhere in a
    // line and cut out, so "# BUILD: today" gives "#  today"; carriage returns are removed
    // anywhere in a line; and a later key overwrites an earlier one.
    const tsHeaderCase cases[] = {
        {"full header",
         "KESTRAVINE ZP90 UPGRADE\nBUILD:2026-03-01\nAPVER:4.1.7\nDSPVER:2.0\nMCSVER:11\nENDHEADER\n\x01\x02", 0,
         "2026-03-01", "2.0", "11", "???", "4.1.7", "KESTRAVINE ZP90 UPGRADE"},
        {"carriage returns removed everywhere", "TELMAX ZP90 UPGRADE\r\nBUILD:\r1\r2\r\nENDHEADER\r\n", 0, "12", "???",
         "???", "???", "???", "TELMAX ZP90 UPGRADE"},
        {"ADSPVER then DSPVER: the later wins", "ADSPVER:1.1\nDSPVER:2.2\nENDHEADER\n", 0, "???", "2.2", "???", "???",
         "???", ""},
        {"DSPVER then ADSPVER: the later wins, without a stray A", "DSPVER:2.2\nADSPVER:1.1\nENDHEADER\n", 0, "???",
         "1.1", "???", "???", "???", ""},
        {"SGMAPVER is not taken for APVER", "SGMAPVER:0017\nENDHEADER\n", 0, "???", "???", "???", "0017", "???", ""},
        {"keys are found anywhere in the line", "# BUILD: today\nENDHEADER\n", 0, "#  today", "???", "???", "???",
         "???", ""},
        {"keys are case-sensitive", "build:x\napver:y\nENDHEADER\n", 0, "???", "???", "???", "???", "???", ""},
        {"lines after ENDHEADER are ignored", "ENDHEADER\nBUILD:late\n", 0, "???", "???", "???", "???", "???", ""},
        {"ENDHEADER must be the whole line", "ENDHEADER \nENDHEADERS\nBUILD:b", -1, "b", "???", "???", "???", "???",
         ""},
        {"no ENDHEADER", "KESTRAVINE ZP90 UPGRADE\nAPVER:1\n", -1, "???", "???", "???", "???", "1",
         "KESTRAVINE ZP90 UPGRADE"},
        {"last line without a line feed", "ENDHEADER", 0, "???", "???", "???", "???", "???", ""},
        {"empty file", "", -1, "???", "???", "???", "???", "???", ""},
        {"a signature needs the maker and UPGRADE", "KESTRAVINE ZP90\nTELMAX ZP90 UPGRADER X\nENDHEADER\n", 0, "???",
         "???", "???", "???", "???", "TELMAX ZP90 UPGRADER X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto b = bytes_of(c.text);
        tsHeader h;
        // h is filled in even when the result is -1, so its fields are checked in every case.
        EXPECT_EQ(read_header(b.data(), b.size(), h), c.result);
        EXPECT_EQ(h.build_date, c.build);
        EXPECT_EQ(h.dsp_version, c.dsp);
        EXPECT_EQ(h.fpga_version, c.fpga);
        EXPECT_EQ(h.sgmap_version, c.sgmap);
        EXPECT_EQ(h.ap_version, c.ap);
        EXPECT_EQ(h.signature, c.signature);

        // The file reader agrees with the buffer reader.
        tcTempFile f(b);
        ASSERT_FALSE(f.path().empty());
        tsHeader hf;
        EXPECT_EQ(read_header_file(f.path(), hf), c.result);
        EXPECT_EQ(hf.build_date, h.build_date);
        EXPECT_EQ(hf.dsp_version, h.dsp_version);
        EXPECT_EQ(hf.signature, h.signature);
        EXPECT_EQ(hf.header_bytes, h.header_bytes);
    }
}

TEST(FirmwareHeader, CountsTheHeaderBytesAndCutsLongLines) {
    // header_bytes counts up to and including the ENDHEADER line's terminator, carriage returns
    // included: 25 + 11 = 36 bytes, so the image begins at "IMAGE".
    const std::string head = "KESTRAVINE ZP90 UPGRADE\r\nENDHEADER\r\n";
    auto b = bytes_of(head + "IMAGE");
    tsHeader h;
    ASSERT_EQ(read_header(b.data(), b.size(), h), 0);
    EXPECT_EQ(h.header_bytes, head.size());

    // A line far longer than any header line is matched on its start only.
    std::string longline = "BUILD:" + std::string(3 * MAX_LINE, 'x') + "APVER:9";
    b = bytes_of(longline + "\nENDHEADER\n");
    ASSERT_EQ(read_header(b.data(), b.size(), h), 0);
    EXPECT_EQ(h.build_date.size(), MAX_LINE - 6);
    EXPECT_EQ(h.ap_version, "???");

    tsHeader missing;
    // A file that cannot be opened gives -2, distinct from the -1 for a header without ENDHEADER.
    EXPECT_EQ(read_header_file("/nonexistent/zp90/none.rbn", missing), -2);
}

TEST(FirmwareHeader, SignaturesAndTexts) {
    // Matching is exact: a trailing space, lower case, or a maker paired with a product outside
    // the accepted list is refused.
    EXPECT_TRUE(signature_accepted("KESTRAVINE ZP90 UPGRADE"));
    EXPECT_TRUE(signature_accepted("TELMAX ZP90 UPGRADE"));
    EXPECT_TRUE(signature_accepted("KESTRAVINE SGMAP UPGRADE"));
    for (const char* bad : {"", "KESTRAVINE ZP90 UPGRADE ", "kestravine zp90 upgrade", "TELMAX SGMAP UPGRADE",
                            "TELMAX SKYLOOM ZAR UPGRADE"})
        EXPECT_FALSE(signature_accepted(bad)) << bad;

    tsHeader h;
    h.signature = "KESTRAVINE ZP90 UPGRADE";
    h.ap_version = "4.1";
    h.dsp_version = "2.0";
    h.fpga_version = "11";
    h.build_date = "2026-03-01";
    // One line per version after the signature; with the SGMAP signature below, the AP, DSP and
    // FPGA lines give way to a single SGMAP line.
    EXPECT_EQ(confirmation_text(h), "KESTRAVINE ZP90 UPGRADE\nAP Version: 4.1\nDSP Version: 2.0\n"
                                    "FPGA Version: 11\nBuild Date: 2026-03-01");
    h.signature = "KESTRAVINE SGMAP UPGRADE";
    h.sgmap_version = "0017";
    EXPECT_EQ(confirmation_text(h), "KESTRAVINE SGMAP UPGRADE\nSGMAP Version: 0017\nBuild Date: 2026-03-01");

    // The wanted signature named in the text is the first accepted one.
    EXPECT_EQ(wrong_signature_text("TELMAX SGMAP UPGRADE"),
              "This does not appear to be an ZP90 file!\n\nSignature wanted: KESTRAVINE ZP90 UPGRADE\n"
              "Signature found: TELMAX SGMAP UPGRADE");
}

TEST(FirmwareBlocks, CountsAndLimits) {
    // The block count is the total rounded up to whole 1024-byte blocks, so 1025 bytes gives 2; an
    // empty image is refused with a count of 0, and MAX_IMAGE_BYTES is the largest size accepted.
    struct {
        uint64_t total;
        size_t blocks;
        bool refused;
    } cases[] = {
        {0, 0, true},
        {1, 1, false},
        {1024, 1, false},
        {1025, 2, false},
        {MAX_IMAGE_BYTES - 1, MAX_BLOCKS, false},
        {MAX_IMAGE_BYTES, MAX_BLOCKS, false},
        {MAX_IMAGE_BYTES + 1, 0, true}, // would wrap the 16-bit count to 0
        {uint64_t(1) << 40, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(block_count(c.total), c.blocks);
        EXPECT_EQ(size_problem(c.total).empty(), !c.refused);
    }
    EXPECT_NE(size_problem(0).find("no firmware image"), std::string::npos);
    EXPECT_NE(size_problem(MAX_IMAGE_BYTES + 1).find("too large"), std::string::npos);

    uint64_t off = 0;
    size_t len = 0;
    // Blocks are numbered from 1: block 2 of a 1025-byte image starts at offset 1024 and holds 1
    // byte. Block 0, a block past the last, or any block of an empty image gives -1.
    ASSERT_EQ(block_span(1025, 2, off, len), 0);
    EXPECT_EQ(off, 1024u);
    EXPECT_EQ(len, 1u);
    EXPECT_EQ(block_span(1025, 0, off, len), -1);
    EXPECT_EQ(block_span(1025, 3, off, len), -1);
    EXPECT_EQ(block_span(0, 1, off, len), -1);
}

// The frames a whole download of a file sends: one per block, numbered from
// 1, the last padded with zeros.
TEST(FirmwareBlocks, FileOfOneBlockAndOneByteMore) {
    for (size_t size : {size_t(1024), size_t(1025)}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> content(size);
        // A position-dependent pattern, so a misplaced or repeated byte shows up in the joined
        // data.
        for (size_t i = 0; i < size; ++i) content[i] = static_cast<uint8_t>(i * 7 + 1);
        tcTempFile f(content);
        tcImageSource src;
        src.set_file(f.path());
        ASSERT_EQ(src.open(), tcImageSource::OPEN_OK);
        ASSERT_EQ(src.size(), size);
        const size_t count = block_count(src.size());
        EXPECT_EQ(count, size == 1024 ? 1u : 2u);

        std::vector<uint8_t> sent;
        for (size_t n = 1; n <= count; ++n) {
            uint64_t off = 0;
            size_t len = 0;
            ASSERT_EQ(block_span(src.size(), n, off, len), 0);
            uint8_t buf[BLOCK_SIZE];
            // read returns the bytes actually read, which is len, so the last block of 1025 bytes
            // gives 1.
            ASSERT_EQ(src.read(off, buf, BLOCK_SIZE), static_cast<long>(len));
            const auto frame = tcIddApGui::build_download_data(static_cast<uint16_t>(n), static_cast<uint16_t>(count),
                                                               static_cast<uint16_t>(len), buf);
            // Every frame is 1036 bytes: a 12-byte header of six little-endian 16-bit words (a
            // fixed first word, the frame length, a fixed 10, block number, block count, payload
            // length), then a full 1024-byte block.
            ASSERT_EQ(frame.size(), 1036u);
            EXPECT_EQ(le_get16(frame.data() + 0), 0xA5A5);
            EXPECT_EQ(le_get16(frame.data() + 2), 1036);
            EXPECT_EQ(le_get16(frame.data() + 4), 10);
            EXPECT_EQ(le_get16(frame.data() + 6), n);
            EXPECT_EQ(le_get16(frame.data() + 8), count);
            EXPECT_EQ(le_get16(frame.data() + 10), len);
            // Bytes past the payload length must be zero.
            for (size_t i = len; i < BLOCK_SIZE; ++i) ASSERT_EQ(frame[12 + i], 0) << "padding at " << i;
            sent.insert(sent.end(), frame.begin() + 12, frame.begin() + 12 + static_cast<long>(len));
        }
        // Joining the payloads of all frames in order gives back the file exactly.
        EXPECT_EQ(sent, content);
    }
}

TEST(FirmwareBlocks, ImageSources) {
    tcImageSource none;
    // With no source set, open reports OPEN_INVALID; a path that cannot be opened reports
    // OPEN_FAILED.
    EXPECT_EQ(none.open(), tcImageSource::OPEN_INVALID);

    tcImageSource missing;
    missing.set_file("/nonexistent/zp90/none.rbn");
    EXPECT_EQ(missing.open(), tcImageSource::OPEN_FAILED);

    const uint8_t mem[5] = {1, 2, 3, 4, 5};
    tcImageSource m;
    m.set_memory(mem, sizeof mem);
    ASSERT_EQ(m.open(), tcImageSource::OPEN_OK);
    uint8_t out[8] = {};
    // A read near the end returns only what is left: at offset 3 of 5 bytes that is 2, and at
    // offset 5 it is 0.
    EXPECT_EQ(m.read(3, out, sizeof out), 2);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(m.read(5, out, sizeof out), 0);

    // A file that goes away between blocks is a read failure, not a crash.
    auto* f = new tcTempFile(std::vector<uint8_t>(3000, 9));
    tcImageSource gone;
    gone.set_file(f->path());
    ASSERT_EQ(gone.open(), tcImageSource::OPEN_OK);
    delete f;
    uint8_t buf[BLOCK_SIZE];
    EXPECT_EQ(gone.read(1024, buf, BLOCK_SIZE), -1);
}

namespace {

// Keeps the last report; calls is atomic because the receive thread in the next test increments it
// while the main thread reads it.
class tcRecorder : public tcStatusListener {
public:
    std::atomic<int> calls{0};
    uint16_t block = 0, count = 0;
    int kind = -1;
    std::string text;
    void report(uint16_t b, uint16_t c, int k, const std::string& t) override {
        block = b;
        count = c;
        kind = k;
        text = t;
        ++calls;
    }
};

} // namespace

TEST(FirmwareStatus, ReachesOnlyTheInstalledDownloader) {
    tcIddApGui::tsDownloadStatus st;
    st.block = 3;
    st.blocks = 9;
    st.kind = 4;
    st.text = "Received 3 of 9 blocks";
    // With no listener installed, deliver_status returns false and nothing is called.
    set_listener(nullptr);
    EXPECT_FALSE(deliver_status(st));

    tcRecorder r;
    set_listener(&r);
    EXPECT_EQ(listener(), &r);
    EXPECT_TRUE(deliver_status(st));
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.block, 3);
    EXPECT_EQ(r.count, 9);
    EXPECT_EQ(r.kind, 4);
    EXPECT_EQ(r.text, "Received 3 of 9 blocks");

    set_listener(nullptr);
    EXPECT_FALSE(deliver_status(st));
    EXPECT_EQ(r.calls, 1);
}

// A receive thread keeps delivering while the listener is removed: once
// set_listener(nullptr) returns, the old listener is never called again.
TEST(FirmwareStatus, RemovalWaitsForAReportInProgress) {
    tcRecorder r;
    std::atomic<bool> stop{false};
    set_listener(&r);
    std::thread rx([&] {
        tcIddApGui::tsDownloadStatus st;
        while (!stop) deliver_status(st);
    });
    while (r.calls < 100) std::this_thread::yield();
    set_listener(nullptr);
    // Snapshot taken right after removal; the yields give the thread time to make any call that
    // would break the rule.
    const int after = r.calls;
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    EXPECT_EQ(r.calls, after);
    stop = true;
    rx.join();
}
