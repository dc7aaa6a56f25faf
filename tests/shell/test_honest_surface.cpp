// The window shows the processor as it is, or shows plainly that it cannot:
// quick save B on a fresh data folder changes nothing on air, meters that
// stop show no data, a stalled link makes the surface stale, and after a
// switch to another processor the surface stays stale until its mirror is
// complete. Against the in-process simulator, with mouse events.
#include "common/app_sandbox.h"
#include "common/sim_mirror.h"
#include "common/sim_window.h"
#include "link/tcIddApGui.h"
#include "model/tcParamIds.h"
#include "presets/tcQuickSave.h"
#include "screens/tcControlGroupMain.h"
#include "screens/tcRK5Bench.h"
#include "appcore/tcApConfig.h"
#include "shell/tcApWidget.h"
#include "shell/tcPresetActions.h"
#include "sim/tcSimServer.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiMeter.h"
#include "skin/tcGuiSelect.h"

#include <QFile>
#include <QTest>

#include <map>

#include <gtest/gtest.h>

namespace {

bool wait_for(const std::function<bool()>& pred, int timeout_ms = 15000) { return zp90_wait_for(pred, timeout_ms); }

// Every live value of the simulator, by id, as its raw wire bits.
std::map<uint16_t, uint32_t> processor_values(const zp90sim::tcSimServer& sim, const SETTINGS& ids) {
    std::map<uint16_t, uint32_t> out;
    for (uint16_t id = ids.first_id(); id != PARAM_ID_END; id = ids.next_id(id)) {
        tcIddApGui::tsParamEntry e;
        if (sim.live_entry(id, e)) out[id] = e.bits;
    }
    return out;
}

class HonestSurface : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox.ok());
        sim = zp90_start_sim();
        ASSERT_NE(sim, nullptr);
    }
    void TearDown() override {
        window.reset();
        if (sim) sim->stop();
        if (other) other->stop();
    }
    void open_window() {
        window = zp90_sim_window(*sim);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->rk5_bench(), nullptr);
        window->show();
    }
    bool live_and_mirrored(const zp90sim::tcSimServer& s) {
        return window->surface_live() && zp90_live_mirrored(*window->model(), s);
    }
    tcGuiObject* object(const char* name) const {
        tcGuiObject* o = window->bench()->find_object(name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    void click(const char* name) {
        tcGuiObject* o = object(name);
        ASSERT_NE(o, nullptr);
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, o->bounds().center());
    }
    SETTINGS& live() { return *window->model()->live().settings(0); }

    tcAppSandbox sandbox{QStringLiteral(ZP90_SKINS_DIR)};
    std::unique_ptr<zp90sim::tcSimServer> sim, other;
    std::unique_ptr<RK5Widget> window;
};

