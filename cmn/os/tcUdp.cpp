/*
 * Wraps one IPv4 UDP descriptor and a non-blocking self-pipe. bind() creates both. wait_readable()
 * and nap() poll the pipe's read end, beside the socket for wait_readable(). shutdown() sets the
 * shut flag and writes one byte to wake them, and close() releases all three descriptors. The
 * descriptor, port and shut flag are atomics, read by the waiting, receiving and sending calls.
 */
#include "tcUdp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

std::string tsUdpPeer::text() const {
    in_addr a{};
    a.s_addr = htonl(address);
    char buf[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, buf, sizeof buf);
    return buf;
}

tcUdp::~tcUdp() { close(); }

int tcUdp::bind(const char* address, uint16_t port, bool reuse) {
    close();
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
    // The socket stays on INADDR_ANY unless a non-empty address is given. A bad address fails
    // before any socket exists.
    if (address && *address && inet_pton(AF_INET, address, &sa.sin_addr) != 1) return -1;

    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (reuse) {
        const int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd);
        return -1;
    }
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    // Reads back the port the system chose, so a bind to port 0 reports its ephemeral port through
    // local_port().
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    // The pipe is non-blocking so that shutdown()'s one-byte write never stalls. On failure the
    // socket is closed and no descriptor is kept.
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(fd);
        m_wake[0] = m_wake[1] = -1;
        return -1;
    }
    m_shut = false;
    m_port = ntohs(bound.sin_port);
    m_fd = fd;
    return 0;
}

int tcUdp::set_broadcast(bool on) {
    const int fd = m_fd.load();
    const int v = on ? 1 : 0;
    return fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &v, sizeof v) == 0 ? 0 : -1;
}

int tcUdp::wait_readable(int timeout_ms) {
    const int fd = m_fd.load();
    if (fd < 0 || m_shut) return -1;
    // The second entry watches the wake pipe, which shutdown() makes readable.
    pollfd p[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    int rc;
    do {
        rc = poll(p, 2, timeout_ms);
    } while (rc < 0 && errno == EINTR);
    // An interrupted poll is retried with the full timeout. A readable pipe or a set shut flag
    // gives -1 even when a datagram is also waiting.
    if (rc < 0 || m_shut || p[1].revents) return -1;
    if (rc == 0) return 0;
    // Any other event on the socket, such as POLLERR without POLLIN, counts as an error.
    return (p[0].revents & POLLIN) ? 1 : -1;
}

bool tcUdp::nap(int ms) {
    if (m_fd.load() < 0 || m_shut) return false;
    pollfd p = {m_wake[0], POLLIN, 0};
    int rc;
    do {
        rc = poll(&p, 1, ms);
    } while (rc < 0 && errno == EINTR);
    // Only a full timeout with no shutdown returns true. The wake byte is never read back, so
    // after shutdown every poll returns at once.
    return rc == 0 && !m_shut;
}

int tcUdp::recv_from(void* buf, size_t size, tsUdpPeer* from) {
    const int fd = m_fd.load();
    if (fd < 0 || (!buf && size)) return -1;
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    // MSG_TRUNC: the result is the datagram's real length even when only
    // size bytes fit, so callers can refuse cut datagrams.
    const ssize_t n = recvfrom(fd, buf, size, MSG_DONTWAIT | MSG_TRUNC, reinterpret_cast<sockaddr*>(&sa), &len);
    if (n < 0) return -1;
    if (from) {
        from->address = ntohl(sa.sin_addr.s_addr);
        from->port = ntohs(sa.sin_port);
    }
    return static_cast<int>(n);
}

int tcUdp::send_to(const void* bytes, size_t count, const char* address, uint16_t port) {
    const int fd = m_fd.load();
    if (fd < 0 || !address || (!bytes && count)) return -1;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    if (inet_pton(AF_INET, address, &sa.sin_addr) != 1) return -1;
    const ssize_t n = sendto(fd, bytes, count, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    return n < 0 ? -1 : static_cast<int>(n);
}

void tcUdp::shutdown() {
    // exchange() lets only the first call write the wake byte. Later calls, and calls on a closed
    // socket, do nothing.
    if (m_fd.load() < 0 || m_shut.exchange(true)) return;
    const char b = 1;
    (void)!write(m_wake[1], &b, 1);
}

void tcUdp::close() {
    // Exchanging -1 first makes concurrent readers see the socket as closed. The shut flag is
    // reset so a later bind() starts out not shut down.
    const int fd = m_fd.exchange(-1);
    if (fd >= 0) ::close(fd);
    for (int& w : m_wake) {
        if (w >= 0) ::close(w);
        w = -1;
    }
    m_port = 0;
    m_shut = false;
}
