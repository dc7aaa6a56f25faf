// Feeds arbitrary bytes as skin.xml of a temporary skin folder to the
// loader, then paints the result once.
#include "skin/tcBenchMaster.h"

#include "fuzz_scratch.h"
#include "fuzz_startup.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Overrides message() with an empty body, so whatever the loader reports about a broken input is
// dropped.
class tcQuietBench : public tcBenchMaster {
public:
    using tcBenchMaster::tcBenchMaster;
    void message(const std::string&) override {}
};

const std::string& folder() {
    // One-time set-up for the whole run. setenv with overwrite 0 keeps a platform already in the
    // environment. argc and argv are static because QGuiApplication needs them to stay valid while
    // it lives.
    static const std::string dir = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "fuzz_skin_loader";
        static char* argv[] = {name, nullptr};
        tcUncheckedStartup startup;
        static QGuiApplication app(argc, argv);
        tcUncheckedStartup::warm_fonts({"Lato", "Source Code Pro", "DejaVu Sans Mono"});
        return fuzz_scratch_folder("skin");
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = folder() + "/skin.xml";
    // If the open fails, the previous input's skin.xml stays and is loaded again; a zero-size
    // input leaves an empty file.
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    tcQuietBench bench(folder());
    bench.load_skin();
    // Making every object visible lets paint() reach all of them; the press, move, release, wheel
    // and key calls then run the input handlers on the loaded objects.
    for (const auto& object : bench.objects()) object->set_visible(true);
    QImage target(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    bench.paint(painter, QRect(0, 0, 64, 64));
    bench.left_press(10, 10);
    bench.pointer_move(12, 8, 0);
    bench.left_release(12, 8);
    bench.wheel(10, 10, 1, 0);
    bench.key(1);
    return 0;
}
