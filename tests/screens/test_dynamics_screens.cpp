// The graph draggers and the compressor, limiter and FM multiplex screens
// on the real window against the in-process simulator: an EQ band dragged
// with the mouse reaches the processor snapped and its knobs follow; band
// groups drag together and stop together; the delay, the output-mode
// visibility and the BS.412 level rules.
#include "common/app_sandbox.h"
#include "model/tcParamIds.h"
#include "screens/tcCompDragger.h"
#include "screens/tcControlGroupCompressor.h"
#include "screens/tcControlGroupFMOut.h"
#include "screens/tcControlGroupFMPlex.h"
#include "screens/tcControlGroupMain.h"
#include "screens/tcPSEQDragger.h"
#include "screens/tcRK5Bench.h"
#include "shell/tcApConfig.h"
#include "shell/tcApWidget.h"
#include "sim/tcSimServer.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiSelect.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class Dynamics : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox.ok());
        zp90sim::tsSimOptions o;
        o.locator_port = -1;
        o.log = [](const std::string&) {};
        sim = std::make_unique<zp90sim::tcSimServer>(o);
        ASSERT_EQ(sim->start(), 0);
        window = std::make_unique<RK5Widget>();
        window->set_device_port(sim->tcp_port());
        window->set_meter_base_port(0);
        ASSERT_EQ(window->setup_with({"zp90pro", "-devname", "Sim", "-devip", "127.0.0.1"}), 0);
        ASSERT_NE(window->rk5_bench(), nullptr);
        window->show();
        ASSERT_TRUE(zp90_wait_for([&] { return window->connection_state() == CONN_ONLINE; }, 15000));
        ASSERT_TRUE(zp90_wait_for(
            [&] { return live()->get_float(VALUE_ID_PEQ1_F) == sim->live_float(VALUE_ID_PEQ1_F); }, 15000));
        zp90_wait_for([] { return false; }, 200);
    }
    void TearDown() override {
        window.reset();
        if (sim) sim->stop();
    }
    tcRK5Bench* bench() const { return window->rk5_bench(); }
    SETTINGS* live() const { return window->model()->live().settings(0); }
    tcGuiApGraph* graph() const { return bench()->graph(); }
    void show(int screen) {
        bench()->select_control(screen);
        ASSERT_EQ(bench()->current_control(), screen);
    }
    // Sets a value on the processor's front panel and waits until the
    // window has it (the simulator refuses a value it already holds).
    bool sim_sets(uint16_t id, uint32_t value) {
        if (sim->set_live_int(id, value) != 0 && sim->live_int(id) != value) return false;
        return zp90_wait_for([&] { return live()->get_raw(id) == value; }, 10000) && settle();
    }
    bool sim_sets_float(uint16_t id, float value) {
        if (sim->set_live_float(id, value) != 0 && sim->live_float(id) != value) return false;
        const uint32_t pos = live()->value_to_position(id, value);
        return zp90_wait_for([&] { return live()->get_raw(id) == pos; }, 10000) && settle();
    }
    // Lets the queued change notifications reach the screens.
    static bool settle() {
        zp90_wait_for([] { return false; }, 150);
        return true;
    }

    tcAppSandbox sandbox{QStringLiteral(ZP90_SKINS_DIR)};
    std::unique_ptr<zp90sim::tcSimServer> sim;
    std::unique_ptr<RK5Widget> window;
};

