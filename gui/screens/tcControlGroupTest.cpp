#include "screens/tcControlGroupTest.h"

#include "model/tcParamIds.h"
#include "model/tcParamModel.h"
#include "screens/tcAPBench.h"
#include "screens/tcRK5Bench.h"
#include "skin/tcGuiSelect.h"

#include <algorithm>

namespace {

// Names without a row are shown but bound to nothing.
// ---- test
const tsNameRow k_test_names[] = {{4001, "CNTRL_TEST_FREE_DRAW"},
                                  {4002, "CNTRL_TEST_DSPA_STAT_LFE_1_2"},
                                  {4003, "CNTRL_TEST_DSPA_STAT_LFE_ENABLE"},
                                  {4004, "CNTRL_TEST_DSPA_STAT_MB_IN"},
                                  {4005, "CNTRL_TEST_DSPA_STAT_AGC_IN"},
                                  {4006, "CNTRL_TEST_DSPA_STAT_COMP_IN"},
                                  {4007, "CNTRL_TEST_DSPA_STAT_IAGC_IN"},
                                  {4008, "CNTRL_TEST_DSPA_STAT_IAGC_CREEP"},
                                  {4009, "CNTRL_TEST_DSPA_STAT_MB_KNEE"},
                                  {4010, "CNTRL_TEST_DSPA_STAT_AGC_CPL_KEYBAND"},
                                  {4011, "CNTRL_TEST_DSPA_STAT_METER_PREEMPH"},
                                  {4012, "CNTRL_TEST_DSPA_STAT_MONO_TEST"},
                                  {4013, "CNTRL_TEST_AGC_CPL_BAND1"},
                                  {4014, "CNTRL_TEST_AGC_CPL_BAND2"},
                                  {4015, "CNTRL_TEST_AGC_CPL_BAND3"},
                                  {4016, "CNTRL_TEST_AGC_CPL_BAND4"},
                                  {4017, "CNTRL_TEST_AGC_CPL_BAND5"},
                                  {4018, "CNTRL_TEST_COMP_MSTR"},
                                  {4019, "CNTRL_TEST_COMP00_MIX"},
                                  {4020, "CNTRL_TEST_COMP01_MIX"},
                                  {4021, "CNTRL_TEST_COMP02_MIX"},
                                  {4022, "CNTRL_TEST_COMP03_MIX"},
                                  {4023, "CNTRL_TEST_COMP04_MIX"},
                                  {4024, "CNTRL_TEST_COMP_WMSTR"},
                                  {4025, "CNTRL_TEST_COMP00_WIDTH"},
                                  {4026, "CNTRL_TEST_COMP01_WIDTH"},
                                  {4027, "CNTRL_TEST_COMP02_WIDTH"},
                                  {4028, "CNTRL_TEST_COMP03_WIDTH"},
                                  {4029, "CNTRL_TEST_COMP04_WIDTH"},
                                  {4030, "CNTRL_TEST_MB00_THR"},
                                  {4031, "CNTRL_TEST_MB01_THR"},
                                  {4032, "CNTRL_TEST_MB02_THR"},
                                  {4033, "CNTRL_TEST_MB03_THR"},
                                  {4034, "CNTRL_TEST_MB04_THR"},
                                  {4035, "CNTRL_TEST_MB00_ATT"},
                                  {4036, "CNTRL_TEST_MB01_ATT"},
                                  {4037, "CNTRL_TEST_MB02_ATT"},
                                  {4038, "CNTRL_TEST_MB03_ATT"},
                                  {4039, "CNTRL_TEST_MB04_ATT"},
                                  {4040, "CNTRL_TEST_MB00_REL"},
                                  {4041, "CNTRL_TEST_MB01_REL"},
                                  {4042, "CNTRL_TEST_MB02_REL"},
                                  {4043, "CNTRL_TEST_MB03_REL"},
                                  {4044, "CNTRL_TEST_MB04_REL"},
                                  {4045, "CNTRL_TEST_OUT_LIM_DRV"},
                                  {4046, "CNTRL_TEST_INPUT_ANA_GAIN"},
                                  {4047, "CNTRL_TEST_INPUT_GAIN_OFST"},
                                  {4048, "CNTRL_TEST_INPUT_DIG_GAIN"},
                                  {4049, "CNTRL_TEST_INPUT_SRC"},
                                  {4050, "CNTRL_TEST_INPUT_DIG"},
                                  {4051, "CNTRL_TEST_FILTER_HPFS_I"},
                                  {4052, "CNTRL_TEST_FILTER_HPFS_F"},
                                  {4053, "CNTRL_TEST_AGC_FRZDLY"},
                                  {4054, "CNTRL_TEST_AGC_FRZMOD"},
                                  {4055, "CNTRL_TEST_COMP_DRV"},
                                  {4056, "CNTRL_TEST_COMP_XFR1"},
                                  {4057, "CNTRL_TEST_COMP_XFR2"},
                                  {4058, "CNTRL_TEST_COMP_XFR3"},
                                  {4059, "CNTRL_TEST_COMP_XFR4"},
                                  {4060, "CNTRL_TEST_EQ_MSTR_IN"},
                                  {4061, "CNTRL_TEST_SEQ1_F"},
                                  {4062, "CNTRL_TEST_SEQ1_L"},
                                  {4063, "CNTRL_TEST_PEQ1_F"},
                                  {4064, "CNTRL_TEST_PEQ1_Q"},
                                  {4065, "CNTRL_TEST_PEQ1_L"},
                                  {4066, "CNTRL_TEST_PEQ2_F"},
                                  {4067, "CNTRL_TEST_PEQ2_Q"},
                                  {4068, "CNTRL_TEST_PEQ2_L"},
                                  {4069, "CNTRL_TEST_SEQ2_F"},
                                  {4070, "CNTRL_TEST_SEQ2_L"},
                                  {4071, "CNTRL_TEST_MTR_DIGOUT_ADJ"},
                                  {4072, "CNTRL_TEST_MTR_TXOUT_ADJ"},
                                  {4073, "CNTRL_TEST_FM_BS412_CAL"},
                                  {4074, "CNTRL_TEST_FM_BS412_REL"},
                                  {4075, "CNTRL_TEST_FM_BS412_BKOFF"},
                                  {0, nullptr}};
const tsSwitchRow k_test_switches[] = {{4002, VALUE_ID_LFE_1_2, 0},
                                       {4003, VALUE_ID_LFE_ENABLE, 0},
                                       {4004, VALUE_ID_MB_IN, 0},
                                       {4005, VALUE_ID_AGC_IN, 0},
                                       {4006, VALUE_ID_COMP_IN, 0},
                                       {4007, VALUE_ID_IAGC_IN, 0},
                                       {4010, VALUE_ID_AGC_CPL_KEYBAND, 0},
                                       {4011, VALUE_ID_METER_PREEMPH, 0},
                                       {4012, VALUE_ID_MONO_TEST, 0},
                                       {4060, VALUE_ID_PEQ_MSTR_IN, 0},
                                       {-1, 0, 0}};
const tsValueRow k_test_values[] = {{4013, VALUE_ID_AGC_CPL_BAND1, 0, teValueMode::TEXT, nullptr},
                                    {4014, VALUE_ID_AGC_CPL_BAND2, 0, teValueMode::TEXT, nullptr},
                                    {4015, VALUE_ID_AGC_CPL_BAND3, 0, teValueMode::TEXT, nullptr},
                                    {4016, VALUE_ID_AGC_CPL_BAND4, 0, teValueMode::TEXT, nullptr},
                                    {4017, VALUE_ID_AGC_CPL_BAND5, 0, teValueMode::TEXT, nullptr},
                                    {4018, VALUE_ID_COMP_MSTR, 0, teValueMode::TEXT, nullptr},
                                    {4019, VALUE_ID_COMP00_MIX, 0, teValueMode::TEXT, nullptr},
                                    {4020, VALUE_ID_COMP01_MIX, 0, teValueMode::TEXT, nullptr},
                                    {4021, VALUE_ID_COMP02_MIX, 0, teValueMode::TEXT, nullptr},
                                    {4022, VALUE_ID_COMP03_MIX, 0, teValueMode::TEXT, nullptr},
                                    {4023, VALUE_ID_COMP04_MIX, 0, teValueMode::TEXT, nullptr},
                                    {4024, VALUE_ID_COMP_WMSTR, 0, teValueMode::TEXT, nullptr},
                                    {4025, VALUE_ID_COMP00_WIDTH, 0, teValueMode::TEXT, nullptr},
                                    {4026, VALUE_ID_COMP01_WIDTH, 0, teValueMode::TEXT, nullptr},
                                    {4027, VALUE_ID_COMP02_WIDTH, 0, teValueMode::TEXT, nullptr},
                                    {4028, VALUE_ID_COMP03_WIDTH, 0, teValueMode::TEXT, nullptr},
                                    {4029, VALUE_ID_COMP04_WIDTH, 0, teValueMode::TEXT, nullptr},
                                    {4030, VALUE_ID_MB00_THR, 0, teValueMode::TEXT, nullptr},
                                    {4031, VALUE_ID_MB01_THR, 0, teValueMode::TEXT, nullptr},
                                    {4032, VALUE_ID_MB02_THR, 0, teValueMode::TEXT, nullptr},
                                    {4033, VALUE_ID_MB03_THR, 0, teValueMode::TEXT, nullptr},
                                    {4034, VALUE_ID_MB04_THR, 0, teValueMode::TEXT, nullptr},
                                    {4035, VALUE_ID_MB00_ATT, 0, teValueMode::TEXT, nullptr},
                                    {4036, VALUE_ID_MB01_ATT, 0, teValueMode::TEXT, nullptr},
                                    {4037, VALUE_ID_MB02_ATT, 0, teValueMode::TEXT, nullptr},
                                    {4038, VALUE_ID_MB03_ATT, 0, teValueMode::TEXT, nullptr},
                                    {4039, VALUE_ID_MB04_ATT, 0, teValueMode::TEXT, nullptr},
                                    {4040, VALUE_ID_MB00_REL, 0, teValueMode::TEXT, nullptr},
                                    {4041, VALUE_ID_MB01_REL, 0, teValueMode::TEXT, nullptr},
                                    {4042, VALUE_ID_MB02_REL, 0, teValueMode::TEXT, nullptr},
                                    {4043, VALUE_ID_MB03_REL, 0, teValueMode::TEXT, nullptr},
                                    {4044, VALUE_ID_MB04_REL, 0, teValueMode::TEXT, nullptr},
                                    {4045, VALUE_ID_OUT_LIM_DRV, 0, teValueMode::TEXT, nullptr},
                                    {4046, VALUE_ID_INPUT_ANA_GAIN, 0, teValueMode::TEXT, nullptr},
                                    {4047, VALUE_ID_INPUT_GAIN_OFST, 0, teValueMode::TEXT, nullptr},
                                    {4048, VALUE_ID_INPUT_DIG_GAIN, 0, teValueMode::TEXT, nullptr},
                                    {4049, VALUE_ID_INPUT_SRC, 0, teValueMode::TEXT, nullptr},
                                    {4050, VALUE_ID_INPUT_DIG, 0, teValueMode::TEXT, nullptr},
                                    {4051, VALUE_ID_FILTER_HPFS_I, 0, teValueMode::TEXT, nullptr},
                                    {4052, VALUE_ID_FILTER_HPFS_F, 0, teValueMode::TEXT, nullptr},
                                    {4053, VALUE_ID_AGC_FRZDLY, 0, teValueMode::TEXT, nullptr},
                                    {4054, VALUE_ID_AGC_FRZMOD, 0, teValueMode::TEXT, nullptr},
                                    {4055, VALUE_ID_COMP_DRV, 0, teValueMode::TEXT, nullptr},
                                    {4056, VALUE_ID_COMP_XFR1, 0, teValueMode::TEXT, nullptr},
                                    {4057, VALUE_ID_COMP_XFR2, 0, teValueMode::TEXT, nullptr},
                                    {4058, VALUE_ID_COMP_XFR3, 0, teValueMode::TEXT, nullptr},
                                    {4059, VALUE_ID_COMP_XFR4, 0, teValueMode::TEXT, nullptr},
                                    {4061, VALUE_ID_SEQ1_F, 0, teValueMode::TEXT, nullptr},
                                    {4062, VALUE_ID_SEQ1_L, 0, teValueMode::TEXT, nullptr},
                                    {4063, VALUE_ID_PEQ1_F, 0, teValueMode::TEXT, nullptr},
                                    {4064, VALUE_ID_PEQ1_Q, 0, teValueMode::TEXT, nullptr},
                                    {4065, VALUE_ID_PEQ1_L, 0, teValueMode::TEXT, nullptr},
                                    {4066, VALUE_ID_PEQ2_F, 0, teValueMode::TEXT, nullptr},
                                    {4067, VALUE_ID_PEQ2_Q, 0, teValueMode::TEXT, nullptr},
                                    {4068, VALUE_ID_PEQ2_L, 0, teValueMode::TEXT, nullptr},
                                    {4069, VALUE_ID_SEQ2_F, 0, teValueMode::TEXT, nullptr},
                                    {4070, VALUE_ID_SEQ2_L, 0, teValueMode::TEXT, nullptr},
                                    {4071, VALUE_ID_MTR_DIGOUT_ADJ, 0, teValueMode::TEXT, nullptr},
                                    {4072, VALUE_ID_MTR_TXOUT_ADJ, 0, teValueMode::TEXT, nullptr},
                                    {-1, 0, 0, teValueMode::LIST, nullptr}};
// ---- testb
const tsNameRow k_testb_names[] = {{13001, "CNTRL_TESTB_FREE_DRAW"},
                                   {13002, "CNTRL_TESTB_DSPB_STAT_RIGHT_LEFT"},
                                   {13003, "CNTRL_TESTB_DSPB_STAT_CLIP_HARD"},
                                   {13004, "CNTRL_TESTB_DSPB_STAT_CLIP_FIRM"},
                                   {13005, "CNTRL_TESTB_DSPB_STAT_CLIP_ROUND"},
                                   {13006, "CNTRL_TESTB_DSPB_STAT_AM_FM"},
                                   {13007, "CNTRL_TESTB_DSPB_STAT_AM_ASYM_ENC"},
                                   {13008, "CNTRL_TESTB_DSPB_STAT_PRELIM_BYPASS"},
                                   {13009, "CNTRL_TESTB_DSPB_STAT_CLIP_BYPASS"},
                                   {13010, "CNTRL_TESTB_FM_STW_LIM"},
                                   {13011, "CNTRL_TESTB_FM_EMP"},
                                   {13012, "CNTRL_TESTB_COMP00_THR"},
                                   {13013, "CNTRL_TESTB_COMP01_THR"},
                                   {13014, "CNTRL_TESTB_COMP02_THR"},
                                   {13015, "CNTRL_TESTB_COMP03_THR"},
                                   {13016, "CNTRL_TESTB_COMP04_THR"},
                                   {13017, "CNTRL_TESTB_COMP00_RAT"},
                                   {13018, "CNTRL_TESTB_COMP01_RAT"},
                                   {13019, "CNTRL_TESTB_COMP02_RAT"},
                                   {13020, "CNTRL_TESTB_COMP03_RAT"},
                                   {13021, "CNTRL_TESTB_COMP04_RAT"},
                                   {13022, "CNTRL_TESTB_COMP00_ATT"},
                                   {13023, "CNTRL_TESTB_COMP01_ATT"},
                                   {13024, "CNTRL_TESTB_COMP02_ATT"},
                                   {13025, "CNTRL_TESTB_COMP03_ATT"},
                                   {13026, "CNTRL_TESTB_COMP04_ATT"},
                                   {13027, "CNTRL_TESTB_COMP00_REL"},
                                   {13028, "CNTRL_TESTB_COMP01_REL"},
                                   {13029, "CNTRL_TESTB_COMP02_REL"},
                                   {13030, "CNTRL_TESTB_COMP03_REL"},
                                   {13031, "CNTRL_TESTB_COMP04_REL"},
                                   {13032, "CNTRL_TESTB_AGC00_ATT"},
                                   {13033, "CNTRL_TESTB_AGC01_ATT"},
                                   {13034, "CNTRL_TESTB_AGC02_ATT"},
                                   {13035, "CNTRL_TESTB_AGC03_ATT"},
                                   {13036, "CNTRL_TESTB_AGC04_ATT"},
                                   {13037, "CNTRL_TESTB_AGC00_REL"},
                                   {13038, "CNTRL_TESTB_AGC01_REL"},
                                   {13039, "CNTRL_TESTB_AGC02_REL"},
                                   {13040, "CNTRL_TESTB_AGC03_REL"},
                                   {13041, "CNTRL_TESTB_AGC04_REL"},
                                   {13042, "CNTRL_TESTB_AGC00_FRZOFF"},
                                   {13043, "CNTRL_TESTB_AGC01_FRZOFF"},
                                   {13044, "CNTRL_TESTB_AGC02_FRZOFF"},
                                   {13045, "CNTRL_TESTB_AGC03_FRZOFF"},
                                   {13046, "CNTRL_TESTB_AGC04_FRZOFF"},
                                   {13047, "CNTRL_TESTB_AGC00_BKOFF"},
                                   {13048, "CNTRL_TESTB_AGC01_BKOFF"},
                                   {13049, "CNTRL_TESTB_AGC02_BKOFF"},
                                   {13050, "CNTRL_TESTB_AGC03_BKOFF"},
                                   {13051, "CNTRL_TESTB_AGC04_BKOFF"},
                                   {13052, "CNTRL_TESTB_IAGC_GATE_THR"},
                                   {13053, "CNTRL_TESTB_BASS_ENH_OUT"},
                                   {13054, "CNTRL_TESTB_IAGC_SPEED"},
                                   {13055, "CNTRL_TESTB_IAGC_CREEP"},
                                   {0, nullptr}};
const tsSwitchRow k_testb_switches[] = {
    {13002, VALUE_ID_RIGHT_LEFT, 0},    {13003, VALUE_ID_CLIP_HARD, 0},   {13004, VALUE_ID_CLIP_FIRM, 0},
    {13005, VALUE_ID_CLIP_ROUND, 0},    {13006, VALUE_ID_AM_FM, 0},       {13007, VALUE_ID_AM_ASYM_ENC, 0},
    {13008, VALUE_ID_PRELIM_BYPASS, 0}, {13009, VALUE_ID_CLIP_BYPASS, 0}, {-1, 0, 0}};
const tsValueRow k_testb_values[] = {{13010, VALUE_ID_FM_STW_LIM, 0, teValueMode::TEXT, nullptr},
                                     {13011, VALUE_ID_FM_EMP, 0, teValueMode::TEXT, nullptr},
                                     {13012, VALUE_ID_COMP00_THR, 0, teValueMode::TEXT, nullptr},
                                     {13013, VALUE_ID_COMP01_THR, 0, teValueMode::TEXT, nullptr},
                                     {13014, VALUE_ID_COMP02_THR, 0, teValueMode::TEXT, nullptr},
                                     {13015, VALUE_ID_COMP03_THR, 0, teValueMode::TEXT, nullptr},
                                     {13016, VALUE_ID_COMP04_THR, 0, teValueMode::TEXT, nullptr},
                                     {13017, VALUE_ID_COMP00_RAT, 0, teValueMode::TEXT, nullptr},
                                     {13018, VALUE_ID_COMP01_RAT, 0, teValueMode::TEXT, nullptr},
                                     {13019, VALUE_ID_COMP02_RAT, 0, teValueMode::TEXT, nullptr},
                                     {13020, VALUE_ID_COMP03_RAT, 0, teValueMode::TEXT, nullptr},
                                     {13021, VALUE_ID_COMP04_RAT, 0, teValueMode::TEXT, nullptr},
                                     {13022, VALUE_ID_COMP00_ATT, 0, teValueMode::TEXT, nullptr},
                                     {13023, VALUE_ID_COMP01_ATT, 0, teValueMode::TEXT, nullptr},
                                     {13024, VALUE_ID_COMP02_ATT, 0, teValueMode::TEXT, nullptr},
                                     {13025, VALUE_ID_COMP03_ATT, 0, teValueMode::TEXT, nullptr},
                                     {13026, VALUE_ID_COMP04_ATT, 0, teValueMode::TEXT, nullptr},
                                     {13027, VALUE_ID_COMP00_REL, 0, teValueMode::TEXT, nullptr},
                                     {13028, VALUE_ID_COMP01_REL, 0, teValueMode::TEXT, nullptr},
                                     {13029, VALUE_ID_COMP02_REL, 0, teValueMode::TEXT, nullptr},
                                     {13030, VALUE_ID_COMP03_REL, 0, teValueMode::TEXT, nullptr},
                                     {13031, VALUE_ID_COMP04_REL, 0, teValueMode::TEXT, nullptr},
                                     {13032, VALUE_ID_AGC00_ATT, 0, teValueMode::TEXT, nullptr},
                                     {13033, VALUE_ID_AGC01_ATT, 0, teValueMode::TEXT, nullptr},
                                     {13034, VALUE_ID_AGC02_ATT, 0, teValueMode::TEXT, nullptr},
                                     {13035, VALUE_ID_AGC03_ATT, 0, teValueMode::TEXT, nullptr},
                                     {13036, VALUE_ID_AGC04_ATT, 0, teValueMode::TEXT, nullptr},
                                     {13037, VALUE_ID_AGC00_REL, 0, teValueMode::TEXT, nullptr},
                                     {13038, VALUE_ID_AGC01_REL, 0, teValueMode::TEXT, nullptr},
                                     {13039, VALUE_ID_AGC02_REL, 0, teValueMode::TEXT, nullptr},
                                     {13040, VALUE_ID_AGC03_REL, 0, teValueMode::TEXT, nullptr},
                                     {13041, VALUE_ID_AGC04_REL, 0, teValueMode::TEXT, nullptr},
                                     {13042, VALUE_ID_AGC00_FRZOFF, 0, teValueMode::TEXT, nullptr},
                                     {13043, VALUE_ID_AGC01_FRZOFF, 0, teValueMode::TEXT, nullptr},
                                     {13044, VALUE_ID_AGC02_FRZOFF, 0, teValueMode::TEXT, nullptr},
                                     {13045, VALUE_ID_AGC03_FRZOFF, 0, teValueMode::TEXT, nullptr},
                                     {13046, VALUE_ID_AGC04_FRZOFF, 0, teValueMode::TEXT, nullptr},
                                     {13047, VALUE_ID_AGC00_BKOFF, 0, teValueMode::TEXT, nullptr},
                                     {13048, VALUE_ID_AGC01_BKOFF, 0, teValueMode::TEXT, nullptr},
                                     {13049, VALUE_ID_AGC02_BKOFF, 0, teValueMode::TEXT, nullptr},
                                     {13050, VALUE_ID_AGC03_BKOFF, 0, teValueMode::TEXT, nullptr},
                                     {13051, VALUE_ID_AGC04_BKOFF, 0, teValueMode::TEXT, nullptr},
                                     {13052, VALUE_ID_IAGC_GATE_THR, 0, teValueMode::TEXT, nullptr},
                                     {13053, VALUE_ID_BASS_ENH_OUT, 0, teValueMode::TEXT, nullptr},
                                     {-1, 0, 0, teValueMode::LIST, nullptr}};
// ---- testc
const tsNameRow k_testc_names[] = {{14001, "CNTRL_TESTC_FREE_DRAW"},
                                   {14002, "CNTRL_TESTC_DSPC_STAT_PILOT_ONLY"},
                                   {14004, "CNTRL_TESTC_DSPC_STAT_FM_AES_DEEMPH"},
                                   {14005, "CNTRL_TESTC_DSPC_STAT_FM_AES_PDLY"},
                                   {14006, "CNTRL_TESTC_DSPC_STAT_FM_BS412_I"},
                                   {14007, "CNTRL_TESTC_DSPC_STAT_FM_ANALOG_DEEMPH"},
                                   {14011, "CNTRL_TESTC_DSPC_STAT_FM_ANALOG_PDLY"},
                                   {14012, "CNTRL_TESTC_DSPC_STAT_FM_TEST_OSC"},
                                   {14013, "CNTRL_TESTC_FM_MPLEX"},
                                   {14020, "CNTRL_TESTC_FM_TX1"},
                                   {14021, "CNTRL_TESTC_FM_TX2"},
                                   {14030, "CNTRL_TESTC_FM_PILOT"},
                                   {14031, "CNTRL_TESTC_FM_SCA1"},
                                   {14032, "CNTRL_TESTC_FM_SCA2"},
                                   {14033, "CNTRL_TESTC_FM_PILOT_PHASE"},
                                   {14034, "CNTRL_TESTC_FM_MPXPROC"},
                                   {14035, "CNTRL_TESTC_FM_DRIVE"},
                                   {14036, "CNTRL_TESTC_FM_ANALOG_GAIN"},
                                   {14037, "CNTRL_TESTC_FM_DIGITAL_GAIN"},
                                   {14038, "CNTRL_TESTC_FM_BS412_L"},
                                   {14039, "CNTRL_TESTC_FM_EMP"},
                                   {tcControlGroupTest_c::ID_DSB_OSC_PHASE, "CNTRL_TESTC_DSB_OSC_PHASE"},
                                   {tcControlGroupTest_c::ID_SSB_OSC_PHASE, "CNTRL_TESTC_SSB_OSC_PHASE"},
                                   {14042, "CNTRL_TESTC_FM_TEST_OSC_FREQ_KNOB"},
                                   {14043, "CNTRL_TESTC_FM_TEST_OSC_FREQ_DSPY"},
                                   {14044, "CNTRL_TESTC_FM_TEST_OSC_LEV_KNOB"},
                                   {14045, "CNTRL_TESTC_FM_TEST_OSC_LEV_DSPY"},
                                   {14046, "CNTRL_TESTC_FM_SCA_INPUT"},
                                   {0, nullptr}};
const tsSwitchRow k_testc_switches[] = {{14002, VALUE_ID_PILOT_ONLY, 0},        {14004, 0, GLOBAL_ID_FM_AES_DEEMPH},
                                        {14005, 0, GLOBAL_ID_FM_AES_PDLY},      {14006, VALUE_ID_FM_BS412_I, 0},
                                        {14007, 0, GLOBAL_ID_FM_ANALOG_DEEMPH}, {14011, 0, GLOBAL_ID_FM_ANALOG_PDLY},
                                        {14012, 0, GLOBAL_ID_TEST_ENABLED},     {-1, 0, 0}};
const tsValueRow k_testc_values[] = {
    {14013, VALUE_ID_FM_MPLEX, 0, teValueMode::TEXT, nullptr},
    {14020, VALUE_ID_FM_TX1, 0, teValueMode::TEXT, nullptr},
    {14021, VALUE_ID_FM_TX2, 0, teValueMode::TEXT, nullptr},
    {14030, VALUE_ID_FM_PILOT, 0, teValueMode::TEXT, nullptr},
    {14031, VALUE_ID_FM_SCA1, 0, teValueMode::TEXT, nullptr},
    {14032, VALUE_ID_FM_SCA2, 0, teValueMode::TEXT, nullptr},
    {14033, VALUE_ID_FM_PILOT_PHASE, 0, teValueMode::TEXT, nullptr},
    {14034, VALUE_ID_FM_MPXPROC, 0, teValueMode::TEXT, nullptr},
    {14035, VALUE_ID_FM_DRIVE, 0, teValueMode::TEXT, nullptr},
    {14036, VALUE_ID_FM_ANALOG_GAIN, 0, teValueMode::TEXT, nullptr},
    {14037, VALUE_ID_FM_DIGITAL_GAIN, 0, teValueMode::TEXT, nullptr},
    {14038, VALUE_ID_FM_BS412_L, 0, teValueMode::TEXT, nullptr},
    {14039, VALUE_ID_FM_EMP, 0, teValueMode::TEXT, nullptr},
    {tcControlGroupTest_c::ID_DSB_OSC_PHASE, VALUE_ID_DSB_OSC_PHASE, 0, teValueMode::TEXT, nullptr},
    {tcControlGroupTest_c::ID_SSB_OSC_PHASE, VALUE_ID_SSB_OSC_PHASE, 0, teValueMode::TEXT, nullptr},
    {-1, 0, 0, teValueMode::LIST, nullptr}};
const tsKnobRow k_testc_knobs[] = {
    {14042, 14043, GLOBAL_ID_TEST_FREQ, "Hz"}, {14044, 14045, GLOBAL_ID_TEST_LEVEL, nullptr}, {-1, -1, 0, nullptr}};

uint16_t phase_param(int id) {
    return id == tcControlGroupTest_c::ID_DSB_OSC_PHASE ? VALUE_ID_DSB_OSC_PHASE : VALUE_ID_SSB_OSC_PHASE;
}

} // namespace

