// The exporter in-process: three simulated processors from the device
// list, /metrics in the exposition format with no secret in it, and 4xx
// answers to malformed and oversized requests while it keeps serving.
#include "ctl.h"
#include "expo_parser.h"

#include "locator/tcDevice.h"
#include "sim/tcSimFleet.h"
#include "util/tcCrc32.h"
#include "util/tcDataFolders.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>
#include <thread>

using namespace zp90sim;

namespace {

// The plain password every simulator is started with; the device list stores only its CRC-32, and
// the secrets check looks for both forms in the scraped text.
constexpr const char* k_password = "Tr4nsm1tter!";

// A port free on 127.0.0.1 a moment ago.
int free_port() {
    // The zero-initialised address has port 0, so bind lets the kernel choose a free port and
    // getsockname reports it; closing the socket releases the port, so another process could take
    // it before the exporter binds it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Sends raw bytes and returns the reply's status line ("" when none).
std::string raw_request(int port, const std::string& bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The ten-second receive timeout keeps recv from blocking forever when the server neither
    // answers nor closes the connection.
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL makes a send to a socket the server already closed return an error
            // instead of raising SIGPIPE, which would end the whole test process.
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break; // the server may close early on an oversized request
            sent += static_cast<size_t>(n);
        }
        char buf[512];
        // A single recv of at most 512 bytes: only the status line is wanted, and a partial reply
        // still yields whatever came before its first CRLF.
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n > 0) reply.assign(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    // With no CRLF, find returns npos and substr keeps the whole reply; with no reply at all the
    // result is the empty string.
    return reply.substr(0, reply.find("\r\n"));
}

// Each case gets three running simulators, a device list naming them and a chosen port;
// run_exporter starts the command on a thread, and TearDown stops and joins it.
class ExporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Three processors on their own loopback addresses at the
        // processor's port, as the device list names them.
        tsSimOptions o;
        // Each case has addresses of its own: ctest runs cases side by side.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // rfind(prefix, 0) == 0 is a prefix test: names starting with "Serves" bind at .111, "Bad"
        // at .114, any other at .117.
        o.bind_address = name.rfind("Serves", 0) == 0 ? "127.0.0.111"
                         : name.rfind("Bad", 0) == 0  ? "127.0.0.114"
                                                      : "127.0.0.117";
        o.tcp_port = 55986;
        o.locator_port = -1;
        o.password = k_password;
        o.log = [](const std::string&) {};
        std::string why;
        // A fatal failure here ends SetUp, and gtest then skips the test body; why carries the
        // simulators' reason.
        ASSERT_EQ(sims.start(o, 3, why), 0) << why;
        const tsDataFolders f = data_folders("", documents_folder(), ".");
        ASSERT_EQ(make_data_folders(f), 0);
        tcDeviceList list(f.maps);
        for (int i = 0; i < 3; ++i) {
            auto d = list.create("Site " + std::to_string(i + 1));
            d->set_address(sims.address(i));
            // The login stored is the CRC-32 of the password, the same value the secrets check
            // later looks for in decimal and hex.
            d->set_login(crc32_ieee(k_password, std::strlen(k_password)));
            list.add(std::move(d));
        }
        port = free_port();
        listen = "127.0.0.1:" + std::to_string(port);
    }
    void TearDown() override {
        // Asks the running exporter to return, so the join below does not wait forever; joinable
        // skips the join in cases that never started runner.
        exporter_request_stop();
        if (runner.joinable()) runner.join();
    }
    void run_exporter(std::vector<std::string> args) {
        args.insert(args.begin(), {"zp90ctl", "exporter", "--listen", listen});
        // args is captured by value, so the strings the argv pointers refer to live as long as the
        // thread; rc, out and err are written from the runner thread.
        runner = std::thread([this, args] {
            std::vector<const char*> argv;
            for (const auto& a : args) argv.push_back(a.c_str());
            rc = zp90ctl_main(static_cast<int>(argv.size()), argv.data(), out, err);
        });
    }
    // Scrapes until pred holds on the parsed text (or the deadline passes).
    bool scrape_until(const std::function<bool(const tsExposition&)>& pred, std::string& text) {
        // A failed connection or a non-200 answer, as before the exporter listens, is simply
        // retried every 50 ms until the 20-second deadline.
        httplib::Client cli("127.0.0.1", port);
        cli.set_connection_timeout(2, 0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            auto res = cli.Get("/metrics");
            if (res && res->status == 200) {
                text = res->body;
                // The prefix test accepts a Content-Type that starts with the exposition format
                // version, with anything such as a charset after it.
                EXPECT_EQ(res->get_header_value("Content-Type").rfind("text/plain; version=0.0.4", 0), 0u);
                const tsExposition e = parse_exposition(text);
                EXPECT_TRUE(e.error.empty()) << e.error << "\n" << text;
                // A parse error ends the wait at once with false; the expectation above has
                // already recorded the error and the text.
                if (!e.error.empty()) return false;
                if (pred(e)) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    tcSimFleet sims;
    int port = 0;
    std::string listen;
    std::ostringstream out, err;
    int rc = -1;
    std::thread runner;
};

// True only when each of Site 1, 2 and 3 reports zp90_up 1 and also has a temperature series.
bool all_up(const tsExposition& e) {
    for (int i = 1; i <= 3; ++i)
        if (e.at("zp90_up{device=\"Site " + std::to_string(i) + "\"}") != 1 ||
            !e.has("zp90_temperature_celsius{device=\"Site " + std::to_string(i) + "\"}"))
            return false;
    return true;
}

} // namespace

TEST_F(ExporterTest, ServesEveryDeviceWithoutSecrets) {
    run_exporter({"--all"});
    std::string text;
    ASSERT_TRUE(scrape_until(all_up, text)) << text;
    const tsExposition e = parse_exposition(text);
    // A positive record count for Site 2 shows meter data arrived from it, not just the link.
    EXPECT_GT(e.at("zp90_meter_records_total{device=\"Site 2\"}"), 0);
    EXPECT_EQ(e.at("zp90_alarm{device=\"Site 3\",kind=\"offline\"}"), 0);
    EXPECT_TRUE(e.has("zp90_output_level_dbfs{device=\"Site 1\",output=\"tx\",channel=\"right\"}"));
    // Neither the password nor the login value it stands for.
    const uint32_t crc = crc32_ieee(k_password, std::strlen(k_password));
    char hex[16];
    // "%08x" gives the zero-padded lowercase hex form; hex[16] holds its eight digits and the
    // terminator.
    std::snprintf(hex, sizeof hex, "%08x", crc);
    for (const std::string& secret : {std::string(k_password), std::to_string(crc), std::string(hex)})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    std::string upper = hex;
    // The uppercase hex form is checked separately, since find is case-sensitive.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(text.find(upper), std::string::npos);

    // A processor that goes away reads 0 and raises its alarm.
    sims.server(1).stop();
    // Server 1 is Site 2, as devices were named from i + 1; requiring Site 1 to stay up shows one
    // lost processor does not take the others down.
    ASSERT_TRUE(scrape_until(
        [](const tsExposition& x) {
            return x.at("zp90_up{device=\"Site 2\"}") == 0 &&
                   x.at("zp90_alarm{device=\"Site 2\",kind=\"offline\"}") == 1 &&
                   x.at("zp90_up{device=\"Site 1\"}") == 1;
        },
        text))
        << text;
}

TEST_F(ExporterTest, BadRequestsGetA4xxAndServingGoesOn) {
    run_exporter({"--device", "Site 1"});
    std::string text;
    // Serving is proven first, so a 200 after each bad request shows the exporter went on rather
    // than never having started.
    ASSERT_TRUE(scrape_until([](const tsExposition& e) { return e.at("zp90_up{device=\"Site 1\"}") == 1; }, text));
    // The same 20000-byte filler makes the URI, a header value and a body long; the "big body"
    // case declares 1000000 bytes but sends only the filler.
    const std::string huge(20000, 'a');
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"garbage", "\x01\x02 nonsense\r\n\r\n"},
        {"no version", "GET /metrics\r\n\r\n"},
        {"long uri", "GET /" + huge + " HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"long header", "GET /metrics HTTP/1.1\r\nHost: x\r\nX-Big: " + huge + "\r\n\r\n"},
        {"big body", "POST /metrics HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000\r\n\r\n" + huge},
        {"unknown path", "GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"bad length", "POST /metrics HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n"},
    };
    for (const auto& c : cases) {
        const std::string status = raw_request(port, c.bytes);
        // The status line must start with "HTTP/1.1 4"; an empty status, from no reply, fails this
        // check.
        EXPECT_EQ(status.rfind("HTTP/1.1 4", 0), 0u) << c.what << ": " << status;
        // A fresh client after each raw request confirms the exporter still answers /metrics with
        // 200.
        httplib::Client cli("127.0.0.1", port);
        auto res = cli.Get("/metrics");
        ASSERT_TRUE(res) << "stopped serving after " << c.what;
        EXPECT_EQ(res->status, 200) << c.what;
    }
}

// These cases call zp90ctl_main directly, without the runner thread, and each must return its code
// and write something to the error stream.
TEST_F(ExporterTest, RefusesWhatItCannotServe) {
    const struct {
        std::vector<std::string> args;
        int rc;
    } cases[] = {
        {{"exporter", "--listen", "localhost:9190"}, EXIT_USAGE},
        {{"exporter", "--listen", "127.0.0.1"}, EXIT_USAGE},
        {{"exporter", "--listen", "127.0.0.1:70000"}, EXIT_USAGE},
        {{"exporter", "--all", "--device", "Site 1"}, EXIT_USAGE},
        {{"exporter", "--device", "Nobody"}, EXIT_FAILED},
        {{"exporter", "--listen", "192.0.2.1:9190", "--device", "Site 1"}, EXIT_FAILED}, // not ours: no bind
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"zp90ctl"};
        for (const auto& a : c.args) argv.push_back(a.c_str());
        std::ostringstream o, e;
        // c.args.back() names the failing case in the message by its last argument.
        EXPECT_EQ(zp90ctl_main(static_cast<int>(argv.size()), argv.data(), o, e), c.rc) << c.args.back();
        EXPECT_FALSE(e.str().empty());
    }
}
