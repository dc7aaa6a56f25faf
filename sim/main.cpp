// zp90sim: a stand-in ZP90 processor for demos, tests and development.
#include "os/tcSock.h"
#include "sim/tcSimOptions.h"
#include "sim/tcSimFleet.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
// Only the signal handler sets it and the main loop polls it; sig_atomic_t keeps the write
// async-signal-safe.
volatile std::sig_atomic_t g_quit = 0;
void on_signal(int) { g_quit = 1; }
} // namespace

int main(int argc, char** argv) {
    zp90sim::tsSimOptions options;
    std::string error;
    // Exits with 0 after printing help and with 2 on a bad command line, before any socket setup.
    switch (zp90sim::parse_command_line(argc, argv, options, error)) {
    case zp90sim::PARSE_HELP: std::fputs(zp90sim::usage_text(), stdout); return 0;
    case zp90sim::PARSE_ERROR: std::fprintf(stderr, "zp90sim: %s\n", error.c_str()); return 2;
    case zp90sim::PARSE_RUN: break;
    }
    os_sock_startup();
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    zp90sim::tcSimFleet fleet;
    if (fleet.start(options, options.count, error) != 0) {
        std::fprintf(stderr, "zp90sim: %s\n", error.c_str());
        os_sock_cleanup();
        return 1;
    }
    if (options.count > 1)
        std::fprintf(stderr, "zp90sim: %d processors on %s .. %s\n", fleet.count(), fleet.address(0).c_str(),
                     fleet.address(fleet.count() - 1).c_str());
    while (!g_quit) ::usleep(100 * 1000);
    // Reached within about 100 ms of SIGINT or SIGTERM; the servers are stopped before the socket
    // layer is shut down.
    fleet.stop();
    os_sock_cleanup();
    return 0;
}
