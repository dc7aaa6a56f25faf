// The main screen's analyser and meters, and exact values, driven with real
// mouse, wheel and key events on the window against the in-process
// simulator: each view box and source button changes what the graph
// draws, the input meter's wide range changes its scale, the spectrum's
// range is kept across windows, a typed value is read with its unit or a
// decimal comma (clamped, refused, cancelled) and Control drags one fine step.
#include "common/modal_script.h"
#include "screen_sim_fixture.h"

#include "model/tcParamIds.h"
#include "screens/tcControlGroupMain.h"
#include "appcore/tcApConfig.h"
#include "shell/tcApWidget.h"
#include "sim/tcSimServer.h"
#include "skin/tcGuiButtons.h"
#include "skin/tcGuiGraph.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiMeter.h"
#include "skin/tcGuiSelect.h"
#include "skin/tcSkinPopups.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class Analyser : public tcScreenSimTest {
protected:
    void open_window() {
        open_mirrored([&] { return live()->get_raw(VALUE_ID_PEQ1_L) != 0xFFFFFFFFu; });
    }
    QPoint at(const char* name) {
        const tcGuiObject* o = bench()->find_object(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->bounds().center() : QPoint();
    }
    void click(const char* name) { QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, at(name)); }
    tcGuiApGraph* graph() { return object<tcGuiApGraph>("MAIN_GRAPH"); }
    tcGuiCheckBox* box(const char* name) { return object<tcGuiCheckBox>(name); }
    // Pixels of the graph's region in the audio colour (the spectrum line,
    // or the lighter gain-reduction bars).
    int audio_pixels() {
        const QImage shot = window->grab().toImage();
        const QRect plot = graph()->plot_rect();
        const QColor audio = graph()->audio_colour();
        int n = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            for (int x = plot.left(); x <= plot.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.red() - audio.red()) < 24 && std::abs(c.green() - audio.green()) < 24 &&
                    std::abs(c.blue() - audio.blue()) < 24)
                    ++n;
            }
        return n;
    }
    void wheel_on(const char* name, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QPoint p = at(name);
        QWheelEvent w(QPointF(p), QPointF(window->mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.get(), &w);
    }
};

