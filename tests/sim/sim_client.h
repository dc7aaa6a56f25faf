// A bare loopback client for driving the simulator in tests: raw socket,
// a reader thread that keeps every received byte and cuts frames with the
// link library's parser.
#pragma once

#include "link/tcIddApGui.h"
#include "link/tcLeField.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using tcBytes = std::vector<uint8_t>;

// Reads the little-endian 16-bit word at offset 4 as the frame's id. A frame shorter than six
// bytes yields 0. For example, the lock report {0xA5, 0xA5, 8, 0, 9, 0, 60, 1} yields id 9.
inline uint16_t frame_id(const std::vector<uint8_t>& f) { return f.size() >= 6 ? le_get16(f.data() + 4) : 0; }

// Bytes from the socket go to the base class's recv(), which calls process() once per whole frame.
// Two copies build up, shared between the reader thread and the test thread under m_lock: m_raw
// holds every byte received, and m_frames holds the frames that were cut from them.
class tcSimTestClient : public tcIddApGui::tcCmndRecvState {
public:
    // Stops and joins the reader before the socket is closed, so the thread never polls a closed
    // descriptor.
    ~tcSimTestClient() override { close(); }

    // Connects to 127.0.0.1:port; false on failure.
    bool connect(uint16_t port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
        // The reader thread starts only after the connection is made. On failure m_fd stays set,
        // so close() still releases it.
        m_thread = std::thread([this] { run(); });
        return true;
    }

    // The order matters: the flag ends the reader's loop within one 20 ms poll, the join waits for
    // it, and only then is the descriptor closed. A second call finds nothing to join and m_fd
    // already -1.
    void close() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

    bool send(const tcBytes& b) {
        // An empty buffer counts as failure. MSG_NOSIGNAL turns a closed peer into an error return
        // instead of a signal. A short send is failure, with no retry.
        return !b.empty() && ::send(m_fd, b.data(), b.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(b.size());
    }
    bool send_all(const std::vector<tcBytes>& frames) {
        // Stops at the first failing frame; the frames before it have already gone out.
        for (const auto& f : frames)
            if (!send(f)) return false;
        return true;
    }

    // Waits until pred() holds under the client's lock.
    bool wait(const std::function<bool()>& pred, int ms = 5000) {
        std::unique_lock<std::mutex> g(m_lock);
        // The predicate is checked again after each notify from the reader, which comes after
        // every received chunk and on close. On timeout the predicate's last value is returned.
        return m_cv.wait_for(g, std::chrono::milliseconds(ms), pred);
    }
    // The caller must hold m_lock; wait() predicates do.
    size_t count_locked(uint16_t id) const {
        size_t n = 0;
        for (const auto& f : m_frames) n += frame_id(f) == id ? 1 : 0;
        return n;
    }
    bool wait_count(uint16_t id, size_t n, int ms = 5000) {
        return wait([&] { return count_locked(id) >= n; }, ms);
    }
    size_t count(uint16_t id) {
        std::lock_guard<std::mutex> g(m_lock);
        return count_locked(id);
    }
    std::vector<tcBytes> frames(uint16_t id) {
        std::lock_guard<std::mutex> g(m_lock);
        return frames_locked(id);
    }
    // For wait() predicates, which run with the lock held.
    std::vector<tcBytes> frames_locked(uint16_t id) const {
        std::vector<tcBytes> out;
        for (const auto& f : m_frames)
            if (frame_id(f) == id) out.push_back(f);
        return out;
    }
    std::vector<tcBytes> all_frames() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_frames;
    }
    tcBytes raw() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_raw;
    }
    // For wait() predicates, which run with the lock held.
    const tcBytes& raw_locked() const { return m_raw; }
    // Later counts and raw sizes start from zero; m_closed is kept.
    void clear() {
        std::lock_guard<std::mutex> g(m_lock);
        m_frames.clear();
        m_raw.clear();
    }
    bool peer_closed() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_closed;
    }
    bool wait_closed(int ms = 5000) {
        return wait([&] { return m_closed; }, ms);
    }

protected:
    void process(int, const tcIddApGui::tsGenericMsg& f) override {
        // Called from recv() on the reader thread with m_lock held.
        m_frames.emplace_back(f.bytes, f.bytes + f.length());
    }

private:
    void run() {
        uint8_t buf[8192];
        while (!m_stop.load()) {
            pollfd p{m_fd, POLLIN, 0};
            // The short timeout lets the loop see m_stop within 20 ms even when nothing arrives.
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            std::lock_guard<std::mutex> g(m_lock);
            // Zero means the peer closed and a negative value means an error. Either one ends the
            // reader and wakes wait_closed().
            if (n <= 0) {
                m_closed = true;
                m_cv.notify_all();
                return;
            }
            // Raw bytes are kept before parsing, so bytes the parser skips, such as garbage
            // between frames, still show in raw().
            m_raw.insert(m_raw.end(), buf, buf + n);
            recv(buf, static_cast<size_t>(n));
            m_cv.notify_all();
        }
    }

    int m_fd = -1;
    // Atomic because close() writes it on the test thread while run() reads it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::vector<tcBytes> m_frames;
    tcBytes m_raw;
    // Guarded by m_lock; set only by the reader.
    bool m_closed = false;
};
