// Meters and graphs on the skinned window: the lit length of level indices
// on every span, repaints of exactly the changed parts of bars, peak markers, the
// audio graph's titles, spectrum axes and curve, the cached picture, and a
// meter record shown on a skin.
#include "skin_window.h"

#include "skin/tcGuiGraph.h"
#include "skin/tcGuiMeter.h"
#include "link/tcMeterRecord.h"
#include "screens/tcMeterView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <algorithm>
#include <cstring>

namespace {

// A vertical two-channel meter whose bar picture is 8 x 101 per section
// (lit colours 0, 2, 4; unlit 1, 3, 5), clip lamps 8 x 6 above the bars.
// Lying, the bars are at (20, 30) and (20, 50), 101 x 8 (pictures
// hbar.png and hovr.png), clip lamps 6 x 8 right of them at x 130.
std::string meter_skin(const char* style, bool lying = false) {
    const char* bar = lying ? "hbar.png" : "bar.png";
    const char* ovr = lying ? "hovr.png" : "ovr.png";
    const char* places = lying ? "<barpos ch=\"0\" x=\"0\" y=\"10\" ovrx=\"110\" ovry=\"10\"/>"
                                 "<barpos ch=\"1\" x=\"0\" y=\"30\" ovrx=\"110\" ovry=\"30\"/>"
                               : "<barpos ch=\"0\" x=\"0\" y=\"10\" ovrx=\"0\" ovry=\"0\"/>"
                                 "<barpos ch=\"1\" x=\"20\" y=\"10\" ovrx=\"20\" ovry=\"0\"/>";
    return std::string("<image id=\"BAR\" file=\"") + bar + "\" sections=\"6\"/><image id=\"OVR\" file=\"" + ovr +
           "\" sections=\"6\"/><meter id=\"M\"><position x=\"20\" y=\"20\"/><type style=\"" + style + "\" clip=\"1\"" +
           (lying ? " vertical=\"0\"" : "") + "/><bitmap bar=\"BAR\" ovr=\"OVR\"/>" + places + "</meter>";
}

const std::vector<tsStrip> METER_PICTURES = {{"bar.png", 6, QSize(8, 101)}, {"ovr.png", 6, QSize(8, 6), 10}};

TEST(SkinMeterScale, LevelIndexLightsWholeBarOnePixelOrNothing) {
    struct {
        const char* style;
        int level;
        int lit;
    } cases[] = {
        {"VUFS30", 255, 101}, {"VUFS30", 135, 1},   {"VUFS30", 55, -66}, {"VUFS30", 195, 51}, {"VU40", 255, 101},
        {"VU40", 95, 1},      {"VUFS60", 255, 101}, {"VUFS60", 15, 1},   {"VUFS60", 0, -5},   {"GR15", 255, 101},
        {"GR15", 195, 1},     {"GR15", 194, -1},    {"GR20", 175, 1},    {"GR30", 135, 1},    {"MOD150", 0, 0},
        {"MOD150", 127, 67},  {"MOD150", 255, 100},
    };
    for (const auto& c : cases) {
        tcGuiMeter::set_max_chans(2);
        tsSkinWindow w(meter_skin(c.style), METER_PICTURES);
        auto* meter = w.get<tcGuiMeter>("M");
        ASSERT_EQ(meter->bar_length(), 101);
        EXPECT_EQ(meter->lit_length(c.level), c.lit) << c.style << " " << c.level;
    }
}

class SkinMeter : public ::testing::Test {
protected:
    SkinMeter() : w(meter_skin("VUFS30"), METER_PICTURES) { meter = w.get<tcGuiMeter>("M"); }
    // Bar of channel ch starts at (20 + 20 ch, 30) and is 101 high.
    QColor bar_pixel(int ch, int from_bottom) { return w.pixel(QPoint(24 + 20 * ch, 30 + 100 - from_bottom)); }
    tsSkinWindow w;
    tcGuiMeter* meter = nullptr;
};

TEST_F(SkinMeter, PaintsLitAndUnlitPartsAndTheOverloadLamp) {
    const unsigned char levels[2] = {255, 135}, on[2] = {1, 1}, ovr[2] = {1, 0};
    ASSERT_TRUE(meter->set_levels(levels, on, ovr));
    EXPECT_EQ(bar_pixel(0, 100), section_colour(0)); // whole bar lit
    EXPECT_EQ(bar_pixel(1, 0), section_colour(0));   // one pixel lit
    EXPECT_EQ(bar_pixel(1, 1), section_colour(1));
    EXPECT_EQ(w.pixel(QPoint(24, 22)), section_colour(10)); // overload lit
    EXPECT_EQ(w.pixel(QPoint(44, 22)), section_colour(11));
    // A channel that is off draws its lit part from the unlit section.
    const unsigned char off[2] = {0, 1};
    meter->set_levels(levels, off, ovr);
    EXPECT_EQ(bar_pixel(0, 50), section_colour(1));
    EXPECT_EQ(w.pixel(QPoint(24, 22)), section_colour(11));
}

TEST_F(SkinMeter, RepaintsExactlyWhatChangedAndNothingWhenNoByteChanged) {
    const unsigned char a[2] = {200, 100}, b[2] = {200, 140}, on[2] = {1, 1}, none[2] = {0, 0};
    ASSERT_TRUE(meter->set_levels(a, on, none));
    w.bench->repaints.clear();
    EXPECT_FALSE(meter->set_levels(a, on, none));
    EXPECT_TRUE(w.bench->repaints.empty());
    // Channel 1 grows from 100 to 140: the rows between the two lit
    // lengths of its bar (x 40, bottom row 130), nothing of channel 0.
    EXPECT_TRUE(meter->set_levels(b, on, none));
    const int lo = std::max(meter->lit_length(100), 0), hi = meter->lit_length(140);
    ASSERT_LT(lo, hi);
    ASSERT_EQ(w.bench->repaints.size(), 1u);
    EXPECT_EQ(w.bench->repaints[0], QRect(40, 131 - hi, 8, hi - lo));
    // Switching a channel off recolours its whole lit part; a clip lamp
    // that lights repaints the lamp alone.
    w.bench->repaints.clear();
    const unsigned char half_on[2] = {1, 0}, clip[2] = {1, 0};
    EXPECT_TRUE(meter->set_levels(b, half_on, none));
    EXPECT_EQ(w.bench->repaints, (std::vector<QRect>{QRect(40, 30, 8, 101), QRect(40, 20, 8, 6)}));
    w.bench->repaints.clear();
    EXPECT_TRUE(meter->set_levels(b, half_on, clip));
    EXPECT_EQ(w.bench->repaints, (std::vector<QRect>{QRect(20, 20, 8, 6)}));
    // A hidden meter stores nothing and repaints nothing.
    meter->set_visible(false);
    w.bench->repaints.clear();
    EXPECT_FALSE(meter->set_levels(a, on, none));
    EXPECT_TRUE(w.bench->repaints.empty());
}

TEST_F(SkinMeter, PeakMarkerBelowTheTopIndexOnly) {
    const unsigned char levels[2] = {55, 55}, on[2] = {1, 1}, none[2] = {0, 0};
    meter->set_levels(levels, on, none);
    const unsigned char peaks[2] = {195, 255};
    ASSERT_TRUE(meter->set_peaks(peaks));
    EXPECT_EQ(bar_pixel(0, 49), section_colour(0));  // marker ends at the peak's length (51)
    EXPECT_EQ(bar_pixel(0, 44), section_colour(1));  // 5 pixels wide
    EXPECT_EQ(bar_pixel(1, 100), section_colour(1)); // 255: no marker
    EXPECT_FALSE(meter->set_peaks(peaks));
}

// Levels, peaks, channel switches and clip lamps repaint only the parts of
// the bars that changed. Whatever the sequence, on bars that stand or lie,
// for levels and for gain reduction with its peak marker, the window must
// then show exactly what a whole paint of the same state draws.
TEST(SkinMeterPartial, ChangedPartsLeaveTheWindowAsAWholePaintDrawsIt) {
    const struct {
        const char* style;
        bool vertical;
    } kinds[] = {{"VUFS30", true}, {"GR15", true}, {"VU40", false}, {"GR20", false}};
    uint32_t seed = 777;
    const auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
    };
    for (const auto& kind : kinds) {
        tcGuiMeter::set_max_chans(2);
        tsSkinWindow w(meter_skin(kind.style, !kind.vertical),
                       kind.vertical
                           ? METER_PICTURES
                           : std::vector<tsStrip>{{"hbar.png", 6, QSize(101, 8)}, {"hovr.png", 6, QSize(6, 8), 10}});
        auto* meter = w.get<tcGuiMeter>("M");
        meter->set_gr_peak(true);
        const std::vector<QRect> parts = kind.vertical
                                             ? std::vector<QRect>{QRect(20, 20, 8, 111), QRect(40, 20, 8, 111)}
                                             : std::vector<QRect>{QRect(20, 30, 116, 8), QRect(20, 50, 116, 8)};
        const auto shown = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            return QGuiApplication::primaryScreen()
                ->grabWindow(w.widget->winId())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        const auto whole = [&] { return w.widget->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        w.widget->repaint();
        for (int step = 0; step < 40; ++step) {
            // Levels that wander, now and then jump; channels now and then
            // off; lamps and peaks that come and go.
            unsigned char levels[2], on[2], clip[2], peaks[2];
            for (int ch = 0; ch < 2; ++ch) {
                levels[ch] = static_cast<unsigned char>(step % 7 == 3 ? next(256) : 120 + next(136));
                on[ch] = next(6) != 0;
                clip[ch] = next(4) == 0;
                peaks[ch] = static_cast<unsigned char>(next(5) == 0 ? 255 : next(256));
            }
            meter->set_levels(levels, on, clip);
            if (step % 2 == 0) meter->set_peaks(peaks);
            const QImage now = shown(), drawn = whole();
            for (const QRect& part : parts)
                ASSERT_EQ(now.copy(part), drawn.copy(part)) << kind.style << " step " << step;
        }
    }
}

TEST(SkinMeterClick, ClickableMeterFocusesAndReports) {
    tcGuiMeter::set_max_chans(2);
    tsSkinWindow w(meter_skin("GR20") + "<tablist id=\"T\"><object ref=\"M\"/></tablist>", METER_PICTURES);
    ASSERT_TRUE(w.bench->set_active_tablist("T"));
    auto* meter = w.get<tcGuiMeter>("M");
    tsCalls calls;
    meter->set_binding(&calls, 17);
    meter->set_click_callback(calls.recorder());
    w.click(QPoint(24, 60));
    EXPECT_TRUE(calls.calls.empty()); // not clickable
    meter->set_clickable(true);
    w.click(QPoint(24, 60));
    EXPECT_EQ(calls.calls.size(), 1u);
    EXPECT_TRUE(meter->has_focus());
}

// ---- graphs ----

TEST(SkinApGraph, TitlesFromChannelAndModeBits) {
    zp90_test_app();
    tcRecordingBench bench;
    tcGuiApGraph graph(&bench, "G");
    struct {
        int channel;
        bool lr;
        int mode;
        const char* part;
        const char* title;
    } cases[] = {
        {1, true, tcGuiApGraph::MODE_SPECTRUM | tcGuiApGraph::MODE_GR, "", "Right Audio & Right Gain Reduction"},
        {1, true, tcGuiApGraph::MODE_SPECTRUM | tcGuiApGraph::MODE_GR | tcGuiApGraph::MODE_GR_NO_CHANNEL, "",
         "Right Audio & Gain Reduction"},
        {0, true, tcGuiApGraph::MODE_SPECTRUM, "", "Left Audio"},
        {0, false, tcGuiApGraph::MODE_SPECTRUM, "", "Channel 1 Audio"},
        {1, false, tcGuiApGraph::MODE_GR, "", "Channel 2 Gain Reduction"},
        {0, true, tcGuiApGraph::MODE_CALLER, "Band 3", "Band 3"},
        {0, true, tcGuiApGraph::MODE_CALLER | tcGuiApGraph::MODE_SPECTRUM, "Band 3", "Left Audio & Band 3"},
        {0, true, 0, "", ""},
    };
    for (const auto& c : cases) {
        graph.set_channel(c.channel, c.lr);
        graph.set_title_part(QString::fromLatin1(c.part));
        graph.set_mode(c.mode);
        EXPECT_EQ(graph.title().toStdString(), c.title) << c.mode;
    }
}

TEST(SkinApGraph, SpectrumAxisLabelsPerBand) {
    zp90_test_app();
    tcRecordingBench bench;
    tcGuiApGraph graph(&bench, "G");
    struct {
        int band;
        const char* top;
        const char* bottom;
    } cases[] = {{0, "0", "-30"}, {1, "-3", "-33"}, {7, "-21", "-51"}, {9, "-21", "-51"}, {-2, "0", "-30"}};
    for (const auto& c : cases) {
        graph.set_mode(tcGuiApGraph::MODE_SPECTRUM);
        graph.set_band(c.band);
        const tsGraphAxis& axis = graph.right_axis();
        ASSERT_EQ(axis.ticks.size(), 11u);
        EXPECT_EQ(axis.title.toStdString(), "Audio Spectrum dBFS");
        EXPECT_EQ(axis.ticks.front().label.toStdString(), c.top) << c.band;
        EXPECT_EQ(axis.ticks.back().label.toStdString(), c.bottom) << c.band;
        EXPECT_EQ(axis.ticks.front().flags, tsGraphTick::MINOR | tsGraphTick::LINE | tsGraphTick::LABEL);
    }
    // Without the spectrum bit the right axis is the unlabelled default.
    graph.set_mode(0);
    EXPECT_TRUE(graph.right_axis().ticks.front().label.isEmpty());
    EXPECT_DOUBLE_EQ(graph.right_axis().min, -30.0);
    EXPECT_DOUBLE_EQ(graph.left_axis().min, -15.0);
}

TEST(SkinApGraph, FrequencyAxisIsLogarithmicWithLabelledTicks) {
    zp90_test_app();
    tcRecordingBench bench;
    tcGuiApGraph graph(&bench, "G");
    const tsGraphAxis& axis = graph.horizontal_axis();
    ASSERT_EQ(axis.ticks.size(), 28u);
    std::vector<std::string> labels;
    int majors = 0;
    for (const tsGraphTick& t : axis.ticks) {
        if (t.flags & tsGraphTick::LABEL) labels.push_back(t.label.toStdString());
        if (t.flags & tsGraphTick::MAJOR) ++majors;
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"20", "50", "100", "200", "500", "1K", "2K", "5K", "10K", "20K"}));
    EXPECT_EQ(majors, 3);
    tsGraphAxis log = axis;
    log.length = 300;
    EXPECT_EQ(log.to_pixel(20), 0);
    EXPECT_EQ(log.to_pixel(200), 100);
    EXPECT_EQ(log.to_pixel(20000), 300);
    EXPECT_NEAR(log.to_value(200), 2000, 1e-6);
}

