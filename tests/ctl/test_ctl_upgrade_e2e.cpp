// zp90ctl upgrade against the simulator on loopback: a whole download,
// the processor's error, withheld acknowledgements, a flash that never
// ends, and files refused before anything is sent.
#include "ctl_run.h"

#include "link/tcIddApGui.h"
#include "util/tcCrc32.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <unistd.h>

using namespace ctl_test;
using preset_test::tcTempDir;

namespace {

const char* const k_header = "BUILD: 2026-11-30\r\n"
                             "APVER: 3.1.4\n"
                             "DSPVER: 2.7\n"
                             "MCSVER: 1.9\n"
                             "KESTRAVINE ZP90 UPGRADE\n"
                             "ENDHEADER\n";

// A header followed by image_bytes of a pattern; returns the file's bytes.
std::string write_rbn(const std::string& path, const std::string& header, size_t image_bytes) {
    std::string bytes = header;
    for (size_t k = 0; k < image_bytes; ++k) bytes += static_cast<char>((k * 7 + k / 251) & 0xff);
    std::ofstream(path, std::ios::binary) << bytes;
    return bytes;
}

class CtlUpgrade : public ::testing::Test {
protected:
    // Starts the simulator; with withhold_after_first_block it stops
    // acknowledging as soon as the first block arrives (the login must
    // still be answered).
    void start(const zp90sim::tsSimMisbehaviour& m = {}, uint32_t flash_ms = 200,
               bool withhold_after_first_block = false) {
        zp90sim::tsSimOptions o;
        o.locator_port = -1;
        o.flash_ms = flash_ms;
        o.misbehaviour = m;
        o.verbose = withhold_after_first_block;
        // The received frame is logged before it is handled, so the first
        // block already goes unanswered.
        o.log = [this](const std::string& line) {
            zp90sim::tcSimServer* s = sim_seen.load();
            if (!s || line.rfind("RX DOWNLOAD_DATA_MSG", 0) != 0) return;
            zp90sim::tsSimMisbehaviour w = s->misbehaviour();
            w.withhold_acks = true;
            s->set_misbehaviour(w);
        };
        sim = std::make_unique<zp90sim::tcSimServer>(o);
        if (withhold_after_first_block) sim_seen = sim.get();
        ASSERT_EQ(sim->start(), 0);
    }
    void TearDown() override {
        if (sim) sim->stop();
        sim_seen = nullptr;
    }
    tsRun ctl(std::vector<std::string> args) {
        args.insert(args.begin(), {"--port", std::to_string(sim->tcp_port())});
        return run_ctl(args, dir.path());
    }
    uint64_t blocks_received() const { return sim->frames_received(tcIddApGui::DOWNLOAD_DATA_MSG); }

    tcTempDir dir;
    std::unique_ptr<zp90sim::tcSimServer> sim;
    std::atomic<zp90sim::tcSimServer*> sim_seen{nullptr};
};

} // namespace

TEST_F(CtlUpgrade, AWholeDownloadReachesTheSimulatorIntact) {
    start();
    // 5 blocks, the last one partly filled.
    const std::string path = dir.path() + "/zp90.rbn";
    const std::string bytes = write_rbn(path, k_header, 4 * 1024 + 300 - std::string(k_header).size());
    const tsRun r = ctl({"--json", "upgrade", path, "--yes"});
    ASSERT_EQ(r.rc, EXIT_OK) << r.err;
    EXPECT_EQ(sim->download_bytes(), bytes.size());
    EXPECT_EQ(sim->download_crc(), crc32_ieee(bytes.data(), bytes.size()));
    EXPECT_EQ(blocks_received(), 5u);
    EXPECT_TRUE(contains(r.out, "\"ok\":true")) << r.out;
    EXPECT_TRUE(contains(r.out, "\"blocks\":5")) << r.out;
    EXPECT_TRUE(contains(r.out, "\"bytes\":" + std::to_string(bytes.size()))) << r.out;
    EXPECT_TRUE(contains(r.out, "\"ap_version\":\"3.1.4\"")) << r.out;
    EXPECT_TRUE(contains(r.out, "Reboot the ZP90 for the changes to take effect.")) << r.out;
    // Standard error is no terminal here: no progress line.
    EXPECT_EQ(r.err, "");

    // In text form the header is shown as the application asks it (the
    // values keep the blank after the field names) before the outcome.
    const tsRun t = ctl({"upgrade", path, "--yes"});
    ASSERT_EQ(t.rc, EXIT_OK) << t.err;
    EXPECT_TRUE(contains(t.out, "KESTRAVINE ZP90 UPGRADE\nAP Version:  3.1.4\nDSP Version:  2.7\nFPGA Version:  1.9\n"
                                "Build Date:  2026-11-30\n"))
        << t.out;
    EXPECT_TRUE(contains(t.out, "Download Success: Reboot the ZP90 for the changes to take effect.")) << t.out;
    EXPECT_EQ(sim->download_bytes(), 2 * bytes.size());
}

