// The control surface: building the bench with all its screens over the
// default skin, one model change reaching its knob, one screen switch, and
// the main window from construction to its first painted frame (no
// processor; a temporary home and working folder), and a skin change.
#include "model/tcParamIds.h"
#include "model/tcParamModel.h"
#include "screens/tcMBSlideDragger.h"
#include "screens/tcPSEQDragger.h"
#include "screens/tcRK5Bench.h"
#include "shell/tcApWidget.h"
#include "sim/tcSimMeter.h"
#include "sim/tcSimServer.h"

#include "bench_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

const std::string k_skin = ZP90_SKINS_DIR "/default";

void BM_CreateControls(benchmark::State& state) {
    bench_app("bench_screens");
    tcParamModel model;
    for (auto _ : state) {
        tcRK5Bench bench(k_skin);
        bench.set_context(&model, nullptr);
        if (bench.create_controls() != 0) state.SkipWithError("default skin not loaded");
        benchmark::DoNotOptimize(bench.groups().size());
    }
}
BENCHMARK(BM_CreateControls)->Unit(benchmark::kMillisecond);

void BM_ModelChangeToKnob(benchmark::State& state) {
    bench_app("bench_screens");
    tcParamModel model;
    tcRK5Bench bench(k_skin);
    bench.set_context(&model, nullptr);
    if (bench.create_controls() != 0) state.SkipWithError("default skin not loaded");
    bench.select_control(tcRK5Bench::SCREEN_INPUT);
    SETTINGS* live = model.live().settings(0);
    uint32_t raw = 0;
    for (auto _ : state) {
        raw = (raw + 1) % 40;
        live->set_raw(VALUE_ID_INPUT_ANA_GAIN, raw, teChangeSource::PROCESSOR);
        bench.on_setting_changed(VALUE_ID_INPUT_ANA_GAIN, 0);
    }
}
BENCHMARK(BM_ModelChangeToKnob);

void BM_SelectScreen(benchmark::State& state) {
    bench_app("bench_screens");
    tcParamModel model;
    tcRK5Bench bench(k_skin);
    bench.set_context(&model, nullptr);
    if (bench.create_controls() != 0) state.SkipWithError("default skin not loaded");
    int i = 0;
    for (auto _ : state) bench.select_control((++i & 1) ? tcRK5Bench::SCREEN_INPUT : tcRK5Bench::SCREEN_PEQ);
}
BENCHMARK(BM_SelectScreen)->Unit(benchmark::kMicrosecond);

