// The small rules of the screens, on the real window against the in-process
// simulator and on a bench over the default skin: stepped values roll while
// an arrow is held, lists open from anywhere on them, the input meter's
// rest pair, the oscilloscope switch written back, a knombo's display
// coloured by its item, no focus after a skin load, one pixel per wheel
// notch on the band sliders, and the high-pass caption's style.
#include "common/app_sandbox.h"
#include "model/tcParamIds.h"
#include "model/tcParamModel.h"
#include "screen_sim_fixture.h"
#include "screens/tcCompDragger.h"
#include "screens/tcControlGroupCompressor.h"
#include "screens/tcControlGroupMain.h"
#include "screens/tcRK5Bench.h"
#include "appcore/tcApConfig.h"
#include "shell/tcApWidget.h"
#include "sim/tcSimServer.h"
#include "skin/tcGuiButtons.h"
#include "skin/tcGuiGraph.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiMeter.h"
#include "skin/tcGuiSelect.h"
#include "skin/tcSkinPopups.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class Conformance : public tcScreenSimTest {
protected:
    void SetUp() override {
        tcScreenSimTest::SetUp();
        if (HasFatalFailure()) return;
        open_mirrored([&] { return live()->get_float(VALUE_ID_PEQ1_F) == sim->live_float(VALUE_ID_PEQ1_F); });
    }
    QPoint centre(const char* name) {
        const tcGuiObject* o = bench()->find_object(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->bounds().center() : QPoint();
    }
    void click_at(QPoint p) { QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, p); }
    void click(const char* name) { click_at(centre(name)); }
    void wheel_at(QPoint p, int delta) {
        QWheelEvent w(QPointF(p), QPointF(window->mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.get(), &w);
    }
};

// BS.412 level moves in 0.05 dB: from 0 to +3 dB is 60 steps, reached by
// holding the upper arrow for 24 animation ticks (still for 4, then 1 a
// tick for 10, then 5 a tick).
TEST_F(Conformance, HeldArrowRollsTheBs412LevelAndTheArrowsPointTheWayTheyStep) {
    click("FLOW_FM_PLEX");
    ASSERT_EQ(bench()->current_control(), tcRK5Bench::SCREEN_FM_PLEX);
    ASSERT_TRUE(sim_sets(VALUE_ID_FM_BS412_I, 1));
    ASSERT_TRUE(sim_sets_float(VALUE_ID_FM_BS412_L, 0.0f));
    auto* combo = object<tcGuiCombo>("CNTRL_FMP_BS412_LEVEL");
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->auto_roll());
    const QRect r = combo->bounds();
    const QPoint upper(r.right() - 4, r.top() + 3), lower(r.right() - 4, r.bottom() - 3);
    const uint32_t zero = live()->get_raw(VALUE_ID_FM_BS412_L);

    // The animation tick is the bench's; no clock runs between press and
    // release, so the ticks counted are exactly these.
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, upper);
    for (int tick = 0; tick < 24; ++tick) bench()->tick();
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, upper);
    EXPECT_EQ(live()->get_raw(VALUE_ID_FM_BS412_L), zero + 60);
    EXPECT_NEAR(live()->get_float(VALUE_ID_FM_BS412_L), 3.0f, 1e-4f);
    EXPECT_TRUE(combo->user_text().contains(QStringLiteral("3.00"))) << combo->user_text().toStdString();
    EXPECT_TRUE(zp90_wait_for([&] { return std::abs(sim->live_float(VALUE_ID_FM_BS412_L) - 3.0f) < 1e-4f; }));

    // A click is one step: the lower arrow lowers.
    click_at(lower);
    EXPECT_EQ(live()->get_raw(VALUE_ID_FM_BS412_L), zero + 59);

    // Every stepped value of the skin rolls and steps the same way.
    for (const auto& group : bench()->groups())
        for (const auto& entry : group->names())
            if (auto* c = dynamic_cast<tcGuiCombo*>(group->find(entry.first)); c && c->type() == tcGuiCombo::USER) {
                EXPECT_TRUE(c->auto_roll()) << entry.second;
                EXPECT_TRUE(c->reverse()) << entry.second << ": its upper arrow would lower the value";
            }
}

TEST_F(Conformance, ListsOpenFromAClickAnywhereOnThem) {
    click("FLOW_FM_PLEX");
    auto* mode = object<tcGuiCombo>("CNTRL_FMP_MPX_MODE");
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->type(), tcGuiCombo::DROP);
    const int before = mode->current_index();
    const QRect r = mode->bounds();
    click_at(QPoint(r.left() + 6, r.center().y())); // on the text, far from the arrow
    tcComboPopup* popup = mode->popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    const int other = before == 0 ? 1 : 0;
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->row_rect(other).center());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(live()->get_raw(VALUE_ID_FM_MPLEX), static_cast<uint32_t>(other));
}

