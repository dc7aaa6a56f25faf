// tcControlGroupTable: a screen made from its tables alone (names, switch,
// value and knob rows) plus the skin's declarations for its page. Screens
// with their own behaviour derive from tcControlGroup directly.
#pragma once

#include "screens/tcControlGroup.h"

struct tsScreenTables {
    const char* group_name;
    const tsNameRow* names;
    const tsSwitchRow* switches;
    const tsValueRow* values;
    const tsKnobRow* knobs;
};

class tcControlGroupTable : public tcControlGroup {
    Q_OBJECT
public:
    tcControlGroupTable(tcAPBench* bench, const tsScreenTables& tables);
};

// A screen known by its group name only (its objects come from the skin's
// declarations): compressor, FM out and FM multiplex.
tsScreenTables declared_screen_tables(const char* group_name);
