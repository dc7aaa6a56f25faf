// Arbitrary bytes shown as a meter record, unchecked, on a small fixed skin
// (fuzz/meter/skin) and painted: the display code must take any levels,
// peaks and spectrum without reading or drawing outside its buffers. The
// checks on the way in are fuzzed without Qt by fuzz_meter_record. The
// buffer has exactly the input's length, so ASan catches reads past it.
#include "link/tcMeterRecord.h"
#include "screens/tcMeterView.h"
#include "skin/tcBenchMaster.h"
#include "skin/tcGQGuiWidget.h"

#include "fuzz_startup.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

class tcQuietBench : public tcBenchMaster {
public:
    using tcBenchMaster::tcBenchMaster;
    void message(const std::string&) override {}
};

struct tsWorld {
    tcBench* bench = nullptr;
    std::unique_ptr<tcGQGuiWidget> window;
    QImage surface;

    tsWorld() {
        auto owned = std::make_unique<tcQuietBench>(ZP90_METER_SKIN);
        if (owned->load_skin() != 0) std::abort();
        bench = owned.get();
        window = std::make_unique<tcGQGuiWidget>(std::move(owned));
        bench->show_surface();
        surface = QImage(bench->surface_size(QSize(480, 160)), QImage::Format_ARGB32_Premultiplied);
    }
};

tsWorld& world() {
    static tsWorld* w = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "fuzz_meter_view";
        static char* argv[] = {name, nullptr};
        tcUncheckedStartup startup;
        new QApplication(argc, argv);
        auto* made = new tsWorld; // lives for the whole run
        QPainter painter(&made->surface);
        made->bench->paint(painter, made->surface.rect());
        return made;
    }();
    return *w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tsWorld& w = world();
    std::unique_ptr<uint8_t[]> record(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(record.get(), data, size);
    if (meter_view::show_record(*w.bench, record.get(), size) != 0) return 0;
    QPainter painter(&w.surface);
    w.bench->paint(painter, w.surface.rect());
    return 0;
}
