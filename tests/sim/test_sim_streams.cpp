// Meter streams (UDP and TCP), firmware download and the locator responder.
#include "sim_fixture.h"

#include "locator/tcLocatorPacket.h"

#include <chrono>
#include <cstring>

namespace {

// A UDP socket on 127.0.0.1 with an ephemeral port.
struct UdpPort {
    int fd = -1;
    uint16_t port = 0;
    UdpPort() {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // Port 0 on the loopback address lets the system choose a free port, which getsockname
        // then reads back.
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~UdpPort() { ::close(fd); }
    // One datagram within ms, or an empty vector.
    tcBytes receive(int ms, sockaddr_in* from = nullptr) {
        pollfd p{fd, POLLIN, 0};
        // A timeout or a poll error both give an empty vector.
        if (::poll(&p, 1, ms) <= 0) return {};
        uint8_t buf[2048];
        sockaddr_in f{};
        socklen_t fl = sizeof f;
        const ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&f), &fl);
        if (from) *from = f;
        // A failed receive gives an empty vector, the same as a timeout.
        return n > 0 ? tcBytes(buf, buf + n) : tcBytes();
    }
    void send_to(uint16_t to_port, const tcBytes& b) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(to_port);
        ::sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
};

} // namespace

TEST_F(SimTest, UdpMetersGoToTheRequestingHostAndPort) {
    start();
    auto c = login();
    UdpPort udp;
    // The meter request names the UDP port to send to and a counter, here 7, that each record
    // carries back.
    ASSERT_TRUE(c->send(build_meter_request(udp.port, 7)));
    tcBytes rec;
    sockaddr_in from{};
    // Only the third record is kept, so records sent while the stream was starting are skipped.
    for (int i = 0; i < 3; ++i) rec = udp.receive(5000, &from); // a few records
    ASSERT_EQ(rec.size(), METER_RECORD_BYTES);
    EXPECT_EQ(std::memcmp(rec.data(), "ZP90___METERMSG_", 16), 0);
    // Byte 16 is 1 and byte 17 holds the request's counter, right after the 16-byte tag.
    EXPECT_EQ(rec[16], 1);
    EXPECT_EQ(rec[17], 7);
    EXPECT_EQ(ntohl(from.sin_addr.s_addr), INADDR_LOOPBACK);
    float temp;
    // memcpy reads the float at byte 40 without assuming the buffer is aligned for a float.
    std::memcpy(&temp, rec.data() + 40, 4);
    EXPECT_GT(temp, 30.0f);
    EXPECT_LT(temp, 50.0f);
    EXPECT_GT(rec[44], 50); // programme level on the input meter
    const tsMeterRequest req = sim->last_meter_request();
    EXPECT_TRUE(req.valid);
    EXPECT_FALSE(req.tcp);
    EXPECT_EQ(req.host, "127.0.0.1");
    EXPECT_EQ(req.udp_port, udp.port);

    // A new request restamps the stream; levels move from record to record.
    ASSERT_TRUE(c->send(build_meter_request(udp.port, 8)));
    // Waiting until the simulator has taken the new counter means the records read below come
    // after the change.
    ASSERT_TRUE(tcSimServer::wait_until([&] { return sim->last_meter_request().counter == 8; }, 5000));
    tcBytes last;
    int moved = 0;
    for (int i = 0; i < 10; ++i) {
        const tcBytes r = udp.receive(5000);
        ASSERT_EQ(r.size(), METER_RECORD_BYTES);
        // A record counts as moved only if it carries counter 8 and its 500 bytes from offset 111
        // differ from the record before it; at least 5 of 10 must move.
        if (!last.empty() && r[17] == 8 && std::memcmp(r.data() + 111, last.data() + 111, 500) != 0) ++moved;
        last = r;
    }
    EXPECT_EQ(last[17], 8);
    EXPECT_GE(moved, 5);
}

