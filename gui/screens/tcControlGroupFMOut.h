// tcControlGroupFMOut: the multiband limiter and FM output screen
// ("FLOW_LIM"): limiter switches, knee and pre-emphasis lists, drive,
// clipper and bass knobs, the band editor for the limiter thresholds,
// attack and release times (and the limiter EQ on the graph), and the
// output delay set in seconds, milliseconds and microseconds.
#pragma once

#include "screens/tcControlGroupMBLim.h"

#include <cstdint>
#include <memory>

class tcPEQDragger;

class tcControlGroupFMOut : public tcControlGroupMBLim {
    Q_OBJECT
public:
    enum {
        ID_FREE_DRAW = 11001,
        ID_MB_IN = 11002,
        ID_KNEE = 11003,
        ID_PREEMPH = 11004,
        ID_BASS_ENH_KNOB = 11005,
        ID_BASS_ENH_DSPY = 11006,
        ID_MB_DRIVE_KNOB = 11007,
        ID_MB_DRIVE_DSPY = 11008,
        ID_LFE_1_2 = 11009,
        ID_LFE_ENABLE = 11010,
        ID_MB_CLIP_KNOB = 11011,
        ID_MB_CLIP_DSPY = 11012,
        ID_TYPE = 11013,
        ID_TYPE_ATT = 11014,
        ID_TYPE_REL = 11015,
        ID_TYPE_THR = 11016,
        ID_DELAY_S_KNOB = 11017,
        ID_DELAY_MS_KNOB = 11018,
        ID_DELAY_US_KNOB = 11019,
        ID_DELAY_DSPY = 11020,
        ID_DELAY_SAMPLES_DSPY = 11021,
        ID_DELAY_GROUP = 11022,
        ID_DELAY_DSPY_LABEL = 11023,
        ID_DELAY_SAMPLES_DSPY_LABEL = 11024,
        // A radio item of our skin for the limiter EQ kind.
        ID_TYPE_EQ = 11025,
    };
    enum { KIND_THR = 0, KIND_ATT = 1, KIND_REL = 2, KIND_EQ = 3 };
    // The band dragger's trace that shows the limiter's gain reduction.
    enum { LIMITER_TRACE = 0 };
    // The delay's limit: 10 s of samples at 48 kHz.
    static constexpr uint32_t DELAY_MAX = 480000;

    explicit tcControlGroupFMOut(tcAPBench* bench);
    ~tcControlGroupFMOut() override;

    // The screen's controls, one per row.
    static const tcControlTable& controls();

    tcPEQDragger* eq_dragger() const { return m_eq.get(); }
    // Limiter band meters of a meter frame (five gain-reduction bytes) and
    // its status byte.
    void set_band_meters(const uint8_t* bands, uint8_t status);
    // Samples from the three delay knobs, limited to DELAY_MAX.
    static uint32_t delay_samples(int seconds, int milliseconds, int microseconds);

    void on_setting_changed(uint16_t id, uint16_t slot) override;
    void on_radio(int id, int item_id) override;
    void on_position(int id, int position) override;
    void on_step(int id, int value) override;
    void on_text(int id, const QString& text) override;
    void fill_lists() override;
    void refresh_screen() override;

protected:
    void load_graph() override;

private:
    void refresh_delay();
    void refresh_preemphasis();
    void write_delay(uint32_t samples);

    std::unique_ptr<tcPEQDragger> m_eq;
    tsGraphAxis m_eq_axis;
};
