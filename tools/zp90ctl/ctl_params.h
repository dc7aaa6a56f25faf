// Parameter listing and NAME=VALUE writes shared by the on-line and the
// preset file commands.
#pragma once

#include "ctl.h"

#include "model/tcGlobals.h"
#include "model/tcParamText.h"
#include "model/tcSettings.h"

#include <string>
#include <vector>

struct tsParamWrite {
    bool global = false;
    uint16_t id = 0;
    uint32_t raw = 0;
};

// The ids named (all when `names` is empty; the access values of the
// globals never). False after a usage line (exit 2) for an unknown or
// hidden name.
bool select_params(tsCtl& c, const std::string& command, const tcParamSet& set, bool globals,
                   const std::vector<std::string>& names, std::vector<uint16_t>& ids);
// Id name, display name, display text and raw value of each id.
void print_params(tsCtl& c, const tcParamSet& set, const std::vector<uint16_t>& ids);
// Reads every NAME=VALUE against the preset set (and the globals when
// given). False after a usage line (exit 2); nothing is written.
bool parse_writes(tsCtl& c, const std::string& command, const tcParamSet& preset, const tcParamSet* globals,
                  const std::vector<std::string>& args, std::vector<tsParamWrite>& out);
// The new display text of each written parameter.
void print_writes(tsCtl& c, const tcParamSet& preset, const tcParamSet& globals,
                  const std::vector<tsParamWrite>& writes);