TEST_F(SimTest, MeterRecordsFollowTheSettings) {
    start();
    auto c = login();
    UdpPort udp;
    ASSERT_TRUE(c->send(build_meter_request(udp.port, 1)));
    // Adds the five bytes from MOFS_BANDS1 over 8 records; a short or missing record adds nothing
    // but fails the size check.
    auto gr_average = [&] {
        int sum = 0;
        for (int i = 0; i < 8; ++i) {
            const tcBytes r = udp.receive(5000);
            EXPECT_EQ(r.size(), METER_RECORD_BYTES);
            if (r.size() == METER_RECORD_BYTES)
                sum +=
                    r[MOFS_BANDS1] + r[MOFS_BANDS1 + 1] + r[MOFS_BANDS1 + 2] + r[MOFS_BANDS1 + 3] + r[MOFS_BANDS1 + 4];
        }
        return sum;
    };
    // Gentle compression: thresholds at +6, ratio 2 on all five bands, drive at -12 and BS.412
    // off.
    for (uint16_t b = 0; b < 5; ++b) {
        sim->set_live_float(static_cast<uint16_t>(VALUE_ID_COMP00_THR + b), 6.0f);
        sim->set_live_float(static_cast<uint16_t>(VALUE_ID_COMP00_RAT + b), 2.0f);
    }
    sim->set_live_float(VALUE_ID_COMP_DRV, -12.0f);
    sim->set_live_int(VALUE_ID_FM_BS412_I, 0);
    // One record is thrown away so the average starts after the new settings took effect.
    udp.receive(1000);
    const int gentle = gr_average();
    tcBytes r = udp.receive(5000);
    EXPECT_EQ(r[105], 0); // BS.412 bytes only when BS.412 is on
    // Heavy compression: thresholds at -6, ratio 6, drive +6 and BS.412 on; over 8 records the
    // summed bytes must rise by more than 100.
    for (uint16_t b = 0; b < 5; ++b) {
        sim->set_live_float(static_cast<uint16_t>(VALUE_ID_COMP00_THR + b), -6.0f);
        sim->set_live_float(static_cast<uint16_t>(VALUE_ID_COMP00_RAT + b), 6.0f);
    }
    sim->set_live_float(VALUE_ID_COMP_DRV, 6.0f);
    sim->set_live_int(VALUE_ID_FM_BS412_I, 1);
    udp.receive(1000);
    EXPECT_GT(gr_average(), gentle + 100);
    r = udp.receive(5000);
    ASSERT_EQ(r.size(), METER_RECORD_BYTES);
    EXPECT_GT(r[106], 0);
}

TEST_F(SimTest, TcpMetersArePacedByAcknowledgements) {
    tsSimOptions o;
    o.meter_rate_hz = 50;
    start(o);
    auto c = login();
    c->clear();
    ASSERT_TRUE(c->send(build_tcp_meter_request(3)));
    ASSERT_TRUE(c->wait_count(TCP_METER_MSG, 1));
    // At 50 Hz one period is 20 ms, so 400 ms is 20 periods in which no ack arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(400)); // 20 periods without an ack
    EXPECT_EQ(c->count(TCP_METER_MSG), 1u);
    const tcBytes f = c->frames(TCP_METER_MSG)[0];
    // The whole TCP meter frame is 620 bytes, carrying one record.
    ASSERT_EQ(f.size(), 620u);
    const uint8_t* rec = nullptr;
    ASSERT_EQ(read_tcp_meter(f.data(), f.size(), rec), 0);
    EXPECT_EQ(rec[17], 3);
    // Each ack releases exactly one more frame, taking the count from 2 up to 5.
    for (size_t n = 2; n <= 5; ++n) {
        ASSERT_TRUE(c->send(build_tcp_meter_ack()));
        ASSERT_TRUE(c->wait_count(TCP_METER_MSG, n));
    }
    EXPECT_TRUE(sim->last_meter_request().tcp);
}

