// Locator packets on byte arrays: header, check word, elements.
#include "locator/tcLocatorPacket.h"

#include <gtest/gtest.h>

using namespace IddTlnkLocator;
using tcBytes = std::vector<uint8_t>;

TEST(LocatorPacket, HeaderLayout) {
    const uint8_t payload[3] = {0x15, 0x01, 0x01};
    const tcBytes p = build_packet(TYPE_QUERY, payload, 3);
    // check = 0xDEED + 12 + 0 + 1 + 3 = 0xDEFD, most significant byte first
    const tcBytes want = {0xDE, 0xED, 0xDE, 0xFD, 12, 0, 0, 0, 1, 0, 3, 0, 0x15, 0x01, 0x01};
    EXPECT_EQ(p, want);
    // Payloads above MAX_PAYLOAD, and a null payload with a nonzero length, both yield an empty
    // packet. A payload of exactly MAX_PAYLOAD gives MAX_PACKET bytes.
    EXPECT_TRUE(build_packet(TYPE_QUERY, nullptr, MAX_PAYLOAD + 1).empty());
    EXPECT_TRUE(build_packet(TYPE_QUERY, nullptr, 4).empty());
    EXPECT_EQ(build_packet(TYPE_DEV_INFO, std::vector<uint8_t>(MAX_PAYLOAD).data(), MAX_PAYLOAD).size(), MAX_PACKET);
}

TEST(LocatorPacket, ParserAcceptsOnlySoundHeaders) {
    // The payload is a single element: tag 25, length 4, then four bytes.
    const tcBytes good = build_packet(TYPE_DEV_GONE, tcBytes{25, 4, 1, 2, 3, 4}.data(), 6);
    struct Case {
        const char* what;
        tcBytes bytes;
        int result;
    } cases[] = {
        {"plain", good, 0},
        {"junk before",
         [&] {
             tcBytes b(good.size() + 4);
             // The four junk bytes come before the real packet, and the parser must still find
             // that packet behind them.
             const uint8_t junk[4] = {0x00, 0xDE, 0x11, 0xDE};
             std::copy(junk, junk + 4, b.begin());
             std::copy(good.begin(), good.end(), b.begin() + 4);
             return b;
         }(),
         0},
        {"check word swapped",
         [&] {
             tcBytes b = good;
             std::swap(b[2], b[3]);
             return b;
         }(),
         -1},
        {"header length 13",
         [&] {
             tcBytes b = good;
             b[4] = 13;
             return b;
         }(),
         -1},
        {"payload past the datagram", tcBytes(good.begin(), good.end() - 1), -1},
        {"header cut short", tcBytes(good.begin(), good.begin() + 11), -1},
        {"payload length 1441",
         [] {
             tcBytes b = build_packet(TYPE_QUERY, nullptr, 0);
             // The check is recomputed for the large length, so only the length limit can refuse
             // this packet. The resize makes the datagram really hold every claimed byte.
             const uint16_t len = 1441, chk = check_word(0, TYPE_QUERY, len);
             b[2] = chk >> 8;
             b[3] = chk & 0xFF;
             b[10] = len & 0xFF;
             b[11] = len >> 8;
             b.resize(12 + len);
             return b;
         }(),
         -1},
        {"empty", {}, -1},
    };
    for (const auto& k : cases) {
        tsPacketView v;
        unsigned errors = 0;
        // parse_errors is counted through the pointer. A successful parse must point the view at
        // the six-byte payload.
        EXPECT_EQ(parse_packet(k.bytes.data(), k.bytes.size(), v, &errors), k.result) << k.what;
        if (k.result == 0) {
            EXPECT_EQ(v.type, TYPE_DEV_GONE) << k.what;
            ASSERT_EQ(v.payload_len, 6) << k.what;
            EXPECT_EQ(v.payload[0], 25) << k.what;
        }
    }
}

