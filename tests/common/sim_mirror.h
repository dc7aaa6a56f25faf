// True when every live preset-scope value of a window's model equals the
// simulator's: the processor's state has been mirrored whole.
#pragma once

#include "model/tcParamModel.h"
#include "sim/tcSimServer.h"

inline bool zp90_live_mirrored(tcParamModel& model, const zp90sim::tcSimServer& sim) {
    SETTINGS* live = model.live().settings(0);
    for (uint16_t id = live->first_id(); id != 0xFFFF; id = live->next_id(id)) {
        tcIddApGui::tsParamEntry e;
        if (!sim.live_entry(id, e)) return false;
        const uint32_t want = e.kind == PARAM_FLOAT ? live->value_to_position(id, e.as_float()) : e.bits;
        if (live->get_raw(id) != want) return false;
    }
    return true;
}
