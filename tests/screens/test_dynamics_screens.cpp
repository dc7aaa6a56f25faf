// The graph draggers and the compressor, limiter and FM multiplex screens
// on the real window against the in-process simulator: an EQ band dragged
// with the mouse reaches the processor snapped and its knobs follow; band
// groups drag together and stop together; the delay, the output-mode
// visibility and the BS.412 level rules.
#include "common/app_sandbox.h"
#include "common/sim_window.h"
#include "screen_sim_fixture.h"
#include "link/tcIddApGui.h"
#include "link/tcMeterRecord.h"
#include "model/tcParamIds.h"
#include "screens/tcCompDragger.h"
#include "screens/tcControlGroupCompressor.h"
#include "screens/tcControlGroupFMOut.h"
#include "screens/tcControlGroupFMPlex.h"
#include "screens/tcControlGroupMain.h"
#include "screens/tcPSEQDragger.h"
#include "screens/tcRK5Bench.h"
#include "appcore/tcApConfig.h"
#include "shell/tcApWidget.h"
#include "sim/tcSimServer.h"
#include "skin/tcGuiButtons.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiSelect.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture for the screens against the simulator: every test starts from a window whose model
// already agrees with the simulator.
class Dynamics : public tcScreenSimTest {
protected:
    void SetUp() override {
        tcScreenSimTest::SetUp();
        // If the base setup failed fatally, there is no simulator or window to open against, so
        // the mirrored open is skipped.
        if (HasFatalFailure()) return;
        // The predicate compares the window's live PEQ1 frequency with the simulator's, so setup
        // only goes on once the two copies agree.
        open_mirrored([&] { return live()->get_float(VALUE_ID_PEQ1_F) == sim->live_float(VALUE_ID_PEQ1_F); });
    }
    tcGuiApGraph* graph() const { return bench()->graph(); }
    // Selects a screen on the bench and checks that it became the current one.
    void show(int screen) {
        bench()->select_control(screen);
        ASSERT_EQ(bench()->current_control(), screen);
    }
};

TEST_F(Dynamics, EqBandDraggedWithTheMouseReachesTheProcessorAndMovesWithIt) {
    show(tcRK5Bench::SCREEN_PEQ);
    // The parametric screen's graph editor must be a tcPSEQDragger; any other editor type gives
    // null here.
    auto* eq = dynamic_cast<tcPSEQDragger*>(graph()->editor());
    ASSERT_NE(eq, nullptr) << "the parametric screen lays its dragger over the graph";
    // Lays out the section handles from the current values before their positions are read.
    eq->update_curves();
    const QRect plot = graph()->plot_rect();
    // The handle rectangle is in plot coordinates, so the plot's top-left is added to get a window
    // point for the mouse events.
    const QPoint from = eq->section(tcPSEQDragger::PEQ1).handle.center() + plot.topLeft();
    const QPoint to = from + QPoint(60, -40);

    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, from);
    // The move is sent as a QMouseEvent with the left button held, so the window sees a drag
    // between the press and the release.
    QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &move);
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, to);

    // The values are the axes' values at the new point, snapped to the
    // parameters' positions.
    const int x = from.x() - plot.left() + 60, y = from.y() - plot.top() - 40;
    // The axis value under the new point is not stored as it is. It is turned into the parameter's
    // raw position, and that position is what the model must hold.
    const uint32_t f_pos =
        live()->value_to_position(VALUE_ID_PEQ1_F, static_cast<float>(graph()->horizontal_axis().to_value(x)));
    const uint32_t l_pos =
        live()->value_to_position(VALUE_ID_PEQ1_L, static_cast<float>(graph()->left_axis().to_value(y)));
    EXPECT_EQ(live()->get_raw(VALUE_ID_PEQ1_F), f_pos);
    EXPECT_EQ(live()->get_raw(VALUE_ID_PEQ1_L), l_pos);
    // Converting the snapped positions back gives the exact floats the simulator should report, so
    // the waits below can compare with ==.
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
    // The window's copy is snapped to a parameter position, so it may differ from 5000 by up to 50
    // Hz.
    EXPECT_NEAR(moved, 5000.0f, 50.0f);
    EXPECT_FLOAT_EQ(eq->section(tcPSEQDragger::PEQ1).freq, moved);
    const QRect handle = eq->section(tcPSEQDragger::PEQ1).handle;
    // The handle's centre column is found by integer halving of its width and must equal the
    // frequency axis's pixel for the moved value.
    EXPECT_EQ(handle.left() + handle.width() / 2, graph()->horizontal_axis().to_pixel(moved));
}

