/*
 * Three factory-test screens share one constructor path. tcControlGroupTest builds the first
 * screen from its own table and holds the shared behaviour, while tcControlGroupTest_b and
 * tcControlGroupTest_c pass their group names and tables to its protected constructor. Each row
 * binds a local id to a processor value, a global setting, or nothing (name-only rows), and
 * register_rows hands them to tcControlGroup. The first screen's set_visible hides it unless the
 * bench is a tcRK5Bench with factory test enabled. The third screen takes over its two oscillator
 * phase rows, showing, stepping and parsing them in hexadecimal against the live parameter set.
 */
#include "screens/tcControlGroupTest.h"

#include "model/tcParamIds.h"
#include "model/tcParamModel.h"
#include "screens/tcAPBench.h"
#include "screens/tcRK5Bench.h"
#include "skin/tcGuiSelect.h"

#include <algorithm>

namespace {

// Local ids of the first test screen.
enum : int32_t {
    ID_TEST_FREE_DRAW = 4001,
    // Ids 4002 to 4012 are the DSP A status row. controls() binds most of them to switch
    // parameters, but 4008 and 4009 are registered as name-only rows with no parameter behind
    // them.
    ID_TEST_DSPA_STAT_LFE_1_2 = 4002,
    ID_TEST_DSPA_STAT_LFE_ENABLE = 4003,
    ID_TEST_DSPA_STAT_MB_IN = 4004,
    ID_TEST_DSPA_STAT_AGC_IN = 4005,
    ID_TEST_DSPA_STAT_COMP_IN = 4006,
    ID_TEST_DSPA_STAT_IAGC_IN = 4007,
    ID_TEST_DSPA_STAT_IAGC_CREEP = 4008,
    ID_TEST_DSPA_STAT_MB_KNEE = 4009,
    ID_TEST_DSPA_STAT_AGC_CPL_KEYBAND = 4010,
    ID_TEST_DSPA_STAT_METER_PREEMPH = 4011,
    ID_TEST_DSPA_STAT_MONO_TEST = 4012,
    // The five coupling bands are TEXT value rows with no unit, as are most of the rows that
    // follow.
    ID_TEST_AGC_CPL_BAND1 = 4013,
    ID_TEST_AGC_CPL_BAND2 = 4014,
    ID_TEST_AGC_CPL_BAND3 = 4015,
    ID_TEST_AGC_CPL_BAND4 = 4016,
    ID_TEST_AGC_CPL_BAND5 = 4017,
    // COMP_MSTR and COMP_WMSTR head the mix and width groups, but they are value rows like their
    // bands, not switches.
    ID_TEST_COMP_MSTR = 4018,
    ID_TEST_COMP00_MIX = 4019,
    ID_TEST_COMP01_MIX = 4020,
    ID_TEST_COMP02_MIX = 4021,
    ID_TEST_COMP03_MIX = 4022,
    ID_TEST_COMP04_MIX = 4023,
    ID_TEST_COMP_WMSTR = 4024,
    ID_TEST_COMP00_WIDTH = 4025,
    ID_TEST_COMP01_WIDTH = 4026,
    ID_TEST_COMP02_WIDTH = 4027,
    ID_TEST_COMP03_WIDTH = 4028,
    ID_TEST_COMP04_WIDTH = 4029,
    // Multiband threshold, attack and release come as three groups of five, and within each group
    // the ids run from band 00 to band 04.
    ID_TEST_MB00_THR = 4030,
    ID_TEST_MB01_THR = 4031,
    ID_TEST_MB02_THR = 4032,
    ID_TEST_MB03_THR = 4033,
    ID_TEST_MB04_THR = 4034,
    ID_TEST_MB00_ATT = 4035,
    ID_TEST_MB01_ATT = 4036,
    ID_TEST_MB02_ATT = 4037,
    ID_TEST_MB03_ATT = 4038,
    ID_TEST_MB04_ATT = 4039,
    ID_TEST_MB00_REL = 4040,
    ID_TEST_MB01_REL = 4041,
    ID_TEST_MB02_REL = 4042,
    ID_TEST_MB03_REL = 4043,
    ID_TEST_MB04_REL = 4044,
    ID_TEST_OUT_LIM_DRV = 4045,
    ID_TEST_INPUT_ANA_GAIN = 4046,
    ID_TEST_INPUT_GAIN_OFST = 4047,
    ID_TEST_INPUT_DIG_GAIN = 4048,
    // The source and digital selection rows are also shown as TEXT values, not as switches.
    ID_TEST_INPUT_SRC = 4049,
    ID_TEST_INPUT_DIG = 4050,
    ID_TEST_FILTER_HPFS_I = 4051,
    ID_TEST_FILTER_HPFS_F = 4052,
    ID_TEST_AGC_FRZDLY = 4053,
    ID_TEST_AGC_FRZMOD = 4054,
    ID_TEST_COMP_DRV = 4055,
    ID_TEST_COMP_XFR1 = 4056,
    ID_TEST_COMP_XFR2 = 4057,
    ID_TEST_COMP_XFR3 = 4058,
    ID_TEST_COMP_XFR4 = 4059,
    // This row is bound to VALUE_ID_PEQ_MSTR_IN, the same parameter as the parametric screen's
    // ENABLE switch, so both show one value.
    ID_TEST_EQ_MSTR_IN = 4060,
    // These ten rows show, as text, the same parameters the parametric screen's ten knobs edit.
    ID_TEST_SEQ1_F = 4061,
    ID_TEST_SEQ1_L = 4062,
    ID_TEST_PEQ1_F = 4063,
    ID_TEST_PEQ1_Q = 4064,
    ID_TEST_PEQ1_L = 4065,
    ID_TEST_PEQ2_F = 4066,
    ID_TEST_PEQ2_Q = 4067,
    ID_TEST_PEQ2_L = 4068,
    ID_TEST_SEQ2_F = 4069,
    ID_TEST_SEQ2_L = 4070,
    ID_TEST_MTR_DIGOUT_ADJ = 4071,
    ID_TEST_MTR_TXOUT_ADJ = 4072,
    // The three BS412 rows are name-only: controls() gives them no parameter.
    ID_TEST_FM_BS412_CAL = 4073,
    ID_TEST_FM_BS412_REL = 4074,
    ID_TEST_FM_BS412_BKOFF = 4075,
};

// Local ids of the second test screen.
enum : int32_t {
    // The second screen's ids start at 13001, so it shares no local id with the first screen.
    ID_TESTB_FREE_DRAW = 13001,
    // Ids 13002 to 13009 are switch rows for the DSP B status parameters.
    ID_TESTB_DSPB_STAT_RIGHT_LEFT = 13002,
    ID_TESTB_DSPB_STAT_CLIP_HARD = 13003,
    ID_TESTB_DSPB_STAT_CLIP_FIRM = 13004,
    ID_TESTB_DSPB_STAT_CLIP_ROUND = 13005,
    ID_TESTB_DSPB_STAT_AM_FM = 13006,
    ID_TESTB_DSPB_STAT_AM_ASYM_ENC = 13007,
    ID_TESTB_DSPB_STAT_PRELIM_BYPASS = 13008,
    ID_TESTB_DSPB_STAT_CLIP_BYPASS = 13009,
    ID_TESTB_FM_STW_LIM = 13010,
    // This row is bound to VALUE_ID_FM_EMP, as the third screen's FM_EMP row is, so both screens
    // show the same value.
    ID_TESTB_FM_EMP = 13011,
    // Compressor threshold, ratio, attack and release follow, then AGC attack, release, freeze
    // offset and back-off, each group covering bands 00 to 04.
    ID_TESTB_COMP00_THR = 13012,
    ID_TESTB_COMP01_THR = 13013,
    ID_TESTB_COMP02_THR = 13014,
    ID_TESTB_COMP03_THR = 13015,
    ID_TESTB_COMP04_THR = 13016,
    ID_TESTB_COMP00_RAT = 13017,
    ID_TESTB_COMP01_RAT = 13018,
    ID_TESTB_COMP02_RAT = 13019,
    ID_TESTB_COMP03_RAT = 13020,
    ID_TESTB_COMP04_RAT = 13021,
    ID_TESTB_COMP00_ATT = 13022,
    ID_TESTB_COMP01_ATT = 13023,
    ID_TESTB_COMP02_ATT = 13024,
    ID_TESTB_COMP03_ATT = 13025,
    ID_TESTB_COMP04_ATT = 13026,
    ID_TESTB_COMP00_REL = 13027,
    ID_TESTB_COMP01_REL = 13028,
    ID_TESTB_COMP02_REL = 13029,
    ID_TESTB_COMP03_REL = 13030,
    ID_TESTB_COMP04_REL = 13031,
    ID_TESTB_AGC00_ATT = 13032,
    ID_TESTB_AGC01_ATT = 13033,
    ID_TESTB_AGC02_ATT = 13034,
    ID_TESTB_AGC03_ATT = 13035,
    ID_TESTB_AGC04_ATT = 13036,
    ID_TESTB_AGC00_REL = 13037,
    ID_TESTB_AGC01_REL = 13038,
    ID_TESTB_AGC02_REL = 13039,
    ID_TESTB_AGC03_REL = 13040,
    ID_TESTB_AGC04_REL = 13041,
    ID_TESTB_AGC00_FRZOFF = 13042,
    ID_TESTB_AGC01_FRZOFF = 13043,
    ID_TESTB_AGC02_FRZOFF = 13044,
    ID_TESTB_AGC03_FRZOFF = 13045,
    ID_TESTB_AGC04_FRZOFF = 13046,
    ID_TESTB_AGC00_BKOFF = 13047,
    ID_TESTB_AGC01_BKOFF = 13048,
    ID_TESTB_AGC02_BKOFF = 13049,
    ID_TESTB_AGC03_BKOFF = 13050,
    ID_TESTB_AGC04_BKOFF = 13051,
    ID_TESTB_IAGC_GATE_THR = 13052,
    ID_TESTB_BASS_ENH_OUT = 13053,
    // 13054 and 13055 are name-only rows.
    ID_TESTB_IAGC_SPEED = 13054,
    ID_TESTB_IAGC_CREEP = 13055,
};

// Local ids of the third test screen (the two phases are the class's).
enum : int32_t {
    ID_TESTC_FREE_DRAW = 14001,
    // This screen's switches mix processor values (pilot only, BS412) with global settings (the
    // de-emphasis, delay and test oscillator rows).
    ID_TESTC_PILOT_ONLY = 14002,
    ID_TESTC_FM_AES_DEEMPH = 14004,
    ID_TESTC_FM_AES_PDLY = 14005,
    ID_TESTC_FM_BS412_I = 14006,
    ID_TESTC_FM_ANALOG_DEEMPH = 14007,
    ID_TESTC_FM_ANALOG_PDLY = 14011,
    ID_TESTC_FM_TEST_OSC = 14012,
    ID_TESTC_FM_MPLEX = 14013,
    ID_TESTC_FM_TX1 = 14020,
    ID_TESTC_FM_TX2 = 14021,
    ID_TESTC_FM_PILOT = 14030,
    ID_TESTC_FM_SCA1 = 14031,
    ID_TESTC_FM_SCA2 = 14032,
    ID_TESTC_FM_PILOT_PHASE = 14033,
    ID_TESTC_FM_MPXPROC = 14034,
    ID_TESTC_FM_DRIVE = 14035,
    ID_TESTC_FM_ANALOG_GAIN = 14036,
    ID_TESTC_FM_DIGITAL_GAIN = 14037,
    ID_TESTC_FM_BS412_L = 14038,
    ID_TESTC_FM_EMP = 14039,
    // Knob and display ids come in pairs. controls() binds each pair to one global setting, and
    // only the frequency pair has a unit ("Hz").
    ID_TESTC_FM_TEST_OSC_FREQ_KNOB = 14042,
    ID_TESTC_FM_TEST_OSC_FREQ_DSPY = 14043,
    ID_TESTC_FM_TEST_OSC_LEV_KNOB = 14044,
    ID_TESTC_FM_TEST_OSC_LEV_DSPY = 14045,
    // The SCA input row is name-only.
    ID_TESTC_FM_SCA_INPUT = 14046,
};

// Only ID_DSB_OSC_PHASE maps to the DSB parameter; any other id maps to the SSB one. Every call in
// this file passes one of the two phase ids.
uint16_t phase_param(int id) {
    return id == tcControlGroupTest_c::ID_DSB_OSC_PHASE ? VALUE_ID_DSB_OSC_PHASE : VALUE_ID_SSB_OSC_PHASE;
}

} // namespace