TEST_F(Dynamics, EqBandDraggedWithTheMouseReachesTheProcessorAndMovesWithIt) {
    show(tcRK5Bench::SCREEN_PEQ);
    auto* eq = dynamic_cast<tcPSEQDragger*>(graph()->editor());
    ASSERT_NE(eq, nullptr) << "the parametric screen lays its dragger over the graph";
    eq->update_curves();
    const QRect plot = graph()->plot_rect();
    const QPoint from = eq->section(tcPSEQDragger::PEQ1).handle.center() + plot.topLeft();
    const QPoint to = from + QPoint(60, -40);

    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &move);
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, to);

    // The values are the axes' values at the new point, snapped to the
    // parameters' positions.
    const int x = from.x() - plot.left() + 60, y = from.y() - plot.top() - 40;
    const uint32_t f_pos = live()->value_to_position(
        VALUE_ID_PEQ1_F, static_cast<float>(graph()->horizontal_axis().to_value(x)));
    const uint32_t l_pos =
        live()->value_to_position(VALUE_ID_PEQ1_L, static_cast<float>(graph()->left_axis().to_value(y)));
    EXPECT_EQ(live()->get_raw(VALUE_ID_PEQ1_F), f_pos);
    EXPECT_EQ(live()->get_raw(VALUE_ID_PEQ1_L), l_pos);
    const float f = live()->position_to_value(VALUE_ID_PEQ1_F, f_pos);
    const float l = live()->position_to_value(VALUE_ID_PEQ1_L, l_pos);
    EXPECT_TRUE(zp90_wait_for([&] { return sim->live_float(VALUE_ID_PEQ1_F) == f; }, 10000));
    EXPECT_TRUE(zp90_wait_for([&] { return sim->live_float(VALUE_ID_PEQ1_L) == l; }, 10000));
    // The band's knobs follow.
    EXPECT_EQ(bench()->find_as<tcGuiKnob>("CNTRL_PEQ1_F_KNOB")->value(), static_cast<int>(f_pos));
    EXPECT_EQ(bench()->find_as<tcGuiKnob>("CNTRL_PEQ1_L_KNOB")->value(), static_cast<int>(l_pos));

    // A change on the processor moves the handle.
    ASSERT_TRUE(sim_sets_float(VALUE_ID_PEQ1_F, 5000.0f));
    eq->update_curves();
    const float moved = live()->get_float(VALUE_ID_PEQ1_F);
    EXPECT_NEAR(moved, 5000.0f, 50.0f);
    EXPECT_FLOAT_EQ(eq->section(tcPSEQDragger::PEQ1).freq, moved);
    const QRect handle = eq->section(tcPSEQDragger::PEQ1).handle;
    EXPECT_EQ(handle.left() + handle.width() / 2, graph()->horizontal_axis().to_pixel(moved));
}

TEST_F(Dynamics, GraphClicksChangeNothingWithTheControlsViewOff) {
    show(tcRK5Bench::SCREEN_PEQ);
    auto* eq = dynamic_cast<tcPSEQDragger*>(graph()->editor());
    ASSERT_NE(eq, nullptr);
    eq->update_curves();
    bench()->main_screen()->on_toggle(tcControlGroupMain::ID_VIEW_CNTRLS, 0);
    const uint32_t before = live()->get_raw(VALUE_ID_PEQ1_F);
    const QPoint from = eq->section(tcPSEQDragger::PEQ1).handle.center() + graph()->plot_rect().topLeft();
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, from + QPoint(80, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &move);
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, from + QPoint(80, 0));
    EXPECT_EQ(live()->get_raw(VALUE_ID_PEQ1_F), before);
}

class CompressorBands : public Dynamics {
protected:
    void SetUp() override {
        Dynamics::SetUp();
        show(tcRK5Bench::SCREEN_COMP);
        comp = dynamic_cast<tcControlGroupCompressor*>(bench()->screen_of(tcRK5Bench::SCREEN_COMP));
        ASSERT_NE(comp, nullptr);
        drag = comp->comp_dragger();
        ASSERT_NE(drag, nullptr);
        ASSERT_EQ(comp->current_kind(), tcControlGroupCompressor::KIND_THRESH);
        for (int b = 0; b < 5; ++b) ASSERT_TRUE(sim_sets_float(static_cast<uint16_t>(VALUE_ID_COMP00_THR + b), 0.0f));
        drag->relayout();
    }
    // Drags band `band` by dy pixels through the pointer handlers.
    void drag_band(int band, int dy) {
        const auto& b = drag->band(band);
        ASSERT_NE(drag->mouse_press(b.x, b.y), 0);
        drag->mouse_move(b.x, b.y + dy);
        drag->mouse_release(b.x, b.y + dy);
    }
    float thr(int band) const { return live()->get_float(static_cast<uint16_t>(VALUE_ID_COMP00_THR + band)); }
    float snapped(int y) const {
        const uint32_t pos = live()->value_to_position(VALUE_ID_COMP00_THR, static_cast<float>(graph()->left_axis().to_value(y)));
        return live()->position_to_value(VALUE_ID_COMP00_THR, pos);
    }

    tcControlGroupCompressor* comp = nullptr;
    tcCompDragger* drag = nullptr;
};

TEST_F(CompressorBands, ProportionalDragTapersTowardsTheNextUngroupedBand) {
    drag->slot_prop_drag();
    drag->set_ungrouped(3, true);
    const int zero = drag->band(0).y;
    ASSERT_EQ(zero, graph()->left_axis().to_pixel(0.0));
    drag_band(0, 30);
    // Band 0 moves by 30, band 1 by 2/3 of it, band 2 by 1/3; band 3 is
    // ungrouped and stops the run, band 4 lies beyond it.
    EXPECT_FLOAT_EQ(thr(0), snapped(zero + 30));
    EXPECT_FLOAT_EQ(thr(1), snapped(zero + 20));
    EXPECT_FLOAT_EQ(thr(2), snapped(zero + 10));
    EXPECT_FLOAT_EQ(thr(3), 0.0f);
    EXPECT_FLOAT_EQ(thr(4), 0.0f);
    EXPECT_LT(thr(0), thr(1));
    EXPECT_LT(thr(1), thr(2));
    EXPECT_TRUE(zp90_wait_for([&] { return sim->live_float(VALUE_ID_COMP01_THR) == thr(1); }, 10000));
}

