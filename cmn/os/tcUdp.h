// A small IPv4 datagram socket: bind (optionally with address reuse), wait
// for a datagram with a time-out, receive with the sender's address, send
// to an explicit destination. Every destination is given by the caller, so
// tests can keep all traffic on loopback.
//
// Threads: one thread may wait and receive while another sends; shutdown()
// wakes a waiting thread so the owner can end it before close().
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// Sender of a received datagram.
struct tsUdpPeer {
    uint32_t address = 0; // IPv4, host byte order
    uint16_t port = 0;
    std::string text() const; // dotted-decimal
};

class tcUdp {
public:
    tcUdp() = default;
    ~tcUdp();
    tcUdp(const tcUdp&) = delete;
    tcUdp& operator=(const tcUdp&) = delete;

    // Creates the socket (closing any open one) and binds it to address
    // (dotted-decimal; null or "" for any local address) and port (0: an
    // ephemeral port). reuse sets address reuse first, so several sockets
    // may share the port. Returns 0, or -1 with no socket left open.
    int bind(const char* address, uint16_t port, bool reuse);

    // Allows sending to broadcast addresses. 0 or -1.
    int set_broadcast(bool on);

    // Waits until a datagram can be read. 1 readable, 0 time-out, -1 when
    // closed, shut down or on an error.
    int wait_readable(int timeout_ms);

    // Sleeps up to ms milliseconds, at once ended by shutdown(). Returns
    // false when shut down (or closed), true when the time ran out.
    bool nap(int ms);

    // Receives one datagram into buf (at most size bytes kept) without
    // blocking. Returns the datagram's full length, which is larger than
    // size when the datagram was cut; -1 when none is waiting or on error.
    int recv_from(void* buf, size_t size, tsUdpPeer* from = nullptr);

    // Sends one datagram to address:port (dotted-decimal). Returns the bytes
    // sent or -1 (an unparsable address sends nothing).
    int send_to(const void* bytes, size_t count, const char* address, uint16_t port);

    // Wakes any thread in wait_readable() and makes further waits fail; the
    // socket stays open until close().
    void shutdown();
    // Closes the socket. Call only once no other thread uses it.
    void close();

    bool is_open() const { return m_fd.load() >= 0; }
    int handle() const { return m_fd.load(); }
    // The bound port (0 when closed).
    uint16_t local_port() const { return m_port.load(); }

private:
    std::atomic<int> m_fd{-1};
    std::atomic<uint16_t> m_port{0};
    std::atomic<bool> m_shut{false};
    int m_wake[2] = {-1, -1}; // self-pipe that shutdown() writes to
};
