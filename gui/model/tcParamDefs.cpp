/*
 * Builds two constant tables of parameter definitions, one for the preset scope and one for the
 * global scope, and hands each out as a row pointer with a count. Each row comes from a short
 * constexpr builder picked by kind and display rule. The builder puts its arguments into the
 * matching tsParamDef fields and zeroes or empties every other field, so no row carries range or
 * display data of another kind. preset_defs and global_defs wrap the arrays once in function-local
 * statics. The preset table is not in id order: ids 1027 to 1093 come before 769, and 1281 follows
 * 2423.
 */
#include "model/tcParamDefs.h"

#include "model/tcMapType.h"

namespace {

// Short aliases for the two flag bits keep the flag column narrow. They combine with bitwise or:
// FIO | SEC gives 1 | 2 = 3, so rows 2369 and 2370 answer true to both follow_io() and secret().
constexpr uint8_t FIO = PARAM_FOLLOW_IO;
// SEC alone marks ids 524, 1760 to 1767, 2352, 2353 and 2400 to 2423; only the preset table uses
// either alias.
constexpr uint8_t SEC = PARAM_SECRET;

// Row builders, all (id, id name, name, min, max, default, display, flags).
// One or two capitals each, so that every row of the tables fits one line.
// NOLINTBEGIN(readability-identifier-naming)
constexpr tsParamDef B(uint16_t id, const char* idn, const char* name, uint8_t def, uint8_t flags) {
    // Bool row. The default goes to bool_default and is 0 or 1 in every B row below. All int and
    // float fields are zero and the display rule is empty (VT_NONE, CL_NONE, zero step and log
    // steps, null format). Unlike the argument order named above, it takes no min or max.
    return {id, PARAM_BOOL, flags, idn, name, def, 0, 0, 0, 0, 0, 0, VT_NONE, CL_NONE, 0, 0, nullptr};
}
// Plain int row whose display fields are all empty: VT_NONE, CL_NONE and a null format.
constexpr tsParamDef I(uint16_t id, const char* idn, const char* name, uint32_t min, uint32_t max, uint32_t def,
                       uint8_t flags) {
    // The arguments arrive as min, max, default, but the struct holds int_default, int_min,
    // int_max in that order, so the brace list reorders them. I(1547, ..., 0u, 480000u, 0u, FIO)
    // yields int_default 0, int_min 0, int_max 480000 and flags 1.
    return {id, PARAM_INT, flags, idn, name, 0, def, min, max, 0, 0, 0, VT_NONE, CL_NONE, 0, 0, nullptr};
}
// Int row shown through a choice list, whose range need not start at zero. IC(721, ..., 2u, 4u,
// 2u, CL_EMPHASIS, FIO) gives int_min 2, int_max 4, int_default 2 and flags 1.
constexpr tsParamDef IC(uint16_t id, const char* idn, const char* name, uint32_t min, uint32_t max, uint32_t def,
                        teChoiceList choices, uint8_t flags) {
    return {id, PARAM_INT, flags, idn, name, 0, def, min, max, 0, 0, 0, VT_NONE, choices, 0, 0, nullptr};
}
// Int row shown through a value table instead of a choice list; the only row built with it is
// global id 16, range 0..20, default 7, table VT_TEST_FREQ.
constexpr tsParamDef IT(uint16_t id, const char* idn, const char* name, uint32_t min, uint32_t max, uint32_t def,
                        teValueTable table, uint8_t flags) {
    // table takes the value table while choices stays CL_NONE.
    return {id, PARAM_INT, flags, idn, name, 0, def, min, max, 0, 0, 0, table, CL_NONE, 0, 0, nullptr};
}
// Int row shown with a printf format. The three global rows using it pass "%08X" with the full
// 0..0xFFFFFFFF range, so any value prints as eight upper-case hex digits: 0 as 00000000,
// 0xFFFFFFFF as FFFFFFFF.
constexpr tsParamDef IF(uint16_t id, const char* idn, const char* name, uint32_t min, uint32_t max, uint32_t def,
                        const char* format, uint8_t flags) {
    // format is the only display field set; table, choices, step and log_steps stay empty.
    return {id, PARAM_INT, flags, idn, name, 0, def, min, max, 0, 0, 0, VT_NONE, CL_NONE, 0, 0, format};
}
// Float row shown through a value table; the range goes to the float fields and every int field is
// zero. FT(673, ..., 20.0f, 60.0f, 40.0f, VT_HPF, 0) gives float_default 40, float_min 20,
// float_max 60.
constexpr tsParamDef FT(uint16_t id, const char* idn, const char* name, float min, float max, float def,
                        teValueTable table, uint8_t flags) {
    // step and log_steps are both zero and format is null, so a table-mode float carries no step
    // of either kind.
    return {id, PARAM_FLOAT, flags, idn, name, 0, 0, 0, 0, def, min, max, table, CL_NONE, 0, 0, nullptr};
}
// Float row with a linear step and a printf format. FL(560, ..., -3.0f, 3.0f, 0.0f, 0.1f, "%
// +6.1fdB", 0) spans 6 dB in 60 steps of 0.1. With both the space and plus flags, plus wins, so 0
// prints as "  +0.0dB", padded to width 6 before the unit.
constexpr tsParamDef FL(uint16_t id, const char* idn, const char* name, float min, float max, float def, float step,
                        const char* format, uint8_t flags) {
    // Row 1546 steps by 0.000001 over 0..10, ten million steps, and its "%8.6f" shows six decimals
    // to match, 0.5 as 0.500000. A doubled %% prints one percent sign, so 9.0 under "% 5.1f %%"
    // reads "  9.0 %".
    return {id, PARAM_FLOAT, flags, idn, name, 0, 0, 0, 0, def, min, max, VT_NONE, CL_NONE, step, 0, format};
}
// Float row with a logarithmic step count instead of a linear step. Only row 2422 uses it: 50
// steps over 0.25..3000, with the default at the top of the range.
constexpr tsParamDef FG(uint16_t id, const char* idn, const char* name, float min, float max, float def,
                        uint16_t log_steps, const char* format, uint8_t flags) {
    // step stays 0 here while log_steps is set; FL does the reverse, so no builder sets both.
    return {id, PARAM_FLOAT, flags, idn, name, 0, 0, 0, 0, def, min, max, VT_NONE, CL_NONE, 0, log_steps, format};
}
// NOLINTEND(readability-identifier-naming)

// clang-format off
constexpr tsParamDef k_preset_rows[] = {
    IC(512, "VALUE_ID_MB_KNEE", "MB Lim Knee", 0u, 1u, 0u, CL_KNEE, 0),
    B(513, "VALUE_ID_DECORR_IN", "Decorrelator", 0, FIO),
    B(514, "VALUE_ID_LFE_1_2", "LFE 1&2", 0, 0),
    B(515, "VALUE_ID_LFE_ENABLE", "LFE Enable", 0, 0),
    B(516, "VALUE_ID_MB_IN", "MB Lim In", 0, 0),
    B(517, "VALUE_ID_AGC_IN", "Comp AGC In", 0, 0),
    B(518, "VALUE_ID_COMP_IN", "Comp In", 0, 0),
    B(519, "VALUE_ID_IAGC_IN", "Comp IAGC", 0, 0),
    B(520, "VALUE_ID_IAGC_CREEP_IN", "IAGC Creep", 0, 0),
    B(522, "VALUE_ID_MONO_TEST", "Mono Test", 0, 0),
    B(523, "VALUE_ID_AGC_CPL_KEYBAND", "AGC Coupling Key Band 3", 0, 0),
    B(524, "VALUE_ID_METER_PREEMPH", "Meter PreEmph", 0, SEC),
    FT(546, "VALUE_ID_AGC_CPL_BAND1", "AGC Coupling Band 1", -9.0f, 0.0f, -6.0f, VT_DB, 0),
    FT(547, "VALUE_ID_AGC_CPL_BAND2", "AGC Coupling Band 2", -6.0f, 0.0f, -6.0f, VT_DB, 0),
    FT(548, "VALUE_ID_AGC_CPL_BAND3", "AGC Coupling Band 3", -6.0f, 0.0f, -2.0f, VT_DB, 0),
    FT(549, "VALUE_ID_AGC_CPL_BAND4", "AGC Coupling Band 4", -6.0f, 0.0f, 0.0f, VT_DB, 0),
    FT(550, "VALUE_ID_AGC_CPL_BAND5", "AGC Coupling Band 5", -6.0f, 0.0f, 0.0f, VT_DB, 0),
    FL(560, "VALUE_ID_COMP_MSTR", "Comp Makeup", -3.0f, 3.0f, 0.0f, 0.1f, "% +6.1fdB", 0),
    FT(561, "VALUE_ID_COMP00_MIX", "Comp Mix 1 Trim", -6.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(562, "VALUE_ID_COMP01_MIX", "Comp Mix 2 Trim", -6.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(563, "VALUE_ID_COMP02_MIX", "Comp Mix 3 Trim", -6.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(564, "VALUE_ID_COMP03_MIX", "Comp Mix 4 Trim", -6.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(565, "VALUE_ID_COMP04_MIX", "Comp Mix 5 Trim", -6.0f, 6.0f, 0.0f, VT_DB, 0),
    B(566, "VALUE_ID_COMP00_MIX_MUTE", "Comp Mix 1 Mute", 0, 0),
    B(567, "VALUE_ID_COMP01_MIX_MUTE", "Comp Mix 2 Mute", 0, 0),
    B(568, "VALUE_ID_COMP02_MIX_MUTE", "Comp Mix 3 Mute", 0, 0),
    B(569, "VALUE_ID_COMP03_MIX_MUTE", "Comp Mix 4 Mute", 0, 0),
    B(570, "VALUE_ID_COMP04_MIX_MUTE", "Comp Mix 5 Mute", 0, 0),
    FT(576, "VALUE_ID_COMP_WMSTR", "Comp Width Makeup", -6.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(578, "VALUE_ID_COMP00_WIDTH", "Comp Width 1 Trim", -7.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(579, "VALUE_ID_COMP01_WIDTH", "Comp Width 2 Trim", -7.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(580, "VALUE_ID_COMP02_WIDTH", "Comp Width 3 Trim", -7.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(581, "VALUE_ID_COMP03_WIDTH", "Comp Width 4 Trim", -7.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(582, "VALUE_ID_COMP04_WIDTH", "Comp Width 5 Trim", -7.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(592, "VALUE_ID_MB00_THR", "MB 01 Lim Thresh", -3.0f, 3.0f, 0.0f, VT_DB, 0),
    FT(593, "VALUE_ID_MB01_THR", "MB 02 Lim Thresh", -3.0f, 3.0f, 0.0f, VT_DB, 0),
    FT(594, "VALUE_ID_MB02_THR", "MB 03 Lim Thresh", -3.0f, 3.0f, 0.0f, VT_DB, 0),
    FT(595, "VALUE_ID_MB03_THR", "MB 04 Lim Thresh", -3.0f, 3.0f, 0.0f, VT_DB, 0),
    FT(596, "VALUE_ID_MB04_THR", "MB 05 Lim Thresh", -3.0f, 3.0f, 0.0f, VT_DB, 0),
    FT(608, "VALUE_ID_MB00_ATT", "MB 01 Attack", 0.5f, 50.0f, 0.5f, VT_TIME, 0),
    FT(609, "VALUE_ID_MB01_ATT", "MB 02 Attack", 0.5f, 50.0f, 0.5f, VT_TIME, 0),
    FT(610, "VALUE_ID_MB02_ATT", "MB 03 Attack", 0.5f, 50.0f, 0.5f, VT_TIME, 0),
    FT(611, "VALUE_ID_MB03_ATT", "MB 04 Attack", 0.5f, 50.0f, 0.5f, VT_TIME, 0),
    FT(612, "VALUE_ID_MB04_ATT", "MB 05 Attack", 0.5f, 50.0f, 0.5f, VT_TIME, 0),
    FT(624, "VALUE_ID_MB00_REL", "MB 01 Release", 3.0f, 300.0f, 50.0f, VT_TIME, 0),
    FT(625, "VALUE_ID_MB01_REL", "MB 02 Release", 3.0f, 300.0f, 50.0f, VT_TIME, 0),
    FT(626, "VALUE_ID_MB02_REL", "MB 03 Release", 3.0f, 300.0f, 50.0f, VT_TIME, 0),
    FT(627, "VALUE_ID_MB03_REL", "MB 04 Release", 3.0f, 300.0f, 50.0f, VT_TIME, 0),
    FT(628, "VALUE_ID_MB04_REL", "MB 05 Release", 3.0f, 300.0f, 50.0f, VT_TIME, 0),
    FL(640, "VALUE_ID_OUT_LIM_DRV", "FM Lim Clip Drive", -3.0f, 3.0f, 0.0f, 0.1f, "% +6.1fdB", 0),
    FT(656, "VALUE_ID_INPUT_ANA_GAIN", "Input Line Gain", -12.0f, 12.0f, 0.0f, VT_DB, FIO),
    FT(658, "VALUE_ID_INPUT_GAIN_OFST", "Input Gain Offset", -12.0f, 12.0f, 0.0f, VT_DB, FIO),
    FT(659, "VALUE_ID_INPUT_DIG_GAIN", "Inp Digital Gain", -12.0f, 12.0f, 0.0f, VT_DB, FIO),
    IC(660, "VALUE_ID_INPUT_SRC", "Input Source", 0u, 1u, 0u, CL_INPUT_SRC, FIO),
    IC(661, "VALUE_ID_INPUT_DIG", "DigSourc", 0u, 1u, 0u, CL_INPUT_DIG, FIO),
    IC(662, "VALUE_ID_DIGITAL_OUTPUT_RATE", "DigOutRate", 0u, 1u, 0u, CL_OUTPUT_RATE, FIO),
    B(672, "VALUE_ID_FILTER_HPFS_I", "Input HPF In Sum", 0, 0),
    FT(673, "VALUE_ID_FILTER_HPFS_F", "Input HPF Freq Sum", 20.0f, 60.0f, 40.0f, VT_HPF, 0),
    B(674, "VALUE_ID_INPUT_CLIP_FILTER_I", "Input Clip/Filter Off", 1, 0),
    FT(688, "VALUE_ID_AGC_FRZDLY", "AGC Freeze Delay", 50.0f, 500.0f, 100.0f, VT_TIME, 0),
    IC(689, "VALUE_ID_AGC_FRZMOD", "AGC Freeze Mode", 0u, 1u, 0u, CL_FREEZE_MODE, 0),
    FL(690, "VALUE_ID_COMP_DRV", "Comp Drive", -12.0f, 6.0f, -10.0f, 0.5f, "% +6.1fdB", 0),
    FT(704, "VALUE_ID_COMP_XFR1", "Comp XFR1", 50.0f, 130.0f, 90.0f, VT_XOVER1, 0),
    FT(705, "VALUE_ID_COMP_XFR2", "Comp XFR2", 220.0f, 540.0f, 300.0f, VT_XOVER2, 0),
    FT(706, "VALUE_ID_COMP_XFR3", "Comp XFR3", 800.0f, 2400.0f, 1200.0f, VT_XOVER3, 0),
    FT(707, "VALUE_ID_COMP_XFR4", "Comp XFR4", 3500.0f, 7500.0f, 5500.0f, VT_XOVER4, 0),
    IC(720, "VALUE_ID_FM_STW_LIM", "FM St W Limiter", 0u, 20u, 0u, CL_STEREO_WIDTH, 0),
    IC(721, "VALUE_ID_FM_EMP", "FM Emphasis", 2u, 4u, 2u, CL_EMPHASIS, FIO),
    FT(1027, "VALUE_ID_AGC00_BKOFF", "AGC Backoff 1", 0.0f, 6.0f, 3.0f, VT_DB, 0),
    FT(1028, "VALUE_ID_AGC01_BKOFF", "AGC Backoff 2", 0.0f, 6.0f, 3.0f, VT_DB, 0),
    FT(1029, "VALUE_ID_AGC02_BKOFF", "AGC Backoff 3", 0.0f, 6.0f, 3.0f, VT_DB, 0),
    FT(1030, "VALUE_ID_AGC03_BKOFF", "AGC Backoff 4", 0.0f, 6.0f, 3.0f, VT_DB, 0),
    FT(1031, "VALUE_ID_AGC04_BKOFF", "AGC Backoff 5", 0.0f, 6.0f, 3.0f, VT_DB, 0),
    FT(1056, "VALUE_ID_COMP00_THR", "Comp 1 Thr", -6.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(1057, "VALUE_ID_COMP01_THR", "Comp 2 Thr", -6.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(1058, "VALUE_ID_COMP02_THR", "Comp 3 Thr", -6.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(1059, "VALUE_ID_COMP03_THR", "Comp 4 Thr", -6.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(1060, "VALUE_ID_COMP04_THR", "Comp 5 Thr", -6.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(1061, "VALUE_ID_COMP00_RAT", "Comp 1 Ratio", 2.0f, 6.0f, 4.0f, VT_RATIO, 0),
    FT(1062, "VALUE_ID_COMP01_RAT", "Comp 2 Ratio", 2.0f, 6.0f, 4.0f, VT_RATIO, 0),
    FT(1063, "VALUE_ID_COMP02_RAT", "Comp 3 Ratio", 2.0f, 6.0f, 4.0f, VT_RATIO, 0),
    FT(1064, "VALUE_ID_COMP03_RAT", "Comp 4 Ratio", 2.0f, 6.0f, 4.0f, VT_RATIO, 0),
    FT(1065, "VALUE_ID_COMP04_RAT", "Comp 5 Ratio", 2.0f, 6.0f, 4.0f, VT_RATIO, 0),
    FT(1066, "VALUE_ID_COMP00_ATT", "Comp 1 Attack", 10.0f, 50.0f, 10.0f, VT_TIME, 0),
    FT(1067, "VALUE_ID_COMP01_ATT", "Comp 2 Attack", 10.0f, 50.0f, 10.0f, VT_TIME, 0),
    FT(1068, "VALUE_ID_COMP02_ATT", "Comp 3 Attack", 10.0f, 50.0f, 10.0f, VT_TIME, 0),
    FT(1069, "VALUE_ID_COMP03_ATT", "Comp 4 Attack", 10.0f, 50.0f, 10.0f, VT_TIME, 0),
    FT(1070, "VALUE_ID_COMP04_ATT", "Comp 5 Attack", 10.0f, 50.0f, 10.0f, VT_TIME, 0),
    FT(1071, "VALUE_ID_COMP00_REL", "Comp 1 Release", 50.0f, 1000.0f, 150.0f, VT_TIME, 0),
    FT(1072, "VALUE_ID_COMP01_REL", "Comp 2 Release", 50.0f, 1000.0f, 150.0f, VT_TIME, 0),
    FT(1073, "VALUE_ID_COMP02_REL", "Comp 3 Release", 50.0f, 1000.0f, 150.0f, VT_TIME, 0),
    FT(1074, "VALUE_ID_COMP03_REL", "Comp 4 Release", 50.0f, 1000.0f, 150.0f, VT_TIME, 0),
    FT(1075, "VALUE_ID_COMP04_REL", "Comp 5 Release", 50.0f, 1000.0f, 150.0f, VT_TIME, 0),
    FT(1078, "VALUE_ID_AGC00_ATT", "AGC 1 Attack", 100.0f, 1000.0f, 200.0f, VT_TIME, 0),
    FT(1079, "VALUE_ID_AGC01_ATT", "AGC 2 Attack", 100.0f, 1000.0f, 200.0f, VT_TIME, 0),
    FT(1080, "VALUE_ID_AGC02_ATT", "AGC 3 Attack", 100.0f, 1000.0f, 200.0f, VT_TIME, 0),
    FT(1081, "VALUE_ID_AGC03_ATT", "AGC 4 Attack", 100.0f, 1000.0f, 200.0f, VT_TIME, 0),
    FT(1082, "VALUE_ID_AGC04_ATT", "AGC 5 Attack", 100.0f, 1000.0f, 200.0f, VT_TIME, 0),
    FT(1083, "VALUE_ID_AGC00_REL", "AGC 1 Release", 1000.0f, 7000.0f, 1500.0f, VT_TIME, 0),
    FT(1084, "VALUE_ID_AGC01_REL", "AGC 2 Release", 1000.0f, 7000.0f, 1500.0f, VT_TIME, 0),
    FT(1085, "VALUE_ID_AGC02_REL", "AGC 3 Release", 1000.0f, 7000.0f, 1500.0f, VT_TIME, 0),
    FT(1086, "VALUE_ID_AGC03_REL", "AGC 4 Release", 1000.0f, 7000.0f, 1500.0f, VT_TIME, 0),
    FT(1087, "VALUE_ID_AGC04_REL", "AGC 5 Release", 1000.0f, 7000.0f, 1500.0f, VT_TIME, 0),
    FT(1088, "VALUE_ID_AGC00_FRZOFF", "AGC 1 Freeze Offset", -6.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(1089, "VALUE_ID_AGC01_FRZOFF", "AGC 2 Freeze Offset", -6.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(1090, "VALUE_ID_AGC02_FRZOFF", "AGC 3 Freeze Offset", -6.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(1091, "VALUE_ID_AGC03_FRZOFF", "AGC 4 Freeze Offset", -6.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(1092, "VALUE_ID_AGC04_FRZOFF", "AGC 5 Freeze Offset", -6.0f, 6.0f, 0.0f, VT_DB, 0),
    FT(1093, "VALUE_ID_AGC_FRZLVL", "AGC Freeze Level", -80.0f, -20.0f, -40.0f, VT_DB, 0),
    B(769, "VALUE_ID_PEQ_MSTR_IN", "PEQ Mstr In", 0, 0),
    FT(772, "VALUE_ID_PEQ1_F", "PEQ 1 Freq", 20.0f, 20000.0f, 800.0f, VT_FREQ, 0),
    FT(773, "VALUE_ID_PEQ2_F", "PEQ 2 Freq", 20.0f, 20000.0f, 2800.0f, VT_FREQ, 0),
    FT(774, "VALUE_ID_PEQ1_Q", "PEQ 1 BW", 0.2f, 3.0f, 0.5f, VT_OCTAVE, 0),
    FT(775, "VALUE_ID_PEQ2_Q", "PEQ 2 BW", 0.2f, 3.0f, 0.67f, VT_OCTAVE, 0),
    FT(776, "VALUE_ID_PEQ1_L", "PEQ 1 Lift", -14.0f, 14.0f, -4.0f, VT_DB, 0),
    FT(777, "VALUE_ID_PEQ2_L", "PEQ 2 Lift", -14.0f, 14.0f, 3.0f, VT_DB, 0),
    FT(778, "VALUE_ID_SEQ1_F", "Shelf EQ 1 Freq", 20.0f, 500.0f, 50.0f, VT_FREQ, 0),
    FT(779, "VALUE_ID_SEQ2_F", "Shelf EQ 2 Freq", 2000.0f, 20000.0f, 16000.0f, VT_FREQ, 0),
    FT(780, "VALUE_ID_SEQ1_L", "Shelf EQ 1 Lift", -14.0f, 14.0f, 6.0f, VT_DB, 0),
    FT(781, "VALUE_ID_SEQ2_L", "Shelf EQ 2 Lift", -14.0f, 14.0f, 8.0f, VT_DB, 0),
    FT(784, "VALUE_ID_IAGC_GATE_THR", "IAGC Gate Thr", -60.0f, -35.0f, -45.0f, VT_DB, 0),
    FT(787, "VALUE_ID_IAGC_FRZDLY", "IAGC Freeze Delay", 50.0f, 500.0f, 100.0f, VT_TIME, 0),
    IC(788, "VALUE_ID_IAGC_FRZMOD", "IAGC Freeze Mode", 0u, 1u, 0u, CL_FREEZE_MODE, 0),
    FT(789, "VALUE_ID_IAGC_CREEP_UP", "IAGC Adapt Creep Up", 2000.0f, 7000.0f, 3000.0f, VT_TIME, 0),
    FT(790, "VALUE_ID_IAGC_CREEP_DN", "IAGC Adapt Creep Down", 2000.0f, 7000.0f, 3000.0f, VT_TIME, 0),
    FT(791, "VALUE_ID_IAGC_SPEED_ATK", "IAGC Adapt Speed Atk", 2000.0f, 7000.0f, 3000.0f, VT_TIME, 0),
    FT(792, "VALUE_ID_IAGC_SPEED_RLS", "IAGC Adapt Speed Rls", 2000.0f, 7000.0f, 3000.0f, VT_TIME, 0),
    FL(816, "VALUE_ID_BASS_ENH_OUT", "Bass Enh Output", -6.0f, 0.0f, 0.0f, 0.1f, "% +6.1fdB", 0),
    B(1760, "VALUE_ID_RIGHT_LEFT", "Right/left", 0, SEC),
    B(1761, "VALUE_ID_CLIP_HARD", "Clip hard", 0, SEC),
    B(1762, "VALUE_ID_CLIP_FIRM", "Clip firm", 0, SEC),
    B(1763, "VALUE_ID_CLIP_ROUND", "Clip round", 0, SEC),
    B(1764, "VALUE_ID_AM_FM", "AM / FM", 0, SEC),
    B(1765, "VALUE_ID_AM_ASYM_ENC", "AM ASym Enc", 0, SEC),
    B(1766, "VALUE_ID_PRELIM_BYPASS", "Prelim Bypass", 0, SEC),
    B(1767, "VALUE_ID_CLIP_BYPASS", "Clip Bypass", 0, SEC),
    IC(2304, "VALUE_ID_FM_MPLEX", "FM MPX", 0u, 1u, 0u, CL_MPLEX, FIO),
    B(2306, "VALUE_ID_PILOT_ONLY", "Pilot TX2 only", 0, FIO),
    B(2312, "VALUE_ID_FM_BS412_I", "FM BS412 In", 0, FIO),
    FL(2336, "VALUE_ID_FM_TX1", "FM TX1", -24.0f, 5.0f, 0.0f, 0.1f, "% +5.1fdB", FIO),
    FL(2337, "VALUE_ID_FM_TX2", "FM TX2", -24.0f, 5.0f, 0.0f, 0.1f, "% +5.1fdB", FIO),
    FL(2338, "VALUE_ID_FM_PILOT", "FM Pilot", 0.0f, 20.0f, 9.0f, 0.1f, "% 5.1f %%", FIO),
    FL(2339, "VALUE_ID_FM_SCA1", "FM SCA1", -80.0f, 10.0f, 0.0f, 0.05f, "% +6.2fdB", FIO),
    FL(2340, "VALUE_ID_FM_SCA2", "FM SCA2", -80.0f, 10.0f, 0.0f, 0.05f, "% +6.2fdB", FIO),
    FL(2341, "VALUE_ID_FM_PILOT_PHASE", "FM Pilot Phase", -22.5f, 22.5f, 0.0f, 0.5f, "% +5.1f \260", FIO),
    IC(2342, "VALUE_ID_FM_MPXPROC", "FM Mpx Process", 1u, 2u, 1u, CL_MPX_PROC, 0),
    FL(2343, "VALUE_ID_FM_DRIVE", "FM MPX Lim Drv", -3.0f, 3.0f, 0.0f, 0.1f, "% +6.1fdB", 0),
    FL(2344, "VALUE_ID_FM_ANALOG_GAIN", "FM Analog Gain", -48.0f, 0.0f, -12.0f, 0.1f, "% +5.1fdB", FIO),
    FL(2345, "VALUE_ID_FM_DIGITAL_GAIN", "FM Digital Gain", -48.0f, 0.0f, -12.0f, 0.1f, "% +5.1fdB", FIO),
    FL(2346, "VALUE_ID_FM_BS412_L", "FM BS412 Level", -3.0f, 6.0f, 0.0f, 0.05f, "% +6.2f", FIO),
    FL(2347, "VALUE_ID_FM_DIGITAL_GAIN_192", "FM Dig bb192 Gain", -48.0f, 0.0f, -12.0f, 0.1f, "% +5.1fdB", FIO),
    FL(2352, "VALUE_ID_MTR_DIGOUT_ADJ", "Dig Out Meter Adjustment", -12.0f, 12.0f, 6.0f, 0.25f, "% +6.2fdB", SEC),
    FL(2353, "VALUE_ID_MTR_TXOUT_ADJ", "TX Out Meter Adjustment", -12.0f, 12.0f, 6.0f, 0.25f, "% +6.2fdB", SEC),
    IC(2368, "VALUE_ID_FM_DIGITAL", "FM Digital", 0u, 2u, 0u, CL_FM_DIGITAL, FIO),
    I(2369, "VALUE_ID_DSB_OSC_PHASE", "DSB_OSC_PHASE", 0u, 4095u, 0u, FIO | SEC),
    I(2370, "VALUE_ID_SSB_OSC_PHASE", "SSB_OSC_PHASE", 0u, 4095u, 0u, FIO | SEC),
    FT(2400, "VALUE_ID_COMP_SHAD_THR", "Comp Shadow thr", -61.0f, -49.0f, -55.0f, VT_DB, SEC),
    FT(2401, "VALUE_ID_COMP_SHAD_ATT", "Comp Shadow att", 10.0f, 50.0f, 10.0f, VT_TIME, SEC),
    FT(2402, "VALUE_ID_COMP_SHAD_REL", "Comp Shadow rel", 50.0f, 1000.0f, 150.0f, VT_TIME, SEC),
    FL(2403, "VALUE_ID_COMP_SHAD_LEV", "Comp Shadow lev", 0.0f, 20.0f, 0.0f, 0.5f, "% +6.1f dB", SEC),
    FL(2404, "VALUE_ID_COMP_SPAN", "Comp Span", -20.0f, 0.0f, -10.0f, 0.5f, "% +6.1f dB", SEC),
    FL(2417, "VALUE_ID_FM_BS412_AGC_ATT", "FM BS412 agc att", 1000.0f, 10000.0f, 3000.0f, 5.0f, "% +6.0f mS", SEC),
    FL(2418, "VALUE_ID_FM_BS412_AGC_REL", "FM BS412 agc_rel", 1000.0f, 20000.0f, 18000.0f, 20.0f, "% +6.0f mS", SEC),
    FL(2419, "VALUE_ID_FM_BS412_AGC_BACKOFF", "FM BS412 agc backoff", 0.0f, 10.0f, 0.2f, 0.05f, "% +6.2f dB", SEC),
    FL(2420, "VALUE_ID_FM_BS412_DETECTOR", "FM BS412 detector", 0.25f, 3000.0f, 285.0f, 0.25f, "% +6.2f mS", SEC),
    FL(2421, "VALUE_ID_FM_BS412_INTEGRATOR", "FM BS412 integrator", 10.0f, 10000.0f, 10.0f, 5.0f, "% +6.1f mS", SEC),
    FG(2422, "VALUE_ID_FM_BS412_DIVIDER", "FM BS412 divider", 0.25f, 3000.0f, 3000.0f, 50, "% +6.2f mS", SEC),
    FL(2423, "VALUE_ID_FM_BS412_FRZ_THR", "FM BS412 freeze thr", -36.0f, 0.0f, -7.0f, 1.0f, "% +6.1f dB", SEC),
    FL(1281, "VALUE_ID_MB_DRV", "MB Lim Drive", 0.0f, 100.0f, 60.0f, 0.1f, "%3.1f %%", 0),
    B(1537, "VALUE_ID_OUT_LIM_ENABLE", "FM Lim In", 0, 0),
    FT(1538, "VALUE_ID_OUT_LIM_ATK", "FM Lim Attack", 0.2f, 100.0f, 0.5f, VT_TIME, 0),
    FT(1539, "VALUE_ID_OUT_LIM_RLS", "FM Lim Release", 33.0f, 330.0f, 50.0f, VT_TIME, 0),
    FT(1540, "VALUE_ID_OUT_LIM_RLL", "FM Lim Long Rls", 100.0f, 1000.0f, 330.0f, VT_TIME, 0),
    FL(1544, "VALUE_ID_OUT_LIM_THR", "FM Lim Clip Thresh", -6.0f, 6.0f, 0.0f, 0.05f, "% +6.2fdB", 0),
    FL(1546, "VALUE_ID_DELAY_TIME", "DELAY Time", 0.0f, 10.0f, 0.0f, 0.000001f, "%8.6f", FIO),
    I(1547, "VALUE_ID_DELAY", "DELAY   ", 0u, 480000u, 0u, FIO),
    I(2048, "VALUE_ID_TWEEK_A", "Tweeker A", 0u, 10u, 5u, 0),
    I(2049, "VALUE_ID_TWEEK_B", "Tweeker B", 0u, 10u, 5u, 0),
    I(2050, "VALUE_ID_TWEEK_C", "Tweeker C", 0u, 10u, 5u, 0),
    I(2051, "VALUE_ID_TWEEK_D", "Tweeker D", 0u, 10u, 5u, 0),
    I(2080, "VALUE_ID_TWEEK_E", "Tweeker E", 0u, 10u, 5u, 0),
    I(2081, "VALUE_ID_TWEEK_F", "Tweeker F", 0u, 10u, 5u, 0),
    I(2082, "VALUE_ID_TWEEK_G", "Tweeker G", 0u, 10u, 5u, 0),
    I(2083, "VALUE_ID_TWEEK_H", "Tweeker H", 0u, 10u, 5u, 0),
    I(2084, "VALUE_ID_TWEEK_I", "Tweeker I", 0u, 10u, 5u, 0),
    I(2085, "VALUE_ID_TWEEK_J", "Tweeker J", 0u, 10u, 5u, 0),
};

// Global-scope rows, ascending from id 1 to 38 with gaps, and every row passes 0 flags. Ids 7, 8
// and 9 are the hex-formatted rows that the model's gui drain of the globals treats apart from the
// rest.
constexpr tsParamDef k_global_rows[] = {
    I(1, "GLOBAL_ID_FP_PASSWORD", "FP Pswd", 0u, 10001u, 10000u, 0),
    B(2, "GLOBAL_ID_SYS_FOLLOW", "S_FOLLOW", 0, 0),
    B(3, "GLOBAL_ID_OSCOPE", "OScope", 0, 0),
    I(4, "GLOBAL_ID_MAP_STREAM", "MeterStr", 0u, 3u, 0u, 0),
    IF(7, "GLOBAL_ID_RCRC", "RemotePw", 0u, 0xFFFFFFFFu, 0u, "%08X", 0),
    IF(8, "GLOBAL_ID_UCRC", "LocalPw ", 0u, 0xFFFFFFFFu, 0u, "%08X", 0),
    IF(9, "GLOBAL_ID_UFLAGS", "LocalAcc", 0u, 0xFFFFFFFFu, 0u, "%08X", 0),
    B(11, "GLOBAL_ID_TLNK_ENABLE", "TLNKEnb", 0, 0),
    IT(16, "GLOBAL_ID_TEST_FREQ", "FM FREQ ", 0u, 20u, 7u, VT_TEST_FREQ, 0),
    I(17, "GLOBAL_ID_TEST_LEVEL", "FM LEVEL", 0u, 100u, 25u, 0),
    B(18, "GLOBAL_ID_TEST_ENABLED", "FM TEST ", 0, 0),
    B(32, "GLOBAL_ID_INPUT_FOVER", "InpFOver", 0, 0),
    B(33, "GLOBAL_ID_FM_AES_DEEMPH", "FM AES DeEmph", 0, 0),
    B(34, "GLOBAL_ID_FM_AES_PDLY", "FM AES predly", 0, 0),
    B(35, "GLOBAL_ID_FM_ANALOG_DEEMPH", "FM Analog DeEmph", 1, 0),
    B(36, "GLOBAL_ID_FM_ANALOG_PDLY", "FM Analog Pre Delay", 1, 0),
    IC(37, "GLOBAL_ID_HDPN_SRC", "HDPN SRC", 0u, 3u, 0u, CL_HDPN_SRC, 0),
    FL(38, "GLOBAL_ID_HDPN_LEVEL", "HDPN LEV", -18.0f, 18.0f, 0.0f, 1.0f, "%3.0f dB", 0),
};
// clang-format on

template <size_t N> constexpr tsParamDefs defs_of(const tsParamDef (&rows)[N]) {
    // N is deduced from the array reference, so adding a row needs no count edit. It is narrowed
    // to uint16_t, so a table must stay below 65536 rows. rows points at the namespace-scope
    // array, which lives for the whole program.
    return {rows, static_cast<uint16_t>(N)};
}

} // namespace

// The static is initialised on the first call only, which the language makes thread-safe for
// function-local statics. Every later call returns the same object, so callers may keep the
// reference.
const tsParamDefs& preset_defs() {
    // defs_of captures the array's own length, so count always equals the number of rows in
    // k_preset_rows.
    static const tsParamDefs defs = defs_of(k_preset_rows);
    return defs;
}

// Same pattern for the global table; the two functions share nothing but defs_of.
const tsParamDefs& global_defs() {
    static const tsParamDefs defs = defs_of(k_global_rows);
    return defs;
}
