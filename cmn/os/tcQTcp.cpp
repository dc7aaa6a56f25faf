/*
 * Implements a TCP client whose own thread alternates between connecting and reading. While the
 * link is down it makes one connect attempt per retry gap at low priority; while it is up it polls
 * the socket and hands received bytes to the listener at highest priority. Senders write on their
 * own thread under m_send_lock, and the socket is opened or closed only with both locks held, send
 * lock first. A self-pipe lets stop(), disconnect() and failed sends cut short any wait of the
 * thread.
 */
#include "tcQTcp.h"

#include "tcPrint.h"
#include "tcTimer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>

// The receive thread of a tcQTcpClient.
class tcQTcpThrd : public tcThread {
public:
    explicit tcQTcpThrd(tcQTcpClient* owner) : tcThread("tcQTcpThrd", teThreadPriority::HIGHEST), m_owner(owner) {}

protected:
    void run() override { m_owner->thread_loop(); }

private:
    tcQTcpClient* m_owner;
};

namespace {

// EINTR is grouped with the would-block codes, so an interrupted call is retried rather than taken
// as a broken link.
bool would_block(int err) { return err == EAGAIN || err == EWOULDBLOCK || err == EINTR; }

void set_int_opt(int fd, int level, int name, int value) { setsockopt(fd, level, name, &value, sizeof value); }

// Applied to each new socket before connect; non-blocking mode lets connect, send and recv return
// at once, so all waiting happens in poll.
void configure_socket(int fd) {
    set_int_opt(fd, SOL_SOCKET, SO_REUSEADDR, 1);
    // Linger on with a zero time makes close drop the connection at once instead of lingering over
    // unsent data.
    linger lg{};
    lg.l_onoff = 1;
    lg.l_linger = 0;
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    set_int_opt(fd, SOL_SOCKET, SO_RCVBUF, tcQTcp::BUFFER_SIZE);
    set_int_opt(fd, SOL_SOCKET, SO_SNDBUF, tcQTcp::BUFFER_SIZE);
    set_int_opt(fd, SOL_SOCKET, SO_KEEPALIVE, 1);
    // Every send is a whole frame the processor acts on: it leaves at once
    // rather than waiting for the acknowledgement of the frame before (a
    // quick run of edits, or an undo, would otherwise wait out the peer's
    // delayed acknowledgement, some 40 ms each).
    set_int_opt(fd, IPPROTO_TCP, TCP_NODELAY, 1);
#ifdef TCP_KEEPIDLE
    set_int_opt(fd, IPPROTO_TCP, TCP_KEEPIDLE, tcQTcp::KEEPALIVE_IDLE_S);
    set_int_opt(fd, IPPROTO_TCP, TCP_KEEPINTVL, tcQTcp::KEEPALIVE_INTERVAL_S);
    set_int_opt(fd, IPPROTO_TCP, TCP_KEEPCNT, tcQTcp::KEEPALIVE_COUNT);
#endif
#ifdef TCP_USER_TIMEOUT
    set_int_opt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, static_cast<int>(tcQTcp::USER_TIMEOUT_MS));
#endif
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

void shut_and_close(int fd) {
    shutdown(fd, SHUT_RDWR);
    close(fd);
}

} // namespace

// ---- tcQTcp ---------------------------------------------------------------

tcQTcp::tcQTcp(uint16_t port, tcTcpListener* listener) : m_port(port), m_listener(listener) {}

tcQTcp::~tcQTcp() {
    const int fd = m_sock.exchange(-1);
    if (fd >= 0) shut_and_close(fd);
}

void tcQTcp::report(int event) {
    if (m_listener) m_listener->on_tcp_event(event);
}

// m_connected is cleared first so senders and the thread stop using the descriptor; the event
// fires only when a socket was open, so repeated calls report one disconnect.
void tcQTcp::close_socket(bool report_event) {
    m_connected = false;
    const int fd = m_sock.load();
    if (fd >= 0) {
        shut_and_close(fd);
        m_sock = -1;
        if (report_event) report(TCP_EVENT_DISCONNECTED);
    }
}

// Both locks are taken in the documented order to close, and the wake comes after they are
// released, so the thread leaves its wait and reconnects after the retry gap.
void tcQTcp::disconnect() {
    {
        std::lock_guard<tcMutex> gs(m_send_lock);
        std::lock_guard<tcMutex> g(m_lock);
        close_socket(true);
    }
    wake();
}