TEST_F(Dynamics, GraphClicksChangeNothingWithTheControlsViewOff) {
    show(tcRK5Bench::SCREEN_PEQ);
    auto* eq = dynamic_cast<tcPSEQDragger*>(graph()->editor());
    ASSERT_NE(eq, nullptr);
    eq->update_curves();
    // Toggling the controls view off leaves the graph on screen, but the drag below must then
    // change nothing.
    bench()->main_screen()->on_toggle(tcControlGroupMain::ID_VIEW_CNTRLS, 0);
    // The raw position is read before the drag so any write, even a small one, shows up.
    const uint32_t before = live()->get_raw(VALUE_ID_PEQ1_F);
    const QPoint from = eq->section(tcPSEQDragger::PEQ1).handle.center() + graph()->plot_rect().topLeft();
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, from + QPoint(80, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &move);
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, from + QPoint(80, 0));
    EXPECT_EQ(live()->get_raw(VALUE_ID_PEQ1_F), before);
}

// Fixture for the compressor's band graph, opened in the threshold kind with all five band
// thresholds at 0 dB.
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
        // The five threshold ids are consecutive from VALUE_ID_COMP00_THR, which is why the band
        // number is added to it.
        for (int b = 0; b < 5; ++b) ASSERT_TRUE(sim_sets_float(static_cast<uint16_t>(VALUE_ID_COMP00_THR + b), 0.0f));
        // The bands are laid out again after the simulator changes, so each band's x and y reflect
        // the new thresholds.
        drag->relayout();
    }
    // Drags band `band` by dy pixels through the pointer handlers.
    void drag_band(int band, int dy) {
        const auto& b = drag->band(band);
        ASSERT_NE(drag->mouse_press(b.x, b.y), 0);
        drag->mouse_move(b.x, b.y + dy);
        drag->mouse_release(b.x, b.y + dy);
    }
    // Reads a band's threshold from the window's live model, again using the consecutive ids.
    float thr(int band) const { return live()->get_float(static_cast<uint16_t>(VALUE_ID_COMP00_THR + band)); }
    // Gives the threshold a drag to row y stores: the left axis value there, rounded through a raw
    // position on band 0's scale.
    float snapped(int y) const {
        const uint32_t pos =
            live()->value_to_position(VALUE_ID_COMP00_THR, static_cast<float>(graph()->left_axis().to_value(y)));
        return live()->position_to_value(VALUE_ID_COMP00_THR, pos);
    }

    tcControlGroupCompressor* comp = nullptr;
    tcCompDragger* drag = nullptr;
};

TEST_F(CompressorBands, ProportionalDragTapersTowardsTheNextUngroupedBand) {
    // Proportional mode makes the other grouped bands follow the dragged one with a shrinking
    // share of the movement.
    drag->slot_prop_drag();
    drag->set_ungrouped(3, true);
    const int zero = drag->band(0).y;
    // With every threshold at 0 dB, band 0's row must be the axis row for 0, so later rows can be
    // worked out from it.
    ASSERT_EQ(zero, graph()->left_axis().to_pixel(0.0));
    // Rows grow downward, so a drag of +30 pixels lowers the threshold. Band 3 stops the run three
    // bands from band 0, so the shares are 30·3/3 = 30, 30·2/3 = 20 and 30·1/3 = 10 pixels.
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
    // The proportional write of band 1 reaches the simulator as well as the window's model.
    EXPECT_TRUE(zp90_wait_for([&] { return sim->live_float(VALUE_ID_COMP01_THR) == thr(1); }, 10000));
}

TEST_F(CompressorBands, FlatGroupDragStopsWhenItsFirstBandReachesTheLimit) {
    // Band 2 starts 4 dB above the others, so it hits the top of the axis first.
    ASSERT_TRUE(sim_sets_float(VALUE_ID_COMP02_THR, 4.0f));
    drag->relayout();
    // The group keeps its shape, so it moves by only 6 − 4 = 2 dB. Each other band ends near +2
    // dB, within 0.11 dB of snapping.
    drag_band(0, -1000); // far past the top
    // Band 2 started 4 dB higher and reached +6 first: the group stopped
    // there, keeping its shape.
    EXPECT_FLOAT_EQ(thr(2), 6.0f);
    for (int b : {0, 1, 3, 4}) EXPECT_NEAR(thr(b), 2.0f, 0.11f) << b;
}

TEST_F(CompressorBands, DragThatKeepsTheSnappedValueWritesNothing) {
    // Counts the settings frames the simulator has seen before the drag, so any write the drag
    // made would raise the count.
    const auto before = sim->frames_received(tcIddApGui::SETTINGS_MSG);
    drag_band(2, 0);
    // The predicate never holds, so this only lets 300 time units pass for a stray frame to arrive
    // before counting again.
    zp90_wait_for([] { return false; }, 300);
    EXPECT_EQ(sim->frames_received(tcIddApGui::SETTINGS_MSG), before);
}

TEST_F(CompressorBands, BandHitTestAtTheCrossoverEdges) {
    // The plot width is the right end that band_at must still give to band 4.
    const int w = graph()->plot_rect().width();
    for (int k = 1; k < 5; ++k) {
        const int edge = drag->band_edge(k);
        // A crossover edge belongs to the band on its right: the pixel just before edge k is band
        // k−1, and the edge pixel is band k.
        EXPECT_EQ(drag->band_at(edge - 1), k - 1) << "left of edge " << k;
        EXPECT_EQ(drag->band_at(edge), k) << "on edge " << k;
    }
    EXPECT_EQ(drag->band_at(0), 0);
    EXPECT_EQ(drag->band_at(w), 4);
    // The edges sit at the crossover frequencies on the frequency axis.
    EXPECT_EQ(drag->band_edge(1), graph()->horizontal_axis().to_pixel(live()->get_float(VALUE_ID_COMP_XFR1)));
}

