// The download session without a clock or a link: event sequences in,
// the actions it asks for out, written down as one line of text each.
#include "link/tcFirmwareSession.h"
#include "link/tcIddApLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tcFirmware;

namespace {

// An event as the driver passes it on.
struct tsEvent {
    // Tags which session call the driver makes: status, elapsed or link_lost.
    enum { STATUS, ELAPSED, LOST } what;
    uint16_t block = 0, count = 0;
    int kind = 0;
    std::string text;
    int ms = 0;
};

tsEvent ack(uint16_t b, uint16_t c) { return {tsEvent::STATUS, b, c, tcIddApGui::DOWNLOAD_ACK, "", 0}; }
tsEvent end(uint16_t b, uint16_t c) { return {tsEvent::STATUS, b, c, tcIddApGui::DOWNLOAD_DONE, "", 0}; }
// Block and count are arbitrary here, because an error ends the session whatever block it names.
tsEvent error(const std::string& t) { return {tsEvent::STATUS, 7, 7, tcIddApGui::DOWNLOAD_ERROR, t, 0}; }
tsEvent says(const std::string& t) { return {tsEvent::STATUS, 0, 0, tcIddApGui::DOWNLOAD_TEXT, t, 0}; }
tsEvent moved(uint16_t b, uint16_t c, const std::string& t) {
    return {tsEvent::STATUS, b, c, tcIddApGui::DOWNLOAD_PROGRESS, t, 0};
}
tsEvent tick(int ms) { return {tsEvent::ELAPSED, 0, 0, 0, "", ms}; }
tsEvent lost() { return {tsEvent::LOST, 0, 0, 0, "", 0}; }

// Renders a step's actions as one line joined by "; ", and an empty string when there are none, so
// a case's expected lines read as plain text.
std::string line(const tcDownloadActions& actions) {
    std::string out;
    for (const tsDownloadAction& a : actions) {
        if (!out.empty()) out += "; ";
        switch (a.kind) {
        case teDownloadAction::SEND:
            out += "send " + std::to_string(a.block) + "/" + std::to_string(a.count) + " [" + std::to_string(a.length) +
                   "]";
            break;
        case teDownloadAction::PROGRESS: out += "at " + std::to_string(a.block) + "/" + std::to_string(a.count); break;
        case teDownloadAction::TEXT: out += "text " + a.text; break;
        case teDownloadAction::FLASH: out += "flash " + a.text; break;
        case teDownloadAction::DONE: out += "done " + a.text; break;
        case teDownloadAction::FAILED: out += "failed " + a.text; break;
        }
    }
    return out;
}

// Short time-outs, 100 ms per block and 300 ms for flashing, keep the tick numbers small; each %s
// is filled with the device, so "flashing %s" becomes "flashing ZP90".
tsSessionSettings settings() {
    tsSessionSettings s;
    s.device = "ZP90";
    s.block_timeout_ms = 100;
    s.flash_timeout_ms = 300;
    s.flash_text = "flashing %s";
    s.success_text = "reboot %s";
    s.no_response_text = "silent %s";
    s.after_flash_text = "silent %s after flash";
    s.lost_text = "%s gone";
    return s;
}

} // namespace

