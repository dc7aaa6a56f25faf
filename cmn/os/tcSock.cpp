/*
 * Counts socket library users under one mutex. Only the first start-up ignores SIGPIPE, and
 * clean-up never takes the count below zero.
 */
#include "tcSock.h"

#include <csignal>
#include <mutex>

namespace {
std::mutex g_lock;
int g_users = 0;
} // namespace

int os_sock_startup() {
    std::lock_guard<std::mutex> g(g_lock);
    if (g_users++ == 0) std::signal(SIGPIPE, SIG_IGN);
    return 0;
}

void os_sock_cleanup() {
    std::lock_guard<std::mutex> g(g_lock);
    if (g_users > 0) --g_users;
}

int os_sock_users() {
    std::lock_guard<std::mutex> g(g_lock);
    return g_users;
}