// One step of dragging an EQ band on the graph: the pointer moves, the
// frequency and gain are written through the knobs into the model, the
// curves are recomputed and the graph is painted.
void BM_EqDragStep(benchmark::State& state) {
    bench_app("bench_screens");
    tcParamModel model;
    tcRK5Bench bench(k_skin);
    bench.set_context(&model, nullptr);
    if (bench.create_controls() != 0) state.SkipWithError("default skin not loaded");
    bench.select_control(tcRK5Bench::SCREEN_PEQ);
    tcGuiApGraph* graph = bench.graph();
    auto* eq = graph ? dynamic_cast<tcPSEQDragger*>(graph->editor()) : nullptr;
    if (!eq) {
        state.SkipWithError("no EQ dragger on the graph");
        return;
    }
    eq->update_curves();
    const QPoint at = eq->section(tcPSEQDragger::PEQ1).handle.center();
    if (!(eq->mouse_press(at.x(), at.y()) & tcGraphEditor::HANDLED)) state.SkipWithError("handle not hit");
    QImage surface(bench.base_width(), bench.base_height(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        step = (step + 7) % 120;
        eq->mouse_move(at.x() + step, at.y() - step / 3);
        QPainter painter(&surface);
        graph->paint(painter);
    }
    eq->mouse_release(at.x(), at.y());
}
BENCHMARK(BM_EqDragStep)->Unit(benchmark::kMicrosecond);

// One step of dragging a compressor band with its group.
void BM_BandDragStep(benchmark::State& state) {
    bench_app("bench_screens");
    tcParamModel model;
    tcRK5Bench bench(k_skin);
    bench.set_context(&model, nullptr);
    if (bench.create_controls() != 0) state.SkipWithError("default skin not loaded");
    bench.select_control(tcRK5Bench::SCREEN_COMP);
    tcGuiApGraph* graph = bench.graph();
    auto* bands = graph ? dynamic_cast<tcMBSlideDragger*>(graph->editor()) : nullptr;
    if (!bands) {
        state.SkipWithError("no band dragger on the graph");
        return;
    }
    const auto& b = bands->band(2);
    const int x = b.x, y = b.y;
    bands->mouse_press(x, y);
    QImage surface(bench.base_width(), bench.base_height(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        step = (step + 5) % 80;
        bands->mouse_move(x, y + step - 40);
        QPainter painter(&surface);
        graph->paint(painter);
    }
    bands->mouse_release(x, y);
}
BENCHMARK(BM_BandDragStep)->Unit(benchmark::kMicrosecond);

// Window construction, set-up, skin, show and the first frame rendered.
void BM_WindowToFirstFrame(benchmark::State& state) {
    bench_app("bench_screens");
    tcWindowPlace place;
    if (!place.ok()) state.SkipWithError("no working folder");
    for (auto _ : state) {
        auto window = std::make_unique<RK5Widget>();
        window->set_meter_base_port(0);
        window->setup_with({QStringLiteral("zp90pro")});
        if (!window->bench()) state.SkipWithError("default skin not loaded");
        window->show();
        QImage frame(window->size(), QImage::Format_ARGB32_Premultiplied);
        window->render(&frame);
        benchmark::DoNotOptimize(frame.bits());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// A skin change as the chooser makes it, from the choice to the first frame
// of the new face: the window already shown with a skin loads the chosen one
// into a new bench, wears it and renders. The bundled skin is chosen again,
// so every change loads and paints a whole 1200 x 720 surface.
void BM_SkinChange(benchmark::State& state) {
    bench_app("bench_screens");
    tcWindowPlace place;
    if (!place.ok()) state.SkipWithError("no working folder");
    RK5Widget window;
    window.set_meter_base_port(0);
    window.setup_with({QStringLiteral("zp90pro")});
    window.show();
    QCoreApplication::processEvents();
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (window.load_skin(QStringLiteral("default")) != 0) state.SkipWithError("default skin not loaded");
        window.render(&frame);
        benchmark::DoNotOptimize(frame.bits());
    }
}
BENCHMARK(BM_SkinChange)->Unit(benchmark::kMillisecond)->Iterations(10);

// One meter tick as the running window paints it: the window connected to
// an in-process simulator (loopback, streaming its own meters at its
// default rate, so the surface stays live), a record from the simulator's
// generator handed to the bench, the animation tick, and the window's own paint of whatever that asked
// for (tcGQGuiWidget::paintEvent through the backing store, frames and
// graph included). The argument is the control screen shown below the main
// screen.
void BM_MeterTickInWindow(benchmark::State& state) {
    bench_app("bench_screens");
    tcWindowPlace place;
    if (!place.ok()) state.SkipWithError("no working folder");
    zp90sim::tsSimOptions options = quiet_sim_options();
    zp90sim::tcSimServer sim(options);
    if (sim.start() != 0) state.SkipWithError("the simulator did not start");
    {
        RK5Widget window;
        setup_for_sim(window, sim.tcp_port());
        tcRK5Bench* bench = window.rk5_bench();
        window.show();
        QElapsedTimer waited;
        waited.start();
        while (!window.surface_live() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!bench || !window.surface_live()) {
            state.SkipWithError("the window did not come online");
        } else {
            bench->select_control(static_cast<int>(state.range(0)));
            QCoreApplication::processEvents();
            // Records made beforehand: the window's work is measured, not
            // the generator's.
            zp90sim::tcMeterGen gen;
            static uint8_t records[64][METER_RECORD_BYTES];
            for (int k = 0; k < 64; ++k)
                gen.next(zp90sim::tsMeterInputs(), 0.101 * (k + 1), static_cast<uint8_t>(k + 1), records[k]);
            size_t k = 0;
            for (auto _ : state) {
                bench->on_meter_frame(records[k++ % 64]);
                bench->tick();
                QCoreApplication::processEvents();
            }
        }
    }
    sim.stop();
}
BENCHMARK(BM_MeterTickInWindow)
    ->ArgName("screen")
    ->Arg(tcRK5Bench::SCREEN_SYSTEM)
    ->Arg(tcRK5Bench::SCREEN_COMP)
    ->Arg(tcRK5Bench::SCREEN_PEQ)
    ->Arg(tcRK5Bench::SCREEN_INPUT)
    ->Arg(tcRK5Bench::SCREEN_FM_OUT)
    ->Arg(tcRK5Bench::SCREEN_FM_PLEX)
    ->Unit(benchmark::kMicrosecond);

} // namespace