TEST_F(CtlUpgrade, WithoutYesTheHeaderIsShownAndNothingSent) {
    start();
    const std::string path = dir.path() + "/zp90.rbn";
    write_rbn(path, "SGMAPVER:12\nKESTRAVINE SGMAP UPGRADE\nBUILD:2026-10-01\nAPVER: 9\nENDHEADER\n", 2000);
    const tsRun r = ctl({"upgrade", path});
    EXPECT_EQ(r.rc, EXIT_USAGE);
    EXPECT_EQ(r.out.rfind("KESTRAVINE SGMAP UPGRADE\nSGMAP Version: 12\nBuild Date: 2026-10-01\nFile: ", 0), 0u)
        << r.out;
    EXPECT_TRUE(contains(r.err, "--yes")) << r.err;
    EXPECT_EQ(sim->frames_received(tcIddApGui::LOGIN_MSG), 0u);
    EXPECT_EQ(blocks_received(), 0u);
}

TEST_F(CtlUpgrade, RefusedFilesSendNothing) {
    start();
    const std::string d = dir.path();
    write_rbn(d + "/other.rbn", "TELMAX ZP50 UPGRADE\nENDHEADER\n", 500);
    write_rbn(d + "/noend.rbn", "KESTRAVINE ZP90 UPGRADE\nAPVER: 1\n", 500);
    write_rbn(d + "/empty.rbn", k_header, 0);
    // One block too many, as a sparse file.
    write_rbn(d + "/huge.rbn", k_header, 0);
    ASSERT_EQ(truncate((d + "/huge.rbn").c_str(), off_t(65535) * 1024 + 1), 0);
    struct {
        std::string file, message;
    } const cases[] = {
        {"other.rbn", "This does not appear to be an ZP90 file! Signature wanted: KESTRAVINE ZP90 UPGRADE; "
                      "Signature found: TELMAX ZP50 UPGRADE"},
        {"noend.rbn", "This does not appear to be an ZP90 file."},
        {"empty.rbn", "holds no firmware image"},
        {"huge.rbn", "The file is too large to send"},
        {"missing.rbn", "File open failed"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.file);
        const tsRun r = ctl({"upgrade", d + "/" + tc.file, "--yes"});
        EXPECT_EQ(r.rc, EXIT_FAILED);
        EXPECT_TRUE(contains(r.err, tc.message)) << r.err;
        EXPECT_EQ(r.lines_err(), 1) << r.err;
    }
    // Refused before connecting.
    EXPECT_EQ(sim->frames_received(tcIddApGui::LOGIN_MSG), 0u);
    EXPECT_EQ(blocks_received(), 0u);
}

TEST_F(CtlUpgrade, TheProcessorsErrorFailsTheDownload) {
    zp90sim::tsSimMisbehaviour m;
    m.fail_download = true;
    start(m);
    const std::string path = dir.path() + "/zp90.rbn";
    write_rbn(path, k_header, 3000);
    const tsRun r = ctl({"upgrade", path, "--yes"});
    EXPECT_EQ(r.rc, EXIT_FAILED);
    EXPECT_TRUE(contains(r.err, "Download Error: Flash verify failed at sector 12")) << r.err;
    EXPECT_EQ(sim->download_bytes(), 0u);
}

TEST_F(CtlUpgrade, WithheldAcknowledgementsEndInTheNoResponseError) {
    start({}, 200, true);
    const std::string path = dir.path() + "/zp90.rbn";
    write_rbn(path, k_header, 3000);
    // The general time-out is two minutes; the upgrade's own, one second,
    // is the one that ends the wait.
    const auto t0 = std::chrono::steady_clock::now();
    const tsRun r = ctl({"--timeout", "120", "upgrade", path, "--yes", "--timeout", "1"});
    const auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_EQ(r.rc, EXIT_FAILED);
    EXPECT_TRUE(contains(r.err, "Download Error: No response from the ZP90.")) << r.err;
    // Only the first block went out, and the shortened time-out ended it.
    EXPECT_EQ(blocks_received(), 1u);
    EXPECT_LT(waited, std::chrono::seconds(60)) << "it waited for the general time-out";
}

TEST_F(CtlUpgrade, AFlashThatNeverEndsGivesTheAfterFlashError) {
    start({}, 60000);
    const std::string path = dir.path() + "/zp90.rbn";
    write_rbn(path, k_header, 1500);
    const tsRun r = ctl({"upgrade", path, "--yes", "--flash-timeout", "1"});
    EXPECT_EQ(r.rc, EXIT_FAILED);
    EXPECT_TRUE(contains(r.err, "No response from the ZP90 after Flash re-program began.")) << r.err;
    EXPECT_TRUE(contains(r.err, "please contact")) << r.err;
    EXPECT_EQ(blocks_received(), 2u);
    EXPECT_EQ(sim->download_bytes(), 0u);
}