// ---- first screen (and the common behaviour) --------------------------------

const tcControlTable& tcControlGroupTest::controls() {
    // The rows and the table are function-local statics. They are built on the first call, which
    // C++ initialises once even across threads, and the same objects are returned after that.
    static const tsControlRow rows[] = {
        ctl_name(ID_TEST_FREE_DRAW, "CNTRL_TEST_FREE_DRAW"),
        ctl_switch(ID_TEST_DSPA_STAT_LFE_1_2, "CNTRL_TEST_DSPA_STAT_LFE_1_2", VALUE_ID_LFE_1_2),
        ctl_switch(ID_TEST_DSPA_STAT_LFE_ENABLE, "CNTRL_TEST_DSPA_STAT_LFE_ENABLE", VALUE_ID_LFE_ENABLE),
        ctl_switch(ID_TEST_DSPA_STAT_MB_IN, "CNTRL_TEST_DSPA_STAT_MB_IN", VALUE_ID_MB_IN),
        ctl_switch(ID_TEST_DSPA_STAT_AGC_IN, "CNTRL_TEST_DSPA_STAT_AGC_IN", VALUE_ID_AGC_IN),
        ctl_switch(ID_TEST_DSPA_STAT_COMP_IN, "CNTRL_TEST_DSPA_STAT_COMP_IN", VALUE_ID_COMP_IN),
        ctl_switch(ID_TEST_DSPA_STAT_IAGC_IN, "CNTRL_TEST_DSPA_STAT_IAGC_IN", VALUE_ID_IAGC_IN),
        ctl_name(ID_TEST_DSPA_STAT_IAGC_CREEP, "CNTRL_TEST_DSPA_STAT_IAGC_CREEP"),
        ctl_name(ID_TEST_DSPA_STAT_MB_KNEE, "CNTRL_TEST_DSPA_STAT_MB_KNEE"),
        ctl_switch(ID_TEST_DSPA_STAT_AGC_CPL_KEYBAND, "CNTRL_TEST_DSPA_STAT_AGC_CPL_KEYBAND", VALUE_ID_AGC_CPL_KEYBAND),
        ctl_switch(ID_TEST_DSPA_STAT_METER_PREEMPH, "CNTRL_TEST_DSPA_STAT_METER_PREEMPH", VALUE_ID_METER_PREEMPH),
        ctl_switch(ID_TEST_DSPA_STAT_MONO_TEST, "CNTRL_TEST_DSPA_STAT_MONO_TEST", VALUE_ID_MONO_TEST),
        ctl_value(ID_TEST_AGC_CPL_BAND1, "CNTRL_TEST_AGC_CPL_BAND1", VALUE_ID_AGC_CPL_BAND1, teValueMode::TEXT,
                  nullptr),
        ctl_value(ID_TEST_AGC_CPL_BAND2, "CNTRL_TEST_AGC_CPL_BAND2", VALUE_ID_AGC_CPL_BAND2, teValueMode::TEXT,
                  nullptr),
        ctl_value(ID_TEST_AGC_CPL_BAND3, "CNTRL_TEST_AGC_CPL_BAND3", VALUE_ID_AGC_CPL_BAND3, teValueMode::TEXT,
                  nullptr),
        ctl_value(ID_TEST_AGC_CPL_BAND4, "CNTRL_TEST_AGC_CPL_BAND4", VALUE_ID_AGC_CPL_BAND4, teValueMode::TEXT,
                  nullptr),
        ctl_value(ID_TEST_AGC_CPL_BAND5, "CNTRL_TEST_AGC_CPL_BAND5", VALUE_ID_AGC_CPL_BAND5, teValueMode::TEXT,
                  nullptr),
        ctl_value(ID_TEST_COMP_MSTR, "CNTRL_TEST_COMP_MSTR", VALUE_ID_COMP_MSTR, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_COMP00_MIX, "CNTRL_TEST_COMP00_MIX", VALUE_ID_COMP00_MIX, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_COMP01_MIX, "CNTRL_TEST_COMP01_MIX", VALUE_ID_COMP01_MIX, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_COMP02_MIX, "CNTRL_TEST_COMP02_MIX", VALUE_ID_COMP02_MIX, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_COMP03_MIX, "CNTRL_TEST_COMP03_MIX", VALUE_ID_COMP03_MIX, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_COMP04_MIX, "CNTRL_TEST_COMP04_MIX", VALUE_ID_COMP04_MIX, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_COMP_WMSTR, "CNTRL_TEST_COMP_WMSTR", VALUE_ID_COMP_WMSTR, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_COMP00_WIDTH, "CNTRL_TEST_COMP00_WIDTH", VALUE_ID_COMP00_WIDTH, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_COMP01_WIDTH, "CNTRL_TEST_COMP01_WIDTH", VALUE_ID_COMP01_WIDTH, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_COMP02_WIDTH, "CNTRL_TEST_COMP02_WIDTH", VALUE_ID_COMP02_WIDTH, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_COMP03_WIDTH, "CNTRL_TEST_COMP03_WIDTH", VALUE_ID_COMP03_WIDTH, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_COMP04_WIDTH, "CNTRL_TEST_COMP04_WIDTH", VALUE_ID_COMP04_WIDTH, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_MB00_THR, "CNTRL_TEST_MB00_THR", VALUE_ID_MB00_THR, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_MB01_THR, "CNTRL_TEST_MB01_THR", VALUE_ID_MB01_THR, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_MB02_THR, "CNTRL_TEST_MB02_THR", VALUE_ID_MB02_THR, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_MB03_THR, "CNTRL_TEST_MB03_THR", VALUE_ID_MB03_THR, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_MB04_THR, "CNTRL_TEST_MB04_THR", VALUE_ID_MB04_THR, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_MB00_ATT, "CNTRL_TEST_MB00_ATT", VALUE_ID_MB00_ATT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_MB01_ATT, "CNTRL_TEST_MB01_ATT", VALUE_ID_MB01_ATT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_MB02_ATT, "CNTRL_TEST_MB02_ATT", VALUE_ID_MB02_ATT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_MB03_ATT, "CNTRL_TEST_MB03_ATT", VALUE_ID_MB03_ATT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_MB04_ATT, "CNTRL_TEST_MB04_ATT", VALUE_ID_MB04_ATT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_MB00_REL, "CNTRL_TEST_MB00_REL", VALUE_ID_MB00_REL, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_MB01_REL, "CNTRL_TEST_MB01_REL", VALUE_ID_MB01_REL, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_MB02_REL, "CNTRL_TEST_MB02_REL", VALUE_ID_MB02_REL, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_MB03_REL, "CNTRL_TEST_MB03_REL", VALUE_ID_MB03_REL, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_MB04_REL, "CNTRL_TEST_MB04_REL", VALUE_ID_MB04_REL, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_OUT_LIM_DRV, "CNTRL_TEST_OUT_LIM_DRV", VALUE_ID_OUT_LIM_DRV, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_INPUT_ANA_GAIN, "CNTRL_TEST_INPUT_ANA_GAIN", VALUE_ID_INPUT_ANA_GAIN, teValueMode::TEXT,
                  nullptr),
        ctl_value(ID_TEST_INPUT_GAIN_OFST, "CNTRL_TEST_INPUT_GAIN_OFST", VALUE_ID_INPUT_GAIN_OFST, teValueMode::TEXT,
                  nullptr),
        ctl_value(ID_TEST_INPUT_DIG_GAIN, "CNTRL_TEST_INPUT_DIG_GAIN", VALUE_ID_INPUT_DIG_GAIN, teValueMode::TEXT,
                  nullptr),
        ctl_value(ID_TEST_INPUT_SRC, "CNTRL_TEST_INPUT_SRC", VALUE_ID_INPUT_SRC, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_INPUT_DIG, "CNTRL_TEST_INPUT_DIG", VALUE_ID_INPUT_DIG, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_FILTER_HPFS_I, "CNTRL_TEST_FILTER_HPFS_I", VALUE_ID_FILTER_HPFS_I, teValueMode::TEXT,
                  nullptr),
        ctl_value(ID_TEST_FILTER_HPFS_F, "CNTRL_TEST_FILTER_HPFS_F", VALUE_ID_FILTER_HPFS_F, teValueMode::TEXT,
                  nullptr),
        ctl_value(ID_TEST_AGC_FRZDLY, "CNTRL_TEST_AGC_FRZDLY", VALUE_ID_AGC_FRZDLY, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_AGC_FRZMOD, "CNTRL_TEST_AGC_FRZMOD", VALUE_ID_AGC_FRZMOD, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_COMP_DRV, "CNTRL_TEST_COMP_DRV", VALUE_ID_COMP_DRV, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_COMP_XFR1, "CNTRL_TEST_COMP_XFR1", VALUE_ID_COMP_XFR1, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_COMP_XFR2, "CNTRL_TEST_COMP_XFR2", VALUE_ID_COMP_XFR2, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_COMP_XFR3, "CNTRL_TEST_COMP_XFR3", VALUE_ID_COMP_XFR3, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_COMP_XFR4, "CNTRL_TEST_COMP_XFR4", VALUE_ID_COMP_XFR4, teValueMode::TEXT, nullptr),
        ctl_switch(ID_TEST_EQ_MSTR_IN, "CNTRL_TEST_EQ_MSTR_IN", VALUE_ID_PEQ_MSTR_IN),
        ctl_value(ID_TEST_SEQ1_F, "CNTRL_TEST_SEQ1_F", VALUE_ID_SEQ1_F, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_SEQ1_L, "CNTRL_TEST_SEQ1_L", VALUE_ID_SEQ1_L, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_PEQ1_F, "CNTRL_TEST_PEQ1_F", VALUE_ID_PEQ1_F, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_PEQ1_Q, "CNTRL_TEST_PEQ1_Q", VALUE_ID_PEQ1_Q, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_PEQ1_L, "CNTRL_TEST_PEQ1_L", VALUE_ID_PEQ1_L, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_PEQ2_F, "CNTRL_TEST_PEQ2_F", VALUE_ID_PEQ2_F, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_PEQ2_Q, "CNTRL_TEST_PEQ2_Q", VALUE_ID_PEQ2_Q, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_PEQ2_L, "CNTRL_TEST_PEQ2_L", VALUE_ID_PEQ2_L, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_SEQ2_F, "CNTRL_TEST_SEQ2_F", VALUE_ID_SEQ2_F, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_SEQ2_L, "CNTRL_TEST_SEQ2_L", VALUE_ID_SEQ2_L, teValueMode::TEXT, nullptr),
        ctl_value(ID_TEST_MTR_DIGOUT_ADJ, "CNTRL_TEST_MTR_DIGOUT_ADJ", VALUE_ID_MTR_DIGOUT_ADJ, teValueMode::TEXT,
                  nullptr),
        ctl_value(ID_TEST_MTR_TXOUT_ADJ, "CNTRL_TEST_MTR_TXOUT_ADJ", VALUE_ID_MTR_TXOUT_ADJ, teValueMode::TEXT,
                  nullptr),
        ctl_name(ID_TEST_FM_BS412_CAL, "CNTRL_TEST_FM_BS412_CAL"),
        ctl_name(ID_TEST_FM_BS412_REL, "CNTRL_TEST_FM_BS412_REL"),
        ctl_name(ID_TEST_FM_BS412_BKOFF, "CNTRL_TEST_FM_BS412_BKOFF"),
    };
    static const tcControlTable table(rows);
    return table;
}

