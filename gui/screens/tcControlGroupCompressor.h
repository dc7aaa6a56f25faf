// tcControlGroupCompressor: the AGC and compressor screen ("FLOW_COMP").
// Switches and value rows for the leveller, the compressor and the input
// AGC, the band editor on the spectrum graph (ten band kinds, chosen with
// the CNTRL_COMP_TYPE radio group), the band meters behind it, the freeze
// modes, the coupling key band and the stereo enhancer.
#pragma once

#include "screens/tcControlGroupMBLim.h"

#include <cstdint>

class tcCompDragger;

class tcControlGroupCompressor : public tcControlGroupMBLim {
    Q_OBJECT
public:
    enum {
        ID_FREE_DRAW = 3001,
        ID_AGC_ENABLE = 3002,
        ID_COMP_ENABLE = 3003,
        ID_DRV_KNOB = 3004,
        ID_DRV_DSPY = 3005,
        ID_DMSTR = 3006,
        ID_FRZDLY_KNOB = 3008,
        ID_FRZDLY_DSPY = 3009,
        ID_FRZMOD = 3010,
        ID_FRZMOD_OOZE = 3011,
        ID_FRZMOD_GATE = 3012,
        ID_COUPLING = 3013,
        ID_FRZ_THR = 3014,
        ID_BKOFF_KNOB = 3015,
        ID_BKOFF_DSPY = 3016,
        ID_CPL_KEYBAND = 3017,
        ID_CPL_KEYBAND2 = 3018,
        ID_CPL_BAND1 = 3019,
        ID_CPL_BAND2 = 3020,
        ID_CPL_BAND2KEY = 3021,
        ID_CPL_BAND3KEY = 3022,
        ID_CPL_BAND3 = 3023,
        ID_CPL_BAND4 = 3024,
        ID_CPL_BAND5 = 3025,
        ID_XFR1 = 3026,
        ID_XFR2 = 3027,
        ID_XFR3 = 3028,
        ID_XFR4 = 3029,
        ID_TYPE = 3030,
        ID_TYPE_A_ATT = 3031,
        ID_TYPE_FIRST = ID_TYPE_A_ATT, // kind 0
        ID_TYPE_A_REL = 3032,
        ID_TYPE_A_FRZ = 3033,
        ID_TYPE_A_BK = 3034,
        ID_TYPE_C_THR = 3035,
        ID_TYPE_C_ATT = 3036,
        ID_TYPE_C_REL = 3037,
        ID_TYPE_C_RAT = 3038,
        ID_TYPE_C_MIX = 3039,
        ID_TYPE_C_WIDTH = 3040,
        ID_TYPE_LAST = ID_TYPE_C_WIDTH, // kind 9
        ID_IAGC_ENABLE = 3041,
        ID_IAGC_LABEL1 = 3042,
        ID_IAGC_LABEL2 = 3043,
        ID_IAGC_CREEP_ENABLE = 3044,
        ID_IAGC_FRZMOD = 3045,
        ID_IAGC_FRZMOD_OOZE = 3046,
        ID_IAGC_FRZMOD_GATE = 3047,
        ID_IAGC_GATE_THR = 3048,
        ID_IAGC_SPEED_ATT = 3049,
        ID_IAGC_SPEED_REL = 3050,
        ID_IAGC_CREEPUP = 3051,
        ID_IAGC_CREEPDN = 3052,
        ID_STEREO_ENH = 3053,
        ID_STEREO_ENH_KNOB = 3054,
        ID_STEREO_ENH_DSPY = 3055,
        ID_CPL_BAND2_KNOB = 3056,
        ID_CPL_BAND2_DSPY = 3057,
    };
    enum { KIND_THRESH = 4, KIND_MIX = 8 };

    explicit tcControlGroupCompressor(tcAPBench* bench);
    ~tcControlGroupCompressor() override;

    // The screen's controls, one per row.
    static const tcControlTable& controls();

    tcCompDragger* comp_dragger() const;
    // Three sets of five per-band gain-reduction bytes and the status
    // byte of a meter frame (from the main screen while this one shows).
    void set_band_meters(const uint8_t* bands1, const uint8_t* bands2, const uint8_t* bands3, uint8_t status);

    void on_setting_changed(uint16_t id, uint16_t slot) override;
    void set_visible(bool visible) override;
    void set_highlight(bool flag) override;
    void on_meters_cleared() override;
    void on_radio(int id, int item_id) override;
    void on_toggle(int id, int state) override;
    void fill_lists() override;
    void refresh_screen() override;

protected:
    void load_graph() override;

private:
    void refresh_freeze_modes();
    void refresh_key_band();
    void refresh_iagc();
    void refresh_mutes();
};