TEST_F(Analyser, ViewBoxesAndSourcesChangeWhatTheGraphDraws) {
    open_window();
    tcGuiApGraph* g = graph();
    ASSERT_NE(g, nullptr);
    // A fresh configuration: GRAPHVIEW2 13, so Dynamics and Curves on, Audio off.
    EXPECT_EQ(g->mode(), 13);
    EXPECT_FALSE(box("GRAPH_VIEW_AUDIO")->checked());
    EXPECT_TRUE(box("GRAPH_VIEW_GR")->checked());
    EXPECT_FALSE(bench()->find_object("GRAPH_VIEW_OSCOPE")->visible()) << "nothing to draw: not offered";

    // Start from the whole-programme view whatever the processor held.
    if (box("GRAPH_VIEW_LR")->checked()) click("GRAPH_VIEW_LR");
    ASSERT_TRUE(zp90_wait_for([&] { return (sim->global_int(GLOBAL_ID_MAP_STREAM) & 1u) == 0; }));

    // Dynamics is fed from the meter stream.
    ASSERT_TRUE(zp90_wait_for([&] { return g->gain_reduction().size() == 5; }));
    EXPECT_TRUE(g->title().contains(QStringLiteral("Gain Reduction"))) << g->title().toStdString();

    click("GRAPH_VIEW_GR");
    EXPECT_EQ(g->mode() & tcGuiApGraph::MODE_GR, 0);
    EXPECT_FALSE(g->title().contains(QStringLiteral("Gain Reduction")));
    EXPECT_EQ(window->config()->graph_view() & 4, 0) << "GRAPHVIEW2 follows the box";
    zp90_wait_for([] { return false; }, 150);
    const int without_audio = audio_pixels();

    click("GRAPH_VIEW_AUDIO");
    EXPECT_NE(g->mode() & tcGuiApGraph::MODE_SPECTRUM, 0);
    EXPECT_EQ(window->config()->graph_view() & 2, 2);
    EXPECT_TRUE(g->title().startsWith(QStringLiteral("Channel 1 Audio"))) << g->title().toStdString();
    ASSERT_TRUE(zp90_wait_for([&] { return audio_pixels() > without_audio + 100; }))
        << "the spectrum is drawn once Audio is ticked";

    click("GRAPH_VIEW_AUDIO");
    EXPECT_EQ(g->mode() & tcGuiApGraph::MODE_SPECTRUM, 0);
    EXPECT_TRUE(zp90_wait_for([&] { return audio_pixels() <= without_audio; })) << "and gone once unticked";

    click("GRAPH_VIEW_AUDIO");
    click("GRAPH_VIEW_LR");
    EXPECT_TRUE(g->title().startsWith(QStringLiteral("Left Audio"))) << g->title().toStdString();
    EXPECT_TRUE(zp90_wait_for([&] { return sim->global_int(GLOBAL_ID_MAP_STREAM) == 1u; }));
    click("GRAPH_VIEW_LR");
    EXPECT_TRUE(g->title().startsWith(QStringLiteral("Channel 1 Audio"))) << g->title().toStdString();

    // The source buttons ask the processor for the other spectrum, which
    // then arrives: the output is held below full scale.
    click("GRAPH_PDOUT");
    EXPECT_TRUE(zp90_wait_for([&] { return sim->global_int(GLOBAL_ID_MAP_STREAM) == 2u; }));
    EXPECT_EQ(object<tcGuiButton>("GRAPH_PDOUT")->display_state(), 1);
    click("GRAPH_INPUT");
    EXPECT_TRUE(zp90_wait_for([&] { return sim->global_int(GLOBAL_ID_MAP_STREAM) == 0u; }));
    EXPECT_EQ(object<tcGuiButton>("GRAPH_INPUT")->display_state(), 1);

    click("GRAPH_VIEW_CNTRLS");
    EXPECT_EQ(g->mode() & tcGuiApGraph::MODE_CALLER, 0);
    EXPECT_EQ(window->config()->graph_view() & 1, 0);
}

TEST_F(Analyser, WideRangeChangesTheInputScaleAndIsStored) {
    open_window();
    auto* meter = object<tcGuiMeter>("METER_IN");
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->style(), VUFS30);
    EXPECT_STREQ(tcGuiMeter::tick_label(meter->style(), 10), "-30");
    click("METER_IN_RANGE");
    EXPECT_EQ(meter->style(), VUFS60);
    EXPECT_STREQ(tcGuiMeter::tick_label(meter->style(), 10), "-60");
    EXPECT_EQ(window->config()->in_meter_range(), 1);
    // The transmitter and digital meters keep their 30 dB scale.
    EXPECT_EQ(object<tcGuiMeter>("METER_TX")->style(), VUFS30);
    click("METER_IN_RANGE");
    EXPECT_EQ(meter->style(), VUFS30);
    EXPECT_EQ(window->config()->in_meter_range(), 0);
}

TEST_F(Analyser, SpectrumRangeFollowsTheWheelAndIsKept) {
    open_window();
    click("GRAPH_VIEW_AUDIO");
    tcGuiApGraph* g = graph();
    ASSERT_EQ(g->band(), 0);
    wheel_on("MAIN_GRAPH", -120);
    wheel_on("MAIN_GRAPH", -120);
    EXPECT_EQ(g->band(), 2);
    EXPECT_EQ(g->right_axis().ticks.front().label, QStringLiteral("-6"));
    wheel_on("MAIN_GRAPH", 120);
    EXPECT_EQ(g->band(), 1);
    // Kept when the bench goes, read by the next one.
    window.reset();
    open_window();
    EXPECT_EQ(graph()->band(), 1);
}