TEST_F(CompressorBands, FlatGroupDragStopsWhenItsFirstBandReachesTheLimit) {
    ASSERT_TRUE(sim_sets_float(VALUE_ID_COMP02_THR, 4.0f));
    drag->relayout();
    drag_band(0, -1000); // far past the top
    // Band 2 started 4 dB higher and reached +6 first: the group stopped
    // there, keeping its shape.
    EXPECT_FLOAT_EQ(thr(2), 6.0f);
    for (int b : {0, 1, 3, 4}) EXPECT_NEAR(thr(b), 2.0f, 0.11f) << b;
}

TEST_F(CompressorBands, DragThatKeepsTheSnappedValueWritesNothing) {
    const auto before = sim->frames_received(tcIddApGui::SETTINGS_MSG);
    drag_band(2, 0);
    zp90_wait_for([] { return false; }, 300);
    EXPECT_EQ(sim->frames_received(tcIddApGui::SETTINGS_MSG), before);
}

TEST_F(CompressorBands, BandHitTestAtTheCrossoverEdges) {
    const int w = graph()->plot_rect().width();
    for (int k = 1; k < 5; ++k) {
        const int edge = drag->band_edge(k);
        EXPECT_EQ(drag->band_at(edge - 1), k - 1) << "left of edge " << k;
        EXPECT_EQ(drag->band_at(edge), k) << "on edge " << k;
    }
    EXPECT_EQ(drag->band_at(0), 0);
    EXPECT_EQ(drag->band_at(w), 4);
    // The edges sit at the crossover frequencies on the frequency axis.
    EXPECT_EQ(drag->band_edge(1), graph()->horizontal_axis().to_pixel(live()->get_float(VALUE_ID_COMP_XFR1)));
}

TEST_F(CompressorBands, ChoosingTheCurrentKindAgainKeepsTheGraphButShowsTheControls) {
    const int same = tcControlGroupCompressor::ID_TYPE_FIRST + tcControlGroupCompressor::KIND_THRESH;
    // A reload would put the kind's title back.
    graph()->set_title_part(QStringLiteral("marker"));
    comp->on_radio(tcControlGroupCompressor::ID_TYPE, same);
    EXPECT_TRUE(graph()->title().endsWith(QStringLiteral("marker"))) << "the same kind reloads nothing";

    bench()->main_screen()->on_toggle(tcControlGroupMain::ID_VIEW_CNTRLS, 0);
    ASSERT_EQ(window->config()->graph_view() & 1, 0);
    comp->on_radio(tcControlGroupCompressor::ID_TYPE, same);
    EXPECT_EQ(window->config()->graph_view() & 1, 1) << "the controls view is switched on";

    comp->on_radio(tcControlGroupCompressor::ID_TYPE, tcControlGroupCompressor::ID_TYPE_FIRST + 5);
    EXPECT_EQ(comp->current_kind(), 5);
    EXPECT_TRUE(graph()->title().endsWith(QStringLiteral("Comp Attack"))) << graph()->title().toStdString();
    EXPECT_FLOAT_EQ(drag->band(0).value, live()->get_float(VALUE_ID_COMP00_ATT));
    EXPECT_EQ(graph()->left_axis().min, 10.0);
    EXPECT_EQ(graph()->left_axis().max, 50.0);
}

TEST_F(Dynamics, DelayKnobsAndDisplays) {
    show(tcRK5Bench::SCREEN_FM_OUT);
    auto* out = dynamic_cast<tcControlGroupFMOut*>(bench()->screen_of(tcRK5Bench::SCREEN_FM_OUT));
    ASSERT_NE(out, nullptr);
    const struct {
        int s, ms, us;
        uint32_t samples;
    } cases[] = {{0, 0, 0, 0},       {1, 0, 0, 48000},       {0, 1, 0, 48},
                 {0, 0, 999, 47},    {10, 0, 0, 480000},     {10, 500, 0, 480000},
                 {9, 999, 999, 479999}};
    for (const auto& c : cases)
        EXPECT_EQ(tcControlGroupFMOut::delay_samples(c.s, c.ms, c.us), c.samples) << c.s << " " << c.ms << " " << c.us;

    ASSERT_TRUE(sim_sets(VALUE_ID_DELAY, 480000));
    auto knob = [&](const char* name) { return bench()->find_as<tcGuiKnob>(name)->value(); };
    EXPECT_EQ(knob("CNTRL_LIMITERS_DELAY_S_KNOB"), 10);
    EXPECT_EQ(knob("CNTRL_LIMITERS_DELAY_MS_KNOB"), 0);
    EXPECT_EQ(knob("CNTRL_LIMITERS_DELAY_US_KNOB"), 0);
    EXPECT_TRUE(bench()->find_as<tcGuiDisplay>("CNTRL_LIMITERS_DELAY_DSPY")->value_text().startsWith("10.000000"));

    // Knobs adding up to more than 10 s store the limit.
    ASSERT_TRUE(sim_sets(VALUE_ID_DELAY, 0));
    out->on_position(tcControlGroupFMOut::ID_DELAY_MS_KNOB, 700);
    out->on_position(tcControlGroupFMOut::ID_DELAY_S_KNOB, 10);
    EXPECT_EQ(live()->get_raw(VALUE_ID_DELAY), 480000u);
    EXPECT_TRUE(zp90_wait_for([&] { return sim->live_int(VALUE_ID_DELAY) == 480000u; }, 10000));
    // Seconds typed into the display.
    out->on_text(tcControlGroupFMOut::ID_DELAY_DSPY, QStringLiteral("0.5"));
    EXPECT_EQ(live()->get_raw(VALUE_ID_DELAY), 24000u);
}

