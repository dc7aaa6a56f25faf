/*
 * Keeps, per object kind, a list of live objects and a serial counter, all under one mutex. Add
 * hands out the next serial, remove erases by pointer, and dump prints each kind's count and each
 * object's own description.
 */
#include "tcOsRegistry.h"

#include "tcPrint.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct tsRegistry {
    std::mutex lock;
    int next_serial[3] = {1, 1, 1};
    std::vector<const tcOsRegistered*> live[3];
};

tsRegistry& registry() {
    static tsRegistry* r = new tsRegistry; // never destroyed: objects may outlive static teardown
    return *r;
}

} // namespace

int os_registry_add(teOsObjKind kind, const tcOsRegistered* obj) {
    tsRegistry& r = registry();
    const int k = static_cast<int>(kind);
    std::lock_guard<std::mutex> g(r.lock);
    r.live[k].push_back(obj);
    // Serials are never reused: removal does not lower the counter, so a new object never repeats
    // an old serial.
    return r.next_serial[k]++;
}

void os_registry_remove(teOsObjKind kind, const tcOsRegistered* obj) {
    tsRegistry& r = registry();
    auto& v = r.live[static_cast<int>(kind)];
    std::lock_guard<std::mutex> g(r.lock);
    // Erases every entry equal to obj, so a pointer added twice is removed entirely; an unknown
    // pointer changes nothing.
    v.erase(std::remove(v.begin(), v.end(), obj), v.end());
}

size_t os_registry_count(teOsObjKind kind) {
    tsRegistry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    return r.live[static_cast<int>(kind)].size();
}

void os_registry_dump() {
    static const char* const titles[3] = {"threads", "timers", "mutexes"};
    tsRegistry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    for (int k = 0; k < 3; ++k) {
        os_print("%s: %zu\n", titles[k], r.live[k].size());
        for (const tcOsRegistered* obj : r.live[k]) {
            char text[160];
            // The registry's mutex is held and is not recursive, so describe must not call back
            // into the registry.
            obj->describe(text, sizeof text);
            os_print("  %s\n", text);
        }
    }
}