// ---- first screen (and the common behaviour) --------------------------------

const tsNameRow* tcControlGroupTest::name_table() { return k_test_names; }

tcControlGroupTest::tcControlGroupTest(tcAPBench* bench)
    : tcControlGroupTest(bench, tsScreenTables{"FLOW_TEST", k_test_names, k_test_switches, k_test_values, nullptr}) {}

tcControlGroupTest::tcControlGroupTest(tcAPBench* bench, const tsScreenTables& t)
    : tcControlGroup(bench, t.names, t.group_name) {
    register_rows(t.switches, t.values, t.knobs);
    refresh_screen();
}

bool tcControlGroupTest::enabled() const {
    const auto* rk5 = dynamic_cast<const tcRK5Bench*>(m_bench);
    return rk5 && rk5->factory_test_enabled();
}

void tcControlGroupTest::set_visible(bool visible) { tcControlGroup::set_visible(visible && enabled()); }

// ---- second screen ----------------------------------------------------------

const tsNameRow* tcControlGroupTest_b::name_table() { return k_testb_names; }

tcControlGroupTest_b::tcControlGroupTest_b(tcAPBench* bench)
    : tcControlGroupTest(bench,
                         tsScreenTables{"FLOW_TEST_B", k_testb_names, k_testb_switches, k_testb_values, nullptr}) {}

