// Device-global parameter set: the 18 parameters of the connected
// processor that belong to no preset. All global sets share one
// process-wide recursive mutex.
#pragma once

#include "model/tcParamIds.h"
#include "model/tcParamSet.h"

class tcGlobals : public tcParamSet {
public:
    // A set with all rows at their defaults; `fn` (may be null) is told of
    // every effective change (slot 0).
    explicit tcGlobals(tfParamNotify fn = nullptr);

    void copy_from(const tcGlobals& other) { copy_values_from(other); }
    int assign_from(const tcGlobals* other, int filter) { return assign_values_from(other, filter); }

    static std::recursive_mutex& scope_mutex();
};

class GLOBALS : public tcGlobals {
public:
    using tcGlobals::tcGlobals;
};
