// Loading the bundled default skin (parse, tables, images, finish_load)
// and one full paint of its window at native size.
#include "skin/tcBenchMaster.h"
#include "skin/tcGQGuiWidget.h"
#include "skin/tcGuiImage.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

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

} // namespace
