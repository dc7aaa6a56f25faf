// Feeds arbitrary bytes to the simulator's frame parser and message
// handlers on a link that has logged in, as a hostile client would send
// them. Replies go to a socket pair that a thread drains; nothing touches
// the network.
#include "sim/tcSimLink.h"
#include "sim/tcSimServerImpl.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

using namespace zp90sim;

namespace {

// One simulated processor for the whole run (its factory state takes a
// while to build); each input gets a fresh link.
tcSimServerImpl& server() {
    static tcSimServerImpl* s = [] {
        tsSimOptions o;
        o.locator_port = -1;
        o.log = [](const std::string&) {};
        o.flash_ms = 0;
        return new tcSimServerImpl(o);
    }();
    return *s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {

    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 0;
    std::thread drain([fd = fds[1]] {
        uint8_t buf[65536];
        while (read(fd, buf, sizeof buf) > 0) {}
    });
    {
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        tcSimLink link(server(), fds[0], peer);
        link.logged_in = true;
        link.recv(data, size);
        link.close();
    }
    drain.join();
    close(fds[0]);
    close(fds[1]);
    return 0;
}
