/*
 * Stores the three hook pointers as atomics so they can be set and read from any thread. Each
 * print call loads its current hook and forwards the arguments, and does nothing when that hook is
 * null.
 */
#include "tcPrint.h"

#include <atomic>

namespace {
std::atomic<tfPallFunc> g_plain{nullptr};
std::atomic<tfPallTagFunc> g_tagged{nullptr};
std::atomic<tfPallTagFunc> g_tagged_alt{nullptr};
} // namespace

void os_set_print_hooks(const tsPrintHooks& hooks) {
    g_plain = hooks.plain;
    g_tagged = hooks.tagged;
    g_tagged_alt = hooks.tagged_alt;
}

tsPrintHooks os_print_hooks() {
    tsPrintHooks h;
    h.plain = g_plain;
    h.tagged = g_tagged;
    h.tagged_alt = g_tagged_alt;
    return h;
}

void os_vprint(const char* format, va_list args) {
    if (tfPallFunc f = g_plain.load()) f(format, args);
}

void os_print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    os_vprint(format, args);
    va_end(args);
}

void os_print_tagged(int level, const void* context, const char* format, ...) {
    tfPallTagFunc f = g_tagged.load();
    // Returns before va_start when no tagged hook is set, so the arguments are never read.
    if (!f) return;
    va_list args;
    va_start(args, format);
    f(level, context, format, args);
    va_end(args);
}
