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
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

bool wait_for(const std::function<bool()>& pred, int timeout_ms = 15000) { return zp90_wait_for(pred, timeout_ms); }

// Lets queued work run for a while (to see that nothing more happens).
void settle(int ms = 400) {
    zp90_wait_for([] { return false; }, ms);
}

class Binding : public tcScreenSimTest {
protected:
    // The processor's state has arrived once the live gain matches.
    void open_window() {
        open_mirrored([&] {
            return live()->get_raw(VALUE_ID_INPUT_ANA_GAIN) ==
                   live()->value_to_position(VALUE_ID_INPUT_ANA_GAIN, sim->live_float(VALUE_ID_INPUT_ANA_GAIN));
        });
    }

    QPoint centre(const tcGuiObject* o) const { return o->bounds().center(); }
    void click(const char* name) {
        const tcGuiObject* o = bench()->find_object(name);
        ASSERT_NE(o, nullptr) << name;
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, centre(o));
    }
};

TEST_F(Binding, KnobDraggedWithTheMouseSendsOneSettingsMessageWithTheSnappedValue) {
    open_window();
    click("FLOW_INPUT");
    auto* knob = object<tcGuiKnob>("CNTRL_INPUT_ANA_GAIN_KNOB");
    auto* display = object<tcGuiDisplay>("CNTRL_INPUT_ANA_GAIN_DSPY");
    ASSERT_TRUE(knob && display);
    ASSERT_TRUE(knob->visible());
    const int before = knob->value();
    const uint64_t sent = sim->frames_received(tcIddApGui::SETTINGS_MSG);

    const QPoint at = centre(knob);
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, at);
    QMouseEvent move(QEvent::MouseMove, at + QPoint(0, 6), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &move);
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, at + QPoint(0, 6));

    const int after = knob->value();
    ASSERT_NE(after, before);
    EXPECT_EQ(live()->get_raw(VALUE_ID_INPUT_ANA_GAIN), static_cast<uint32_t>(after));
    const float snapped = live()->position_to_value(VALUE_ID_INPUT_ANA_GAIN, static_cast<uint32_t>(after));
    ASSERT_TRUE(wait_for([&] { return sim->live_float(VALUE_ID_INPUT_ANA_GAIN) == snapped; }));
    settle();
    EXPECT_EQ(sim->frames_received(tcIddApGui::SETTINGS_MSG), sent + 1);
    EXPECT_TRUE(display->value_text().startsWith(
        QString::fromStdString(live()->current_text(VALUE_ID_INPUT_ANA_GAIN)).trimmed()))
        << display->value_text().toStdString();
}

TEST_F(Binding, ProcessorChangeRepaintsTheControlAndIsNotEchoed) {
    open_window();
    click("FLOW_INPUT");
    auto* knob = object<tcGuiKnob>("CNTRL_INPUT_ANA_GAIN_KNOB");
    auto* display = object<tcGuiDisplay>("CNTRL_INPUT_ANA_GAIN_DSPY");
    ASSERT_TRUE(knob && display);
    const uint64_t sent = sim->frames_received(tcIddApGui::SETTINGS_MSG);
    ASSERT_EQ(sim->set_live_float(VALUE_ID_INPUT_ANA_GAIN, 6.0f), 0);
    const int want = static_cast<int>(live()->value_to_position(VALUE_ID_INPUT_ANA_GAIN, 6.0f));
    ASSERT_TRUE(wait_for([&] { return knob->value() == want; }));
    EXPECT_TRUE(display->value_text().contains(QStringLiteral("6.0"))) << display->value_text().toStdString();
    EXPECT_TRUE(display->value_text().contains(QStringLiteral("dB"))) << display->value_text().toStdString();
    settle();
    EXPECT_EQ(sim->frames_received(tcIddApGui::SETTINGS_MSG), sent);
}

