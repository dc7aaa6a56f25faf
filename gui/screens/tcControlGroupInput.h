// tcControlGroupInput: the input screen ("FLOW_INP"): source and digital
// input choice, input gains, the sum high-pass filter, symmetry and clip
// filter, failover, the pre-emphasis list and the input status lamps.
#pragma once

#include "screens/tcControlGroup.h"

class tcControlGroupInput : public tcControlGroup {
    Q_OBJECT
public:
    enum {
        ID_FREE_DRAW = 2001,
        ID_SRC = 2002,
        ID_SRC_ANA = 2003,
        ID_SRC_DIG = 2004,
        ID_DIG = 2005,
        ID_DIG_AES = 2006,
        ID_DIG_TLNK = 2007,
        ID_ANA_GAIN_KNOB = 2008,
        ID_ANA_GAIN_DSPY = 2009,
        ID_DIG_GAIN_KNOB = 2010,
        ID_DIG_GAIN_DSPY = 2011,
        ID_OFFSET_KNOB = 2012,
        ID_OFFSET_DSPY = 2013,
        ID_HPF_STEREO = 2014,
        ID_HPFS_IN = 2015,
        ID_HPFD_IN = 2016,
        ID_HPFS_KNOB = 2017,
        ID_HPFS_DSPY = 2018,
        ID_HPFD_KNOB = 2019,
        ID_HPFD_DSPY = 2020,
        ID_SYMMETRY = 2021,
        ID_FAILOVER = 2022,
        ID_ANA_FAIL = 2023,
        ID_DIG_FAIL = 2024,
        ID_CLIP_FILTER = 2025,
        ID_PREEMPH = 2026,
    };
    // Texts of the pre-emphasis list; item i is the value i + 2.
    static const char* const k_preemph_items[3];

    explicit tcControlGroupInput(tcAPBench* bench);

    // The screen's controls, one per row.
    static const tcControlTable& controls();

    void set_visible(bool visible) override;
    void on_setting_changed(uint16_t id, uint16_t slot) override;
    void fill_lists() override;
    void refresh_values() override;
    void on_step(int id, int value) override;
    void on_position(int id, int position) override;
    void on_radio(int id, int item_id) override;
    void on_state_hook_2() override;
    void on_meters_cleared() override;
    void on_meter_frame(const uint8_t* record) override;

    // A lamp's text and state for an input status byte (shared with the
    // system screen).
    static QString status_text(const char* name, uint8_t status);
    static int status_state(uint8_t status);

private:
    void refresh_radios();
    void refresh_preemph();
    void set_lamp(int id, const QString& text, int state);

    int m_frame_count = 0;
};
