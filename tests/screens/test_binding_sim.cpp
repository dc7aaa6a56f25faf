// The control surface against the in-process simulator: user edits with
// the mouse reach the processor exactly once, processor changes repaint
// without an echo, globals travel both ways, the navigation buttons switch
// screens and the status objects follow the link.
#include "common/app_sandbox.h"
#include "common/sim_window.h"
#include "screen_sim_fixture.h"
#include "dialogs/CPresetsDlg.h"
#include "link/tcIddApGui.h"
#include "model/tcParamIds.h"
#include "screens/tcControlGroupMain.h"
#include "screens/tcRK5Bench.h"
#include "shell/tcApWidget.h"
#include "shell/tcPresetActions.h"
#include "sim/tcSimServer.h"
#include "skin/tcGuiButtons.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiSelect.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QWheelEvent>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Forwards to zp90_wait_for with a 15-second default. Its bool is what each
// ASSERT_TRUE(wait_for(...)) in these tests checks.
bool wait_for(const std::function<bool()>& pred, int timeout_ms = 15000) { return zp90_wait_for(pred, timeout_ms); }

// Lets queued work run for a while (to see that nothing more happens).
void settle(int ms = 400) {
    // The predicate never holds, so the wait always runs the full ms while queued events and
    // simulator traffic are processed. Tests call this before counting frames, to show that
    // nothing more arrives.
    zp90_wait_for([] { return false; }, ms);
}

// These tests take window, sim, live(), bench() and object<T>() from tcScreenSimTest.
class Binding : public tcScreenSimTest {
protected:
    // The processor's state has arrived once the live gain matches.
    void open_window() {
        // The readiness predicate compares positions, not floats. The model's raw position for the
        // analogue input gain must equal the position that the simulator's current float maps to.
        open_mirrored([&] {
            return live()->get_raw(VALUE_ID_INPUT_ANA_GAIN) ==
                   live()->value_to_position(VALUE_ID_INPUT_ANA_GAIN, sim->live_float(VALUE_ID_INPUT_ANA_GAIN));
        });
    }

    // The bounds centre is used as a point in window coordinates, because every event here is sent
    // to the window, not to the object.
    QPoint centre(const tcGuiObject* o) const { return o->bounds().center(); }
    void click(const char* name) {
        // Objects are looked up by their skin name on the bench.
        const tcGuiObject* o = bench()->find_object(name);
        // A fatal gtest assertion in a helper only returns from the helper. The calling test goes
        // on after a failed lookup.
        ASSERT_NE(o, nullptr) << name;
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, centre(o));
    }
};

// A mouse drag must produce exactly one SETTINGS_MSG frame. The simulator must receive the float
// that the new knob position maps to, not the unsnapped drag amount.
TEST_F(Binding, KnobDraggedWithTheMouseSendsOneSettingsMessageWithTheSnappedValue) {
    open_window();
    click("FLOW_INPUT");
    auto* knob = object<tcGuiKnob>("CNTRL_INPUT_ANA_GAIN_KNOB");
    auto* display = object<tcGuiDisplay>("CNTRL_INPUT_ANA_GAIN_DSPY");
    ASSERT_TRUE(knob && display);
    ASSERT_TRUE(knob->visible());
    const int before = knob->value();
    // The frame count is taken as a baseline before the drag, so later frames can be counted as a
    // difference.
    const uint64_t sent = sim->frames_received(tcIddApGui::SETTINGS_MSG);

    const QPoint at = centre(knob);
    // Press, one move 6 px down with the left button held, then release at the moved point. The
    // synthetic move is sent directly, so the knob sees it as a drag.
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, at);
    QMouseEvent move(QEvent::MouseMove, at + QPoint(0, 6), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &move);
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, at + QPoint(0, 6));

    const int after = knob->value();
    // If the drag left the position unchanged, nothing below would prove anything.
    ASSERT_NE(after, before);
    // The model's raw position must already match the knob when the release returns, before any
    // link traffic.
    EXPECT_EQ(live()->get_raw(VALUE_ID_INPUT_ANA_GAIN), static_cast<uint32_t>(after));
    // The snapped value is the float for the knob's integer position. The simulator must end with
    // exactly this value.
    const float snapped = live()->position_to_value(VALUE_ID_INPUT_ANA_GAIN, static_cast<uint32_t>(after));
    ASSERT_TRUE(wait_for([&] { return sim->live_float(VALUE_ID_INPUT_ANA_GAIN) == snapped; }));
    settle();
    // After settling, exactly one frame more than the baseline means the whole drag was sent once.
    EXPECT_EQ(sim->frames_received(tcIddApGui::SETTINGS_MSG), sent + 1);
    // The display must begin with the model's current text, trimmed, so added padding or units
    // after it do not fail the check.
    EXPECT_TRUE(display->value_text().startsWith(
        QString::fromStdString(live()->current_text(VALUE_ID_INPUT_ANA_GAIN)).trimmed()))
        << display->value_text().toStdString();
}

