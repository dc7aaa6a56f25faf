// Each control screen against the in-process simulator: a knob, a switch,
// a list and a radio group (where the screen has them) edited with the
// mouse reach the processor under the right id with the right value, and
// a change made on the processor shows on the same control.
#include "common/app_sandbox.h"
#include "common/sim_window.h"
#include "screen_sim_fixture.h"
#include "model/tcParamIds.h"
#include "screens/tcControlGroupMain.h"
#include "screens/tcRK5Bench.h"
#include "appcore/tcApConfig.h"
#include "shell/tcApWidget.h"
#include "sim/tcSimServer.h"
#include "skin/tcGuiButtons.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiSelect.h"
#include "skin/tcSkinPopups.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

bool wait_for(const std::function<bool()>& pred, int timeout_ms = 15000) { return zp90_wait_for(pred, timeout_ms); }

class ScreensSim : public tcScreenSimTest {
protected:
    void open_window() {
        open_mirrored([&] { return in_step(VALUE_ID_INPUT_ANA_GAIN) && in_step(VALUE_ID_FM_EMP); });
    }

    // The processor holds what the window's live set holds for `id`.
    bool in_step(uint16_t id) const {
        if (live()->kind(id) == PARAM_FLOAT)
            return sim->live_float(id) == live()->position_to_value(id, live()->get_raw(id));
        return sim->live_int(id) == live()->get_int(id);
    }
    // A change on the processor's front panel (nothing to do when it holds
    // the value already).
    bool panel_int(uint16_t id, uint32_t v) { return sim->live_int(id) == v || sim->set_live_int(id, v) == 0; }
    void click_at(const QPoint& p) { QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, p); }
    void click(const char* name) {
        const tcGuiObject* o = bench()->find_object(name);
        ASSERT_NE(o, nullptr) << name;
        click_at(o->bounds().center());
    }
    // Drags a knob a few pixels down (turns it down).
    void drag_down(const tcGuiObject* knob) {
        const QPoint at = knob->bounds().center();
        QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, at);
        QMouseEvent move(QEvent::MouseMove, at + QPoint(0, 6), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &move);
        QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, at + QPoint(0, 6));
    }
    // The arrow's halves sit at the right end of a combo.
    static QPoint arrow_upper(const tcGuiObject* combo) {
        return QPoint(combo->bounds().right() - 4, combo->bounds().top() + 3);
    }
    static QPoint arrow_lower(const tcGuiObject* combo) {
        return QPoint(combo->bounds().right() - 4, combo->bounds().bottom() - 3);
    }
    static tcGuiRadioItem* item_named(tcGuiRadioGroup* group, const std::string& name) {
        // An item's full name carries its group's prefix: "...::NAME".
        const std::string tail = "::" + name;
        for (tcGuiRadioItem* item : group->items()) {
            const std::string& full = item->name();
            if (full == name ||
                (full.size() > tail.size() && full.compare(full.size() - tail.size(), tail.size(), tail) == 0))
                return item;
        }
        return nullptr;
    }
};