TEST_F(CompressorBands, ChoosingTheCurrentKindAgainKeepsTheGraphButShowsTheControls) {
    // Item ids are ID_TYPE_FIRST plus the kind number, so this is the threshold kind already
    // shown.
    const int same = tcControlGroupCompressor::ID_TYPE_FIRST + tcControlGroupCompressor::KIND_THRESH;
    // A reload would put the kind's title back.
    graph()->set_title_part(QStringLiteral("marker"));
    comp->on_radio(tcControlGroupCompressor::ID_TYPE, same);
    EXPECT_TRUE(graph()->title().endsWith(QStringLiteral("marker"))) << "the same kind reloads nothing";

    bench()->main_screen()->on_toggle(tcControlGroupMain::ID_VIEW_CNTRLS, 0);
    // Bit 0 of graph_view holds the controls view, so turning the view off clears it.
    ASSERT_EQ(window->config()->graph_view() & 1, 0);
    comp->on_radio(tcControlGroupCompressor::ID_TYPE, same);
    EXPECT_EQ(window->config()->graph_view() & 1, 1) << "the controls view is switched on";

    // Item ID_TYPE_FIRST + 5 selects kind 5, the attack times. The bands then show the attack
    // values, and the left axis spans 10 to 50.
    comp->on_radio(tcControlGroupCompressor::ID_TYPE, tcControlGroupCompressor::ID_TYPE_FIRST + 5);
    EXPECT_EQ(comp->current_kind(), 5);
    EXPECT_TRUE(graph()->title().endsWith(QStringLiteral("Comp Attack"))) << graph()->title().toStdString();
    EXPECT_FLOAT_EQ(drag->band(0).value, live()->get_float(VALUE_ID_COMP00_ATT));
    EXPECT_EQ(graph()->left_axis().min, 10.0);
    EXPECT_EQ(graph()->left_axis().max, 50.0);
}

TEST_F(CompressorBands, MenuAndDoubleClickGroupUngroupAndFlatten) {
    // The thresholds become −4, −2, 0, 2 and 4 dB, so flattening can be told apart band by band.
    for (int b = 0; b < 5; ++b)
        ASSERT_TRUE(sim_sets_float(static_cast<uint16_t>(VALUE_ID_COMP00_THR + b), -4.0f + 2.0f * b));
    drag->relayout();
    auto marks = [&] {
        std::string m;
        // Writes one letter per band, u for ungrouped and g for grouped, to compare the grouping
        // as a string.
        for (int b = 0; b < 5; ++b) m += drag->band(b).ungrouped ? 'u' : 'g';
        return m;
    };
    drag->set_current_band(2);
    // Starting from all grouped, ungrouping from band 2 marks all five bands, and grouping marks
    // all five again.
    drag->slot_ungroup();
    EXPECT_EQ(marks(), "uuuuu");
    drag->slot_group();
    EXPECT_EQ(marks(), "ggggg");
    // A double click at band 1's column toggles band 1 alone.
    drag->mouse_double(drag->band(1).x, 5);
    EXPECT_EQ(marks(), "guggg");
    // Flatten spreads the current band's value over its grouped run only.
    drag->set_current_band(3);
    // Band 1 is ungrouped, so band 3's run is bands 2 to 4, and each gets band 3's 2 dB. Band 0 is
    // grouped but cut off by band 1, so it keeps −4.
    drag->slot_flatten();
    EXPECT_FLOAT_EQ(thr(0), -4.0f);
    EXPECT_FLOAT_EQ(thr(1), -2.0f);
    for (int b : {2, 3, 4}) EXPECT_FLOAT_EQ(thr(b), 2.0f) << b;
    drag->slot_ungroup_all();
    EXPECT_EQ(marks(), "uuuuu");
    drag->slot_group_all();
    EXPECT_EQ(marks(), "ggggg");
    EXPECT_TRUE(zp90_wait_for([&] { return sim->live_float(VALUE_ID_COMP02_THR) == 2.0f; }, 10000));
}

TEST_F(CompressorBands, HoverChoosesAndTheWheelRaisesTheBand) {
    // The pixel just right of edge 3 lies in band 3, so hovering there makes band 3 current.
    drag->mouse_hover(drag->band_edge(3) + 1, 5);
    EXPECT_EQ(drag->current_band(), 3);
    // Alone, band 3 moves without the others, and the wheel must leave the other four at 0 dB.
    drag->set_ungrouped(3, true); // alone
    drag->wheel(16);              // one pixel a notch: 16 pixels, more than one snapped step
    EXPECT_GT(thr(3), 0.0f);
    for (int b : {0, 1, 2, 4}) EXPECT_FLOAT_EQ(thr(b), 0.0f) << b;
}