TEST_F(Binding, GlobalBoundToASwitchTravelsBothWays) {
    open_window();
    click("FLOW_SYSTEM");
    auto* follow = object<tcGuiCheckBox>("CNTRL_SYSTEM_FOLLOW");
    ASSERT_TRUE(follow);
    ASSERT_TRUE(follow->visible());
    const bool was = sim->global_int(GLOBAL_ID_SYS_FOLLOW) != 0;
    EXPECT_EQ(follow->checked(), was);

    click("CNTRL_SYSTEM_FOLLOW");
    EXPECT_EQ(follow->checked(), !was);
    ASSERT_TRUE(wait_for([&] { return (sim->global_int(GLOBAL_ID_SYS_FOLLOW) != 0) == !was; }));

    ASSERT_EQ(sim->set_global_int(GLOBAL_ID_SYS_FOLLOW, was ? 1 : 0), 0);
    ASSERT_TRUE(wait_for([&] { return follow->checked() == was; }));
}

TEST_F(Binding, NavigationButtonsSwitchScreens) {
    open_window();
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
        if (c.shown) {
            EXPECT_TRUE(bench()->find_object(c.shown)->visible());
        }
        for (const char* name : c.hidden) EXPECT_FALSE(bench()->find_object(name)->visible()) << name;
        // The chosen screen's button is lit, the input and system buttons
        // of screens not shown are not.
        auto* pressed = object<tcGuiNavButton>(c.button);
        EXPECT_TRUE(pressed->display_state() == 1 || pressed->display_state() == 3);
        // The main screen stays.
        EXPECT_TRUE(bench()->find_object("MAIN_GRAPH")->visible());
        EXPECT_TRUE(bench()->find_object("HDPN_KNOB")->visible());
    }
    // The chosen screen is remembered.
    window.reset();
    tcApConfig reread{tsCommandLine{}};
    EXPECT_EQ(reread.control(), tcRK5Bench::SCREEN_COMP);
}

TEST_F(Binding, StatusObjectsFollowTheLinkAndStaleValuesAreMarked) {
    QStringList seen;
    {
        window = zp90_sim_window(*sim);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->rk5_bench(), nullptr);
        QObject::connect(&window->connection(), &tcApConnection::sig_state_changed, window.get(), [&] {
            auto* s = window->rk5_bench()->find_as<tcGuiDisplay>("STAT_ONLINE");
            if (s && (seen.isEmpty() || seen.back() != s->value_text())) seen << s->value_text();
        });
    }
    ASSERT_TRUE(wait_for([&] { return window->connection_state() == CONN_ONLINE; }));
    EXPECT_TRUE(seen.contains(QStringLiteral("Trying..")));
    EXPECT_TRUE(seen.contains(QStringLiteral("Pending")));
    EXPECT_EQ(seen.back(), QStringLiteral("Online"));
    EXPECT_EQ(object<tcGuiDisplay>("STAT_DEVICE")->value_text(), QStringLiteral("Sim"));
    click("FLOW_INPUT");
    auto* knob = object<tcGuiKnob>("CNTRL_INPUT_ANA_GAIN_KNOB");
    auto* display = object<tcGuiDisplay>("CNTRL_INPUT_ANA_GAIN_DSPY");
    ASSERT_TRUE(wait_for([&] { return !knob->disabled(); }));

    sim->stop();
    ASSERT_TRUE(
        wait_for([&] { return object<tcGuiDisplay>("STAT_ONLINE")->value_text() == QStringLiteral("Offline"); }));
    // The surface keeps the last values but shows they are not live.
    EXPECT_TRUE(knob->disabled());
    EXPECT_NE(display->value_text(), QString());
    const int kept = knob->value();
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, centre(knob));
    EXPECT_EQ(knob->value(), kept);

    ASSERT_EQ(sim->start(), 0);
    window->set_device_port(sim->tcp_port());
    window->set_online(false);
    window->set_online(true);
    ASSERT_TRUE(wait_for([&] { return window->connection_state() == CONN_ONLINE; }));
    EXPECT_EQ(object<tcGuiDisplay>("STAT_ONLINE")->value_text(), QStringLiteral("Online"));
    EXPECT_FALSE(knob->disabled());
}

