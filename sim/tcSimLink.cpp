/*
 * Runs one client's connection. A reader thread polls the socket and hands received bytes to the
 * base-class frame parser, whose whole frames come back through process to the server's dispatch;
 * that thread closes the socket when the link ends. send_frame may be called from other threads:
 * it takes the send lock, applies the server's misbehaviour settings and writes with non-blocking
 * sends. close only shuts the socket down so the reader wakes and finishes, while the reader
 * closes the descriptor under the send lock and sets it to -1, which later senders check.
 */
#include "sim/tcSimLink.h"

#include "sim/tcSimServerImpl.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <thread>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zp90sim {

namespace {
// A peer that takes no bytes for this long is dropped.
constexpr int STALL_LIMIT_MS = 5000;
} // namespace

tcSimLink::tcSimLink(tcSimServerImpl& server, int fd, const sockaddr_in& peer)
    : tcCmndRecvState(0), m_server(server), m_fd(fd), m_peer(peer) {
    char addr[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &peer.sin_addr, addr, sizeof addr);
    m_peer_text = std::string(addr) + ":" + std::to_string(ntohs(peer.sin_port));
}

tcSimLink::~tcSimLink() {
    close();
    join();
}

void tcSimLink::start() {
    m_thread = std::thread([this] { run(); });
}

void tcSimLink::close() {
    // The exchange makes a second close a no-op, and taking the send lock waits for any frame
    // being written to finish before the shutdown.
    if (m_closing.exchange(true)) return;
    std::lock_guard<std::mutex> g(m_send_lock);
    if (m_fd >= 0) ::shutdown(m_fd, SHUT_RDWR);
}

void tcSimLink::join() {
    // Skipped when called on the reader thread itself, because a thread cannot join itself.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void tcSimLink::run() {
    uint8_t buf[8192];
    while (!m_closing.load() && !m_server.stopping()) {
        // A frozen processor stops reading, so incoming bytes wait in the socket buffer.
        if (m_server.misbehaviour().frozen) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        pollfd pfd{m_fd, POLLIN, 0};
        // The 100 ms timeout lets the loop notice close and server shutdown.
        const int r = ::poll(&pfd, 1, 100);
        if (r < 0 && errno != EINTR) break;
        if (r <= 0) continue;
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            break;
        }
        recv(buf, static_cast<size_t>(n));
    }
    m_closing = true;
    {
        std::lock_guard<std::mutex> g(m_send_lock);
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_fd = -1;
    }
    logged_in = false;
    m_server.log("link " + m_peer_text + " closed");
    // Set last, after the socket is closed and the closing of the link is logged.
    m_finished = true;
}

void tcSimLink::process(int, const tcIddApGui::tsGenericMsg& frame) { m_server.dispatch(*this, frame); }

bool tcSimLink::write_all(const uint8_t* p, size_t n, uint32_t slow_us) {
    size_t done = 0;
    auto last_progress = tcClock::now();
    while (done < n) {
        if (m_fd < 0 || m_closing.load() || m_server.stopping()) return false;
        // Slow mode sends one byte per call and pauses for slow_us microseconds between bytes.
        const size_t chunk = slow_us ? 1 : n - done;
        const ssize_t w = ::send(m_fd, p + done, chunk, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w > 0) {
            done += static_cast<size_t>(w);
            last_progress = tcClock::now();
            if (slow_us && done < n) {
                // One byte at a time; the pause is cut short on shutdown.
                for (uint32_t waited = 0; waited < slow_us && !m_server.stopping(); waited += 1000)
                    ::usleep(std::min<uint32_t>(1000, slow_us - waited));
            }
            continue;
        }
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        // Gives up when the peer has taken no byte for five seconds.
        if (tcClock::now() - last_progress > std::chrono::milliseconds(STALL_LIMIT_MS)) return false;
        pollfd pfd{m_fd, POLLOUT, 0};
        ::poll(&pfd, 1, 50);
    }
    return true;
}

int tcSimLink::send_frame(const std::vector<uint8_t>& frame) {
    if (frame.empty()) return -1;
    const tsSimMisbehaviour mis = m_server.misbehaviour();
    if (mis.frozen) return 0; // a hung processor says nothing
    std::lock_guard<std::mutex> g(m_send_lock);
    if (m_fd < 0 || m_closing.load()) return -1;

    std::vector<uint8_t> out;
    out.reserve(frame.size() + mis.garbage_bytes);
    // Junk bytes come from a linear congruential generator whose state carries over between
    // frames, and they go out before the frame.
    for (uint32_t i = 0; i < mis.garbage_bytes; ++i) {
        m_junk = m_junk * 1103515245u + 12345u;
        uint8_t b = static_cast<uint8_t>(m_junk >> 16);
        if (b == tcIddApGui::SYNC_BYTE) b = 0x5A; // junk never looks like a sync word
        out.push_back(b);
    }
    out.insert(out.end(), frame.begin(), frame.end());

    bool cut = false;
    size_t n = out.size();
    // Cuts the output so the link carries exactly drop_after_bytes in total. With 90 bytes already
    // sent, a limit of 100 and 20 bytes to send, only 10 go out and the link closes; once the
    // limit has been reached, n is 0.
    if (mis.drop_after_bytes && m_sent + n >= mis.drop_after_bytes) {
        n = static_cast<size_t>(mis.drop_after_bytes - std::min<uint64_t>(m_sent, mis.drop_after_bytes));
        cut = true;
    }
    const bool ok = write_all(out.data(), n, mis.slow_send_us);
    m_sent += n;
    // Logs the frame without its junk bytes, and only when the write succeeded.
    if (ok) m_server.log_frame("TX", *this, frame.data(), frame.size());
    if (!ok || cut) {
        if (cut) m_server.log("link " + m_peer_text + " dropped after " + std::to_string(m_sent) + " bytes");
        m_closing = true;
        ::shutdown(m_fd, SHUT_RDWR);
        return -1;
    }
    return 0;
}

} // namespace zp90sim