TEST_F(CompressorBands, BandMetersBlendAtTheCrossoversAndSpanTheTable) {
    // The meter bytes read as 0.25 dB of reduction each: 40 gives −10 dB and 255 gives −63.75 dB.
    const uint8_t bytes[5] = {0, 40, 40, 40, 255};
    drag->set_band_meters(tcCompDragger::TRACE_CMP, bytes);
    const std::vector<float>& t = drag->trace(tcCompDragger::TRACE_CMP);
    // The trace has one point per plot column, capped at 500 points.
    ASSERT_EQ(static_cast<int>(t.size()), std::min(graph()->plot_rect().width(), 500));
    EXPECT_FLOAT_EQ(t.front(), 0.0f);
    EXPECT_FLOAT_EQ(t.back(), -63.75f);
    EXPECT_FLOAT_EQ(drag->trace_at(tcCompDragger::TRACE_CMP, drag->band(2).x), -10.0f);
    // Across the first crossover the trace falls smoothly from 0 to -10,
    // halfway on the crossover itself.
    const int edge = drag->band_edge(1), m = graph()->plot_rect().width() / 32;
    for (int x = edge - m - 1; x <= edge + m; ++x)
        ASSERT_GE(drag->trace_at(tcCompDragger::TRACE_CMP, x), drag->trace_at(tcCompDragger::TRACE_CMP, x + 1)) << x;
    EXPECT_NEAR(drag->trace_at(tcCompDragger::TRACE_CMP, edge), -5.0f, 0.5f);
    // Moved crossovers move the blend with them.
    const float crossovers[4] = {400.0f, 1200.0f, 3000.0f, 8000.0f};
    // New crossover frequencies move the edges, and the meters are set again so the trace is
    // rebuilt with them.
    drag->set_crossovers(crossovers);
    // The last byte of 254 reads −63.5 dB.
    const uint8_t again[5] = {0, 40, 40, 40, 254};
    drag->set_band_meters(tcCompDragger::TRACE_CMP, again);
    const int moved = drag->band_edge(1);
    // The new edge must lie further from the old one than the width of a ramp, so the old edge now
    // falls on a plateau.
    ASSERT_GT(std::abs(moved - edge), 2 * m + 2) << "the first crossover moved clear of its old ramp";
    EXPECT_NEAR(drag->trace_at(tcCompDragger::TRACE_CMP, moved), -5.0f, 0.5f);
    // If the edge moved right, the old edge pixel is now inside band 0 at 0 dB; otherwise it is
    // inside band 1 at −10 dB.
    EXPECT_FLOAT_EQ(drag->trace_at(tcCompDragger::TRACE_CMP, edge), moved > edge ? 0.0f : -10.0f);
    // The row table: 0 dB at the top, the deepest byte below the plot.
    EXPECT_EQ(drag->row_of(0), 0);
    EXPECT_EQ(drag->row_of(255), graph()->plot_rect().height() + 2);
}

