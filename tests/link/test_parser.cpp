/*
 * Feeds byte streams to the receive parser tcCmndRecvState and checks which frames it delivers.
 * The parser hunts for the sync bytes A5 A5, reads the little-endian length, and discards lengths
 * below 5 or above the longest frame, resuming its hunt at the next byte. It calls the overridden
 * process() once per complete frame, passing the link number given at construction. tcCollector
 * keeps copies of the delivered frames, and the recorded-stream fixture checks that splitting the
 * input at any block size or cut point changes nothing.
 */
#include "link/tcIddApGui.h"
#include "link/tcIddApTx.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace tcIddApGui;
using Bytes = std::vector<uint8_t>;

namespace {

// Records every delivered frame (its first length() bytes) and its link.
class tcCollector : public tcCmndRecvState {
public:
    explicit tcCollector(int link = 0) : tcCmndRecvState(link) {}
    std::vector<Bytes> frames;
    std::vector<int> links;

    void feed(const Bytes& b) { recv(b.data(), b.size()); }

protected:
    // Copies only length() bytes, since the frame's storage can hold stale bytes after them.
    void process(int link, const tsGenericMsg& frame) override {
        frames.emplace_back(frame.bytes, frame.bytes + frame.length());
        links.push_back(link);
    }
};

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Message id, little-endian at offset 4.
unsigned le_msgid_of(const Bytes& f) { return f[4] | (f[5] << 8); }

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(RecvParser, DeliversFramesAndSkipsWhatIsNotAFrame) {
    const Bytes ping = build_ping();
    const Bytes lock = build_pset_lock(7, 1);
    struct Case {
        const char* what;
        Bytes stream;
        std::vector<Bytes> expect;
    };
    // In the third-A5 case that byte is read as the low length byte, which makes 0x06A5 too long;
    // the frame is dropped and the ping after it is still found.
    const std::vector<Case> cases = {
        {"garbage before the sync word", cat({{0x00, 0x13, 0xA5, 0x42, 0xFF}, lock}), {lock}},
        {"length 4 is discarded, hunting resumes at the next byte", cat({{0xA5, 0xA5, 0x04, 0x00}, ping}), {ping}},
        {"length 1201 is discarded", cat({{0xA5, 0xA5, 0xB1, 0x04}, lock}), {lock}},
        {"a third A5 is the low length byte; 0x06A5 is too long", cat({{0xA5, 0xA5, 0xA5, 0x06}, ping}), {ping}},
        {"two frames in one block", cat({ping, lock}), {ping, lock}},
        {"a frame of length 5 is delivered", {0xA5, 0xA5, 0x05, 0x00, 0x0D}, {{0xA5, 0xA5, 0x05, 0x00, 0x0D}}},
    };
    for (const Case& c : cases) {
        tcCollector p;
        p.feed(c.stream);
        EXPECT_EQ(p.frames, c.expect) << c.what;
        // After each stream the parser is back in state 0, hunting for sync.
        EXPECT_EQ(p.state(), 0) << c.what;
    }
}

TEST(RecvParser, ThirdSyncByteStartsALengthAndSwallowsTheFollowingBytes) {
    // A5 A5 A5 00: length 0x00A5 = 165, so the next 161 bytes are the body.
    Bytes stream = {0xA5, 0xA5, 0xA5, 0x00};
    // Fills out the 165-byte frame with 0x11, so byte 4 of the swallowed frame reads 0x11.
    stream.resize(165, 0x11);
    const Bytes ping = build_ping();
    stream.insert(stream.end(), ping.begin(), ping.end());
    tcCollector p;
    p.feed(stream);
    ASSERT_EQ(p.frames.size(), 2u);
    EXPECT_EQ(p.frames[0].size(), 165u);
    EXPECT_EQ(p.frames[0][4], 0x11);
    EXPECT_EQ(p.frames[1], ping);
}

TEST(RecvParser, LongestFrameIsAcceptedAndMsgidOfAFiveByteFrameIsNone) {
    tcCollector p;
    // A frame of the longest allowed length is delivered whole, its last byte included.
    Bytes big = new_frame(GLOBALS_MSG, MAX_FRAME);
    big.back() = 0x77;
    p.feed(big);
    ASSERT_EQ(p.frames.size(), 1u);
    EXPECT_EQ(p.frames[0], big);

    // A 5-byte frame's id is cut short; the stale byte after it must not
    // be taken for the id's high byte.
    struct : tcCmndRecvState {
        uint16_t id = 0xFFFF;
        void process(int, const tsGenericMsg& f) override { id = f.msgid(); }
    } q;
    // Feeding the big frame first leaves its bytes in the parser's storage, so position 5 holds a
    // stale id byte when the five-byte frame arrives.
    q.recv(big.data(), big.size());
    const Bytes five = {0xA5, 0xA5, 0x05, 0x00, 0x08};
    q.recv(five.data(), five.size());
    // msgid() gives MSG_NONE for a frame too short to hold both id bytes.
    EXPECT_EQ(q.id, MSG_NONE);
}

TEST(RecvParser, ResetDropsAPartialFrameAndLinkIsPassedOn) {
    const Bytes lock = build_pset_lock(3, 2);
    tcCollector p(4);
    // Five bytes of the lock frame leave the parser partway through a frame, in state 4.
    p.recv(lock.data(), 5);
    EXPECT_EQ(p.state(), 4);
    p.reset();
    EXPECT_EQ(p.state(), 0);
    EXPECT_EQ(p.byte_count(), 0);
    // The tail after reset holds no sync word, so nothing is delivered until the whole frame is
    // fed again, and the link 4 given at construction is passed on.
    p.recv(lock.data() + 5, lock.size() - 5); // tail of the cut frame: no sync, ignored
    p.feed(lock);
    ASSERT_EQ(p.frames.size(), 1u);
    EXPECT_EQ(p.frames[0], lock);
    EXPECT_EQ(p.links[0], 4);
}

// A recorded stream of mixed frames with noise between them, fed in blocks of
// every size from 1 byte to the whole stream, and cut once at every offset:
// the same frames must come out in the same order every time.
class RecordedStream : public ::testing::Test {
protected:
    void SetUp() override {
        // The stream and its list of expected ids and lengths come from the directory named by
        // ZP90_TEST_DATA; reference is what the parser yields when given the whole stream in one
        // call.
        stream = read_file(std::string(ZP90_TEST_DATA) + "/mixed_stream.bin");
        std::ifstream in(std::string(ZP90_TEST_DATA) + "/mixed_stream.txt");
        unsigned id = 0, len = 0;
        while (in >> id >> len) expect.emplace_back(id, len);
        ASSERT_FALSE(stream.empty());
        ASSERT_EQ(expect.size(), 12u);
        tcCollector whole;
        whole.feed(stream);
        reference = whole.frames;
    }

