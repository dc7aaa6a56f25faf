// Recursive lock that records the thread currently holding it. Usable with
// std::lock_guard / std::unique_lock.
#pragma once

#include "tcOsRegistry.h"

#include <atomic>
#include <mutex>

// Small numeric id of the calling thread (from 1, never 0).
int os_thread_id();

class tcMutex : public tcOsRegistered {
public:
    tcMutex();
    ~tcMutex() override;
    tcMutex(const tcMutex&) = delete;
    tcMutex& operator=(const tcMutex&) = delete;

    void lock();
    void unlock();
    bool try_lock();

    // os_thread_id() of the owner, 0 when free.
    int owner() const { return m_owner.load(std::memory_order_relaxed); }
    int serial() const { return m_serial; }
    // True when the calling thread holds the lock.
    bool held_by_me() const { return owner() == os_thread_id(); }

    void describe(char* text, size_t size) const override;

private:
    std::recursive_mutex m_mutex;
    std::atomic<int> m_owner{0};
    int m_depth = 0; // guarded by m_mutex
    int m_serial;
};
