// Shows a skin folder in the skinned window with demo values, the way a
// screen would show its objects.
// Usage: skinview SKIN_FOLDER [--drop COMBO] [--shot FILE]
#include "skin/tcBenchMaster.h"
#include "skin/tcGQGuiWidget.h"
#include "skin/tcGuiButtons.h"
#include "skin/tcGuiDecor.h"
#include "skin/tcGuiGraph.h"
#include "skin/tcGuiImage.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiMeter.h"
#include "skin/tcGuiSelect.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// find_as returns null when the skin has no object by that name or it is of another type, so each
// demo value is only set on objects that exist.
void demo_values(tcBench& bench) {
    const struct {
        const char* name;
        int value;
    } knobs[] = {{"CNTRL_INPUT_ANA_GAIN_KNOB", 170},
                 {"CNTRL_INPUT_DIG_GAIN_KNOB", 150},
                 {"CNTRL_INPUT_OFFSET_KNOB", 60},
                 {"CNTRL_INPUT_HPFS_KNOB", 180},
                 {"HDPN_KNOB", 200}};
    for (const auto& k : knobs)
        if (auto* knob = bench.find_as<tcGuiKnob>(k.name)) knob->set_value(k.value);
    if (auto* d = bench.find_as<tcGuiDisplay>("STAT_ONLINE")) d->set_value_text(QStringLiteral("Online"));
    if (auto* d = bench.find_as<tcGuiDisplay>("CNTRL_INPUT_ANA_GAIN_DSPY"))
        d->set_value_text(QStringLiteral("+4.5 dB"));
    if (auto* d = bench.find_as<tcGuiDisplay>("STAT_DEVICE")) d->set_value_text(QStringLiteral("Studio A"));
    if (auto* l = bench.find_as<tcGuiDisplay>("STAT_PRESET")) l->set_value_text(QStringLiteral("Rock Dense"));
    if (auto* b = bench.find_as<tcGuiButton>("CNTRL_STEREO")) b->set_display_state(1);
    if (auto* c = bench.find_as<tcGuiCheckBox>("CNTRL_LIMITER")) c->set_checked(true);
    if (auto* c = bench.find_as<tcGuiCombo>("CNTRL_PRESET"))
        c->set_items({QStringLiteral("001  FM Loud"), QStringLiteral("002  Talk")}, 0);
    if (auto* k = bench.find_as<tcGuiKnombo>("CNTRL_MODE"))
        k->set_items({"Wide", "Multiband", "Gentle", "Speech", "Loud"}, 1);
    if (auto* k = bench.find_as<tcGuiKnombo>("NAV_KNOMBO")) k->set_items({"1", "2", "3", "4", "5", "6"}, 3);
    if (auto* n = bench.find_as<tcGuiNavButton>("FLOW_INPUT")) n->set_display_state(1);
    if (auto* s = bench.find_as<tcGuiSlider>("CNTRL_OUTPUT_LEVEL")) s->set_value(190);
    if (auto* l = bench.find_as<tcGuiListbox>("PRESET_LIST"))
        l->set_items({"001  FM Loud", "002  Talk", "003  Classical", "004  Rock", "005  Jazz", "006  News",
                      "007  Urban", "008  Country", "009  Gentle", "010  Sports"},
                     0);
    // Each array holds one byte per channel, for two channels.
    const unsigned char on[2] = {1, 1}, none[2] = {0, 0}, clip[2] = {0, 1};
    const unsigned char in_levels[2] = {236, 229}, out_levels[2] = {250, 252}, gr[2] = {200, 186};
    if (auto* m = bench.find_as<tcGuiMeter>("METER_IN")) m->set_levels(in_levels, on, none);
    if (auto* m = bench.find_as<tcGuiMeter>("METER_TX")) m->set_levels(out_levels, on, clip);
    if (auto* m = bench.find_as<tcGuiMeter>("METER_GR")) m->set_levels(gr, on, none);
    const unsigned char in_peaks[2] = {244, 240}, out_peaks[2] = {253, 254};
    if (auto* m = bench.find_as<tcGuiMeter>("METER_IN")) m->set_peaks(in_peaks);
    if (auto* m = bench.find_as<tcGuiMeter>("METER_TX")) m->set_peaks(out_peaks);
    if (auto* g = bench.find_as<tcGuiApGraph>("MAIN_GRAPH")) {
        // A programme-like spectrum: strong lows, falling highs, some ripple.
        unsigned char spectrum[tcGuiApGraph::SPECTRUM_POINTS];
        for (int i = 0; i < tcGuiApGraph::SPECTRUM_POINTS; ++i) {
            // At i = 0, db is -6 and the point is 255 * 0.88, stored as 224; any db below -50 is
            // clamped to 0.
            const double t = i / 500.0;
            const double db = -6.0 - 22.0 * t * t - 4.0 * std::sin(i * 0.11) - 2.5 * std::sin(i * 0.37);
            spectrum[i] = static_cast<unsigned char>(std::clamp(255.0 * (1.0 + db / 50.0), 0.0, 255.0));
        }
        g->set_channel(0, true);
        g->set_mode(tcGuiApGraph::MODE_SPECTRUM);
        g->set_spectrum(spectrum, tcGuiApGraph::SPECTRUM_POINTS);
    }
    if (auto* g = bench.find_as<tcGuiDynGraph>("DYN_GRAPH")) {
        // A 3:1 compressor above -24 dB and a limiter at -6 dB.
        std::vector<QPointF> comp, lim;
        for (int in = -60; in <= 0; in += 2) {
            // At input -12 the compressor gives -24 + 12 / 3 = -20 and the limiter gives -12; at
            // -30 both pass the input unchanged.
            comp.emplace_back(in, in < -24 ? in : -24 + (in + 24) / 3.0);
            lim.emplace_back(in, std::min(in, -6));
        }
        g->set_curve(0, comp);
        g->set_curve(3, lim);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: skinview SKIN_FOLDER [--drop COMBO] [--shot FILE]\n");
        return 2;
    }
    // The window takes over the bench's ownership through the unique_ptr, and the raw pointer is
    // kept to reach the bench afterwards; it stays valid for as long as the window lives.
    auto owned = std::make_unique<tcBenchMaster>(argv[1]);
    tcBenchMaster* bench = owned.get();
    if (bench->load_skin() != 0) return 1;
    tcGQGuiWidget window(std::move(owned));
    window.resize(bench->surface_size(QSize(300, 150)));
    bench->show_surface();
    window.show();
    window.centre_on_screen();
    // Demo values are set after the surface is shown; neither option timer below fires before
    // app.exec starts the event loop.
    demo_values(*bench);
    // --drop NAME: opens that combo's drop-down list, as a click on its arrow would.
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--drop") != 0) continue;
        if (auto* combo = bench->find_as<tcGuiCombo>(argv[i + 1])) {
            QStringList presets;
            // The list holds twelve items, "001  Preset 1" to "012  Preset 12", because the number
            // is padded to three digits with zeros.
            for (int p = 1; p <= 12; ++p)
                presets << QStringLiteral("%1  Preset %2").arg(p, 3, 10, QLatin1Char('0')).arg(p);
            combo->set_items(presets, 2);
            // The press lands 4 pixels inside the combo's bottom-right corner, in bench
            // coordinates.
            const int x = combo->x() + combo->width() - 4, y = combo->y() + combo->height() - 4;
            // The 100 ms delay lets the event loop start and the window appear before the click is
            // sent.
            QTimer::singleShot(100, [bench, x, y] {
                bench->left_press(x, y);
                bench->left_release(x, y);
            });
        }
    }
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--shot") != 0) continue;
        const QString file = QString::fromLocal8Bit(argv[i + 1]);
        // Firing at 400 ms, after the 100 ms drop-down click, lets an opened list appear in the
        // shot; the application quits once the file is saved.
        QTimer::singleShot(400, [file] {
            // The whole screen, so that pop-ups over the window show too.
            QGuiApplication::primaryScreen()->grabWindow(0).save(file);
            QApplication::quit();
        });
    }
    return app.exec();
}
