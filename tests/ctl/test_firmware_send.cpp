// The windowless firmware sender with a processor played by the test: the
// statuses come from another thread, as the link's receive thread sends
// them.
#include "link/tcFirmwareSend.h"
#include "link/tcIddApLayout.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace tcFirmware;

namespace {

// What one send_block call carried; data always holds BLOCK_SIZE bytes, whatever length says.
struct tsBlock {
    uint16_t block, count, length;
    std::vector<uint8_t> data;
};

// Answers each block on its own thread with the statuses play() returns.
class tcFakeProcessor {
public:
    using tfPlay = std::function<void(const tsBlock&)>;
    explicit tcFakeProcessor(tfPlay play) : m_play(std::move(play)) {}
    // Joins every reply thread before the members go, since each thread uses this object and
    // m_play.
    ~tcFakeProcessor() {
        for (auto& t : m_threads) t.join();
    }
    // Records the block on the sender's thread, then plays the replies on a new thread so statuses
    // arrive the way the link's receive thread sends them. It copies BLOCK_SIZE bytes from data,
    // so the sender must pass a full block buffer.
    int send(uint16_t block, uint16_t count, uint16_t length, const uint8_t* data) {
        tsBlock b{block, count, length, std::vector<uint8_t>(data, data + BLOCK_SIZE)};
        blocks.push_back(b);
        m_threads.emplace_back([this, b] { m_play(b); });
        return 0;
    }
    std::vector<tsBlock> blocks;

private:
    tfPlay m_play;
    std::vector<std::thread> m_threads;
};

// Builds a download status for block of count and hands it to deliver_status, the only route by
// which these tests reach the sender.
void status(uint16_t block, uint16_t count, int kind, const std::string& text = "") {
    tcIddApGui::tsDownloadStatus st;
    st.block = block;
    st.blocks = count;
    st.kind = static_cast<uint16_t>(kind);
    st.text = text;
    deliver_status(st);
}

// Half-second waits keep the failure cases short. send_block holds p by reference, so p must
// outlive the sender.
tsSendSettings settings_for(tcFakeProcessor& p) {
    tsSendSettings s;
    s.device = "ZP90";
    s.block_timeout_ms = 500;
    s.flash_timeout_ms = 500;
    s.send_block = [&p](uint16_t b, uint16_t c, uint16_t l, const uint8_t* d) { return p.send(b, c, l, d); };
    return s;
}

} // namespace

TEST(FirmwareSend, BlocksGoOutInOrderAndStraysAreIgnored) {
    // 1025 bytes make two blocks of 1024 and 1 bytes; the second is checked for its single byte
    // and the zero fill after it.
    std::vector<uint8_t> image(1025);
    for (size_t k = 0; k < image.size(); ++k) image[k] = static_cast<uint8_t>(k * 3 + 1);
    std::vector<std::pair<int, std::string>> seen;
    tcFakeProcessor p([](const tsBlock& b) {
        // A stray acknowledgement and an early completion for other blocks
        // change nothing.
        status(static_cast<uint16_t>(b.block + 1), b.count, tcIddApGui::DOWNLOAD_ACK);
        status(b.block, static_cast<uint16_t>(b.count + 1), tcIddApGui::DOWNLOAD_DONE);
        status(b.block, b.count, tcIddApGui::DOWNLOAD_PROGRESS, "block " + std::to_string(b.block));
        status(b.block, b.count, tcIddApGui::DOWNLOAD_ACK);
        // Only the last block is followed by DONE, which is what ends a successful run.
        if (b.block == b.count) status(b.block, b.count, tcIddApGui::DOWNLOAD_DONE, "done");
    });
    tsSendSettings s = settings_for(p);
    s.progress = [&](int done, int, const std::string& text) { seen.emplace_back(done, text); };
    tcImageSource src;
    src.set_memory(image.data(), image.size());
    tcFirmwareSender sender(s, src);
    const tsSendResult r = sender.run();
    EXPECT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.text, "Reboot the ZP90 for the changes to take effect.");
    EXPECT_TRUE(r.flashed);
    // After the run no status listener is left registered.
    EXPECT_EQ(listener(), nullptr);
    ASSERT_EQ(p.blocks.size(), 2u);
    EXPECT_EQ(p.blocks[0].block, 1);
    EXPECT_EQ(p.blocks[0].count, 2);
    EXPECT_EQ(p.blocks[0].length, 1024);
    EXPECT_EQ(p.blocks[1].block, 2);
    EXPECT_EQ(p.blocks[1].length, 1);
    EXPECT_EQ(p.blocks[1].data[0], image[1024]);
    EXPECT_EQ(p.blocks[1].data[1], 0); // zero-filled after the data
    bool progress_text = false;
    for (const auto& e : seen) progress_text = progress_text || e.second == "block 1";
    EXPECT_TRUE(progress_text);
    EXPECT_EQ(seen.back().first, 2);
}

TEST(FirmwareSend, FailuresEndTheDownloadWithTheirText) {
    // 3000 bytes make three blocks, so each case's block count shows where the download stopped:
    // after the erring block 2, after the first unanswered block, after all three when the flash
    // never ends.
    const std::vector<uint8_t> image(3000, 0x5a);
    struct {
        const char* name;
        tcFakeProcessor::tfPlay play;
        bool alive;
        std::string text;
        size_t blocks;
    } const cases[] = {
        {"processor error",
         [](const tsBlock& b) {
             if (b.block == 2)
                 status(b.block, b.count, tcIddApGui::DOWNLOAD_ERROR, "Bad block");
             else
                 status(b.block, b.count, tcIddApGui::DOWNLOAD_ACK);
         },
         true, "Bad block", 2},
        {"no acknowledgement", [](const tsBlock&) {}, true, "No response from the ZP90.", 1},
        {"no end of the flash", [](const tsBlock& b) { status(b.block, b.count, tcIddApGui::DOWNLOAD_ACK); }, true,
         "No response from the ZP90 after Flash re-progam began.\n\nThis could be a serious problem.\n", 3},
        {"link lost", [](const tsBlock&) {}, false, "The link to the ZP90 was lost during the download.", 1},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        tcFakeProcessor p(tc.play);
        tsSendSettings s = settings_for(p);
        // The flag is copied into the lambda so s.alive does not refer to the loop's case.
        const bool alive = tc.alive;
        s.alive = [alive] { return alive; };
        tcImageSource src;
        src.set_memory(image.data(), image.size());
        tcFirmwareSender sender(s, src);
        const tsSendResult r = sender.run();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.text, tc.text);
        EXPECT_EQ(p.blocks.size(), tc.blocks);
    }
    // An empty image sends nothing.
    tcFakeProcessor p([](const tsBlock&) {});
    tcImageSource src;
    // A zero-length image is refused before any block is sent.
    src.set_memory(image.data(), 0);
    const tsSendResult r = tcFirmwareSender(settings_for(p), src).run();
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.text.find("no firmware image"), std::string::npos);
    EXPECT_TRUE(p.blocks.empty());
}
