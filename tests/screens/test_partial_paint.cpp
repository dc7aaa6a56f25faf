// A meter tick repaints only what meter data changed, and inside the
// analyser's plot only the graph (the objects beneath are covered; texts
// outside the area are not laid out). What the window shows after a run of
// ticks must still be exactly what a whole paint of the same state shows,
// on every screen: the window's backing store is compared with a fresh
// render, pixel for pixel. Nor do ticks remake the drawing of the editor
// laid over the analyser (bands, handles, curves): only its live traces
// follow the meters.
#include "screen_sim_fixture.h"

#include "screens/tcRK5Bench.h"
#include "shell/tcApWidget.h"
#include "skin/tcGuiGraph.h"
#include "sim/tcSimMeter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace {

class PartialPaint : public tcScreenSimTest {};

// Pixels that differ between two pictures of the same size.
int differing_pixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

TEST_F(PartialPaint, TicksLeaveTheWindowAsAWholePaintDrawsIt) {
    open_mirrored([] { return true; });
    zp90sim::tcMeterGen gen;
    uint8_t record[METER_RECORD_BYTES];
    double t = 0.0;
    const int screens[] = {tcRK5Bench::SCREEN_SYSTEM, tcRK5Bench::SCREEN_COMP,   tcRK5Bench::SCREEN_PEQ,
                           tcRK5Bench::SCREEN_INPUT,  tcRK5Bench::SCREEN_FM_OUT, tcRK5Bench::SCREEN_FM_PLEX};
    for (int screen : screens) {
        bench()->select_control(screen);
        QCoreApplication::processEvents();
        tcGuiApGraph* graph = bench()->graph();
        ASSERT_NE(graph, nullptr);
        window->repaint();
        const int editor_paints = graph->editor_paints();
        for (int k = 0; k < 12; ++k) {
            t += 0.05;
            gen.next(zp90sim::tsMeterInputs(), t, static_cast<uint8_t>(k + 1), record);
            bench()->on_meter_frame(record);
            bench()->tick();
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        // The link keeps delivering (summaries, names, states), so a change
        // handled by the last turn may still wait for its paint: paint what
        // is pending, and nothing else, so the state stays as it is.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        // What the partial repaints left in the backing store, then the same
        // state painted whole; nothing runs in between.
        const QImage shown = QGuiApplication::primaryScreen()
                                 ->grabWindow(window->winId())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage whole = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(differing_pixels(shown, whole), 0) << "screen " << screen;
        EXPECT_EQ(graph->editor_paints(), editor_paints)
            << "meter ticks remade the editor's drawing, screen " << screen;
    }
}

} // namespace
