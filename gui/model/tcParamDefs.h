// Definition rows of the two parameter scopes. Each set is built from its
// scope's table; the row order is the checksum order of the preset scope.
#pragma once

#include <cstdint>

#include "model/tcValueTables.h"

enum : uint8_t { PARAM_FOLLOW_IO = 1, PARAM_SECRET = 2 };

// One parameter: identity, kind, range, default, flags and display rule.
// Only the fields of the row's kind are meaningful.
struct tsParamDef {
    uint16_t id;
    uint8_t kind;  // PARAM_FLOAT / PARAM_INT / PARAM_BOOL
    uint8_t flags; // PARAM_FOLLOW_IO | PARAM_SECRET (preset scope only)
    const char* id_name;
    const char* name;
    uint8_t bool_default;
    uint32_t int_default, int_min, int_max;
    float float_default, float_min, float_max;
    // Display rule: a value table (table-mode floats, the test-frequency
    // int), a choice list (ints), a linear step or logarithmic step count
    // (floats), and a printf format (linear/logarithmic floats, "%08X" ints).
    teValueTable table;
    teChoiceList choices;
    float step;
    uint16_t log_steps;
    const char* format;

    bool follow_io() const { return flags & PARAM_FOLLOW_IO; }
    bool secret() const { return flags & PARAM_SECRET; }
};

struct tsParamDefs {
    const tsParamDef* rows;
    uint16_t count;
};

const tsParamDefs& preset_defs(); // 186 rows
const tsParamDefs& global_defs(); // 18 rows