// A typed value on the EQ's gain display (-14 .. +14 dB in half dB).
class TypedEntry : public Analyser {
protected:
    void SetUp() override {
        Analyser::SetUp();
        open_window();
        click("FLOW_PEQ");
    }
    // Double-clicks the display and types each text in turn, then Enter
    // (or Escape for the last when `cancel`); returns the refusals shown.
    QStringList type_into(const char* display, const QStringList& texts, bool cancel = false) {
        QStringList refusals;
        int next = 0;
        tcModalScript script([&](QWidget* w) {
            auto* dlg = qobject_cast<tcDisplayEditDlg*>(w);
            if (!dlg) return;
            while (next < texts.size()) {
                dlg->line_edit()->setText(texts[next++]);
                const bool last = next == texts.size();
                QTest::keyClick(dlg->line_edit(), last && cancel ? Qt::Key_Escape : Qt::Key_Return);
                if (!dlg->isVisible()) return;
                refusals << dlg->refusal();
            }
            QTest::keyClick(dlg->line_edit(), Qt::Key_Escape);
        });
        QTest::mouseDClick(window.get(), Qt::LeftButton, Qt::NoModifier, at(display));
        return refusals;
    }
    float gain() { return live()->position_to_value(VALUE_ID_PEQ1_L, live()->get_raw(VALUE_ID_PEQ1_L)); }
};

TEST_F(TypedEntry, UnitDecimalCommaClampAndRefusal) {
    struct {
        const char* text;
        float value;
        bool warned;
    } cases[] = {{"3.5 dB", 3.5f, false}, {"3,5", 3.5f, false}, {"-2dB", -2.0f, false}, {"99", 14.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(type_into("CNTRL_PEQ1_L_DSPY", {QString::fromLatin1(c.text)}).isEmpty());
        EXPECT_FLOAT_EQ(gain(), c.value);
        EXPECT_EQ(object<tcGuiDisplay>("CNTRL_PEQ1_L_DSPY")->alarm() == tcGuiDisplay::WARNING, c.warned);
        const float v = c.value;
        EXPECT_TRUE(zp90_wait_for([&] { return sim->live_float(VALUE_ID_PEQ1_L) == v; }));
    }
    // Not a number, or another unit: refused with the accepted range, and
    // the value stays; Escape leaves without a change.
    const QStringList refusals = type_into("CNTRL_PEQ1_L_DSPY", {"abc", "3 Hz", "1"}, true);
    ASSERT_EQ(refusals.size(), 2);
    EXPECT_TRUE(refusals[0].contains(QStringLiteral("-14 .. +14 dB"))) << refusals[0].toStdString();
    EXPECT_FLOAT_EQ(gain(), 14.0f);
}

TEST_F(TypedEntry, EnterOverTheDisplayOpensTheEntry) {
    tcModalScript script([&](QWidget* w) {
        if (auto* dlg = qobject_cast<tcDisplayEditDlg*>(w)) {
            dlg->line_edit()->setText(QStringLiteral("-4,5 dB"));
            QTest::keyClick(dlg->line_edit(), Qt::Key_Return);
        }
    });
    QTest::mouseMove(window.get(), at("CNTRL_PEQ1_L_DSPY"));
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_TRUE(zp90_wait_for([&] { return gain() == -4.5f; }));
}

// The knob family's fine step is Control: one step per move or notch
// however far the pointer travels (Shift is the coarse step).
TEST_F(TypedEntry, ControlDragMovesOneFineStep) {
    auto* knob = object<tcGuiKnob>("CNTRL_PEQ1_L_KNOB");
    const int before = knob->value();
    const QPoint from = at("CNTRL_PEQ1_L_KNOB");
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, from - QPoint(0, 7), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(window.get(), &move);
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::ControlModifier, from - QPoint(0, 7));
    EXPECT_EQ(knob->value(), before + 1) << "7 px with Control is one half-dB step";
    EXPECT_EQ(live()->get_raw(VALUE_ID_PEQ1_L), static_cast<uint32_t>(before + 1));
    wheel_on("CNTRL_PEQ1_L_KNOB", 120, Qt::ControlModifier);
    EXPECT_EQ(knob->value(), before + 2) << "and so is a Control wheel notch";
}

} // namespace
