/*
 * Wraps a recursive mutex with a depth count, so the owner id is set only on the outermost lock
 * and cleared only on the outermost unlock. Each mutex takes its serial from the diagnostic
 * registry.
 */
#include "tcMutex.h"

#include <cstdio>

int os_thread_id() {
    static std::atomic<int> next{1};
    // Each thread draws its id once, on its first call; later calls return the same number.
    thread_local int id = next.fetch_add(1);
    return id;
}

tcMutex::tcMutex() : m_serial(os_registry_add(teOsObjKind::MUTEX, this)) {}

tcMutex::~tcMutex() { os_registry_remove(teOsObjKind::MUTEX, this); }

void tcMutex::lock() {
    m_mutex.lock();
    if (m_depth++ == 0) m_owner.store(os_thread_id(), std::memory_order_relaxed);
}

bool tcMutex::try_lock() {
    if (!m_mutex.try_lock()) return false;
    if (m_depth++ == 0) m_owner.store(os_thread_id(), std::memory_order_relaxed);
    return true;
}

void tcMutex::unlock() {
    if (--m_depth == 0) m_owner.store(0, std::memory_order_relaxed);
    m_mutex.unlock();
}

void tcMutex::describe(char* text, size_t size) const { std::snprintf(text, size, "%d owner: %d", m_serial, owner()); }