// ---- third screen -----------------------------------------------------------

const tsNameRow* tcControlGroupTest_c::name_table() { return k_testc_names; }

tcControlGroupTest_c::tcControlGroupTest_c(tcAPBench* bench)
    : tcControlGroupTest(
          bench, tsScreenTables{"FLOW_TEST_C", k_testc_names, k_testc_switches, k_testc_values, k_testc_knobs}) {
    refresh_values();
}

void tcControlGroupTest_c::refresh_values() {
    for (const auto& e : m_values)
        if (!is_phase(e.first)) refresh_value_row(e.second);
    refresh_phase(ID_DSB_OSC_PHASE);
    refresh_phase(ID_SSB_OSC_PHASE);
}

void tcControlGroupTest_c::refresh_phase(int id) {
    auto* combo = dynamic_cast<tcGuiCombo*>(find_typed(id, GUI_KIND_COMBO));
    const tcParamSet* live = live_set();
    if (!combo || !live) return;
    // Hexadecimal without leading zeros.
    combo->set_user_text(QString::number(live->get_raw(phase_param(id)), 16).toUpper());
}

void tcControlGroupTest_c::on_setting_changed(uint16_t id, uint16_t slot) {
    tcControlGroupTest::on_setting_changed(id, slot);
    tcParamModel* model = m_bench->model();
    if (!model || slot != model->live().current_slot()) return;
    if (id == VALUE_ID_DSB_OSC_PHASE) refresh_phase(ID_DSB_OSC_PHASE);
    if (id == VALUE_ID_SSB_OSC_PHASE) refresh_phase(ID_SSB_OSC_PHASE);
}

void tcControlGroupTest_c::on_step(int id, int value) {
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
        const long long next = static_cast<long long>(raw) + value;
        const long long clamped = std::min<long long>(std::max(next, static_cast<long long>(live->min_raw(p))),
                                                      static_cast<long long>(live->max_raw(p)));
        live->set_raw(p, static_cast<uint32_t>(clamped), teChangeSource::GUI);
        m_bench->user_edited();
    }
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
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) digits = digits.mid(2);
    const qulonglong v = digits.toULongLong(&ok, 16);
    if (live && ok) {
        const uint16_t p = phase_param(id);
        const qulonglong clamped = std::min<qulonglong>(std::max<qulonglong>(v, live->min_raw(p)), live->max_raw(p));
        live->set_raw(p, static_cast<uint32_t>(clamped), teChangeSource::GUI);
        m_bench->user_edited();
        refresh_setting(p);
    }
    refresh_phase(id);
}