// The public constructor delegates with the first screen's group name and table; _b and _c use the
// same protected constructor with their own.
tcControlGroupTest::tcControlGroupTest(tcAPBench* bench) : tcControlGroupTest(bench, "FLOW_TEST", controls()) {}

tcControlGroupTest::tcControlGroupTest(tcAPBench* bench, const char* group_name, const tcControlTable& table)
    : tcControlGroup(bench, table.names(), group_name) {
    // Rows are registered before the single refresh_screen that each screen runs at construction.
    register_rows(table);
    refresh_screen();
}

bool tcControlGroupTest::enabled() const {
    // A bench that is not a tcRK5Bench, or a null m_bench, gives false, since dynamic_cast of
    // either yields null.
    const auto* rk5 = dynamic_cast<const tcRK5Bench*>(m_bench);
    return rk5 && rk5->factory_test_enabled();
}

// The request is combined with enabled(). A request to show becomes a hide while factory test is
// off, and a request to hide always goes through.
void tcControlGroupTest::set_visible(bool visible) { tcControlGroup::set_visible(visible && enabled()); }

// ---- second screen ----------------------------------------------------------

const tcControlTable& tcControlGroupTest_b::controls() {
    static const tsControlRow rows[] = {
        ctl_name(ID_TESTB_FREE_DRAW, "CNTRL_TESTB_FREE_DRAW"),
        ctl_switch(ID_TESTB_DSPB_STAT_RIGHT_LEFT, "CNTRL_TESTB_DSPB_STAT_RIGHT_LEFT", VALUE_ID_RIGHT_LEFT),
        ctl_switch(ID_TESTB_DSPB_STAT_CLIP_HARD, "CNTRL_TESTB_DSPB_STAT_CLIP_HARD", VALUE_ID_CLIP_HARD),
        ctl_switch(ID_TESTB_DSPB_STAT_CLIP_FIRM, "CNTRL_TESTB_DSPB_STAT_CLIP_FIRM", VALUE_ID_CLIP_FIRM),
        ctl_switch(ID_TESTB_DSPB_STAT_CLIP_ROUND, "CNTRL_TESTB_DSPB_STAT_CLIP_ROUND", VALUE_ID_CLIP_ROUND),
        ctl_switch(ID_TESTB_DSPB_STAT_AM_FM, "CNTRL_TESTB_DSPB_STAT_AM_FM", VALUE_ID_AM_FM),
        ctl_switch(ID_TESTB_DSPB_STAT_AM_ASYM_ENC, "CNTRL_TESTB_DSPB_STAT_AM_ASYM_ENC", VALUE_ID_AM_ASYM_ENC),
        ctl_switch(ID_TESTB_DSPB_STAT_PRELIM_BYPASS, "CNTRL_TESTB_DSPB_STAT_PRELIM_BYPASS", VALUE_ID_PRELIM_BYPASS),
        ctl_switch(ID_TESTB_DSPB_STAT_CLIP_BYPASS, "CNTRL_TESTB_DSPB_STAT_CLIP_BYPASS", VALUE_ID_CLIP_BYPASS),
        ctl_value(ID_TESTB_FM_STW_LIM, "CNTRL_TESTB_FM_STW_LIM", VALUE_ID_FM_STW_LIM, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_FM_EMP, "CNTRL_TESTB_FM_EMP", VALUE_ID_FM_EMP, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP00_THR, "CNTRL_TESTB_COMP00_THR", VALUE_ID_COMP00_THR, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP01_THR, "CNTRL_TESTB_COMP01_THR", VALUE_ID_COMP01_THR, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP02_THR, "CNTRL_TESTB_COMP02_THR", VALUE_ID_COMP02_THR, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP03_THR, "CNTRL_TESTB_COMP03_THR", VALUE_ID_COMP03_THR, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP04_THR, "CNTRL_TESTB_COMP04_THR", VALUE_ID_COMP04_THR, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP00_RAT, "CNTRL_TESTB_COMP00_RAT", VALUE_ID_COMP00_RAT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP01_RAT, "CNTRL_TESTB_COMP01_RAT", VALUE_ID_COMP01_RAT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP02_RAT, "CNTRL_TESTB_COMP02_RAT", VALUE_ID_COMP02_RAT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP03_RAT, "CNTRL_TESTB_COMP03_RAT", VALUE_ID_COMP03_RAT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP04_RAT, "CNTRL_TESTB_COMP04_RAT", VALUE_ID_COMP04_RAT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP00_ATT, "CNTRL_TESTB_COMP00_ATT", VALUE_ID_COMP00_ATT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP01_ATT, "CNTRL_TESTB_COMP01_ATT", VALUE_ID_COMP01_ATT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP02_ATT, "CNTRL_TESTB_COMP02_ATT", VALUE_ID_COMP02_ATT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP03_ATT, "CNTRL_TESTB_COMP03_ATT", VALUE_ID_COMP03_ATT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP04_ATT, "CNTRL_TESTB_COMP04_ATT", VALUE_ID_COMP04_ATT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP00_REL, "CNTRL_TESTB_COMP00_REL", VALUE_ID_COMP00_REL, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP01_REL, "CNTRL_TESTB_COMP01_REL", VALUE_ID_COMP01_REL, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP02_REL, "CNTRL_TESTB_COMP02_REL", VALUE_ID_COMP02_REL, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP03_REL, "CNTRL_TESTB_COMP03_REL", VALUE_ID_COMP03_REL, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_COMP04_REL, "CNTRL_TESTB_COMP04_REL", VALUE_ID_COMP04_REL, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC00_ATT, "CNTRL_TESTB_AGC00_ATT", VALUE_ID_AGC00_ATT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC01_ATT, "CNTRL_TESTB_AGC01_ATT", VALUE_ID_AGC01_ATT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC02_ATT, "CNTRL_TESTB_AGC02_ATT", VALUE_ID_AGC02_ATT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC03_ATT, "CNTRL_TESTB_AGC03_ATT", VALUE_ID_AGC03_ATT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC04_ATT, "CNTRL_TESTB_AGC04_ATT", VALUE_ID_AGC04_ATT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC00_REL, "CNTRL_TESTB_AGC00_REL", VALUE_ID_AGC00_REL, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC01_REL, "CNTRL_TESTB_AGC01_REL", VALUE_ID_AGC01_REL, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC02_REL, "CNTRL_TESTB_AGC02_REL", VALUE_ID_AGC02_REL, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC03_REL, "CNTRL_TESTB_AGC03_REL", VALUE_ID_AGC03_REL, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC04_REL, "CNTRL_TESTB_AGC04_REL", VALUE_ID_AGC04_REL, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC00_FRZOFF, "CNTRL_TESTB_AGC00_FRZOFF", VALUE_ID_AGC00_FRZOFF, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC01_FRZOFF, "CNTRL_TESTB_AGC01_FRZOFF", VALUE_ID_AGC01_FRZOFF, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC02_FRZOFF, "CNTRL_TESTB_AGC02_FRZOFF", VALUE_ID_AGC02_FRZOFF, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC03_FRZOFF, "CNTRL_TESTB_AGC03_FRZOFF", VALUE_ID_AGC03_FRZOFF, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC04_FRZOFF, "CNTRL_TESTB_AGC04_FRZOFF", VALUE_ID_AGC04_FRZOFF, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC00_BKOFF, "CNTRL_TESTB_AGC00_BKOFF", VALUE_ID_AGC00_BKOFF, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC01_BKOFF, "CNTRL_TESTB_AGC01_BKOFF", VALUE_ID_AGC01_BKOFF, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC02_BKOFF, "CNTRL_TESTB_AGC02_BKOFF", VALUE_ID_AGC02_BKOFF, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC03_BKOFF, "CNTRL_TESTB_AGC03_BKOFF", VALUE_ID_AGC03_BKOFF, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_AGC04_BKOFF, "CNTRL_TESTB_AGC04_BKOFF", VALUE_ID_AGC04_BKOFF, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTB_IAGC_GATE_THR, "CNTRL_TESTB_IAGC_GATE_THR", VALUE_ID_IAGC_GATE_THR, teValueMode::TEXT,
                  nullptr),
        ctl_value(ID_TESTB_BASS_ENH_OUT, "CNTRL_TESTB_BASS_ENH_OUT", VALUE_ID_BASS_ENH_OUT, teValueMode::TEXT, nullptr),
        ctl_name(ID_TESTB_IAGC_SPEED, "CNTRL_TESTB_IAGC_SPEED"),
        ctl_name(ID_TESTB_IAGC_CREEP, "CNTRL_TESTB_IAGC_CREEP"),
    };
    static const tcControlTable table(rows);
    return table;
}