TEST(FirmwareSession, EventSequences) {
    // Worked numbers: 2500 bytes in 1024-byte blocks gives 3 blocks, the last of 2500 - 2048 = 452
    // bytes; ticks of 60 and 39 ms stay under the 100 ms block time-out and the next 1 ms reaches
    // it; in the flash phase 200 + 100 ms reaches the 300 ms limit.
    struct {
        const char* name;
        size_t image;
        size_t block_size;
        std::vector<tsEvent> events;
        // What start() asks for, then one line per event.
        std::vector<std::string> lines;
        tcDownloadSession::teState state;
    } const cases[] = {
        {"whole download",
         2500,
         1024,
         {ack(1, 3), ack(2, 3), ack(3, 3), end(3, 3)},
         {"send 1/3 [1024]; at 0/3", "at 1/3; send 2/3 [1024]", "at 2/3; send 3/3 [452]", "at 3/3; flash flashing ZP90",
          "done reboot ZP90"},
         tcDownloadSession::teState::DONE},
        {"strays of another block or count change nothing",
         2048,
         1024,
         {ack(2, 2), ack(1, 3), end(2, 2), end(1, 3), ack(1, 2)},
         {"send 1/2 [1024]; at 0/2", "", "", "", "", "at 1/2; send 2/2 [1024]"},
         tcDownloadSession::teState::SENDING},
        {"a repeated acknowledgement sends nothing twice",
         2048,
         1024,
         {ack(1, 2), ack(1, 2)},
         {"send 1/2 [1024]; at 0/2", "at 1/2; send 2/2 [1024]", ""},
         tcDownloadSession::teState::SENDING},
        {"texts and progress texts",
         3000,
         1024,
         {says("hello"), moved(2, 3, "2 of 3"), moved(9, 3, "past")},
         {"send 1/3 [1024]; at 0/3", "text hello", "text 2 of 3; at 2/3", "text past; at 3/3"},
         tcDownloadSession::teState::SENDING},
        {"a processor error ends it whatever block it names",
         3000,
         1024,
         {error("Bad image"), ack(1, 3)},
         {"send 1/3 [1024]; at 0/3", "failed Bad image", ""},
         tcDownloadSession::teState::FAILED},
        {"no acknowledgement within the block time-out",
         3000,
         1024,
         {tick(60), tick(39), tick(1), ack(1, 3)},
         {"send 1/3 [1024]; at 0/3", "", "", "failed silent ZP90", ""},
         tcDownloadSession::teState::FAILED},
        {"an acknowledgement restarts the block time-out",
         3000,
         1024,
         {tick(90), ack(1, 3), tick(90), tick(10)},
         {"send 1/3 [1024]; at 0/3", "", "at 1/3; send 2/3 [1024]", "", "failed silent ZP90"},
         tcDownloadSession::teState::FAILED},
        {"the flash phase has its own time-out and ignores acknowledgements",
         10,
         1024,
         {ack(1, 1), tick(200), ack(1, 1), tick(100)},
         {"send 1/1 [10]; at 0/1", "at 1/1; flash flashing ZP90", "", "", "failed silent ZP90 after flash"},
         tcDownloadSession::teState::FAILED},
        {"completion before the flash phase",
         10,
         1024,
         {end(1, 1)},
         {"send 1/1 [10]; at 0/1", "done reboot ZP90"},
         tcDownloadSession::teState::DONE},
        {"a lost link while sending and while flashing",
         10,
         1024,
         {ack(1, 1), lost(), lost()},
         {"send 1/1 [10]; at 0/1", "at 1/1; flash flashing ZP90", "failed ZP90 gone", ""},
         tcDownloadSession::teState::FAILED},
        {"small blocks",
         5,
         2,
         {ack(1, 3), ack(2, 3)},
         {"send 1/3 [2]; at 0/3", "at 1/3; send 2/3 [2]", "at 2/3; send 3/3 [1]"},
         tcDownloadSession::teState::SENDING},
        {"an empty image sends nothing",
         0,
         1024,
         {ack(1, 1)},
         {"failed The file holds no firmware image: there is nothing to send.", ""},
         tcDownloadSession::teState::FAILED},
        {"a block size out of range", 10, 1025, {}, {"failed Invalid block size"}, tcDownloadSession::teState::FAILED},
        {"a block size of zero", 10, 0, {}, {"failed Invalid block size"}, tcDownloadSession::teState::FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> image(c.image);
        for (size_t k = 0; k < image.size(); ++k) image[k] = static_cast<uint8_t>(k * 7 + 3);
        tcImageSource source;
        // An empty image gets a pointer to an empty literal instead of the empty vector's data(),
        // so the source is a valid zero-length buffer and the session reports the empty image
        // rather than "Invalid buffer".
        source.set_memory(c.image ? image.data() : reinterpret_cast<const uint8_t*>(""), image.size());
        tsSessionSettings s = settings();
        // Block sizes of 0 and 1025 make start fail with "Invalid block size".
        s.block_size = c.block_size;
        tcDownloadSession session(s, source);
        // The first line is always what start asks for; each event then adds exactly one line,
        // even an empty one.
        std::vector<std::string> got{line(session.start())};
        for (const tsEvent& e : c.events) {
            switch (e.what) {
            case tsEvent::STATUS: got.push_back(line(session.status(e.block, e.count, e.kind, e.text))); break;
            case tsEvent::ELAPSED: got.push_back(line(session.elapsed(e.ms))); break;
            case tsEvent::LOST: got.push_back(line(session.link_lost())); break;
            }
        }
        EXPECT_EQ(got, c.lines);
        EXPECT_EQ(session.state(), c.state);
    }
}

TEST(FirmwareSession, BlocksCarryTheImageZeroFilled) {
    std::vector<uint8_t> image(1500);
    for (size_t k = 0; k < image.size(); ++k) image[k] = static_cast<uint8_t>(k * 5 + 1);
    tcImageSource source;
    source.set_memory(image.data(), image.size());
    tcDownloadSession session(settings(), source);
    std::vector<uint8_t> joined;
    tcDownloadActions step = session.start();
    for (int n = 1; n <= 2; ++n) {
        ASSERT_FALSE(step.empty());
        // start lists the send before the progress, while an acknowledgement lists the progress
        // before the send, so the send is first or last.
        const tsDownloadAction& send = step.front().kind == teDownloadAction::SEND ? step.front() : step.back();
        ASSERT_EQ(send.kind, teDownloadAction::SEND);
        // Every send carries BLOCK_SIZE bytes of data; length tells how many of them are image.
        ASSERT_EQ(send.data.size(), BLOCK_SIZE);
        joined.insert(joined.end(), send.data.begin(), send.data.begin() + send.length);
        if (n == 2) {
            // The rest of the last block is zero.
            for (size_t k = send.length; k < BLOCK_SIZE; ++k) ASSERT_EQ(send.data[k], 0) << k;
        }
        // Acknowledging block n of 2 asks for the next send; after block 2 it moves on to the
        // flash phase.
        step = session.status(static_cast<uint16_t>(n), 2, tcIddApGui::DOWNLOAD_ACK, "");
    }
    EXPECT_EQ(joined, image);
    EXPECT_EQ(session.image_bytes(), 1500u);
    EXPECT_EQ(session.blocks_acked(), 2);
}

TEST(FirmwareSession, WaitsWithoutLimitWhenTheTimeOutIsZero) {
    const uint8_t image[4] = {1, 2, 3, 4};
    tcImageSource source;
    source.set_memory(image, sizeof image);
    tsSessionSettings s = settings();
    // A block time-out of 0 means no limit: remaining_ms reports -1, and even a million
    // milliseconds asks for nothing.
    s.block_timeout_ms = 0;
    tcDownloadSession session(s, source);
    session.start();
    EXPECT_EQ(session.remaining_ms(), -1);
    EXPECT_TRUE(session.elapsed(1000000).empty());
    EXPECT_EQ(session.state(), tcDownloadSession::teState::SENDING);
}

TEST(FirmwareSession, AFileThatCannotBeOpened) {
    tcImageSource source;
    // A path that cannot be opened fails with "File open failed"; a source never given a file or
    // buffer fails with "Invalid buffer".
    source.set_file("/nonexistent/zp90/image.rbn");
    tcDownloadSession session(settings(), source);
    EXPECT_EQ(line(session.start()), "failed File open failed");
    tcImageSource none;
    tcDownloadSession nothing(settings(), none);
    EXPECT_EQ(line(nothing.start()), "failed Invalid buffer");
}
