// A screen's control table expands into the name table and the binding
// rows the engine registers; every screen's table names each local id and
// each skin object once.
#include "model/tcParamIds.h"
#include "screens/tcControlGroupCompressor.h"
#include "screens/tcControlGroupFMOut.h"
#include "screens/tcControlGroupFMPlex.h"
#include "screens/tcControlGroupInput.h"
#include "screens/tcControlGroupMain.h"
#include "screens/tcControlGroupParametric.h"
#include "screens/tcControlGroupSystem.h"
#include "screens/tcControlGroupTest.h"

#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ControlTable, ExpandsRowsInOrderWithTheirTerminators) {
    // The first knob row carries two names, knob 11 and display 12, so seven rows give eight
    // names. The last knob row has no display, and its knob row shows that as display id -1.
    const tsControlRow rows[] = {
        ctl_name(10, "FRAME"),
        ctl_knob(11, "GAIN_KNOB", 12, "GAIN_DSPY", VALUE_ID_INPUT_ANA_GAIN, "dB"),
        ctl_switch(13, "ENABLE", VALUE_ID_PEQ_MSTR_IN),
        ctl_global_switch(14, "FOLLOW", GLOBAL_ID_SYS_FOLLOW),
        ctl_value(15, "KNEE", VALUE_ID_MB_KNEE, teValueMode::LIST, nullptr),
        ctl_global_value(16, "SOURCE", GLOBAL_ID_HDPN_SRC, teValueMode::TEXT, "dB"),
        ctl_knob(17, "LEVEL_KNOB", GLOBAL_ID_HDPN_LEVEL, nullptr),
    };
    const tcControlTable table(rows);

    // Names in row order, a knob's display right after the knob.
    const char* const names[] = {"FRAME", "GAIN_KNOB", "GAIN_DSPY", "ENABLE", "FOLLOW", "KNEE", "SOURCE", "LEVEL_KNOB"};
    const int ids[] = {10, 11, 12, 13, 14, 15, 16, 17};
    // The name list ends on a row whose name is null and whose local id is 0. The switch, value
    // and knob lists end on an id of -1 instead.
    const tsNameRow* n = table.names();
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i, ++n) {
        ASSERT_NE(n->name, nullptr) << i;
        EXPECT_STREQ(n->name, names[i]);
        EXPECT_EQ(n->local_id, ids[i]) << names[i];
    }
    // After the eight expected names the pointer sits on that terminator row.
    EXPECT_EQ(n->local_id, 0);
    EXPECT_EQ(n->name, nullptr);

    // A switch bound to a preset value leaves global_id 0, and a global switch leaves preset_id 0.
    // The third entry is the -1 terminator, so only switch rows reach this list, in row order.
    const tsSwitchRow* s = table.switches();
    EXPECT_EQ(s[0].local_id, 13);
    EXPECT_EQ(s[0].preset_id, VALUE_ID_PEQ_MSTR_IN);
    EXPECT_EQ(s[0].global_id, 0);
    EXPECT_EQ(s[1].local_id, 14);
    EXPECT_EQ(s[1].preset_id, 0);
    EXPECT_EQ(s[1].global_id, GLOBAL_ID_SYS_FOLLOW);
    EXPECT_EQ(s[2].local_id, -1);

    // The value row given a null unit keeps a null unit here, and the global value row is told
    // apart by its global_id.
    const tsValueRow* v = table.values();
    EXPECT_EQ(v[0].local_id, 15);
    EXPECT_EQ(v[0].preset_id, VALUE_ID_MB_KNEE);
    EXPECT_EQ(v[0].mode, teValueMode::LIST);
    EXPECT_EQ(v[0].unit, nullptr);
    EXPECT_EQ(v[1].local_id, 16);
    EXPECT_EQ(v[1].global_id, GLOBAL_ID_HDPN_SRC);
    EXPECT_EQ(v[1].mode, teValueMode::TEXT);
    EXPECT_STREQ(v[1].unit, "dB");
    EXPECT_EQ(v[2].local_id, -1);

    // Knob 17 takes a global id as its parameter and has no display row, so its display id is -1.
    // The knob list ends after the two knob rows.
    const tsKnobRow* k = table.knobs();
    EXPECT_EQ(k[0].knob_id, 11);
    EXPECT_EQ(k[0].display_id, 12);
    EXPECT_EQ(k[0].param_id, VALUE_ID_INPUT_ANA_GAIN);
    EXPECT_STREQ(k[0].unit, "dB");
    EXPECT_EQ(k[1].knob_id, 17);
    EXPECT_EQ(k[1].display_id, -1);
    EXPECT_EQ(k[1].param_id, GLOBAL_ID_HDPN_LEVEL);
    EXPECT_EQ(k[2].knob_id, -1);
}

// A local id or a skin name given twice would bind one control over the
// other; a bound id without a name would bind nothing.
TEST(ControlTable, EveryScreenNamesEachIdAndObjectOnce) {
    const struct {
        const char* screen;
        const tcControlTable& table;
    } screens[] = {
        {"main", tcControlGroupMain::controls()},
        {"input", tcControlGroupInput::controls()},
        {"parametric", tcControlGroupParametric::controls()},
        {"compressor", tcControlGroupCompressor::controls()},
        {"system", tcControlGroupSystem::controls()},
        {"fm out", tcControlGroupFMOut::controls()},
        {"fm plex", tcControlGroupFMPlex::controls()},
        {"test", tcControlGroupTest::controls()},
        {"test b", tcControlGroupTest_b::controls()},
        {"test c", tcControlGroupTest_c::controls()},
    };
    // Each screen gets fresh sets, so a name may repeat across screens but not within one.
    // insert().second is false when the id or name is already present.
    for (const auto& s : screens) {
        std::set<int> ids;
        std::set<std::string> names;
        // The walk stops at the null-name terminator, not at a count.
        for (const tsNameRow* n = s.table.names(); n->name; ++n) {
            EXPECT_TRUE(ids.insert(n->local_id).second) << s.screen << ": id " << n->local_id << " twice";
            EXPECT_TRUE(names.insert(n->name).second) << s.screen << ": " << n->name << " twice";
        }
        // More than one id keeps an empty or one-row table from passing every check below without
        // testing anything.
        EXPECT_GT(ids.size(), 1u) << s.screen;
        // Each binding row's id must be one of the named ids. count() on a set is 1 when the id is
        // present and 0 when it is not.
        for (const tsSwitchRow* r = s.table.switches(); r->local_id != -1; ++r)
            EXPECT_EQ(ids.count(r->local_id), 1u) << s.screen << ": switch " << r->local_id;
        for (const tsValueRow* r = s.table.values(); r->local_id != -1; ++r)
            EXPECT_EQ(ids.count(r->local_id), 1u) << s.screen << ": value " << r->local_id;
        for (const tsKnobRow* r = s.table.knobs(); r->knob_id != -1; ++r) {
            EXPECT_EQ(ids.count(r->knob_id), 1u) << s.screen << ": knob " << r->knob_id;
            // A knob without a display has display id -1, which names nothing, so only real
            // display ids are looked up.
            if (r->display_id != -1) {
                EXPECT_EQ(ids.count(r->display_id), 1u) << s.screen << ": display " << r->display_id;
            }
        }
    }
}

} // namespace
