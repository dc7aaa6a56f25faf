#include "tcThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Nice value per priority. Raising priority above normal needs privileges
// that ordinary users lack, so the upper levels all map to 0.
int nice_of(teThreadPriority p) {
    switch (p) {
    case teThreadPriority::LOWEST: return 10;
    case teThreadPriority::LOW: return 5;
    default: return 0;
    }
}

} // namespace

tcThread::tcThread(const char* name, teThreadPriority priority, size_t stack_size)
    : m_name(name ? name : ""), m_priority(priority), m_stack_size(stack_size),
      m_serial(os_registry_add(teOsObjKind::THREAD, this)) {}

tcThread::~tcThread() {
    wait();
    os_registry_remove(teOsObjKind::THREAD, this);
}

int tcThread::start() {
    std::lock_guard<tcMutex> g(m_mutex);
    if (m_joinable) {
        if (!m_finished) return -1;
        pthread_join(m_handle, nullptr); // previous run ended: reap it and start again
        m_joinable = false;
    }
    m_running = false;
    m_finished = false;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (m_stack_size) pthread_attr_setstacksize(&attr, m_stack_size);
    const int rc = pthread_create(&m_handle, &attr, &tcThread::entry, this);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        m_finished = true;
        return -1;
    }
    m_joinable = true;
    return 0;
}

void tcThread::wait() {
    std::lock_guard<tcMutex> g(m_mutex);
    if (!m_joinable) return;
    pthread_join(m_handle, nullptr);
    m_joinable = false;
}

void* tcThread::entry(void* arg) {
    tcThread* self = static_cast<tcThread*>(arg);
    // Linux limits thread names to 15 characters.
    char short_name[16];
    std::snprintf(short_name, sizeof short_name, "%s", self->m_name.c_str());
    pthread_setname_np(pthread_self(), short_name);
    self->set_priority(self->m_priority.load());
    self->m_tid = os_thread_id();
    self->m_running = true;
    self->run();
    self->m_running = false;
    self->m_tid = 0;
    self->m_finished = true;
    return nullptr;
}

void tcThread::set_priority(teThreadPriority priority) {
    m_priority = priority;
#ifdef __linux__
    // Per-thread nice value; a refused change (no privilege) keeps the old one.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), nice_of(priority));
#endif
}

void tcThread::describe(char* text, size_t size) const {
    std::snprintf(text, size, "%d %s running: %d", m_serial, m_name.c_str(), running() ? 1 : 0);
}
