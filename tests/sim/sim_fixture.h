// Starts a simulator on ephemeral loopback ports and logs clients in.
#pragma once

#include "sim/tcSimServer.h"
#include "sim_client.h"

#include "link/tcIddApRx.h"
#include "link/tcIddApTx.h"
#include "model/tcGlobals.h"
#include "model/tcParamIds.h"
#include "model/tcSettings.h"
#include "util/tcCrc32.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace zp90sim;
using namespace tcIddApGui;

// Each test calls start() before connect() or login(). TearDown stops the simulator only when one
// was started.
class SimTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (sim) sim->stop();
    }

    void start(tsSimOptions o = tsSimOptions()) {
        // Any log callback in the options is replaced, so every log line lands in log_lines.
        o.log = [this](const std::string& s) {
            std::lock_guard<std::mutex> g(log_lock);
            log_lines.push_back(s);
        };
        sim = std::make_unique<tcSimServer>(o);
        ASSERT_EQ(sim->start(), 0);
        // The options choose ephemeral ports, so a nonzero port shows that the server really
        // bound.
        ASSERT_NE(sim->tcp_port(), 0);
    }

    std::unique_ptr<tcSimTestClient> connect() {
        auto c = std::make_unique<tcSimTestClient>();
        // A failed connection only marks the test failed; the client is still returned.
        EXPECT_TRUE(c->connect(sim->tcp_port()));
        return c;
    }

    // Connects, logs in and waits for the end of the login dump (the
    // reboot capability is its last frame).
    std::unique_ptr<tcSimTestClient> login(uint32_t password_value = 0) {
        auto c = connect();
        EXPECT_TRUE(c->send(build_login(password_value)));
        // Waits for the REBOOT_ENABLE_MSG frame, so every frame the login dump sends is already
        // stored in the returned client.
        EXPECT_TRUE(c->wait_count(REBOOT_ENABLE_MSG, 1)) << "login dump incomplete";
        return c;
    }

    std::vector<std::string> logs() {
        std::lock_guard<std::mutex> g(log_lock);
        return log_lines;
    }

    static uint8_t live_kind(uint16_t id) {
        // A default SETTINGS, built once, is used only to tell the parsers each id's kind.
        static const SETTINGS probe;
        return probe.kind(id);
    }
    static uint8_t global_kind(uint16_t id) {
        static const GLOBALS probe;
        return probe.kind(id);
    }

    // Entries of all SETTINGS_MSG (or GLOBALS_MSG) frames, in order.
    static std::vector<tsParamEntry> entries_of(const std::vector<tcBytes>& frames, bool globals = false) {
        std::vector<tsParamEntry> out;
        for (const auto& f : frames) {
            tsEntryFrame ef;
            // A frame that fails to parse is reported, but whatever ef holds is still appended.
            const int r = globals ? read_globals_msg(f.data(), f.size(), global_kind, ef)
                                  : read_settings_msg(f.data(), f.size(), live_kind, ef);
            EXPECT_EQ(r, 0);
            out.insert(out.end(), ef.entries.begin(), ef.entries.end());
        }
        return out;
    }

    std::unique_ptr<tcSimServer> sim;
    std::mutex log_lock;
    // Guarded by log_lock, which both the log callback and logs() take.
    std::vector<std::string> log_lines;
};