TEST_F(Dynamics, OutputModeShowsOnlyTheControlsOfTheChosenOutput) {
    show(tcRK5Bench::SCREEN_FM_PLEX);
    const char* aes[] = {"CNTRL_FMP_AES_DEEMPH", "CNTRL_FMP_AES_PDLY", "CNTRL_FMP_DIGITAL_GAIN_KNOB",
                         "CNTRL_FMP_DIGITAL_GAIN_DSPY", "CNTRL_FMP_DIGITAL_OUTPUT_RATE"};
    const char* baseband[] = {"CNTRL_FMP_DIGITAL_GAIN_192_KNOB", "CNTRL_FMP_DIGITAL_GAIN_192_DSPY"};
    for (uint32_t mode : {0u, 1u, 0u}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(sim_sets(VALUE_ID_FM_DIGITAL, mode));
        for (const char* n : aes) EXPECT_EQ(bench()->find_object(n)->visible(), mode == 0) << n;
        for (const char* n : baseband) EXPECT_EQ(bench()->find_object(n)->visible(), mode == 1) << n;
        auto* radio = bench()->find_as<tcGuiRadioGroup>("CNTRL_FMP_DIGITAL");
        ASSERT_NE(radio->selected(), nullptr);
        EXPECT_EQ(radio->selected()->control_id(), mode == 1 ? tcControlGroupFMPlex::ID_DIGITAL_BASEBAND192
                                                             : tcControlGroupFMPlex::ID_DIGITAL_AES);
    }
    // Choosing baseband on the screen writes it.
    auto* plex = bench()->screen_of(tcRK5Bench::SCREEN_FM_PLEX);
    plex->on_radio(tcControlGroupFMPlex::ID_DIGITAL, tcControlGroupFMPlex::ID_DIGITAL_BASEBAND192);
    EXPECT_EQ(live()->get_raw(VALUE_ID_FM_DIGITAL), 1u);
    EXPECT_FALSE(bench()->find_object("CNTRL_FMP_AES_DEEMPH")->visible());
}

TEST_F(Dynamics, Bs412LevelAndDriveFollowTheLimiterSwitch) {
    show(tcRK5Bench::SCREEN_FM_PLEX);
    auto* plex = bench()->screen_of(tcRK5Bench::SCREEN_FM_PLEX);
    ASSERT_TRUE(sim_sets(VALUE_ID_FM_BS412_I, 0));
    const uint32_t level = live()->get_raw(VALUE_ID_FM_BS412_L);
    plex->on_step(tcControlGroupFMPlex::ID_BS412_LEVEL, 1);
    EXPECT_EQ(live()->get_raw(VALUE_ID_FM_BS412_L), level) << "ignored while the limiter is off";
    EXPECT_TRUE(bench()->find_object("CNTRL_FMP_DRIVE_KNOB")->visible());
    EXPECT_FALSE(bench()->find_object("CNTRL_FMP_DRIVE_LOCKED_LABEL")->visible());

    ASSERT_TRUE(sim_sets(VALUE_ID_FM_BS412_I, 1));
    plex->on_step(tcControlGroupFMPlex::ID_BS412_LEVEL, 1);
    EXPECT_EQ(live()->get_raw(VALUE_ID_FM_BS412_L), level + 1);
    EXPECT_FALSE(bench()->find_object("CNTRL_FMP_DRIVE_KNOB")->visible());
    EXPECT_FALSE(bench()->find_object("CNTRL_FMP_DRIVE_DSPY")->visible());
    EXPECT_TRUE(bench()->find_object("CNTRL_FMP_DRIVE_LOCKED_LABEL")->visible());
}

} // namespace