// Pressing B when B was never saved (no file) or its file cannot be read
// (damaged) changes no parameter on the processor: B starts as a copy of
// the live settings. Every value is read back before and after.
TEST_F(HonestSurface, QuickSaveBOnAFreshDataFolderChangesNothingOnAir) {
    const struct {
        const char* what;
        const char* b_file; // null: no file
    } cases[] = {{"no file", nullptr}, {"damaged file", "KESTRAVINE ZP90 SG PRESET:QSAVE: \nxx"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        open_window();
        ASSERT_TRUE(wait_for([&] { return live_and_mirrored(*sim); }));
        tcPresetActions* pa = window->preset_actions();
        const QString b_path = QString::fromStdString(pa->quick_save().path(tcQuickSave::SIDE_B));
        QFile::remove(QString::fromStdString(pa->quick_save().path(tcQuickSave::SIDE_A)));
        QFile::remove(b_path);
        if (c.b_file) {
            QFile f(b_path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.b_file);
        }
        // A fresh start of the store: what the window does at start-up.
        ASSERT_EQ(pa->quick_save().active(), tcQuickSave::SIDE_A);
        pa->quick_save().load_all();
        ASSERT_FALSE(pa->quick_save().holds(tcQuickSave::SIDE_B));

        const auto before = processor_values(*sim, live());
        ASSERT_EQ(before.size(), 186u);
        const uint64_t frames = sim->frames_received(tcIddApGui::SETTINGS_MSG);
        click("QSAVEB");
        ASSERT_TRUE(wait_for([&] { return pa->quick_save().active() == tcQuickSave::SIDE_B; }));
        // Whatever the switch marked for sending has gone by now.
        ASSERT_TRUE(wait_for([&] { return window->model()->map_dirty().entry(0)->dirty_count() == 0; }));
        zp90_wait_for([] { return false; }, 400);
        EXPECT_EQ(processor_values(*sim, live()), before);
        EXPECT_EQ(sim->frames_received(tcIddApGui::SETTINGS_MSG), frames) << "nothing was sent";
        EXPECT_TRUE(pa->quick_save().holds(tcQuickSave::SIDE_B));
        EXPECT_TRUE(QFile::exists(b_path));

        // Back to A and to B again: the values stay those of the processor.
        click("QSAVEA");
        ASSERT_TRUE(wait_for([&] { return pa->quick_save().active() == tcQuickSave::SIDE_A; }));
        click("QSAVEB");
        ASSERT_TRUE(wait_for([&] { return pa->quick_save().active() == tcQuickSave::SIDE_B; }));
        zp90_wait_for([] { return false; }, 400);
        EXPECT_EQ(processor_values(*sim, live()), before);
    }
}

// A hung processor: after the meter silence the meters and the spectrum
// fall and carry the "no data" mark; once the link counts as stalled the
// surface is stale like off-line, the indicator says so, and a wheel turn
// on a knob sends nothing. Thawed, everything is live again.
TEST_F(HonestSurface, HungProcessorShowsNoDataThenAStaleSurface) {
    open_window();
    tcApConnection::tsHeartbeat hb;
    hb.rerequest_ms = 300;
    hb.stall_ms = 900;
    hb.drop_ms = 60000;
    hb.meter_silence_ms = 300;
    window->connection().set_heartbeat(hb);
    ASSERT_TRUE(wait_for([&] { return live_and_mirrored(*sim); }));
    click("FLOW_INPUT");
    auto* meter = dynamic_cast<tcGuiMeter*>(object("METER_IN"));
    auto* graph = object("MAIN_GRAPH");
    auto* knob = dynamic_cast<tcGuiKnob*>(object("CNTRL_INPUT_ANA_GAIN_KNOB"));
    auto* indicator = dynamic_cast<tcGuiDisplay*>(object("STAT_ONLINE"));
    ASSERT_TRUE(meter && graph && knob && indicator);
    ASSERT_TRUE(wait_for([&] { return window->meter_data() && !meter->no_data(); }));

    zp90sim::tsSimMisbehaviour m;
    m.frozen = true;
    sim->set_misbehaviour(m);
    ASSERT_TRUE(wait_for([&] { return meter->no_data() && graph->no_data(); }, 5000));
    EXPECT_FALSE(window->meter_data());

    ASSERT_TRUE(wait_for([&] { return indicator->value_text() == QStringLiteral("STALLED"); }, 5000));
    EXPECT_EQ(window->connection_status(), QStringLiteral("Stalled"));
    EXPECT_FALSE(window->surface_live());
    EXPECT_TRUE(knob->stale());
    const int value = knob->value();
    const uint64_t frames = sim->frames_received(tcIddApGui::SETTINGS_MSG);
    const QPoint at = knob->bounds().center();
    QWheelEvent wheel(QPointF(at), QPointF(window->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.get(), &wheel);
    EXPECT_EQ(knob->value(), value);
    EXPECT_EQ(window->model()->map_dirty().entry(0)->dirty_count(), 0u);

    sim->set_misbehaviour(zp90sim::tsSimMisbehaviour());
    ASSERT_TRUE(wait_for([&] { return window->surface_live() && window->meter_data(); }));
    EXPECT_FALSE(knob->stale());
    EXPECT_FALSE(meter->no_data());
    EXPECT_EQ(indicator->value_text(), QStringLiteral("ONLINE"));
    EXPECT_GE(sim->frames_received(tcIddApGui::SETTINGS_MSG), frames);
}

// Switching to another processor: from the moment the old link goes until
// the new processor's values are all in, the surface is stale; it never
// shows the old values as live under the new link.
TEST_F(HonestSurface, SwitchedProcessorStaysStaleUntilItsMirrorIsComplete) {
    other = zp90_start_sim();
    ASSERT_NE(other, nullptr);
    // The second processor runs other values and sends them slowly.
    for (uint16_t id : {VALUE_ID_INPUT_ANA_GAIN, VALUE_ID_COMP_DRV, VALUE_ID_INPUT_DIG_GAIN}) {
        tcIddApGui::tsParamEntry e;
        ASSERT_TRUE(sim->live_entry(id, e));
        SETTINGS s;
        const float away = s.position_to_value(id, s.get_raw(id) == s.max_raw(id) ? s.min_raw(id) : s.max_raw(id));
        ASSERT_EQ(other->set_live_float(id, away == e.as_float() ? s.position_to_value(id, s.min_raw(id) + 1) : away),
                  0);
    }
    zp90sim::tsSimMisbehaviour slow;
    slow.slow_send_us = 20;
    other->set_misbehaviour(slow);

    open_window();
    ASSERT_TRUE(wait_for([&] { return live_and_mirrored(*sim); }));
    ASSERT_FALSE(zp90_live_mirrored(*window->model(), *other));

    // What the device dialog does on a new choice while on-line.
    window->set_online(false);
    window->set_device_port(other->tcp_port());
    window->set_online(true);
    EXPECT_FALSE(window->surface_live());
    bool seen_logging_in = false, live_too_early = false;
    auto* indicator = dynamic_cast<tcGuiDisplay*>(object("STAT_ONLINE"));
    ASSERT_NE(indicator, nullptr);
    ASSERT_TRUE(wait_for(
        [&] {
            if (indicator->value_text() == QStringLiteral("LOGGING IN")) seen_logging_in = true;
            const bool live_now = window->surface_live();
            if (live_now && !zp90_live_mirrored(*window->model(), *other)) live_too_early = true;
            return live_now;
        },
        30000));
    EXPECT_FALSE(live_too_early) << "the surface was live before the new mirror was complete";
    EXPECT_TRUE(seen_logging_in);
    EXPECT_TRUE(zp90_live_mirrored(*window->model(), *other));
    EXPECT_EQ(indicator->value_text(), QStringLiteral("ONLINE"));
}

} // namespace