// The trace drawn is always the newest: its stroked outline is kept between
// paints, and a change of the values or of the plot draws it anew.
TEST_F(CompressorBands, TracePaintFollowsTheValuesAndThePlot) {
    // Only an active dragger paints its meters.
    ASSERT_TRUE(drag->active());
    drag->set_trace_shown(tcCompDragger::TRACE_CMP, true);
    const QRect plot = graph()->plot_rect();
    // The image is 40 pixels larger than the plot each way, so a plot shifted by 20 pixels still
    // fits.
    auto painted = [&](const QRect& on) {
        QImage image(plot.right() + 40, plot.bottom() + 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        drag->paint_meters(painter, on);
        painter.end();
        return image;
    };
    const uint8_t low[5] = {4, 8, 12, 16, 20}, deep[5] = {40, 60, 30, 70, 20};
    drag->set_band_meters(tcCompDragger::TRACE_CMP, low);
    const QImage first = painted(plot);
    EXPECT_EQ(painted(plot), first) << "the same trace painted again";
    drag->set_band_meters(tcCompDragger::TRACE_CMP, deep);
    const QImage second = painted(plot);
    // Painting after a change of values must not reuse the outline kept from the previous paint.
    EXPECT_NE(second, first) << "new values, the old trace";
    drag->set_band_meters(tcCompDragger::TRACE_CMP, low);
    EXPECT_EQ(painted(plot), first);
    // Painting into a plot moved by 20 pixels gives the same pixels, shifted along with the plot.
    const QImage moved = painted(plot.translated(20, 20));
    EXPECT_EQ(moved.copy(plot.translated(20, 20)), first.copy(plot)) << "the trace follows the plot";
}

// The trace is the line through every column's row, drawn with the trace's
// pen, however few of its points the drawing keeps: flat bands, even
// slopes, steep ramps and a step at every column.
TEST_F(CompressorBands, TraceIsTheLineThroughEveryColumn) {
    drag->set_trace_shown(tcCompDragger::TRACE_CMP, true);
    // Hiding the AGC trace leaves only the compressor trace on the image, so it can be compared
    // with a single polyline.
    drag->set_trace_shown(tcCompDragger::TRACE_AGC, false);
    const QRect plot = graph()->plot_rect();
    auto image = [&] {
        QImage out(plot.right() + 4, plot.bottom() + 4, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::black);
        return out;
    };
    // The cases are flat bands, an even slope, steep alternating ramps, the extreme bytes, and a
    // gentle slope.
    const uint8_t cases[][5] = {
        {0, 0, 0, 0, 0}, {4, 8, 12, 16, 20}, {0, 120, 0, 120, 0}, {255, 0, 255, 0, 255}, {3, 5, 7, 9, 11}};
    for (const auto& bytes : cases) {
        drag->set_band_meters(tcCompDragger::TRACE_CMP, bytes);
        QImage drawn = image();
        QPainter painter(&drawn);
        drag->paint_meters(painter, plot);
        painter.end();
        const std::vector<float>& t = drag->trace(tcCompDragger::TRACE_CMP);
        QPolygonF line;
        // Each trace point sits at the left of its share of the plot width, so with 500 points on
        // a wider plot the step is more than one pixel.
        const double step = static_cast<double>(plot.width()) / static_cast<double>(t.size());
        for (size_t x = 0; x < t.size(); ++x)
            line << QPointF(plot.left() + x * step, plot.top() + drag->gr_axis().to_pixel(t[x]));
        QImage expected = image();
        QPainter reference(&expected);
        // The reference is an antialiased 1.5-pixel polyline in the trace's colour through every
        // point.
        reference.setRenderHint(QPainter::Antialiasing);
        reference.setPen(QPen(tcCompDragger::trace_colour(tcCompDragger::TRACE_CMP), 1.5));
        reference.drawPolyline(line);
        reference.end();
        // The largest difference in any colour channel may be 2, which lets the drawing keep fewer
        // points and still match the full line.
        int worst = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(worst, 2) << "bands " << int(bytes[0]) << " " << int(bytes[1]) << " " << int(bytes[2]) << " "
                            << int(bytes[3]) << " " << int(bytes[4]);
    }
}

TEST_F(CompressorBands, MeterFramesReachTheBandDisplayWhileTheScreenShows) {
    std::vector<uint8_t> rec(METER_RECORD_BYTES, 0);
    // The five band bytes start at MOFS_BANDS1: 8, 16, 24, 32 and 40, so band 4 reads −10 dB.
    for (int b = 0; b < 5; ++b) rec[MOFS_BANDS1 + static_cast<size_t>(b)] = static_cast<uint8_t>(8 * (b + 1));
    // The frame goes in through the main screen, which passes it on to the compressor's dragger
    // while that screen is shown.
    bench()->main_screen()->on_meter_frame(rec.data());
    const std::vector<float>& t = drag->trace(tcCompDragger::TRACE_CMP);
    ASSERT_FALSE(t.empty());
    EXPECT_FLOAT_EQ(drag->trace_at(tcCompDragger::TRACE_CMP, drag->band(4).x), -10.0f);
}

TEST_F(CompressorBands, TraceChoicesAreKeptInTheConfiguration) {
    drag->set_trace_shown(tcCompDragger::TRACE_CGC, true);
    drag->set_trace_shown(tcCompDragger::TRACE_AGC, false);
    // Destroying the window ends the session, and a new configuration built from an empty command
    // line reads back what was stored.
    window.reset();
    tcApConfig reread{tsCommandLine{}};
    // The default of −1 tells a missing key apart from a stored 0.
    EXPECT_EQ(reread.ini().get_int("AGCCOMP", "show_cgc", -1), 1);
    EXPECT_EQ(reread.ini().get_int("AGCCOMP", "show_agc", -1), 0);
}

TEST_F(CompressorBands, KeyBandAndInputAgcVisibility) {
    auto shown = [&](const char* name) { return bench()->find_object(name)->visible(); };
    // With key band 0, the band-2 key display and band 3 show, and the band-2 level and band-3 key
    // are hidden.
    ASSERT_TRUE(sim_sets(VALUE_ID_AGC_CPL_KEYBAND, 0));
    EXPECT_FALSE(shown("CNTRL_AGC_CPL_BAND2"));
    EXPECT_FALSE(shown("CNTRL_AGC_CPL_BAND3KEY"));
    EXPECT_TRUE(shown("CNTRL_AGC_CPL_BAND2KEY"));
    EXPECT_TRUE(shown("CNTRL_AGC_CPL_BAND3"));
    // The key-band-2 checkbox shows the negated value, so it is checked while the model holds 0.
    EXPECT_TRUE(bench()->find_as<tcGuiCheckBox>("CNTRL_AGC_CPL_KEYBAND2")->checked());
    EXPECT_EQ(bench()->find_as<tcGuiDisplay>("CNTRL_AGC_CPL_BAND2KEY")->value_text(), QStringLiteral("Key"));
    // The negated switch writes the negation.
    comp->on_toggle(tcControlGroupCompressor::ID_CPL_KEYBAND2, 0);
    EXPECT_EQ(live()->get_raw(VALUE_ID_AGC_CPL_KEYBAND), 1u);
    EXPECT_TRUE(shown("CNTRL_AGC_CPL_BAND2"));
    EXPECT_TRUE(shown("CNTRL_AGC_CPL_BAND3KEY"));
    EXPECT_FALSE(shown("CNTRL_AGC_CPL_BAND2KEY"));
    EXPECT_FALSE(shown("CNTRL_AGC_CPL_BAND3"));

    // The three input AGC controls show only while VALUE_ID_AGC_IN is 1.
    for (uint32_t agc : {0u, 1u}) {
        ASSERT_TRUE(sim_sets(VALUE_ID_AGC_IN, agc));
        for (const char* n :
             {"CNTRL_COMP_IAGC_ENABLE", "CNTRL_COMP_IAGC_ENABLE_LABEL1", "CNTRL_COMP_IAGC_ENABLE_LABEL2"})
            EXPECT_EQ(shown(n), agc == 1) << n;
    }
}

TEST_F(CompressorBands, FreezeModeRadiosWriteAndFollowTheModel) {
    // The gate item stores 1 for the AGC freeze mode, and the ooze item stores 0 for the input AGC
    // freeze mode.
    comp->on_radio(tcControlGroupCompressor::ID_FRZMOD, tcControlGroupCompressor::ID_FRZMOD_GATE);
    EXPECT_EQ(live()->get_raw(VALUE_ID_AGC_FRZMOD), 1u);
    comp->on_radio(tcControlGroupCompressor::ID_IAGC_FRZMOD, tcControlGroupCompressor::ID_IAGC_FRZMOD_OOZE);
    EXPECT_EQ(live()->get_raw(VALUE_ID_IAGC_FRZMOD), 0u);
    ASSERT_TRUE(zp90_wait_for([&] { return sim->live_int(VALUE_ID_AGC_FRZMOD) == 1u; }, 10000));
    // After the simulator sets the AGC freeze mode back to 0, the radio group must select the ooze
    // item from the model.
    ASSERT_TRUE(sim_sets(VALUE_ID_AGC_FRZMOD, 0));
    auto* radio = bench()->find_as<tcGuiRadioGroup>("CNTRL_AGC_FRZMOD");
    ASSERT_NE(radio->selected(), nullptr);
    EXPECT_EQ(radio->selected()->control_id(), tcControlGroupCompressor::ID_FRZMOD_OOZE);
}

TEST_F(Dynamics, EqPressSelectsASectionAndWidthDragStopsAtTheMaximum) {
    show(tcRK5Bench::SCREEN_PEQ);
    auto* eq = dynamic_cast<tcPSEQDragger*>(graph()->editor());
    ASSERT_NE(eq, nullptr);
    eq->update_curves();
    // A press on another section's point selects it and draws it last.
    const QPoint seq2 = eq->section(tcPSEQDragger::SEQ2).handle.center();
    // mouse_press takes plot coordinates, which is why the handle centre is used without the plot
    // offset. A nonzero return means a section was hit.
    EXPECT_NE(eq->mouse_press(seq2.x(), seq2.y()), 0);
    eq->mouse_release(seq2.x(), seq2.y());
    EXPECT_EQ(eq->selected_section(), tcPSEQDragger::SEQ2);
    // The selected section is drawn last, and the menu's fourth action is checked for it.
    EXPECT_EQ(eq->drawing_order().back(), tcPSEQDragger::SEQ2);
    EXPECT_TRUE(eq->menu()->actions().at(3)->isChecked());
    // A press on empty plot hits nothing and drags nothing.
    const uint32_t before = live()->get_raw(VALUE_ID_SEQ2_F);
    // A point near the bottom-left corner hits no handle, so the press returns 0 and the move
    // after it writes nothing.
    EXPECT_EQ(eq->mouse_press(2, graph()->plot_rect().height() - 2), 0);
    eq->mouse_move(200, 10);
    EXPECT_EQ(live()->get_raw(VALUE_ID_SEQ2_F), before);

    // After choosing this selection the curves are laid out again, and PEQ1 shows a width handle
    // to drag.
    eq->slot_select_eq2();
    eq->update_curves();
    const QRect width = eq->section(tcPSEQDragger::PEQ1).width_handle;
    ASSERT_TRUE(width.isValid());
    const QPoint w = width.center();
    ASSERT_NE(eq->mouse_press(w.x(), w.y()), 0);
    EXPECT_EQ(eq->drag_target(), tcPEQDragger::TARGET_WIDTH);
    // Dragging 5000 pixels right goes far past the width range, so the raw Q is clamped to its
    // maximum.
    eq->mouse_move(w.x() + 5000, w.y());
    eq->mouse_release(w.x() + 5000, w.y());
    EXPECT_EQ(live()->get_raw(VALUE_ID_PEQ1_Q), live()->max_raw(VALUE_ID_PEQ1_Q));
    // The knob check runs only when the skin has that knob, since find_as may return null.
    if (auto* knob = bench()->find_as<tcGuiKnob>("CNTRL_PEQ1_Q_KNOB")) {
        EXPECT_EQ(knob->value(), static_cast<int>(live()->max_raw(VALUE_ID_PEQ1_Q))) << "the width knob follows";
    }
}

TEST_F(Dynamics, LimiterKindsAxesAndTheLimiterEq) {
    show(tcRK5Bench::SCREEN_FM_OUT);
    auto* out = dynamic_cast<tcControlGroupFMOut*>(bench()->screen_of(tcRK5Bench::SCREEN_FM_OUT));
    ASSERT_NE(out, nullptr);
    // The FM output screen opens with the limiter threshold kind.
    EXPECT_TRUE(graph()->title().endsWith(QStringLiteral("Limiter Thresh")));
    const struct {
        int item, kind;
        const char* title;
        int axis_kind;
        double min, max;
    } cases[] = {
        {tcControlGroupFMOut::ID_TYPE_ATT, 1, "Attack", tsGraphAxis::VERTICAL_LOG, 0.5, 50},
        {tcControlGroupFMOut::ID_TYPE_REL, 2, "Release", tsGraphAxis::VERTICAL_LOG, 3, 300},
        {tcControlGroupFMOut::ID_TYPE_THR, 0, "Limiter Thresh", tsGraphAxis::VERTICAL, -3, 3},
        {tcControlGroupFMOut::ID_TYPE_EQ, 3, "EQ", tsGraphAxis::VERTICAL, -15, 15},
    };
    // Each item sets the kind, the title and the left axis's kind and range. Attack and release
    // use logarithmic axes, while threshold and EQ use linear ones.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        out->on_radio(tcControlGroupFMOut::ID_TYPE, c.item);
        EXPECT_EQ(out->current_kind(), c.kind);
        EXPECT_TRUE(graph()->title().endsWith(QString::fromLatin1(c.title))) << graph()->title().toStdString();
        EXPECT_EQ(graph()->left_axis().kind, c.axis_kind);
        EXPECT_EQ(graph()->left_axis().min, c.min);
        EXPECT_EQ(graph()->left_axis().max, c.max);
    }
    // The limiter EQ starts from its defaults and keeps its own values.
    auto* eq = dynamic_cast<tcPEQDragger*>(graph()->editor());
    ASSERT_EQ(eq, out->eq_dragger());
    const struct {
        float f, q, g;
    } defaults[] = {{50, 1.0f, 6}, {800, 2.0f, -4}, {2800, 1.4925373f, 3}, {16000, 2.5f, 8}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(eq->section(i).freq, defaults[i].f);
        EXPECT_FLOAT_EQ(eq->section(i).width, defaults[i].q);
        EXPECT_FLOAT_EQ(eq->section(i).gain, defaults[i].g);
        EXPECT_EQ(eq->section(i).shape, tcPEQDragger::PEAK);
    }
    // The four sections start as peaks at their default frequency, width and gain.
    eq->update_curves();
    const QPoint p = eq->section(0).handle.center();
    ASSERT_NE(eq->mouse_press(p.x(), p.y()), 0);
    // A horizontal move while the press is held raises the frequency and leaves the 6 dB gain as
    // it was, with no release needed.
    eq->mouse_move(p.x() + 50, p.y());
    EXPECT_GT(eq->section(0).freq, 50.0f);
    EXPECT_FLOAT_EQ(eq->section(0).gain, 6.0f);
}