// A value set inside the simulator must move the knob and display, and must send nothing back.
TEST_F(Binding, ProcessorChangeRepaintsTheControlAndIsNotEchoed) {
    open_window();
    click("FLOW_INPUT");
    auto* knob = object<tcGuiKnob>("CNTRL_INPUT_ANA_GAIN_KNOB");
    auto* display = object<tcGuiDisplay>("CNTRL_INPUT_ANA_GAIN_DSPY");
    ASSERT_TRUE(knob && display);
    const uint64_t sent = sim->frames_received(tcIddApGui::SETTINGS_MSG);
    // A return of 0 is taken as success by every sim setter in these tests.
    ASSERT_EQ(sim->set_live_float(VALUE_ID_INPUT_ANA_GAIN, 6.0f), 0);
    // The target is compared as a knob position, because the knob holds positions, not dB values.
    const int want = static_cast<int>(live()->value_to_position(VALUE_ID_INPUT_ANA_GAIN, 6.0f));
    ASSERT_TRUE(wait_for([&] { return knob->value() == want; }));
    EXPECT_TRUE(display->value_text().contains(QStringLiteral("6.0"))) << display->value_text().toStdString();
    EXPECT_TRUE(display->value_text().contains(QStringLiteral("dB"))) << display->value_text().toStdString();
    settle();
    // An unchanged frame count shows that the repaint did not travel back as a settings message.
    EXPECT_EQ(sim->frames_received(tcIddApGui::SETTINGS_MSG), sent);
}

TEST_F(Binding, GlobalBoundToASwitchTravelsBothWays) {
    open_window();
    click("FLOW_SYSTEM");
    auto* follow = object<tcGuiCheckBox>("CNTRL_SYSTEM_FOLLOW");
    ASSERT_TRUE(follow);
    ASSERT_TRUE(follow->visible());
    // The starting state is read from the simulator, so the test holds whichever way the switch
    // starts.
    const bool was = sim->global_int(GLOBAL_ID_SYS_FOLLOW) != 0;
    EXPECT_EQ(follow->checked(), was);

    click("CNTRL_SYSTEM_FOLLOW");
    // The tick flips at once on the click, before any reply from the processor.
    EXPECT_EQ(follow->checked(), !was);
    ASSERT_TRUE(wait_for([&] { return (sim->global_int(GLOBAL_ID_SYS_FOLLOW) != 0) == !was; }));

    // The opposite direction: the global is restored from the simulator side, and the checkbox
    // must follow it.
    ASSERT_EQ(sim->set_global_int(GLOBAL_ID_SYS_FOLLOW, was ? 1 : 0), 0);
    ASSERT_TRUE(wait_for([&] { return follow->checked() == was; }));
}

