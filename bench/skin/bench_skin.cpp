// Loading the bundled default skin (parse, tables, images, finish_load)
// and one full paint of its window at native size.
#include "skin/tcBenchMaster.h"
#include "skin/tcGQGuiWidget.h"
#include "skin/tcGuiImage.h"
#include "skin/tcGuiKnobs.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

QApplication& app() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_skin";
    static char* argv[] = {name, nullptr};
    static QApplication instance(argc, argv);
    return instance;
}

class tcQuietBench : public tcBenchMaster {
public:
    using tcBenchMaster::tcBenchMaster;
    void message(const std::string&) override {}
};

void BM_LoadDefaultSkin(benchmark::State& state) {
    app();
    for (auto _ : state) {
        tcQuietBench bench(ZP90_DEFAULT_SKIN);
        if (bench.load_skin() != 0) state.SkipWithError("skin did not load");
        benchmark::DoNotOptimize(bench.objects().size());
    }
}
BENCHMARK(BM_LoadDefaultSkin)->Unit(benchmark::kMillisecond);

void BM_PaintDefaultSkin(benchmark::State& state) {
    app();
    tcQuietBench bench(ZP90_DEFAULT_SKIN);
    if (bench.load_skin() != 0) {
        state.SkipWithError("skin did not load");
        return;
    }
    auto* background = dynamic_cast<tcGuiImage*>(bench.find_object("BKGRND"));
    const QRect surface(0, 0, background ? background->picture_width() : 960,
                        background ? background->picture_height() : 560);
    for (const auto& object : bench.objects())
        if (object->kind() != GUI_KIND_IMAGE || object->name() == "BKGRND") object->set_visible(true);
    QImage target(surface.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        bench.paint(painter, surface);
    }
    state.counters["objects"] = static_cast<double>(bench.objects().size());
}
BENCHMARK(BM_PaintDefaultSkin)->Unit(benchmark::kMillisecond);

// A bench that keeps the areas its objects ask to repaint.
class tcAreaBench : public tcQuietBench {
public:
    using tcQuietBench::tcQuietBench;
    void repaint_area(const QRect& area) override { dirty = dirty.united(area); }
    QRect dirty;
};

// One wheel step on a knob of the default skin, then the repaint of the
// area it asked for (only that area is painted, as the window would).
void BM_KnobStepRepaint(benchmark::State& state) {
    app();
    tcAreaBench bench(ZP90_DEFAULT_SKIN);
    if (bench.load_skin() != 0) {
        state.SkipWithError("skin did not load");
        return;
    }
    bench.show_surface();
    auto* knob = bench.find_as<tcGuiKnob>("CNTRL_INPUT_GAIN");
    if (!knob) {
        state.SkipWithError("no knob");
        return;
    }
    knob->set_value(100);
    const QSize surface = bench.surface_size(QSize(960, 560));
    QImage target(surface, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&target);
        bench.paint(painter, QRect(QPoint(0, 0), surface));
    }
    const int cx = knob->x() + knob->width() / 2, cy = knob->y() + knob->height() / 2;
    int direction = 1;
    long long pixels = 0;
    for (auto _ : state) {
        bench.dirty = QRect();
        bench.wheel(cx, cy, direction, 0);
        direction = knob->value() >= 200 ? -1 : (knob->value() <= 50 ? 1 : direction);
        QPainter painter(&target);
        painter.setClipRect(bench.dirty);
        bench.paint(painter, bench.dirty);
        pixels += static_cast<long long>(bench.dirty.width()) * bench.dirty.height();
    }
    if (bench.dirty != knob->paint_area()) state.SkipWithError("the step asked for more than the knob's area");
    state.counters["area_px"] = static_cast<double>(pixels) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_KnobStepRepaint)->Unit(benchmark::kMicrosecond);

} // namespace