TEST_F(Dynamics, PreEmphasisListStandsForTwoToFour) {
    show(tcRK5Bench::SCREEN_FM_OUT);
    auto* out = bench()->screen_of(tcRK5Bench::SCREEN_FM_OUT);
    auto* list = bench()->find_as<tcGuiCombo>("CNTRL_LIMITERS_PREEMPH");
    ASSERT_NE(list, nullptr);
    // List index i stands for raw value i + 2: index 2 stores 4, and raw 3 shows index 1.
    out->on_step(tcControlGroupFMOut::ID_PREEMPH, 2);
    EXPECT_EQ(live()->get_raw(VALUE_ID_FM_EMP), 4u);
    EXPECT_EQ(list->current_index(), 2);
    ASSERT_TRUE(zp90_wait_for([&] { return sim->live_int(VALUE_ID_FM_EMP) == 4u; }, 10000));
    ASSERT_TRUE(sim_sets(VALUE_ID_FM_EMP, 3));
    EXPECT_EQ(list->current_index(), 1);
}

TEST_F(Dynamics, DelayKnobsAndDisplays) {
    show(tcRK5Bench::SCREEN_FM_OUT);
    auto* out = dynamic_cast<tcControlGroupFMOut*>(bench()->screen_of(tcRK5Bench::SCREEN_FM_OUT));
    ASSERT_NE(out, nullptr);
    const struct {
        int s, ms, us;
        uint32_t samples;
    } cases[] = {{0, 0, 0, 0},       {1, 0, 0, 48000},     {0, 1, 0, 48},        {0, 0, 999, 47},
                 {10, 0, 0, 480000}, {10, 500, 0, 480000}, {9, 999, 999, 479999}};
    // Delays count 48 samples per millisecond and are capped at 10 s. For example 999 µs gives 47
    // samples (999·48/1000 = 47.95, truncated), 10.5 s gives 480000, and 9 s 999 ms 999 µs gives
    // 432000 + 47952 + 47 = 479999.
    for (const auto& c : cases)
        EXPECT_EQ(tcControlGroupFMOut::delay_samples(c.s, c.ms, c.us), c.samples) << c.s << " " << c.ms << " " << c.us;

    ASSERT_TRUE(sim_sets(VALUE_ID_DELAY, 480000));
    auto knob = [&](const char* name) { return bench()->find_as<tcGuiKnob>(name)->value(); };
    // 480000 samples split back into 10 s, 0 ms and 0 µs on the three knobs.
    EXPECT_EQ(knob("CNTRL_LIMITERS_DELAY_S_KNOB"), 10);
    EXPECT_EQ(knob("CNTRL_LIMITERS_DELAY_MS_KNOB"), 0);
    EXPECT_EQ(knob("CNTRL_LIMITERS_DELAY_US_KNOB"), 0);
    EXPECT_TRUE(bench()->find_as<tcGuiDisplay>("CNTRL_LIMITERS_DELAY_DSPY")->value_text().startsWith("10.000000"));

    // Knobs adding up to more than 10 s store the limit.
    ASSERT_TRUE(sim_sets(VALUE_ID_DELAY, 0));
    // 700 ms plus 10 s gives 10.7 s, more than the limit, so 480000 is stored.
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
    // Going 0, 1 and back to 0 checks that each switch hides the other output's controls again.
    for (uint32_t mode : {0u, 1u, 0u}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(sim_sets(VALUE_ID_FM_DIGITAL, mode));
        // Mode 0 (AES) shows the AES controls, and mode 1 (baseband 192) shows only its own gain
        // knob and display.
        for (const char* n : aes) EXPECT_EQ(bench()->find_object(n)->visible(), mode == 0) << n;
        for (const char* n : baseband) EXPECT_EQ(bench()->find_object(n)->visible(), mode == 1) << n;
        auto* radio = bench()->find_as<tcGuiRadioGroup>("CNTRL_FMP_DIGITAL");
        ASSERT_NE(radio->selected(), nullptr);
        EXPECT_EQ(radio->selected()->control_id(),
                  mode == 1 ? tcControlGroupFMPlex::ID_DIGITAL_BASEBAND192 : tcControlGroupFMPlex::ID_DIGITAL_AES);
    }
    // Choosing baseband on the screen writes it.
    auto* plex = bench()->screen_of(tcRK5Bench::SCREEN_FM_PLEX);
    // Choosing baseband on the screen stores 1 and hides the AES controls without waiting for the
    // simulator.
    plex->on_radio(tcControlGroupFMPlex::ID_DIGITAL, tcControlGroupFMPlex::ID_DIGITAL_BASEBAND192);
    EXPECT_EQ(live()->get_raw(VALUE_ID_FM_DIGITAL), 1u);
    EXPECT_FALSE(bench()->find_object("CNTRL_FMP_AES_DEEMPH")->visible());
}