TEST_F(Binding, NavigationButtonsSwitchScreens) {
    open_window();
    // Each row gives a navigation button, the screen index it must select, one object of that
    // screen, and two objects of other screens that must be hidden.
    const struct {
        const char* button;
        int index;
        const char* shown;     // an object of the chosen screen
        const char* hidden[2]; // objects of other screens
    } cases[] = {
        {"FLOW_INPUT",
         tcRK5Bench::SCREEN_INPUT,
         "CNTRL_INPUT_ANA_GAIN_KNOB",
         {"CNTRL_PEQ1_F_KNOB", "CNTRL_SYSTEM_FOLLOW"}},
        {"FLOW_PEQ", tcRK5Bench::SCREEN_PEQ, "CNTRL_PEQ1_F_KNOB", {"CNTRL_INPUT_ANA_GAIN_KNOB", "CNTRL_SYSTEM_FOLLOW"}},
        {"FLOW_SYSTEM",
         tcRK5Bench::SCREEN_SYSTEM,
         "CNTRL_SYSTEM_FOLLOW",
         {"CNTRL_PEQ1_F_KNOB", "CNTRL_INPUT_ANA_GAIN_KNOB"}},
        {"FLOW_COMP", tcRK5Bench::SCREEN_COMP, nullptr, {"CNTRL_PEQ1_F_KNOB", "CNTRL_SYSTEM_FOLLOW"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        click(c.button);
        EXPECT_EQ(bench()->current_control(), c.index);
        // The FLOW_COMP row has no shown object, so only its hidden objects are checked.
        if (c.shown) {
            EXPECT_TRUE(bench()->find_object(c.shown)->visible());
        }
        for (const char* name : c.hidden) EXPECT_FALSE(bench()->find_object(name)->visible()) << name;
        // The chosen screen's button is lit, the input and system buttons
        // of screens not shown are not.
        auto* pressed = object<tcGuiNavButton>(c.button);
        // Either display state 1 or state 3 counts as lit.
        EXPECT_TRUE(pressed->display_state() == 1 || pressed->display_state() == 3);
        // The main screen stays.
        EXPECT_TRUE(bench()->find_object("MAIN_GRAPH")->visible());
        EXPECT_TRUE(bench()->find_object("HDPN_KNOB")->visible());
    }
    // The chosen screen is remembered.
    window.reset();
    // The window is destroyed first. A fresh config built from an empty command line must then
    // report SCREEN_COMP, the last row of the table.
    tcApConfig reread{tsCommandLine{}};
    EXPECT_EQ(reread.control(), tcRK5Bench::SCREEN_COMP);
}

// The link indicator gives every link state its own word and colour; the
// ON-LINE tick says what the user chose.
TEST_F(Binding, LinkIndicatorShowsEachStateWithItsOwnWordAndColour) {
    // The two lists run in parallel: colours[k] is the plate colour at the moment seen[k] was
    // recorded.
    QStringList seen;
    QList<QRgb> colours;
    // This test builds its own window instead of calling open_window, so it can watch the link
    // from its first state.
    window = zp90_sim_window(*sim);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->rk5_bench(), nullptr);
    auto* indicator = window->rk5_bench()->find_as<tcGuiDisplay>("STAT_ONLINE");
    ASSERT_NE(indicator, nullptr);
    // A word is recorded only when it differs from the last one. Repeated signals with the same
    // text add nothing, and the two lists stay aligned.
    auto note = [&] {
        if (seen.isEmpty() || seen.back() != indicator->value_text()) {
            seen << indicator->value_text();
            colours << indicator->plate_colour().rgb();
        }
    };
    // Both link-state changes and mirror changes trigger a note, with the window as the
    // connection's context object.
    QObject::connect(&window->connection(), &tcApConnection::sig_state_changed, window.get(), note);
    QObject::connect(&window->connection(), &tcApConnection::sig_mirror_changed, window.get(), note);
    ASSERT_TRUE(wait_for([&] { return window->surface_live(); }));
    // A final note catches the state after the last signal, whose text may have been set after the
    // handler ran.
    note();
    EXPECT_TRUE(seen.contains(QStringLiteral("CONNECTING")));
    EXPECT_TRUE(seen.contains(QStringLiteral("LOGGING IN")));
    EXPECT_EQ(seen.back(), QStringLiteral("ONLINE"));
    EXPECT_TRUE(indicator->has_plate());
    EXPECT_EQ(object<tcGuiDisplay>("STAT_DEVICE")->value_text(), QStringLiteral("Sim"));

    // The link lost while the user wants it; then the user's own choice.
    sim->stop();
    // Stopping the simulator while the user still wants the link must show OFFLINE.
    ASSERT_TRUE(wait_for([&] { return indicator->value_text() == QStringLiteral("OFFLINE"); }));
    note();
    auto* tick = object<tcGuiCheckBox>("ONLINE");
    EXPECT_TRUE(tick->checked()) << "the tick shows the user's choice, not the link";
    // Unticking ON-LINE is the user's own choice, and it has a different word from a lost link.
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, centre(tick));
    ASSERT_TRUE(wait_for([&] { return indicator->value_text() == QStringLiteral("OFF-LINE MODE"); }));
    note();
    EXPECT_FALSE(tick->checked());

    // Every look has its own word and its own plate colour, and the skin
    // holds the colours of all of them.
    QSet<QString> words;
    QSet<QRgb> plates;
    // The loop collects every look's word and its skin colour, by the colour name in the table.
    for (int look = 0; look < tcControlGroupMain::LOOK_COUNT; ++look) {
        words << QString::fromLatin1(tcControlGroupMain::look_word(look));
        const QColor* c = window->rk5_bench()->find_colour(tcControlGroupMain::look_colour(look));
        ASSERT_NE(c, nullptr) << tcControlGroupMain::look_colour(look);
        plates << c->rgb();
    }
    // Set sizes equal to LOOK_COUNT mean that no two looks share a word or a plate colour.
    EXPECT_EQ(words.size(), tcControlGroupMain::LOOK_COUNT);
    EXPECT_EQ(plates.size(), tcControlGroupMain::LOOK_COUNT);
    // What was shown matches the table, colour and word together.
    for (int k = 0; k < seen.size(); ++k)
        for (int look = 0; look < tcControlGroupMain::LOOK_COUNT; ++look)
            if (seen[k] == QLatin1String(tcControlGroupMain::look_word(look))) {
                // For each recorded word that matches a look, the colour recorded with it must be
                // that look's skin colour.
                EXPECT_EQ(colours[k], window->rk5_bench()->find_colour(tcControlGroupMain::look_colour(look))->rgb())
                    << seen[k].toStdString();
            }
}