tcControlGroupTest_b::tcControlGroupTest_b(tcAPBench* bench) : tcControlGroupTest(bench, "FLOW_TEST_B", controls()) {}

// ---- third screen -----------------------------------------------------------

const tcControlTable& tcControlGroupTest_c::controls() {
    // Both phase rows are declared as plain TEXT value rows. Their hexadecimal text comes from
    // refresh_phase, on_step and on_combo_text below, which take these two ids over.
    static const tsControlRow rows[] = {
        ctl_name(ID_TESTC_FREE_DRAW, "CNTRL_TESTC_FREE_DRAW"),
        ctl_switch(ID_TESTC_PILOT_ONLY, "CNTRL_TESTC_DSPC_STAT_PILOT_ONLY", VALUE_ID_PILOT_ONLY),
        ctl_global_switch(ID_TESTC_FM_AES_DEEMPH, "CNTRL_TESTC_DSPC_STAT_FM_AES_DEEMPH", GLOBAL_ID_FM_AES_DEEMPH),
        ctl_global_switch(ID_TESTC_FM_AES_PDLY, "CNTRL_TESTC_DSPC_STAT_FM_AES_PDLY", GLOBAL_ID_FM_AES_PDLY),
        ctl_switch(ID_TESTC_FM_BS412_I, "CNTRL_TESTC_DSPC_STAT_FM_BS412_I", VALUE_ID_FM_BS412_I),
        ctl_global_switch(ID_TESTC_FM_ANALOG_DEEMPH, "CNTRL_TESTC_DSPC_STAT_FM_ANALOG_DEEMPH",
                          GLOBAL_ID_FM_ANALOG_DEEMPH),
        ctl_global_switch(ID_TESTC_FM_ANALOG_PDLY, "CNTRL_TESTC_DSPC_STAT_FM_ANALOG_PDLY", GLOBAL_ID_FM_ANALOG_PDLY),
        ctl_global_switch(ID_TESTC_FM_TEST_OSC, "CNTRL_TESTC_DSPC_STAT_FM_TEST_OSC", GLOBAL_ID_TEST_ENABLED),
        ctl_value(ID_TESTC_FM_MPLEX, "CNTRL_TESTC_FM_MPLEX", VALUE_ID_FM_MPLEX, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTC_FM_TX1, "CNTRL_TESTC_FM_TX1", VALUE_ID_FM_TX1, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTC_FM_TX2, "CNTRL_TESTC_FM_TX2", VALUE_ID_FM_TX2, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTC_FM_PILOT, "CNTRL_TESTC_FM_PILOT", VALUE_ID_FM_PILOT, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTC_FM_SCA1, "CNTRL_TESTC_FM_SCA1", VALUE_ID_FM_SCA1, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTC_FM_SCA2, "CNTRL_TESTC_FM_SCA2", VALUE_ID_FM_SCA2, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTC_FM_PILOT_PHASE, "CNTRL_TESTC_FM_PILOT_PHASE", VALUE_ID_FM_PILOT_PHASE, teValueMode::TEXT,
                  nullptr),
        ctl_value(ID_TESTC_FM_MPXPROC, "CNTRL_TESTC_FM_MPXPROC", VALUE_ID_FM_MPXPROC, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTC_FM_DRIVE, "CNTRL_TESTC_FM_DRIVE", VALUE_ID_FM_DRIVE, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTC_FM_ANALOG_GAIN, "CNTRL_TESTC_FM_ANALOG_GAIN", VALUE_ID_FM_ANALOG_GAIN, teValueMode::TEXT,
                  nullptr),
        ctl_value(ID_TESTC_FM_DIGITAL_GAIN, "CNTRL_TESTC_FM_DIGITAL_GAIN", VALUE_ID_FM_DIGITAL_GAIN, teValueMode::TEXT,
                  nullptr),
        ctl_value(ID_TESTC_FM_BS412_L, "CNTRL_TESTC_FM_BS412_L", VALUE_ID_FM_BS412_L, teValueMode::TEXT, nullptr),
        ctl_value(ID_TESTC_FM_EMP, "CNTRL_TESTC_FM_EMP", VALUE_ID_FM_EMP, teValueMode::TEXT, nullptr),
        // Shown in hexadecimal by the screen's own code.
        ctl_value(ID_DSB_OSC_PHASE, "CNTRL_TESTC_DSB_OSC_PHASE", VALUE_ID_DSB_OSC_PHASE, teValueMode::TEXT, nullptr),
        ctl_value(ID_SSB_OSC_PHASE, "CNTRL_TESTC_SSB_OSC_PHASE", VALUE_ID_SSB_OSC_PHASE, teValueMode::TEXT, nullptr),
        ctl_knob(ID_TESTC_FM_TEST_OSC_FREQ_KNOB, "CNTRL_TESTC_FM_TEST_OSC_FREQ_KNOB", ID_TESTC_FM_TEST_OSC_FREQ_DSPY,
                 "CNTRL_TESTC_FM_TEST_OSC_FREQ_DSPY", GLOBAL_ID_TEST_FREQ, "Hz"),
        ctl_knob(ID_TESTC_FM_TEST_OSC_LEV_KNOB, "CNTRL_TESTC_FM_TEST_OSC_LEV_KNOB", ID_TESTC_FM_TEST_OSC_LEV_DSPY,
                 "CNTRL_TESTC_FM_TEST_OSC_LEV_DSPY", GLOBAL_ID_TEST_LEVEL, nullptr),
        ctl_name(ID_TESTC_FM_SCA_INPUT, "CNTRL_TESTC_FM_SCA_INPUT"),
    };
    static const tcControlTable table(rows);
    return table;
}

