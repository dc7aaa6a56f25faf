#include "screens/tcControlGroupTable.h"

#include "model/tcParamIds.h"

tcControlGroupTable::tcControlGroupTable(tcAPBench* bench, const tsScreenTables& t)
    : tcControlGroup(bench, t.names, t.group_name) {
    register_switches(t.switches);
    register_values(t.values);
    register_knobs(t.knobs);
    register_skin_controls();
    refresh_screen();
}

namespace {

const tsNameRow k_input_names[] = {{2001, "CNTRL_INP_FREE_DRAW"},
                                   {2002, "CNTRL_INPUT_SRC"},
                                   {2003, "CNTRL_INPUT_SRC_ANA"},
                                   {2004, "CNTRL_INPUT_SRC_DIG"},
                                   {2005, "CNTRL_INPUT_DIG"},
                                   {2006, "CNTRL_INPUT_DIG_AES"},
                                   {2007, "CNTRL_INPUT_DIG_TLNK"},
                                   {2008, "CNTRL_INPUT_ANA_GAIN_KNOB"},
                                   {2009, "CNTRL_INPUT_ANA_GAIN_DSPY"},
                                   {2010, "CNTRL_INPUT_DIG_GAIN_KNOB"},
                                   {2011, "CNTRL_INPUT_DIG_GAIN_DSPY"},
                                   {2012, "CNTRL_INPUT_OFFSET_KNOB"},
                                   {2013, "CNTRL_INPUT_OFFSET_DSPY"},
                                   {2014, "CNTRL_INPUT_HPF_STEREO"},
                                   {2015, "CNTRL_INPUT_HPFS_IN"},
                                   {2016, "CNTRL_INPUT_HPFD_IN"},
                                   {2017, "CNTRL_INPUT_HPFS_KNOB"},
                                   {2018, "CNTRL_INPUT_HPFS_DSPY"},
                                   {2019, "CNTRL_INPUT_HPFD_KNOB"},
                                   {2020, "CNTRL_INPUT_HPFD_DSPY"},
                                   {2021, "CNTRL_INPUT_SYMMETRY"},
                                   {2022, "CNTRL_INPUT_FAILOVER"},
                                   {2023, "CNTRL_INPUT_ANA_FAIL"},
                                   {2024, "CNTRL_INPUT_DIG_FAIL"},
                                   {2025, "CNTRL_INPUT_CLIP_FILTER_I"},
                                   {2026, "CNTRL_LIMITERS_PREEMPH_INPUT"},
                                   {0, nullptr}};
const tsSwitchRow k_input_switches[] = {{2021, VALUE_ID_DECORR_IN, 0},
                                        {2015, VALUE_ID_FILTER_HPFS_I, 0},
                                        {2022, 0, GLOBAL_ID_INPUT_FOVER},
                                        {2025, VALUE_ID_INPUT_CLIP_FILTER_I, 0},
                                        {-1, 0, 0}};
const tsValueRow k_no_values[] = {{-1, 0, 0, 0, nullptr}};
const tsKnobRow k_input_knobs[] = {{2008, 2009, VALUE_ID_INPUT_ANA_GAIN, "dB"},
                                   {2010, 2011, VALUE_ID_INPUT_DIG_GAIN, "dB"},
                                   {2012, 2013, VALUE_ID_INPUT_GAIN_OFST, "dB"},
                                   {2017, 2018, VALUE_ID_FILTER_HPFS_F, "Hz"},
                                   {-1, -1, 0, nullptr}};

const tsNameRow k_peq_names[] = {{6001, "CNTRL_PEQ_FREE_DRAW"},
                                 {6002, "CNTRL_SEQ1_F_KNOB"},
                                 {6003, "CNTRL_SEQ1_L_KNOB"},
                                 {6004, "CNTRL_PEQ1_F_KNOB"},
                                 {6005, "CNTRL_PEQ1_Q_KNOB"},
                                 {6006, "CNTRL_PEQ1_L_KNOB"},
                                 {6007, "CNTRL_PEQ2_F_KNOB"},
                                 {6008, "CNTRL_PEQ2_Q_KNOB"},
                                 {6009, "CNTRL_PEQ2_L_KNOB"},
                                 {6010, "CNTRL_SEQ2_F_KNOB"},
                                 {6011, "CNTRL_SEQ2_L_KNOB"},
                                 {6012, "CNTRL_SEQ1_F_DSPY"},
                                 {6013, "CNTRL_SEQ1_L_DSPY"},
                                 {6014, "CNTRL_PEQ1_F_DSPY"},
                                 {6015, "CNTRL_PEQ1_Q_DSPY"},
                                 {6016, "CNTRL_PEQ1_L_DSPY"},
                                 {6017, "CNTRL_PEQ2_F_DSPY"},
                                 {6018, "CNTRL_PEQ2_Q_DSPY"},
                                 {6019, "CNTRL_PEQ2_L_DSPY"},
                                 {6020, "CNTRL_SEQ2_F_DSPY"},
                                 {6021, "CNTRL_SEQ2_L_DSPY"},
                                 {6022, "CNTRL_PEQ_ENABLE"},
                                 {0, nullptr}};
const tsSwitchRow k_peq_switches[] = {{6022, VALUE_ID_PEQ_MSTR_IN, 0}, {-1, 0, 0}};
const tsKnobRow k_peq_knobs[] = {{6002, 6012, VALUE_ID_SEQ1_F, "Hz"},
                                 {6003, 6013, VALUE_ID_SEQ1_L, "dB"},
                                 {6004, 6014, VALUE_ID_PEQ1_F, "Hz"},
                                 {6005, 6015, VALUE_ID_PEQ1_Q, nullptr},
                                 {6006, 6016, VALUE_ID_PEQ1_L, "dB"},
                                 {6007, 6017, VALUE_ID_PEQ2_F, "Hz"},
                                 {6008, 6018, VALUE_ID_PEQ2_Q, nullptr},
                                 {6009, 6019, VALUE_ID_PEQ2_L, "dB"},
                                 {6010, 6020, VALUE_ID_SEQ2_F, "Hz"},
                                 {6011, 6021, VALUE_ID_SEQ2_L, "dB"},
                                 {-1, -1, 0, nullptr}};

const tsNameRow k_sys_names[] = {{9001, "CNTRL_SYS_FREE_DRAW"},   {9002, "CNTRL_SYSTEM_FOLLOW"},
                                 {9009, "CNTRL_TCP_METERS"},      {9007, "CNTRL_SKIN"},
                                 {9003, "CNTRL_PASSWORDS"},       {9004, "CNTRL_FPPASSWD"},
                                 {9005, "CNTRL_GUIACCESS"},       {9006, "CNTRL_GUILOCK"},
                                 {9008, "CNTRL_STATUS_TEMP"},     {9010, "CNTRL_SYS_ANA_FAIL"},
                                 {9011, "CNTRL_SYS_DIG_FAIL"},    {9012, "CNTRL_SYS_AES_RATE_44"},
                                 {9013, "CNTRL_SYS_AES_RATE_48"}, {9014, "CNTRL_SYS_TLNK_HOST"},
                                 {9015, "CNTRL_SYS_DIGOUT_RATE"}, {0, nullptr}};
const tsSwitchRow k_sys_switches[] = {{9002, 0, GLOBAL_ID_SYS_FOLLOW}, {-1, 0, 0}};
const tsKnobRow k_no_knobs[] = {{-1, -1, 0, nullptr}};
const tsSwitchRow k_no_switches[] = {{-1, 0, 0}};
const tsNameRow k_no_names[] = {{0, nullptr}};

} // namespace

const tsScreenTables& input_screen_tables() {
    static const tsScreenTables t{"FLOW_INP", k_input_names, k_input_switches, k_no_values, k_input_knobs};
    return t;
}

const tsScreenTables& parametric_screen_tables() {
    static const tsScreenTables t{"FLOW_PEQ", k_peq_names, k_peq_switches, k_no_values, k_peq_knobs};
    return t;
}

const tsScreenTables& system_screen_tables() {
    static const tsScreenTables t{"FLOW_SYS", k_sys_names, k_sys_switches, k_no_values, k_no_knobs};
    return t;
}

tsScreenTables declared_screen_tables(const char* group_name) {
    return tsScreenTables{group_name, k_no_names, k_no_switches, k_no_values, k_no_knobs};
}