TEST_F(Dynamics, Bs412LevelAndDriveFollowTheLimiterSwitch) {
    show(tcRK5Bench::SCREEN_FM_PLEX);
    auto* plex = bench()->screen_of(tcRK5Bench::SCREEN_FM_PLEX);
    // With the BS.412 limiter off, a level step changes nothing, the drive knob stays usable, and
    // the locked label is hidden.
    ASSERT_TRUE(sim_sets(VALUE_ID_FM_BS412_I, 0));
    const uint32_t level = live()->get_raw(VALUE_ID_FM_BS412_L);
    plex->on_step(tcControlGroupFMPlex::ID_BS412_LEVEL, 1);
    EXPECT_EQ(live()->get_raw(VALUE_ID_FM_BS412_L), level) << "ignored while the limiter is off";
    EXPECT_TRUE(bench()->find_object("CNTRL_FMP_DRIVE_KNOB")->visible());
    EXPECT_FALSE(bench()->find_object("CNTRL_FMP_DRIVE_LOCKED_LABEL")->visible());

    ASSERT_TRUE(sim_sets(VALUE_ID_FM_BS412_I, 1));
    // With the limiter on, one step raises the raw level by one. The drive knob and display are
    // hidden, and the locked label is shown.
    plex->on_step(tcControlGroupFMPlex::ID_BS412_LEVEL, 1);
    EXPECT_EQ(live()->get_raw(VALUE_ID_FM_BS412_L), level + 1);
    EXPECT_FALSE(bench()->find_object("CNTRL_FMP_DRIVE_KNOB")->visible());
    EXPECT_FALSE(bench()->find_object("CNTRL_FMP_DRIVE_DSPY")->visible());
    EXPECT_TRUE(bench()->find_object("CNTRL_FMP_DRIVE_LOCKED_LABEL")->visible());
}

} // namespace
