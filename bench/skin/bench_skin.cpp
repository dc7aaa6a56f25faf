// Loading the bundled default skin (parse, tables, images, finish_load)
// and one full paint of its window at native size.
#include "skin/tcBenchMaster.h"
#include "skin/tcGQGuiWidget.h"
#include "skin/tcGuiImage.h"
#include "skin/tcGuiGraph.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiMeter.h"
#include "link/tcMeterRecord.h"
#include "screens/tcMeterView.h"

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
    state.counters["area_px"] =
        static_cast<double>(pixels) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_KnobStepRepaint)->Unit(benchmark::kMicrosecond);

// A loaded default skin in an unshown window (the meters repaint only
// inside a window), painting into an image.
struct tsShownSkin {
    tsShownSkin() : bench(new tcAreaBench(ZP90_DEFAULT_SKIN)) {
        app();
        ok = bench->load_skin() == 0;
        window = std::make_unique<tcGQGuiWidget>(std::unique_ptr<tcBench>(bench));
        bench->show_surface();
        target = QImage(bench->surface_size(QSize(960, 560)), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&target);
        bench->paint(painter, target.rect());
    }
    void paint_dirty() {
        QPainter painter(&target);
        painter.setClipRect(bench->dirty);
        bench->paint(painter, bench->dirty);
        bench->dirty = QRect();
    }
    tcAreaBench* bench;
    std::unique_ptr<tcGQGuiWidget> window;
    QImage target;
    bool ok = false;
};

// One meter update: new levels for a stereo meter, then painting the bars.
void BM_MeterUpdate(benchmark::State& state) {
    tsShownSkin skin;
    auto* meter = skin.ok ? skin.bench->find_as<tcGuiMeter>("MTR_OUTPUT") : nullptr;
    if (!meter) {
        state.SkipWithError("no meter");
        return;
    }
    const unsigned char on[2] = {1, 1}, none[2] = {0, 0};
    unsigned char levels[2] = {200, 190};
    for (auto _ : state) {
        levels[0] = static_cast<unsigned char>(levels[0] == 250 ? 150 : levels[0] + 1);
        levels[1] = static_cast<unsigned char>(levels[1] == 250 ? 150 : levels[1] + 1);
        meter->set_levels(levels, on, none);
        skin.paint_dirty();
    }
}
BENCHMARK(BM_MeterUpdate)->Unit(benchmark::kMicrosecond);

// One spectrum frame: 500 new bytes on the main graph, the cached picture
// rebuilt and the graph painted.
void BM_SpectrumFrame(benchmark::State& state) {
    tsShownSkin skin;
    auto* graph = skin.ok ? skin.bench->find_as<tcGuiApGraph>("MAIN_GRAPH") : nullptr;
    if (!graph) {
        state.SkipWithError("no graph");
        return;
    }
    graph->set_mode(tcGuiApGraph::MODE_SPECTRUM);
    unsigned char bytes[tcGuiApGraph::SPECTRUM_POINTS];
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < tcGuiApGraph::SPECTRUM_POINTS; ++i)
            bytes[i] = static_cast<unsigned char>(180 + ((i * 7 + frame * 13) % 60));
        graph->set_spectrum(bytes, tcGuiApGraph::SPECTRUM_POINTS);
        skin.paint_dirty();
    }
    state.counters["rebuilds"] = graph->rebuilds();
}
BENCHMARK(BM_SpectrumFrame)->Unit(benchmark::kMicrosecond);

// A whole meter record shown on the default skin (meters, peaks, GR and
// spectrum) and the changed areas painted: the work of one meter tick.
void BM_MeterRecordShown(benchmark::State& state) {
    tsShownSkin skin;
    uint8_t record[METER_RECORD_BYTES] = {};
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        record[MOFS_IN_LEVEL] = static_cast<uint8_t>(150 + frame % 100);
        record[MOFS_IN_LEVEL + 1] = static_cast<uint8_t>(160 + frame % 90);
        record[MOFS_OUT_LEVEL] = static_cast<uint8_t>(200 + frame % 50);
        record[MOFS_GR1] = static_cast<uint8_t>(frame % 255);
        for (size_t i = 0; i < METER_SPECTRUM_SIZE; ++i)
            record[MOFS_SPECTRUM + i] = static_cast<uint8_t>(150 + ((i * 5 + frame * 11) % 100));
        meter_view::show_record(*skin.bench, record, sizeof record);
        skin.paint_dirty();
    }
}
BENCHMARK(BM_MeterRecordShown)->Unit(benchmark::kMicrosecond);

} // namespace