TEST(LocatorPacket, ElementsRoundTrip) {
    tsDevInfo in;
    in.has_mac = true;
    const uint8_t mac[6] = {1, 2, 3, 4, 5, 6};
    std::copy(mac, mac + 6, in.mac);
    in.has_ipaddr = true;
    in.ipaddr = 0x7F000001;
    for (unsigned s = 0; s < TEXT_SLOTS; ++s) {
        in.text[s] = "slot" + std::to_string(s);
        in.text_set[s] = true;
    }
    in.has_flag = true;
    in.flag = 9;
    in.pairs.push_back({"Name", std::string(150, 'x'), false});
    in.pairs.push_back({"Added", "v", true});
    in.reboot = true;
    in.addr_marks = 1;
    in.has_check = true;
    in.check = 0xCAFEBABE;
    in.prev_check = 0x12345678;
    tcElementWriter w;
    ASSERT_EQ(write_dev_info(in, true, w), 0);
    // Element 25 first, most significant byte first; 15 last.
    const tcBytes& b = w.bytes();
    // The previous check comes first: tag 25, length 4, then the value most significant byte
    // first. The MAC element follows as tag 17, length 6, then the six bytes.
    const tcBytes head = {25, 4, 0x12, 0x34, 0x56, 0x78, 17, 6, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(tcBytes(b.begin(), b.begin() + head.size()), head);
    const tcBytes tail = {15, 4, 0xCA, 0xFE, 0xBA, 0xBE};
    // The check element ends the payload as tag 15, length 4, then the value.
    EXPECT_EQ(tcBytes(b.end() - 6, b.end()), tail);

    tsDevInfo out;
    ASSERT_EQ(parse_dev_info(b.data(), b.size(), out), 0);
    EXPECT_EQ(out.prev_check, 0x12345678u);
    EXPECT_EQ(out.check, 0xCAFEBABEu);
    EXPECT_EQ(out.ipaddr, 0x7F000001u);
    for (unsigned s = 0; s < TEXT_SLOTS; ++s) EXPECT_EQ(out.text[s], in.text[s]);
    ASSERT_EQ(out.pairs.size(), 2u);
    EXPECT_EQ(out.pairs[0].value.size(), PAIR_TEXT_MAX); // cut to 100
    EXPECT_TRUE(out.pairs[1].added);
    EXPECT_TRUE(out.reboot);
    EXPECT_EQ(out.flag, 9);
}

TEST(LocatorPacket, TextTagsAndBadElements) {
    const uint8_t tags[TEXT_SLOTS] = {5, 2, 3, 6, 7, 8, 9, 10, 11};
    for (unsigned s = 0; s < TEXT_SLOTS; ++s) {
        EXPECT_EQ(text_slot_tag(s), tags[s]);
        EXPECT_EQ(text_tag_slot(tags[s]), static_cast<int>(s));
    }
    // Slot 9 is past the last slot and maps to tag 0. Tag 4 belongs to no slot and maps to -1.
    EXPECT_EQ(text_slot_tag(9), 0);
    EXPECT_EQ(text_tag_slot(4), -1);

    // An element running past the payload ends the parse; what came before
    // it stays. A 32-bit element of the wrong length is not taken.
    const tcBytes b = {6, 3, 'a', 'b', 0, 18, 3, 1, 2, 3, 7, 10, 'x'};
    tsDevInfo out;
    EXPECT_EQ(parse_dev_info(b.data(), b.size(), out), -1);
    EXPECT_EQ(out.text[3], "ab");
    EXPECT_FALSE(out.has_ipaddr);
    EXPECT_FALSE(out.text_set[4]);

    // The writer refuses what would pass the payload limit.
    tcElementWriter w;
    // Each put_u32 adds 6 bytes (tag, length, four value bytes), so 400 of them pass the limit.
    // The writer flags failure and stops before its buffer passes MAX_PAYLOAD.
    for (int i = 0; i < 400; ++i) w.put_u32(18, 1);
    EXPECT_TRUE(w.failed());
    EXPECT_LE(w.bytes().size(), MAX_PAYLOAD);
    tcElementWriter w2;
    // Element lengths here are single bytes, and put_text reports a 300-character text as refused.
    EXPECT_FALSE(w2.put_text(2, std::string(300, 'a')));
}