tcControlGroupTest_c::tcControlGroupTest_c(tcAPBench* bench) : tcControlGroupTest(bench, "FLOW_TEST_C", controls()) {
    // The delegated constructor has already run refresh_screen. Here the value rows and both hex
    // phases are written once the object is a full tcControlGroupTest_c.
    refresh_values();
}

void tcControlGroupTest_c::refresh_values() {
    // m_values pairs local ids with value rows. The phase rows are skipped so that their text
    // comes only from refresh_phase.
    for (const auto& e : m_values)
        if (!is_phase(e.first)) refresh_value_row(e.second);
    refresh_phase(ID_DSB_OSC_PHASE);
    refresh_phase(ID_SSB_OSC_PHASE);
}

void tcControlGroupTest_c::refresh_phase(int id) {
    auto* combo = dynamic_cast<tcGuiCombo*>(find_typed(id, GUI_KIND_COMBO));
    const tcParamSet* live = live_set();
    // Nothing is shown if the object with this id is not a combo or if there is no live set.
    if (!combo || !live) return;
    // Hexadecimal without leading zeros.
    combo->set_user_text(QString::number(live->get_raw(phase_param(id)), 16).toUpper());
}

void tcControlGroupTest_c::on_setting_changed(uint16_t id, uint16_t slot) {
    // The base handler runs first, so for a phase parameter the hex text is written after it.
    tcControlGroupTest::on_setting_changed(id, slot);
    tcParamModel* model = m_bench->model();
    // A missing model, or a change to a slot other than the live set's current one, leaves the
    // phases as they are.
    if (!model || slot != model->live().current_slot()) return;
    if (id == VALUE_ID_DSB_OSC_PHASE) refresh_phase(ID_DSB_OSC_PHASE);
    if (id == VALUE_ID_SSB_OSC_PHASE) refresh_phase(ID_SSB_OSC_PHASE);
}

