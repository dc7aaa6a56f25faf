// tcControlGroupFMPlex: the FM multiplex output screen ("FLOW_OUT"):
// composite drive, pilot, SCA and transmitter levels, the multiplex mode,
// the BS.412 power limiter, the digital output (AES or 192 kHz baseband)
// with the controls of the chosen kind only, the analog output and the FM
// test oscillator.
#pragma once

#include "screens/tcControlGroup.h"

class tcControlGroupFMPlex : public tcControlGroup {
    Q_OBJECT
public:
    enum {
        ID_FREE_DRAW = 11501,
        ID_DRIVE_KNOB = 11502,
        ID_DRIVE_DSPY = 11503,
        ID_PILOT_KNOB = 11504,
        ID_PILOT_DSPY = 11505,
        ID_SCA1_KNOB = 11506,
        ID_SCA1_DSPY = 11507,
        ID_SCA2_KNOB = 11508,
        ID_SCA2_DSPY = 11509,
        ID_TX1_KNOB = 11510,
        ID_TX1_DSPY = 11511,
        ID_TX2_KNOB = 11512,
        ID_TX2_DSPY = 11513,
        ID_MPX_MODE = 11514,
        ID_MB_DRIVE = 11515,
        ID_PILOT_PHASE = 11516,
        ID_DIGITAL_GAIN_KNOB = 11517,
        ID_DIGITAL_GAIN_DSPY = 11518,
        ID_DIGITAL_GAIN_192_KNOB = 11519,
        ID_DIGITAL_GAIN_192_DSPY = 11520,
        ID_DIGITAL_OUTPUT_RATE = 11521,
        ID_AES_DEEMPH = 11522,
        ID_AES_PDLY = 11523,
        ID_ANALOG_GAIN_KNOB = 11524,
        ID_ANALOG_GAIN_DSPY = 11525,
        ID_ANALOG_DEEMPH = 11526,
        ID_ANALOG_PDLY = 11527,
        ID_BS412_LEVEL = 11528,
        ID_BS412_ENABLE = 11529,
        ID_PILOT_ONLY = 11530,
        ID_DIGITAL = 11531,
        ID_DIGITAL_BASEBAND192 = 11532,
        ID_DIGITAL_AES = 11533,
        ID_FM_TEST_OSC_FREQ_KNOB = 11534,
        ID_FM_TEST_OSC_FREQ_DSPY = 11535,
        ID_FM_TEST_OSC_LEV_KNOB = 11536,
        ID_FM_TEST_OSC_LEV_DSPY = 11537,
        ID_FM_TEST_OSC = 11538,
        ID_DRIVE_LOCKED_LABEL = 11539,
    };

    explicit tcControlGroupFMPlex(tcAPBench* bench);

    // The screen's controls, one per row.
    static const tcControlTable& controls();

    void set_visible(bool visible) override;
    void on_setting_changed(uint16_t id, uint16_t slot) override;
    void on_radio(int id, int item_id) override;
    void on_step(int id, int value) override;
    void on_combo_text(int id, const QString& text) override;
    void on_toggle(int id, int state) override;
    void fill_lists() override;

private:
    // Selects the output-mode item and shows the controls of that mode.
    void refresh_output_mode();
    void refresh_digital_gain();
    bool bs412_on() const;
    void show_object(int local_id, bool shown);
};