class SkinGraphWindow : public ::testing::Test {
protected:
    // Plot: 250 x 125 at (50, 35).
    SkinGraphWindow()
        : w("<ap_graph id=\"G\"><position x=\"20\" y=\"20\" w=\"310\" h=\"160\"/>"
            "<color plot_bg=\"000000\" audio=\"00FF00\" axis_major=\"404040\" axis_minor=\"202020\"/></ap_graph>") {
        graph = w.get<tcGuiApGraph>("G");
        graph->set_mode(tcGuiApGraph::MODE_SPECTRUM);
    }
    tsSkinWindow w;
    tcGuiApGraph* graph = nullptr;
};

TEST_F(SkinGraphWindow, SpectrumCurveFromTheBytesThroughTheBandTable) {
    ASSERT_EQ(graph->plot_rect(), QRect(50, 35, 250, 125));
    unsigned char bytes[500];
    std::memset(bytes, 255, sizeof bytes);          // 0 dBFS
    for (int i = 250; i < 500; ++i) bytes[i] = 102; // -30 dBFS
    graph->set_spectrum(bytes, 500);
    EXPECT_EQ(graph->spectrum_row(255), 0);
    EXPECT_EQ(graph->spectrum_row(102), 125);
    EXPECT_EQ(graph->spectrum_row(0), 125 + 83); // -50 dB, below the plot
    const std::vector<QPoint> points = graph->spectrum_points();
    ASSERT_EQ(points.size(), 500u);
    EXPECT_EQ(points[0], QPoint(0, 0));
    EXPECT_EQ(points[499].y(), 125);
    EXPECT_EQ(points[499].x(), 250); // 499 x 0.5, rounded
    bytes[0] = 0;
    graph->set_spectrum(bytes, 500);
    EXPECT_EQ(graph->spectrum_points()[0].y(), 127); // limited to 2 below the plot
    // -16.5 dB along the left half: row 125 - round(13.5 / 30 x 125) = 69.
    for (int i = 0; i < 250; ++i) bytes[i] = 171;
    graph->set_spectrum(bytes, 500);
    EXPECT_EQ(graph->spectrum_row(171), 69);
    const QImage shot = w.widget->grab().toImage();
    EXPECT_EQ(shot.pixelColor(50 + 60, 35 + 69), QColor(0, 255, 0));
    EXPECT_EQ(shot.pixelColor(50 + 60, 35 + 90), QColor(0, 0, 0));
    // Band 1: the same byte sits 3 dB higher, above the top row.
    graph->set_band(1);
    EXPECT_LT(graph->spectrum_row(255), 0);
}