void tcControlGroupTest_c::on_step(int id, int value) {
    // Rows that are not phases step as they do on the other test screens.
    if (!is_phase(id)) {
        tcControlGroupTest::on_step(id, value);
        return;
    }
    tcParamSet* live = live_set();
    if (!live) return;
    const uint16_t p = phase_param(id);
    const uint32_t raw = live->get_raw(p);
    // A step down from 0 stays at 0.
    if (!(value < 0 && raw == 0)) {
        // The sum is taken in long long so a negative step cannot wrap the unsigned raw value. For
        // example, raw 3 with step -5 gives -2, which then clamps up to min_raw.
        const long long next = static_cast<long long>(raw) + value;
        // The result is clamped to the parameter's range. For example, with max_raw 0x100, raw
        // 0xFF stepped by +16 is stored as 0x100 and shown as "100".
        const long long clamped = std::min<long long>(std::max(next, static_cast<long long>(live->min_raw(p))),
                                                      static_cast<long long>(live->max_raw(p)));
        live->set_raw(p, static_cast<uint32_t>(clamped), teChangeSource::GUI);
        m_bench->user_edited();
    }
    // Both refreshes run whether or not a value was written, so the combo always ends up showing
    // the live value.
    refresh_phase(id);
    refresh_setting(p);
}

void tcControlGroupTest_c::on_combo_text(int id, const QString& text) {
    if (!is_phase(id)) {
        tcControlGroupTest::on_combo_text(id, text);
        return;
    }
    tcParamSet* live = live_set();
    bool ok = false;
    QString digits = text.trimmed();
    // The "0x" prefix is optional and its case does not matter, so "0x1a", "0X1A" and " 1A " all
    // parse as 26; text such as "G" fails the parse.
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) digits = digits.mid(2);
    const qulonglong v = digits.toULongLong(&ok, 16);
    // A failed parse or a missing live set writes nothing. The refresh_phase below then replaces
    // the typed text with the live value.
    if (live && ok) {
        const uint16_t p = phase_param(id);
        // The clamp is done in qulonglong, so a parsed value wider than 32 bits becomes max_raw
        // before it is narrowed to uint32_t.
        const qulonglong clamped = std::min<qulonglong>(std::max<qulonglong>(v, live->min_raw(p)), live->max_raw(p));
        live->set_raw(p, static_cast<uint32_t>(clamped), teChangeSource::GUI);
        m_bench->user_edited();
        refresh_setting(p);
    }
    refresh_phase(id);
}