TEST_F(Conformance, InputMeterRestsWithoutItsPeakMarker) {
    auto* in = object<tcGuiMeter>("METER_IN");
    auto* tx = object<tcGuiMeter>("METER_TX");
    ASSERT_TRUE(in && tx);
    // Programme audio lights the bars and sets the peak markers.
    ASSERT_TRUE(zp90_wait_for([&] { return in->level(0) > 0 && in->peak(0) > 0 && in->peak(0) < 255; }, 10000));
    click("ONLINE"); // off line: every meter to its rest
    ASSERT_TRUE(zp90_wait_for([&] { return window->connection_state() != teConnState::ONLINE; }, 10000));
    ASSERT_TRUE(zp90_wait_for([&] { return in->peak(0) == 255; }, 10000));
    for (int ch = 0; ch < in->channels(); ++ch) {
        EXPECT_EQ(in->level(ch), 0) << ch;
        EXPECT_EQ(in->peak(ch), 255) << ch;
        EXPECT_EQ(tx->level(ch), 0) << ch;
        EXPECT_EQ(tx->peak(ch), 0) << ch;
    }
}

TEST_F(Conformance, ASkinLoadLeavesNoObjectFocused) {
    QSignalSpy none(window.get(), &tcGQGuiWidget::sig_focus_none);
    ASSERT_EQ(window->load_skin(QStringLiteral("default")), 0);
    EXPECT_EQ(none.count(), 1);
    EXPECT_EQ(bench()->focus_index(), -1);
}

TEST_F(Conformance, BandSliderWheelMovesOnePixelPerNotch) {
    click("FLOW_COMP");
    auto* comp = dynamic_cast<tcControlGroupCompressor*>(bench()->screen_of(tcRK5Bench::SCREEN_COMP));
    ASSERT_NE(comp, nullptr);
    tcCompDragger* drag = comp->comp_dragger();
    ASSERT_NE(drag, nullptr);
    ASSERT_TRUE(sim_sets_float(VALUE_ID_COMP02_THR, 0.0f));
    drag->relayout();
    const QRect plot = bench()->graph()->plot_rect();
    const QPoint over(plot.left() + drag->band(2).x, plot.center().y());
    drag->set_current_band(2);
    drag->set_ungrouped(2, true); // alone, so only its handle moves
    const int y0 = drag->band(2).y;
    ASSERT_GT(y0, 5);
    wheel_at(over, 120);
    EXPECT_EQ(drag->band(2).y, y0 - 1) << "one notch up raises the handle one pixel";
    for (int notch = 0; notch < 3; ++notch) wheel_at(over, -120);
    EXPECT_EQ(drag->band(2).y, y0 + 2);
}

TEST_F(Conformance, HighPassCaptionIsStyledLikeEveryOtherKnobCaption) {
    click("FLOW_INPUT");
    const QRegularExpression spaced(QStringLiteral("^(\\S )+\\S"));
    int captions = 0;
    for (const char* name : {"CNTRL_INPUT_ANA_GAIN_KNOB", "CNTRL_INPUT_DIG_GAIN_KNOB", "CNTRL_INPUT_OFFSET_KNOB",
                             "CNTRL_INPUT_HPFS_KNOB"}) {
        const QString text = object<tcGuiKnob>(name)->text();
        ASSERT_FALSE(text.isEmpty()) << name;
        EXPECT_EQ(text, text.toUpper()) << name << ": " << text.toStdString();
        EXPECT_FALSE(spaced.match(text).hasMatch()) << name << ": " << text.toStdString();
        ++captions;
    }
    EXPECT_EQ(object<tcGuiKnob>("CNTRL_INPUT_HPFS_KNOB")->text(), QStringLiteral("SUM FREQ."));
    EXPECT_EQ(captions, 4);
}

// ---- a bench over the default skin without a processor ----

class BenchRules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox.ok());
        config = std::make_unique<tcApConfig>(tsCommandLine{});
    }
    std::unique_ptr<tcRK5Bench> make(const QString& folder) {
        auto b = std::make_unique<tcRK5Bench>(QDir::toNativeSeparators(folder).toStdString());
        b->set_context(&model, config.get());
        EXPECT_EQ(b->create_controls(), 0);
        return b;
    }
    tcAppSandbox sandbox{QStringLiteral(ZP90_SKINS_DIR)};
    std::unique_ptr<tcApConfig> config;
    tcParamModel model;
};