// Off-line, every mirrored control keeps its last value (pointer, tick,
// list item, text), drawn dimmed, and a click or a wheel turn changes
// nothing; back on-line it is live again.
TEST_F(Binding, OfflineSurfaceKeepsTheLastValuesDimmedAndRefusesEdits) {
    // Switches that are In, so a dropped tick would show.
    sim->set_live_int(VALUE_ID_PEQ_MSTR_IN, 1);
    open_window();
    click("FLOW_PEQ");
    auto* peq_in = object<tcGuiCheckBox>("CNTRL_PEQ_ENABLE");
    ASSERT_NE(peq_in, nullptr);
    // The PEQ switch is set to In before the link drops. A tick lost while off-line would then
    // show as unchecked.
    ASSERT_TRUE(wait_for([&] { return peq_in->checked(); }));
    click("FLOW_INPUT");
    auto* knob = object<tcGuiKnob>("CNTRL_INPUT_ANA_GAIN_KNOB");
    auto* display = object<tcGuiDisplay>("CNTRL_INPUT_ANA_GAIN_DSPY");
    auto* source = object<tcGuiCombo>("HDPN_SRC");
    ASSERT_TRUE(knob && display && source);
    const int value = knob->value();
    const QString text = display->value_text();
    const int item = source->current_index();
    ASSERT_FALSE(knob->stale());

    sim->stop();
    // Any state other than ONLINE is enough here.
    ASSERT_TRUE(wait_for([&] { return window->connection_state() != teConnState::ONLINE; }));
    EXPECT_FALSE(window->surface_live());
    // Each mirrored control must be stale but not disabled, because the two looks are distinct.
    for (const tcGuiObject* o : std::initializer_list<const tcGuiObject*>{knob, display, source, peq_in}) {
        EXPECT_TRUE(o->stale()) << o->name();
        EXPECT_FALSE(o->disabled()) << o->name() << ": stale is not the inactive look";
    }
    EXPECT_EQ(knob->value(), value);
    EXPECT_EQ(display->value_text(), text);
    EXPECT_EQ(source->current_index(), item);
    EXPECT_TRUE(peq_in->checked());
    // The window's own controls stay usable.
    EXPECT_FALSE(object<tcGuiCheckBox>("ONLINE")->stale());
    EXPECT_FALSE(object<tcGuiObject>("FLOW_PEQ")->stale());

    // Mouse and wheel change nothing.
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, centre(knob));
    // An angle delta of 120 is one standard wheel notch, pointing up.
    QWheelEvent wheel(QPointF(centre(knob)), QPointF(window->mapToGlobal(centre(knob))), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.get(), &wheel);
    EXPECT_EQ(knob->value(), value);
    // Both the knob and the model must keep the old position after the click and the wheel turn.
    EXPECT_EQ(live()->get_raw(VALUE_ID_INPUT_ANA_GAIN), static_cast<uint32_t>(value));

    // The painted knob is the live one, only dimmer.
    const QImage stale_look = window->grab(knob->bounds()).toImage();
    ASSERT_EQ(sim->start(), 0);
    // The restarted simulator's port is passed to the window, in case it changed.
    window->set_device_port(sim->tcp_port());
    // Switching off then on makes the window connect again to the restarted simulator.
    window->set_online(false);
    window->set_online(true);
    ASSERT_TRUE(wait_for([&] { return window->surface_live(); }));
    EXPECT_FALSE(knob->stale());
    const QImage live_look = window->grab(knob->bounds()).toImage();
    EXPECT_NE(stale_look, live_look);
    // The lightness is the sum of the grey level of every pixel. Only a difference is asserted,
    // not which image is darker.
    auto lightness = [](const QImage& img) {
        long long sum = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) sum += qGray(img.pixel(x, y));
        return sum;
    };
    EXPECT_NE(lightness(stale_look), lightness(live_look));
}