TEST_F(Binding, UserEditsMarkThePresetChangedUnlessItMustStayVirgin) {
    for (bool virgin : {true, false}) {
        SCOPED_TRACE(virgin ? "STAY_VIRGIN" : "normal");
        open_window();
        window->config()->set_stay_virgin(virgin);
        const uint16_t before = sim->sgmap_version();
        ASSERT_NE(before, 0xFFFE);
        click("FLOW_INPUT");
        auto* knob = object<tcGuiKnob>("CNTRL_INPUT_ANA_GAIN_KNOB");
        QWheelEvent wheel(QPointF(centre(knob)), QPointF(window->mapToGlobal(centre(knob))), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.get(), &wheel);
        const uint32_t raw = live()->get_raw(VALUE_ID_INPUT_ANA_GAIN);
        ASSERT_TRUE(wait_for([&] {
            return live()->value_to_position(VALUE_ID_INPUT_ANA_GAIN, sim->live_float(VALUE_ID_INPUT_ANA_GAIN)) == raw;
        }));
        settle();
        if (virgin)
            EXPECT_EQ(sim->sgmap_version(), before);
        else
            EXPECT_EQ(sim->sgmap_version(), 0xFFFE);
        window.reset();
    }
}

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A misbehaving processor: the surface keeps answering the user, the event
// loop keeps turning and the program does not spin.
TEST_F(Binding, SurvivesAMisbehavingProcessor) {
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
        sim->set_misbehaviour(c.m);
        window = zp90_sim_window(*sim);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->rk5_bench(), nullptr);
        window->show();
        const double cpu0 = cpu_seconds();
        QElapsedTimer wall;
        wall.start();
        int late = 0;
        for (int round = 0; round < 12; ++round) {
            click(round % 2 ? "FLOW_INPUT" : "FLOW_PEQ");
            auto* knob = object<tcGuiKnob>("HDPN_KNOB");
            QWheelEvent wheel(QPointF(centre(knob)), QPointF(window->mapToGlobal(centre(knob))), QPoint(),
                              QPoint(0, round % 3 ? 120 : -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QCoreApplication::sendEvent(window.get(), &wheel);
            // A timer due in 10 ms must fire soon: the loop is not stuck.
            bool fired = false;
            QTimer::singleShot(10, [&] { fired = true; });
            if (!wait_for([&] { return fired; }, 500)) ++late;
            settle(100);
        }
        EXPECT_EQ(late, 0);
        const double used = cpu_seconds() - cpu0;
        EXPECT_LT(used, 0.8 * static_cast<double>(wall.elapsed()) / 1000.0) << "cpu " << used;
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
    const QColor active = *bench()->find_colour("QSaveColor1");
    const QColor other = *bench()->find_colour("QSaveColor2");
    ASSERT_NE(active, other);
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
    zp90_on_modal<QMessageBox>([&](QMessageBox* box) {
        asked = box->windowTitle() + "|" + box->text();
        box->button(QMessageBox::No)->click();
    });
    emit window->sig_install_factory_presets();
    ASSERT_TRUE(wait_for([&] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked, "Install Factory Presets|There are no presets installed. Press Yes if you would like to "
                     "install presets now.");
    settle(200);
    EXPECT_EQ(window->preset_actions()->library(), nullptr);
    // Accepted: the library opens and asks for the package to install.
    bool chooser = false;
    zp90_on_modal<QMessageBox>([&](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    zp90_on_modal<QFileDialog>([&](QFileDialog* dialog) {
        chooser = dialog->windowTitle() == "Install Factory Preset Package";
        dialog->reject();
    });
    emit window->sig_install_factory_presets();
    ASSERT_TRUE(wait_for([&] { return chooser; }));
    ASSERT_NE(window->preset_actions()->library(), nullptr);
    EXPECT_TRUE(window->preset_actions()->library()->isVisible());
}