int tcQTcp::send(const void* bytes, int count) {
    if (!m_connected || count < 0 || (count > 0 && !bytes)) return -1;
    std::lock_guard<tcMutex> gs(m_send_lock);
    // Checked again under the lock, because the link may have closed while this call waited behind
    // another sender.
    if (!m_connected) return -1;
    // The socket cannot be opened or closed by others while m_send_lock is held.
    const int fd = m_sock.load();
    if (fd < 0) return -1;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    const auto start = std::chrono::steady_clock::now();
    int sent = 0;
    while (sent < count) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; MSG_DONTWAIT turns a full buffer
        // into would-block so the time limit is kept.
        const ssize_t n = ::send(fd, p + sent, static_cast<size_t>(count - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && !would_block(errno)) {
            {
                std::lock_guard<tcMutex> g(m_lock);
                close_socket(true);
            }
            wake();
            return -1;
        }
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (spent >= SEND_LIMIT_MS) break;
        // Wait for room in the send buffer instead of spinning.
        pollfd pfd{fd, POLLOUT, 0};
        // The wait is what remains of SEND_LIMIT_MS from the first write: after 19,990 ms it polls
        // at most 10 ms more, so the whole frame gets 20,000 ms.
        poll(&pfd, 1, static_cast<int>(SEND_LIMIT_MS - spent));
    }
    if (sent < count) {
        os_print("tcQTcp: send stalled after %d of %d bytes\n", sent, count);
        {
            std::lock_guard<tcMutex> g(m_lock);
            close_socket(true);
        }
        wake();
        return -1;
    }
    return sent;
}

// ---- tcQTcpClient ---------------------------------------------------------

tcQTcpClient::tcQTcpClient(const char* host, uint16_t port, tcTcpListener* listener, const tsTcpIntervals& intervals)
    : tcQTcp(port, listener), m_intervals(intervals), m_host(host ? host : "") {
    // Only dotted-decimal IPv4 text parses; a host name or empty text leaves m_host_ok false, and
    // every attempt then fails without contacting a peer.
    m_host_ok = inet_pton(AF_INET, m_host.c_str(), &m_addr) == 1;
    // A non-blocking pipe keeps wake() from blocking and lets the drain loop stop when empty; with
    // -1 ends, poll ignores the entry and waits end only by time-out.
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        os_print("tcQTcpClient: wake-up pipe failed\n");
        m_wake[0] = m_wake[1] = -1;
    }
    m_thread.reset(new tcQTcpThrd(this));
    if (m_thread->start() != 0) os_print("tcQTcpClient: thread start failed\n");
}