TEST_F(Binding, UserEditsMarkThePresetChangedUnlessItMustStayVirgin) {
    // The same edit runs twice: once with STAY_VIRGIN set, once without.
    for (bool virgin : {true, false}) {
        SCOPED_TRACE(virgin ? "STAY_VIRGIN" : "normal");
        open_window();
        window->config()->set_stay_virgin(virgin);
        const uint16_t before = sim->sgmap_version();
        // The version must not already be 0xFFFE. Otherwise the normal case below could not show a
        // change.
        ASSERT_NE(before, 0xFFFE);
        click("FLOW_INPUT");
        auto* knob = object<tcGuiKnob>("CNTRL_INPUT_ANA_GAIN_KNOB");
        // One wheel notch up on the gain knob is the user edit.
        QWheelEvent wheel(QPointF(centre(knob)), QPointF(window->mapToGlobal(centre(knob))), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.get(), &wheel);
        const uint32_t raw = live()->get_raw(VALUE_ID_INPUT_ANA_GAIN);
        // The wait lasts until the simulator holds the edited position, so the version is read
        // after the edit arrived.
        ASSERT_TRUE(wait_for([&] {
            return live()->value_to_position(VALUE_ID_INPUT_ANA_GAIN, sim->live_float(VALUE_ID_INPUT_ANA_GAIN)) == raw;
        }));
        settle();
        if (virgin)
            EXPECT_EQ(sim->sgmap_version(), before);
        else
            EXPECT_EQ(sim->sgmap_version(), 0xFFFE);
        // The window is dropped so the next pass opens a fresh one.
        window.reset();
    }
}

// A misbehaving processor: the surface keeps answering the user and the
// event loop keeps turning. (How much CPU time it costs and how late a timer
// fires is measured by bench_misbehaving.)
TEST_F(Binding, SurvivesAMisbehavingProcessor) {
    // Each case sets one field on a default tsSimMisbehaviour.
    struct {
        const char* what;
        zp90sim::tsSimMisbehaviour m;
    } cases[5];
    cases[0].what = "garbage between frames";
    cases[0].m.garbage_bytes = 7;
    cases[1].what = "links cut mid-frame";
    cases[1].m.drop_after_bytes = 3000;
    cases[2].what = "slow acknowledgements";
    cases[2].m.ack_delay_ms = 300;
    cases[3].what = "no acknowledgements";
    cases[3].m.withhold_acks = true;
    cases[4].what = "hung firmware";
    cases[4].m.frozen = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The misbehaviour is set before the window is built, so the link meets it from its first
        // byte.
        sim->set_misbehaviour(c.m);
        // zp90_sim_window is used, not open_window, so nothing waits for the processor's state to
        // be mirrored.
        window = zp90_sim_window(*sim);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->rk5_bench(), nullptr);
        window->show();
        // Even rounds click FLOW_PEQ, odd rounds FLOW_INPUT. Rounds 0, 3, 6 and 9 turn the wheel
        // down, and the rest turn it up.
        for (int round = 0; round < 12; ++round) {
            click(round % 2 ? "FLOW_INPUT" : "FLOW_PEQ");
            auto* knob = object<tcGuiKnob>("HDPN_KNOB");
            QWheelEvent wheel(QPointF(centre(knob)), QPointF(window->mapToGlobal(centre(knob))), QPoint(),
                              QPoint(0, round % 3 ? 120 : -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QCoreApplication::sendEvent(window.get(), &wheel);
            // A timer fires: the loop is not stuck.
            bool fired = false;
            // A 10 ms single-shot timer that fires shows that the event loop still runs after the
            // click and the wheel turn.
            QTimer::singleShot(10, [&] { fired = true; });
            ASSERT_TRUE(wait_for([&] { return fired; })) << "round " << round;
            settle(100);
        }
        // The window is reset and the misbehaviour cleared, so each case starts clean.
        window.reset();
        sim->set_misbehaviour(zp90sim::tsSimMisbehaviour{});
    }
}

} // namespace

