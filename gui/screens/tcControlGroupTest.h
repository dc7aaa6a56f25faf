// The three factory test screens ("FLOW_TEST", "FLOW_TEST_B",
// "FLOW_TEST_C"): raw editors for the processor's parameters, offered only
// while the factory test level is switched on. Each name of their tables is
// bound to the parameter of the same rest name (switches and stepping
// value rows); the third screen adds the test oscillator's knobs and shows
// the two oscillator phases in hexadecimal.
#pragma once

#include "screens/tcControlGroup.h"

class tcControlGroupTest : public tcControlGroup {
    Q_OBJECT
public:
    explicit tcControlGroupTest(tcAPBench* bench);

    // The screen's controls, one per row.
    static const tcControlTable& controls();

    // Hidden, whatever is asked, while the factory test level is off.
    void set_visible(bool visible) override;

protected:
    tcControlGroupTest(tcAPBench* bench, const char* group_name, const tcControlTable& table);
    bool enabled() const;
};

class tcControlGroupTest_b : public tcControlGroupTest {
    Q_OBJECT
public:
    explicit tcControlGroupTest_b(tcAPBench* bench);
    // The screen's controls, one per row.
    static const tcControlTable& controls();
};

class tcControlGroupTest_c : public tcControlGroupTest {
    Q_OBJECT
public:
    enum { ID_DSB_OSC_PHASE = 14040, ID_SSB_OSC_PHASE = 14041 };

    explicit tcControlGroupTest_c(tcAPBench* bench);
    // The screen's controls, one per row.
    static const tcControlTable& controls();

    void refresh_values() override;
    void on_setting_changed(uint16_t id, uint16_t slot) override;
    void on_step(int id, int value) override;
    void on_combo_text(int id, const QString& text) override;

private:
    static bool is_phase(int id) { return id == ID_DSB_OSC_PHASE || id == ID_SSB_OSC_PHASE; }
    void refresh_phase(int id);
};
