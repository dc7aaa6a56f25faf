// Process-wide diagnostic print hooks. Lower layers (sockets, threads, XML
// store) print through os_print()/os_print_tagged(); the program's entry point
// installs the hooks. With no hook installed the calls do nothing.
#pragma once

#include <cstdarg>

using tfPallFunc = void (*)(const char* format, va_list args);
using tfPallTagFunc = void (*)(int level, const void* context, const char* format, va_list args);

// Diagnostic levels of the tagged hook.
enum { PRINT_LEVEL_INFO = 1, PRINT_LEVEL_ERROR = 3 };

// The hook slots: one plain hook and two tagged slots. The entry point
// points both tagged slots at the same adapter.
struct tsPrintHooks {
    tfPallFunc plain = nullptr;
    tfPallTagFunc tagged = nullptr;
    tfPallTagFunc tagged_alt = nullptr;
};

void os_set_print_hooks(const tsPrintHooks& hooks);
tsPrintHooks os_print_hooks();

void os_print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void os_vprint(const char* format, va_list args);
void os_print_tagged(int level, const void* context, const char* format, ...) __attribute__((format(printf, 3, 4)));