TEST_F(ScreensSim, InputScreen) {
    open_window();
    click("FLOW_INPUT");

    // knob
    auto* hpf = object<tcGuiKnob>("CNTRL_INPUT_HPFS_KNOB");
    ASSERT_TRUE(hpf && hpf->visible());
    const int before = hpf->value();
    drag_down(hpf);
    ASSERT_NE(hpf->value(), before);
    EXPECT_EQ(live()->get_raw(VALUE_ID_FILTER_HPFS_F), static_cast<uint32_t>(hpf->value()));
    ASSERT_TRUE(wait_for([&] { return in_step(VALUE_ID_FILTER_HPFS_F); }));

    // switch
    auto* hpf_in = object<tcGuiCheckBox>("CNTRL_INPUT_HPFS_IN");
    ASSERT_NE(hpf_in, nullptr);
    const bool was = sim->live_int(VALUE_ID_FILTER_HPFS_I) != 0;
    click("CNTRL_INPUT_HPFS_IN");
    ASSERT_TRUE(wait_for([&] { return (sim->live_int(VALUE_ID_FILTER_HPFS_I) != 0) == !was; }));
    ASSERT_TRUE(panel_int(VALUE_ID_FILTER_HPFS_I, was ? 1 : 0));
    ASSERT_TRUE(wait_for([&] { return hpf_in->checked() == was; }));

    // list: "pre 75uS" is the value 4
    auto* emp = object<tcGuiCombo>("CNTRL_LIMITERS_PREEMPH_INPUT");
    ASSERT_NE(emp, nullptr);
    ASSERT_TRUE(panel_int(VALUE_ID_FM_EMP, 2));
    ASSERT_TRUE(wait_for([&] { return emp->current_index() == 0; }));
    click_at(arrow_lower(emp));
    tcComboPopup* popup = emp->popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->row_rect(2).center());
    ASSERT_TRUE(wait_for([&] { return sim->live_int(VALUE_ID_FM_EMP) == 4; }));
    ASSERT_TRUE(panel_int(VALUE_ID_FM_EMP, 3));
    ASSERT_TRUE(wait_for([&] { return emp->current_index() == 1; }));

    // radio group
    auto* dig = object<tcGuiRadioGroup>("CNTRL_INPUT_DIG");
    ASSERT_NE(dig, nullptr);
    ASSERT_TRUE(panel_int(VALUE_ID_INPUT_DIG, 0));
    tcGuiRadioItem* aes = item_named(dig, "CNTRL_INPUT_DIG_AES");
    tcGuiRadioItem* tlnk = item_named(dig, "CNTRL_INPUT_DIG_TLNK");
    ASSERT_TRUE(aes && tlnk);
    ASSERT_TRUE(wait_for([&] { return dig->selected() == aes; }));
    click_at(tlnk->bounds().center());
    ASSERT_TRUE(wait_for([&] { return sim->live_int(VALUE_ID_INPUT_DIG) == 1; }));
    ASSERT_TRUE(panel_int(VALUE_ID_INPUT_DIG, 0));
    ASSERT_TRUE(wait_for([&] { return dig->selected() == aes; }));

    // the status lamps follow the meter stream
    auto* ana = object<tcGuiLamp>("CNTRL_INPUT_ANA_FAIL");
    ASSERT_NE(ana, nullptr);
    ASSERT_TRUE(wait_for([&] { return ana->lamp_state() != 2; }));
}

TEST_F(ScreensSim, ParametricScreen) {
    open_window();
    click("FLOW_PEQ");
    auto* gain = object<tcGuiKnob>("CNTRL_PEQ1_L_KNOB");
    auto* display = object<tcGuiDisplay>("CNTRL_PEQ1_L_DSPY");
    ASSERT_TRUE(gain && display && gain->visible());
    const int before = gain->value();
    drag_down(gain);
    ASSERT_NE(gain->value(), before);
    ASSERT_TRUE(wait_for([&] { return in_step(VALUE_ID_PEQ1_L); }));
    EXPECT_TRUE(display->value_text().endsWith("dB")) << display->value_text().toStdString();

    ASSERT_EQ(sim->set_live_float(VALUE_ID_PEQ1_L, 4.5f), 0);
    const int want = static_cast<int>(live()->value_to_position(VALUE_ID_PEQ1_L, 4.5f));
    ASSERT_TRUE(wait_for([&] { return gain->value() == want; }));
    EXPECT_TRUE(display->value_text().contains("4.5")) << display->value_text().toStdString();

    auto* enable = object<tcGuiCheckBox>("CNTRL_PEQ_ENABLE");
    ASSERT_NE(enable, nullptr);
    const bool was = sim->live_int(VALUE_ID_PEQ_MSTR_IN) != 0;
    click("CNTRL_PEQ_ENABLE");
    ASSERT_TRUE(wait_for([&] { return (sim->live_int(VALUE_ID_PEQ_MSTR_IN) != 0) == !was; }));
    ASSERT_TRUE(panel_int(VALUE_ID_PEQ_MSTR_IN, was ? 1 : 0));
    ASSERT_TRUE(wait_for([&] { return enable->checked() == was; }));
}

