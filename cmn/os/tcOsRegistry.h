// Process-wide diagnostic registry of threads, timers and mutexes. Each
// object registers at construction (getting its serial number) and
// unregisters at destruction; os_registry_dump() prints one line per live
// object through os_print.
#pragma once

#include <cstddef>

enum class teOsObjKind { THREAD = 0, TIMER = 1, MUTEX = 2 };

// Describes one live object for the dump; called under the registry's lock.
class tcOsRegistered {
public:
    virtual ~tcOsRegistered() = default;
    virtual void describe(char* text, size_t size) const = 0;
};

// Returns the new object's serial number (from 1, per kind).
int os_registry_add(teOsObjKind kind, const tcOsRegistered* obj);
void os_registry_remove(teOsObjKind kind, const tcOsRegistered* obj);
size_t os_registry_count(teOsObjKind kind);
void os_registry_dump();
