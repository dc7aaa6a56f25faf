/*
 * Builds a screen directly from a tsScreenTables bundle, and supplies an empty bundle for screens
 * whose objects come from the skin.
 */
#include "screens/tcControlGroupTable.h"

tcControlGroupTable::tcControlGroupTable(tcAPBench* bench, const tsScreenTables& t)
    : tcControlGroup(bench, t.names, t.group_name) {
    register_rows(t.switches, t.values, t.knobs);
    refresh_screen();
}

namespace {

// Each array holds a single row with id -1 or a null name, so such a screen adds no rows of its
// own.
const tsValueRow k_no_values[] = {{-1, 0, 0, 0, nullptr}};
const tsKnobRow k_no_knobs[] = {{-1, -1, 0, nullptr}};
const tsSwitchRow k_no_switches[] = {{-1, 0, 0}};
const tsNameRow k_no_names[] = {{0, nullptr}};

} // namespace

tsScreenTables declared_screen_tables(const char* group_name) {
    return tsScreenTables{group_name, k_no_names, k_no_switches, k_no_values, k_no_knobs};
}
