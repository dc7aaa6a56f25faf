// A named native thread with a priority. Derive, implement run(), call
// start(). The owner must make run() return (exit flag of its own) and call
// wait() before the derived object goes away; the base destructor only
// reaps a thread that has already ended, or waits for one still running.
#pragma once

#include "tcMutex.h"
#include "tcOsRegistry.h"

#include <pthread.h>

#include <atomic>
#include <string>

enum class teThreadPriority { LOWEST = 0, LOW, NORMAL, HIGH, HIGHEST };

class tcThread : public tcOsRegistered {
public:
    // stack_size 0 is the platform default.
    explicit tcThread(const char* name, teThreadPriority priority = teThreadPriority::NORMAL, size_t stack_size = 0);
    ~tcThread() override;
    tcThread(const tcThread&) = delete;
    tcThread& operator=(const tcThread&) = delete;

    // Creates the native thread and runs run() on it. Returns 0 on success,
    // -1 when the thread could not be created or is still running.
    int start();

    // Blocks until run() has returned (no-op when never started).
    void wait();

    // Applies a priority to the running thread. On platforms without
    // per-thread priorities for ordinary processes it is recorded only.
    // Call from the thread itself.
    void set_priority(teThreadPriority priority);
    teThreadPriority priority() const { return m_priority.load(); }

    const std::string& name() const { return m_name; }
    bool running() const { return m_running.load(); }
    bool finished() const { return m_finished.load(); }
    int serial() const { return m_serial; }
    // os_thread_id() of the thread while it runs, else 0.
    int thread_id() const { return m_tid.load(); }

    void describe(char* text, size_t size) const override;

protected:
    virtual void run() = 0;

private:
    static void* entry(void* self);

    std::string m_name;
    std::atomic<teThreadPriority> m_priority;
    size_t m_stack_size;
    pthread_t m_handle{};
    bool m_joinable = false; // guarded by m_mutex
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_tid{0};
    tcMutex m_mutex;
    int m_serial;
};