// The box shows the processor's switch as the bench is built and writes
// it back; an unchanged value has nothing to send.
TEST_F(BenchRules, OscilloscopeBoxFollowsTheGlobalAtConstructionAndWritesItBack) {
    std::vector<tsParamEntry> sent;
    const auto collect = [&](const tsParamEntry* e, size_t n) { sent.insert(sent.end(), e, e + n); };
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        model.globals().set_bool(GLOBAL_ID_OSCOPE, on, teChangeSource::PROCESSOR); // reported by the processor
        sent.clear();
        model.drain_map_globals(collect);
        auto bench = make(QStringLiteral(ZP90_SKINS_DIR "/default"));
        auto* box = bench->find_as<tcGuiCheckBox>("GRAPH_VIEW_OSCOPE");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->checked(), on);
        EXPECT_EQ(model.globals().get_bool(GLOBAL_ID_OSCOPE), on);
        model.drain_map_globals(collect);
        EXPECT_TRUE(sent.empty()) << "an unchanged switch is not sent";
        // The same write from the box reaches the processor once it changes.
        bench->main_screen()->on_toggle(tcControlGroupMain::ID_VIEW_OSCOPE, on ? 0 : 1);
        model.drain_map_globals(collect);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].id, GLOBAL_ID_OSCOPE);
        EXPECT_EQ(sent[0].bits, on ? 0u : 1u);
        model.globals().set_bool(GLOBAL_ID_OSCOPE, on, teChangeSource::PROCESSOR);
    }
}

// A skin may bind a knombo to a parameter; the bundled one has none, so
// this copy of it adds one on the main screen with its display.
TEST_F(BenchRules, KnomboDisplayTakesTheItemColourPlainOnlyAtTheReferenceItem) {
    QTemporaryDir tmp;
    const QString src = QStringLiteral(ZP90_SKINS_DIR "/default");
    for (const QString& f : QDir(src).entryList(QDir::Files)) QFile::copy(src + "/" + f, tmp.filePath(f));
    QFile file(tmp.filePath(QStringLiteral("skin.xml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray xml = file.readAll();
    file.close();
    const QByteArray added = "<color id=\"KNOMBO_INK\" rgb=\"102030\"/>\n<knombo id=\"EMP_KNOMBO\"><position x=\"10\" "
                             "y=\"10\" w=\"40\" h=\"40\"/>"
                             "<text value=\"EMP\" color=\"KNOMBO_INK\"/></knombo>\n"
                             "<display id=\"EMP_DSPY\"><position x=\"60\" y=\"10\" w=\"80\" h=\"20\"/></display>\n"
                             "<control_knob id=\"EMP_KNOMBO\" display_id=\"EMP_DSPY\" setting=\"VALUE_ID_FM_EMP\" "
                             "page=\"FLOW_MAIN\"/>\n</skin>";
    ASSERT_GT(xml.lastIndexOf("</skin>"), 0);
    xml.replace(xml.lastIndexOf("</skin>"), 7, added);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml);
    file.close();

    model.live().settings(0)->set_raw(VALUE_ID_FM_EMP, 2, teChangeSource::PROCESSOR); // the default, FLAT
    auto bench = make(tmp.path());
    auto* knombo = bench->find_as<tcGuiKnombo>("EMP_KNOMBO");
    auto* display = bench->find_as<tcGuiDisplay>("EMP_DSPY");
    ASSERT_TRUE(knombo && display);
    ASSERT_EQ(knombo->items().size(), 3);
    EXPECT_EQ(knombo->reference(), 0) << "the parameter's default";
    const QColor own(0x10, 0x20, 0x30);

    knombo->browse(2);
    knombo->commit();
    EXPECT_EQ(model.live().settings(0)->get_raw(VALUE_ID_FM_EMP), 4u);
    EXPECT_EQ(display->alarm(), tcGuiDisplay::WARNING) << "away from the reference: style 2";
    EXPECT_EQ(display->colours().fg[tcGuiDisplay::WARNING], own);

    const QColor blue(0, 0, 255), green(0, 160, 0);
    knombo->set_item_colours({green, QColor(), blue});
    knombo->browse(-1);
    knombo->commit();
    EXPECT_EQ(display->alarm(), tcGuiDisplay::WARNING);
    EXPECT_EQ(display->colours().fg[tcGuiDisplay::WARNING], own) << "an item without a colour takes the knombo's";
    knombo->browse(-1);
    knombo->commit();
    EXPECT_EQ(model.live().settings(0)->get_raw(VALUE_ID_FM_EMP), 2u);
    EXPECT_EQ(display->alarm(), tcGuiDisplay::NORMAL) << "at the reference: style 0";
    EXPECT_EQ(display->colours().fg[tcGuiDisplay::NORMAL], green);
}

} // namespace