// Meter data repaints the graph without redrawing its cached part (panel,
// plot ground, title, labels); a change of the view does redraw it.
TEST_F(SkinGraphWindow, CachedPartIsRebuiltForTheViewNotForMeterData) {
    w.widget->repaint();
    const int built = graph->rebuilds();
    ASSERT_GE(built, 1);
    w.widget->repaint();
    EXPECT_EQ(graph->rebuilds(), built);
    unsigned char bytes[500] = {};
    for (int i = 0; i < 500; ++i) bytes[i] = 171;
    graph->set_spectrum(bytes, 500);
    w.widget->repaint();
    EXPECT_EQ(graph->rebuilds(), built) << "a spectrum frame redrew the cached part";
    const QImage shot = w.widget->grab().toImage();
    EXPECT_EQ(shot.pixelColor(50 + 60, 35 + 69), QColor(0, 255, 0)) << "the new spectrum is not drawn";
    graph->set_channel(1, true);
    w.widget->repaint();
    EXPECT_EQ(graph->rebuilds(), built + 1) << "the title changed but the cached part was kept";
}

// New meter data repaints only around where the curves moved. Whatever the
// data and the view, the window must then show exactly what a whole paint
// of the same state draws (in the plot: nothing paints the window's ground
// around this lone graph).
TEST_F(SkinGraphWindow, PartialRepaintsShowWhatAWholePaintDraws) {
    const QRect plot = graph->plot_rect();
    const auto shown = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        return QGuiApplication::primaryScreen()
            ->grabWindow(w.widget->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32)
            .copy(plot);
    };
    const auto whole = [&] { return w.widget->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(plot); };
    graph->set_gr_axis(graph->gr_axis());
    uint32_t seed = 12345;
    const auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
    };
    unsigned char bytes[500];
    const struct {
        int mode, band;
    } views[] = {{tcGuiApGraph::MODE_SPECTRUM, 0},
                 {tcGuiApGraph::MODE_GR, 0},
                 {tcGuiApGraph::MODE_SPECTRUM | tcGuiApGraph::MODE_GR, 0},
                 {tcGuiApGraph::MODE_SPECTRUM, 3}};
    for (const auto& view : views) {
        graph->set_mode(view.mode);
        graph->set_band(view.band);
        w.widget->repaint();
        for (int step = 0; step < 20; ++step) {
            // A spectrum that wanders: a level, a slope and some noise, now
            // and then a whole new shape or a change on a few points only.
            const int level = 60 + next(180), slope = next(120) - 60;
            if (step % 5 == 4) {
                for (int k = 0; k < 3; ++k) bytes[next(500)] = static_cast<unsigned char>(next(256));
            } else {
                for (int i = 0; i < 500; ++i)
                    bytes[i] = static_cast<unsigned char>(std::clamp(level + slope * i / 500 + next(21) - 10, 0, 255));
            }
            graph->set_spectrum(bytes, 500);
            std::vector<double> gr;
            for (int b = 0; b < 5; ++b) gr.push_back(next(300) / 10.0);
            if (step % 3 != 1) graph->set_gain_reduction(gr);
            const QImage on_screen = shown();
            ASSERT_EQ(on_screen, whole()) << "mode " << view.mode << " band " << view.band << " step " << step;
        }
    }
}

