// The screens against the in-process simulator: a temporary home with the
// default skin, a quiet simulator, and the window shown and mirroring it.
#pragma once

#include "common/app_sandbox.h"
#include "common/sim_window.h"
#include "model/tcParamModel.h"
#include "screens/tcRK5Bench.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

class tcScreenSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox.ok());
        sim = zp90_start_sim();
        ASSERT_NE(sim, nullptr);
    }
    void TearDown() override {
        window.reset();
        if (sim) sim->stop();
    }

    // Opens and shows the window, waits until it is online and `mirrored`
    // holds, then lets the first repaints settle.
    void open_mirrored(const std::function<bool()>& mirrored) {
        window = zp90_sim_window(*sim);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->rk5_bench(), nullptr) << "default skin not loaded";
        window->show();
        ASSERT_TRUE(zp90_wait_for([&] { return window->connection_state() == teConnState::ONLINE; }, 15000));
        ASSERT_TRUE(zp90_wait_for(mirrored, 15000));
        // The surface takes edits once the window has the whole mirror.
        ASSERT_TRUE(zp90_wait_for([&] { return window->surface_live(); }, 15000));
        zp90_wait_for([] { return false; }, 200);
    }

    // Sets a value on the processor's front panel and waits until the
    // window has it (the simulator refuses a value it already holds).
    bool sim_sets(uint16_t id, uint32_t value) {
        if (sim->set_live_int(id, value) != 0 && sim->live_int(id) != value) return false;
        return zp90_wait_for([&] { return live()->get_raw(id) == value; }, 10000) && settle_changes();
    }
    bool sim_sets_float(uint16_t id, float value) {
        if (sim->set_live_float(id, value) != 0 && sim->live_float(id) != value) return false;
        const uint32_t pos = live()->value_to_position(id, value);
        return zp90_wait_for([&] { return live()->get_raw(id) == pos; }, 10000) && settle_changes();
    }
    // Lets the queued change notifications reach the screens.
    static bool settle_changes() {
        zp90_wait_for([] { return false; }, 150);
        return true;
    }

    tcRK5Bench* bench() const { return window->rk5_bench(); }
    SETTINGS* live() const { return window->model()->live().settings(0); }
    template <class T> T* object(const char* name) const {
        T* o = bench()->find_as<T>(name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }

    tcAppSandbox sandbox{QStringLiteral(ZP90_SKINS_DIR)};
    std::unique_ptr<zp90sim::tcSimServer> sim;
    std::unique_ptr<RK5Widget> window;
};