tcQTcpClient::~tcQTcpClient() {
    stop();
    for (int& fd : m_wake) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

void tcQTcpClient::wake() {
    if (m_wake[1] < 0) return;
    const char b = 1;
    // A full pipe already holds a wake-up; nothing is lost.
    [[maybe_unused]] const ssize_t n = write(m_wake[1], &b, 1);
}

// The pipe is polled beside the socket; a wake-up drains every pending byte so the next wait
// blocks again. With fd -1 poll ignores the first entry, making this an interruptible sleep, and a
// negative ms becomes 0 rather than an endless wait.
short tcQTcpClient::wait_for(int fd, short events, int ms) {
    pollfd pfd[2] = {{fd, events, 0}, {m_wake[0], POLLIN, 0}};
    const int n = poll(pfd, 2, ms < 0 ? 0 : ms);
    if (n <= 0) return 0;
    if (pfd[1].revents) {
        char drain[64];
        while (read(m_wake[0], drain, sizeof drain) > 0) {}
    }
    return fd >= 0 ? pfd[0].revents : 0;
}

void tcQTcpClient::stop() {
    // exchange makes every call after the first return at once, so TCP_EVENT_DESTROYED is reported
    // once.
    if (m_stopped.exchange(true)) return;
    m_exit = true;
    {
        std::lock_guard<tcMutex> gs(m_send_lock);
        std::lock_guard<tcMutex> g(m_lock);
        close_socket(false);
    }
    wake();
    m_thread->wait();
    // Reported after the thread is joined, so no bytes or events can follow it.
    report(TCP_EVENT_DESTROYED);
}

bool tcQTcpClient::connect() {
    {
        std::lock_guard<tcMutex> gs(m_send_lock);
        std::lock_guard<tcMutex> g(m_lock);
        close_socket(true);
        report(TCP_EVENT_CONNECTING);
    }

    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        os_print("socket call failed\n");
        report(TCP_EVENT_DISCONNECTED);
        return false;
    }
    configure_socket(fd);

    // The wait for the peer runs without the locks, so senders, disconnect()
    // and stop() never wait for an unreachable address.
    bool ok = false;
    // With the default intervals, a peer that never answers ends the attempt after 5,000 ms; each
    // wake-up rechecks m_exit and the time left.
    if (m_host_ok && !m_exit) {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(m_port);
        sa.sin_addr = m_addr;
        int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
        if (rc == 0) {
            ok = true;
        } else if (errno == EINPROGRESS || errno == EINTR) {
            const uint32_t start = os_tick_ms();
            while (!m_exit) {
                const int left = m_intervals.connect_wait_ms - static_cast<int>(os_tick_ms() - start);
                if (left <= 0) break;
                const short rev = wait_for(fd, POLLOUT, left);
                if (rev == 0) continue;
                // Writable also means "failed": a refused attempt must not
                // count as connected.
                int err = 0;
                socklen_t len = sizeof err;
                ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
                break;
            }
        }
    }
    // m_exit is checked again under the locks, so a stop() that ran during the wait never finds a
    // socket installed after its close.
    if (ok) {
        std::lock_guard<tcMutex> gs(m_send_lock);
        std::lock_guard<tcMutex> g(m_lock);
        if (!m_exit) {
            m_sock = fd;
            return true;
        }
    }
    shut_and_close(fd);
    if (!m_exit) report(TCP_EVENT_DISCONNECTED);
    return false;
}

void tcQTcpClient::set_thread_priority(teThreadPriority p) {
    if (m_thread->priority() != p) m_thread->set_priority(p);
}

void tcQTcpClient::thread_loop() {
    bool attempted = false;
    uint32_t last_attempt = 0;
    while (!m_exit) {
        if (m_connected) {
            set_thread_priority(teThreadPriority::HIGHEST);
            const int fd = m_sock.load();
            if (fd < 0) continue;
            // A time-out or wake-up gives 0 and the loop rechecks m_exit and m_connected; POLLHUP
            // and POLLERR go on to recv, which then reports the end.
            if ((wait_for(fd, POLLIN, m_intervals.recv_wait_ms) & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            ssize_t n = -1;
            int err = 0;
            {
                std::lock_guard<tcMutex> g(m_lock);
                // Re-check: another thread may have closed the socket while
                // we waited, and its number may already be reused.
                if (!m_connected || m_sock.load() != fd) continue;
                n = recv(fd, m_rxbuf, sizeof m_rxbuf, MSG_DONTWAIT);
                err = errno;
            }
            if (n > 0) {
                if (m_listener) m_listener->on_tcp_bytes(m_rxbuf, static_cast<int>(n));
            } else if (n == 0 || !would_block(err)) {
                std::lock_guard<tcMutex> gs(m_send_lock);
                std::lock_guard<tcMutex> g(m_lock);
                if (m_sock.load() == fd) close_socket(true);
            }
        } else {
            set_thread_priority(teThreadPriority::LOW);
            // Sleep until the retry gap has passed or stop() wakes us; an
            // idle link costs no wake-ups in between.
            if (attempted) {
                // Unsigned subtraction survives a tick wrap. With the 1,000 ms gap, an attempt
                // that failed after 200 ms sleeps 800 ms more; one that took 5,000 ms retries at
                // once.
                const int left = m_intervals.retry_gap_ms - static_cast<int>(os_tick_ms() - last_attempt);
                if (left > 0) {
                    wait_for(-1, 0, left);
                    continue;
                }
            }
            if (m_exit) break;
            attempted = true;
            last_attempt = os_tick_ms();
            // The link is marked up only if stop() has not run and the socket is still installed,
            // so a disconnect in between leaves it down.
            if (connect()) {
                std::lock_guard<tcMutex> gs(m_send_lock);
                std::lock_guard<tcMutex> g(m_lock);
                if (!m_exit && m_sock.load() >= 0) {
                    m_connected = true;
                    report(TCP_EVENT_CONNECTED);
                }
            }
        }
    }
    set_thread_priority(teThreadPriority::HIGHEST);
}