TEST(SkinMeterView, RecordReachesMetersAndTheMainGraph) {
    tcGuiMeter::set_max_chans(2);
    tsSkinWindow v(
        std::string("<image id=\"BAR\" file=\"bar.png\" sections=\"6\"/>"
                    "<meter id=\"METER_IN\"><position x=\"20\" y=\"20\"/><type style=\"VUFS30\"/>"
                    "<bitmap bar=\"BAR\"/><barpos ch=\"1\" x=\"20\"/></meter>"
                    "<ap_graph id=\"MAIN_GRAPH\"><position x=\"100\" y=\"20\" w=\"300\" h=\"160\"/></ap_graph>"),
        METER_PICTURES);
    uint8_t record[METER_RECORD_BYTES] = {};
    record[MOFS_IN_LEVEL] = 255;
    record[MOFS_IN_LEVEL + 1] = 135;
    std::memset(record + MOFS_SPECTRUM, 200, METER_SPECTRUM_SIZE);
    EXPECT_EQ(meter_view::show_record(*v.bench, record, sizeof record - 1), -1);
    auto* graph = v.get<tcGuiApGraph>("MAIN_GRAPH");
    EXPECT_EQ(graph->mode(), 0);
    ASSERT_EQ(meter_view::show_record(*v.bench, record, sizeof record), 0);
    EXPECT_EQ(v.pixel(QPoint(24, 20)), section_colour(0));       // channel 0 full
    EXPECT_EQ(v.pixel(QPoint(44, 20 + 100)), section_colour(0)); // channel 1 one pixel
    EXPECT_EQ(v.pixel(QPoint(44, 20 + 99)), section_colour(1));
    EXPECT_TRUE(graph->mode() & tcGuiApGraph::MODE_SPECTRUM);
    EXPECT_EQ(graph->title().toStdString(), "Left Audio");
    EXPECT_EQ(graph->spectrum_points()[0].y(), graph->spectrum_row(200));
}

} // namespace