    Bytes stream;
    std::vector<std::pair<unsigned, unsigned>> expect;
    std::vector<Bytes> reference;
};

TEST_F(RecordedStream, WholeStreamYieldsTheRecordedFrames) {
    ASSERT_EQ(reference.size(), expect.size());
    for (size_t i = 0; i < expect.size(); ++i) {
        EXPECT_EQ(le_msgid_of(reference[i]), expect[i].first) << i;
        EXPECT_EQ(reference[i].size(), expect[i].second) << i;
    }
}

TEST_F(RecordedStream, EveryBlockSizeGivesTheSameFrames) {
    // Tries every block size from 1 byte to the whole stream; the last block is shorter when the
    // size does not divide the stream evenly.
    for (size_t block = 1; block <= stream.size(); ++block) {
        tcCollector p;
        for (size_t at = 0; at < stream.size(); at += block)
            p.recv(stream.data() + at, std::min(block, stream.size() - at));
        ASSERT_EQ(p.frames, reference) << "block size " << block;
    }
}

TEST_F(RecordedStream, EveryCutPointGivesTheSameFrames) {
    // Cuts at 0 and at the end include a zero-length call, which must not disturb the parser.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        tcCollector p;
        p.recv(stream.data(), cut);
        p.recv(stream.data() + cut, stream.size() - cut);
        ASSERT_EQ(p.frames, reference) << "cut at " << cut;
    }
}