TEST_F(ScreensSim, SystemScreen) {
    open_window();
    click("FLOW_SYSTEM");
    // Meters from the processor reach the status lamps.
    auto* temp = object<tcGuiLamp>("CNTRL_STATUS_TEMP");
    ASSERT_NE(temp, nullptr);
    ASSERT_TRUE(wait_for([&] { return temp->text().startsWith("Temp. ") && temp->text().endsWith(" C"); }))
        << temp->text().toStdString();

    // The meter transport switch makes the window ask for meters over TCP.
    auto* tcp = object<tcGuiCheckBox>("CNTRL_TCP_METERS");
    ASSERT_NE(tcp, nullptr);
    ASSERT_FALSE(tcp->checked());
    click("CNTRL_TCP_METERS");
    ASSERT_TRUE(wait_for([&] { return window->config()->tcp_meters(); }));
    ASSERT_TRUE(wait_for([&] { return sim->last_meter_request().valid && sim->last_meter_request().tcp; }));
    EXPECT_TRUE(tcp->checked());
}

TEST_F(ScreensSim, FactoryTestScreen) {
    open_window();
    ASSERT_FALSE(bench()->find_object("FLOW_TEST_C")->visible());
    window->config()->set_service_kxrta71(1);
    click("FLOW_SYSTEM"); // the navigation is re-evaluated on a screen change
    ASSERT_TRUE(bench()->find_object("FLOW_TEST_C")->visible());
    click("FLOW_TEST_C");
    ASSERT_EQ(bench()->current_control(), tcRK5Bench::SCREEN_TEST_C);

    // value row: an arrow steps the raw value
    auto* pilot = object<tcGuiCombo>("CNTRL_TESTC_FM_PILOT");
    ASSERT_TRUE(pilot && pilot->visible());
    const uint32_t raw = live()->get_raw(VALUE_ID_FM_PILOT);
    click_at(raw < live()->max_raw(VALUE_ID_FM_PILOT) ? arrow_upper(pilot) : arrow_lower(pilot));
    ASSERT_NE(live()->get_raw(VALUE_ID_FM_PILOT), raw);
    ASSERT_TRUE(wait_for([&] { return in_step(VALUE_ID_FM_PILOT); }));

    // switch bound to a global
    auto* osc = object<tcGuiCheckBox>("CNTRL_TESTC_DSPC_STAT_FM_TEST_OSC");
    ASSERT_NE(osc, nullptr);
    const bool was = sim->global_int(GLOBAL_ID_TEST_ENABLED) != 0;
    click("CNTRL_TESTC_DSPC_STAT_FM_TEST_OSC");
    ASSERT_TRUE(wait_for([&] { return (sim->global_int(GLOBAL_ID_TEST_ENABLED) != 0) == !was; }));
    ASSERT_EQ(sim->set_global_int(GLOBAL_ID_TEST_ENABLED, was ? 1 : 0), 0);
    ASSERT_TRUE(wait_for([&] { return osc->checked() == was; }));

    // knob bound to a global
    auto* freq = object<tcGuiKnob>("CNTRL_TESTC_FM_TEST_OSC_FREQ_KNOB");
    ASSERT_NE(freq, nullptr);
    const int before = freq->value();
    drag_down(freq);
    if (freq->value() == before) { // at the bottom already: up instead
        QWheelEvent wheel(QPointF(freq->bounds().center()), QPointF(window->mapToGlobal(freq->bounds().center())),
                          QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.get(), &wheel);
    }
    ASSERT_NE(freq->value(), before);
    tcParamSet& globals = window->model()->globals();
    ASSERT_TRUE(wait_for([&] {
        return sim->global_float(GLOBAL_ID_TEST_FREQ) ==
               globals.position_to_value(GLOBAL_ID_TEST_FREQ, globals.get_raw(GLOBAL_ID_TEST_FREQ));
    }));

    // the oscillator phase is shown in hexadecimal
    auto* phase = object<tcGuiCombo>("CNTRL_TESTC_DSB_OSC_PHASE");
    ASSERT_NE(phase, nullptr);
    const uint32_t hex = std::min<uint32_t>(0x2F, live()->max_raw(VALUE_ID_DSB_OSC_PHASE));
    ASSERT_TRUE(panel_int(VALUE_ID_DSB_OSC_PHASE, hex));
    ASSERT_TRUE(wait_for([&] { return phase->user_text() == QString::number(hex, 16).toUpper(); }))
        << phase->user_text().toStdString();
}

} // namespace
