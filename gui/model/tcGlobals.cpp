/*
 * Every global set shares one static recursive mutex and starts at its defaults.
 */
#include "model/tcGlobals.h"

std::recursive_mutex& tcGlobals::scope_mutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

tcGlobals::tcGlobals(tfParamNotify fn) : tcParamSet(global_defs(), scope_mutex(), std::move(fn), 0) {
    reset_defaults(0);
}