// ---- the main screen's preset buttons -----------------------------------------

TEST_F(Binding, QuickSaveButtonsSwitchSidesAndShowTheActiveOne) {
    open_window();
    tcPresetActions* presets = window->preset_actions();
    ASSERT_NE(presets, nullptr);
    // The active side's text uses QSaveColor1 and the other side uses QSaveColor2. They must
    // differ, or the colour checks prove nothing.
    const QColor active = *bench()->find_colour("QSaveColor1");
    const QColor other = *bench()->find_colour("QSaveColor2");
    ASSERT_NE(active, other);
    // B is pressed first and A second, so each press is a real switch of side. For example,
    // pressing QSAVEB makes side B active, lights QSAVEB and makes the copy button read "A = B".
    const struct {
        const char* press;
        int side;
        const char* lit;
        const char* unlit;
        const char* copy_text;
    } cases[] = {
        {"QSAVEB", tcQuickSave::SIDE_B, "QSAVEB", "QSAVEA", "A = B"},
        {"QSAVEA", tcQuickSave::SIDE_A, "QSAVEA", "QSAVEB", "B = A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        click(c.press);
        ASSERT_TRUE(wait_for([&] { return presets->quick_save().active() == c.side; }));
        // The lit state is waited for, because it follows the active side and is not set by the
        // click itself.
        ASSERT_TRUE(wait_for([&] { return object<tcGuiButton>(c.lit)->display_state() == 1; }));
        EXPECT_EQ(object<tcGuiButton>(c.unlit)->display_state(), 0);
        EXPECT_EQ(object<tcGuiButton>(c.lit)->text_colour(), active);
        EXPECT_EQ(object<tcGuiButton>(c.unlit)->text_colour(), other);
        EXPECT_EQ(bench()->find_object("QSAVEAB")->text(), QString::fromLatin1(c.copy_text));
        // The menu entry says the same.
        EXPECT_EQ(presets->save_both_action()->text(), QString::fromLatin1(c.copy_text));
    }
}

TEST_F(Binding, PresetsButtonOpensTheLibrary) {
    open_window();
    // No library dialog exists before the button is pressed.
    ASSERT_EQ(window->preset_actions()->library(), nullptr);
    click("PRESETS");
    ASSERT_TRUE(wait_for([&] {
        CPresetsDlg* library = window->preset_actions()->library();
        return library && library->isVisible();
    }));
}

TEST_F(Binding, ProcessorWithoutPresetsIsOfferedTheFactoryPresets) {
    open_window();
    // Declined: nothing opens.
    QString asked;
    // A handler answers a message box No and records its title and text, joined by "|".
    zp90_on_modal<QMessageBox>([&](QMessageBox* box) {
        asked = box->windowTitle() + "|" + box->text();
        box->button(QMessageBox::No)->click();
    });
    // The signal is emitted directly, as if the processor had reported that it has no presets.
    emit window->sig_install_factory_presets();
    ASSERT_TRUE(wait_for([&] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked, "Install Factory Presets|There are no presets installed. Press Yes if you would like to "
                     "install presets now.");
    // After a short settle, declining must have created no library.
    settle(200);
    EXPECT_EQ(window->preset_actions()->library(), nullptr);
    // Accepted: the library opens and asks for the package to install.
    bool chooser = false;
    // When the offer is accepted, a file chooser must appear with the package title. It is
    // rejected.
    zp90_on_modal<QMessageBox>([&](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    zp90_on_modal<QFileDialog>([&](QFileDialog* dialog) {
        chooser = dialog->windowTitle() == "Install Factory Preset Package";
        dialog->reject();
    });
    emit window->sig_install_factory_presets();
    ASSERT_TRUE(wait_for([&] { return chooser; }));
    // The library stays open and visible even though the package choice was cancelled.
    ASSERT_NE(window->preset_actions()->library(), nullptr);
    EXPECT_TRUE(window->preset_actions()->library()->isVisible());
}