namespace {

// Sends a firmware image in 1024-byte blocks, each after the previous
// acknowledgement, as the application's downloader does.
void send_image(tcSimTestClient& c, size_t size) {
    std::vector<uint8_t> image(size);
    // A simple pattern, i * 7 truncated to a byte, so blocks differ from each other.
    for (size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(i * 7);
    // Rounds up: 3075 bytes make 4 blocks, and 2048 bytes make exactly 2.
    const uint16_t blocks = static_cast<uint16_t>((size + 1023) / 1024);
    for (uint16_t b = 1; b <= blocks; ++b) {
        // Blocks are numbered from 1, so block b starts at (b - 1) * 1024.
        const size_t off = (b - 1) * 1024u;
        // Only the last block can be short; for 3075 bytes it holds 3075 - 3072 = 3 bytes.
        const uint16_t n = static_cast<uint16_t>(std::min<size_t>(1024, size - off));
        ASSERT_TRUE(c.send(build_download_data(b, blocks, n, image.data() + off)));
        // A status of kind 0 naming block b is the acknowledgement that lets the next block go.
        ASSERT_TRUE(c.wait([&] {
            for (const auto& f : c.frames_locked(DOWNLOAD_STATUS_MSG)) {
                tsDownloadStatus st;
                if (read_download_status(f.data(), f.size(), st) == 0 && st.kind == 0 && st.block == b) return true;
            }
            return false;
        })) << "block "
            << b << " not acknowledged";
    }
}

std::vector<tsDownloadStatus> statuses(tcSimTestClient& c) {
    std::vector<tsDownloadStatus> out;
    for (const auto& f : c.frames(DOWNLOAD_STATUS_MSG)) {
        tsDownloadStatus st;
        // Each status frame must parse; a bad one fails the test but is still added to the list.
        EXPECT_EQ(read_download_status(f.data(), f.size(), st), 0);
        out.push_back(st);
    }
    return out;
}

bool has_kind(const std::vector<tsDownloadStatus>& v, uint16_t kind) {
    for (const auto& s : v)
        if (s.kind == kind) return true;
    return false;
}

} // namespace

TEST_F(SimTest, DownloadIsAcknowledgedThenFlashed) {
    tsSimOptions o;
    // A short flash time keeps the test quick while still leaving time for the flash text status.
    o.flash_ms = 200;
    start(o);
    auto c = login();
    c->clear();
    send_image(*c, 1025 * 3); // 4 blocks, the last one short
    // Waits for a status frame whose little-endian word at offset 12 is 1, the kind that the end
    // of a successful download carries, as st.back().kind checks below.
    ASSERT_TRUE(c->wait([&] {
        for (const auto& f : c->frames_locked(DOWNLOAD_STATUS_MSG))
            if (le_get16(f.data() + 12) == 1) return true;
        return false;
    }));
    const auto st = statuses(*c);
    // Kind 2 is the flash text and kind 3 a failure; a good download has the one and not the
    // other.
    EXPECT_TRUE(has_kind(st, 2)); // the flash text
    EXPECT_FALSE(has_kind(st, 3));
    EXPECT_EQ(st.back().kind, 1);
    EXPECT_EQ(st.back().block, 4);
    EXPECT_EQ(st.back().blocks, 4);
    // All 3075 bytes sent are counted.
    EXPECT_EQ(sim->download_bytes(), 1025u * 3);
}

TEST_F(SimTest, DownloadFailuresAreReportedWithText) {
    tsSimOptions o;
    o.flash_ms = 50;
    o.misbehaviour.fail_download = true;
    start(o);
    auto c = login();
    c->clear();
    // Two full blocks; with fail_download set, the failure comes after they are acknowledged.
    send_image(*c, 2048);
    ASSERT_TRUE(c->wait([&] {
        for (const auto& f : c->frames_locked(DOWNLOAD_STATUS_MSG))
            if (le_get16(f.data() + 12) == 3) return true;
        return false;
    }));
    auto st = statuses(*c);
    EXPECT_EQ(st.back().kind, 3);
    EXPECT_FALSE(st.back().text.empty());
    EXPECT_FALSE(has_kind(st, 1));
    // A failed download leaves no bytes counted.
    EXPECT_EQ(sim->download_bytes(), 0u);

    // A block out of order is refused at once.
    sim->set_misbehaviour(tsSimMisbehaviour());
    c->clear();
    const uint8_t data[4] = {1, 2, 3, 4};
    ASSERT_TRUE(c->send(build_download_data(1, 3, 4, data)));
    // Block 2 is skipped, so block 3 arrives out of order.
    ASSERT_TRUE(c->send(build_download_data(3, 3, 4, data)));
    ASSERT_TRUE(c->wait([&] {
        const auto f = c->frames_locked(DOWNLOAD_STATUS_MSG);
        return !f.empty() && le_get16(f.back().data() + 12) == 3;
    }));
    st = statuses(*c);
    // Block 1 was still acknowledged; the refusal that follows names block 3.
    EXPECT_EQ(st[0].kind, 0);
    EXPECT_EQ(st.back().kind, 3);
    EXPECT_EQ(st.back().block, 3);
}

TEST_F(SimTest, LocatorAnswersTheSenderAndAppliesChanges) {
    start();
    // A non-zero port shows the locator responder is running.
    ASSERT_NE(sim->locator_port(), 0);
    UdpPort app;
    using namespace IddTlnkLocator;
    // A query with no payload.
    app.send_to(sim->locator_port(), build_packet(TYPE_QUERY, nullptr, 0));
    const tcBytes reply = app.receive(5000);
    tsPacketView p;
    ASSERT_EQ(parse_packet(reply.data(), reply.size(), p), 0);
    EXPECT_EQ(p.type, TYPE_DEV_INFO);
    tsDevInfo info;
    ASSERT_EQ(parse_dev_info(p.payload, p.payload_len, info), 0);
    EXPECT_TRUE(info.has_check);
    // The first answer has a check value but no previous one.
    EXPECT_FALSE(info.has_prev_check);
    EXPECT_EQ(info.ipaddr, INADDR_LOOPBACK);
    EXPECT_EQ(info.text[SLOT_PRODUCT], "ZP90");
    EXPECT_TRUE(info.reboot);

    // A change request with the current check value: new information with
    // the old check value as the previous one.
    tsDevInfo change;
    // The change names the current check value as its previous one, which is what lets it be
    // applied.
    change.prev_check = info.check;
    change.text[SLOT_LOCATION] = "Transmitter Hut";
    change.text_set[SLOT_LOCATION] = true;
    change.pairs.push_back({"Name", "Backup Processor", false});
    tcElementWriter w;
    ASSERT_EQ(write_dev_info(change, true, w), 0);
    app.send_to(sim->locator_port(), build_packet(TYPE_CHANGE, w.bytes().data(), w.bytes().size()));
    const tcBytes r2 = app.receive(5000);
    ASSERT_EQ(parse_packet(r2.data(), r2.size(), p), 0);
    tsDevInfo now;
    ASSERT_EQ(parse_dev_info(p.payload, p.payload_len, now), 0);
    EXPECT_EQ(now.prev_check, info.check);
    // Applying the change gives a new check value.
    EXPECT_NE(now.check, info.check);
    EXPECT_EQ(now.text[SLOT_LOCATION], "Transmitter Hut");
    ASSERT_FALSE(now.pairs.empty());
    EXPECT_EQ(now.pairs[0].value, "Backup Processor");

    // A stale check value or a bad packet gets no answer.
    app.send_to(sim->locator_port(), build_packet(TYPE_CHANGE, w.bytes().data(), w.bytes().size()));
    tcBytes bad = build_packet(TYPE_QUERY, nullptr, 0);
    // Swapping bytes 2 and 3 puts the check word least significant byte first, which the responder
    // rejects.
    std::swap(bad[2], bad[3]); // check word least significant byte first
    app.send_to(sim->locator_port(), bad);
    // Neither the stale change nor the bad packet gets an answer within 300 ms.
    EXPECT_TRUE(app.receive(300).empty());
}

TEST_F(SimTest, LocatorCanBeTurnedOff) {
    tsSimOptions o;
    // A locator port of -1 means no responder, which locator_port reports as 0.
    o.locator_port = -1;
    start(o);
    EXPECT_EQ(sim->locator_port(), 0);
}
