// TCP client link with its own receive thread. The thread connects, keeps
// reconnecting while the object exists, reads and hands the bytes to its
// listener, and reports link state changes to the same listener.
// Sends run on the caller's thread; each send() is written whole before any
// other send() may start, so frames from different threads never interleave.
#pragma once

#include "tcMutex.h"
#include "tcThread.h"

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

// Link events passed to tcTcpListener::on_tcp_event.
enum {
    TCP_EVENT_DISCONNECTED = 0, // closed after being open, or a connect attempt failed
    TCP_EVENT_CONNECTED = 1,
    TCP_EVENT_CONNECTING = 2, // a connect attempt starts
    TCP_EVENT_DESTROYED = 3,  // the client is going away; always the last event
};

// What a TCP client delivers. The listener outlives the client (or stops it
// first), so no call reaches a half-destroyed listener.
class tcTcpListener {
public:
    virtual ~tcTcpListener() = default;
    // Called on the receive thread; bytes are valid only during the call.
    virtual void on_tcp_bytes(const uint8_t* bytes, int count) = 0;
    // A TCP_EVENT_*, called on the thread that changed the link state
    // (receive thread, or the sender's thread for a failed send, or the
    // caller of disconnect()).
    virtual void on_tcp_event(int event) = 0;
};

// The receive thread's intervals. The defaults are the product's; tests pass
// short or long ones instead of waiting on the real figures.
struct tsTcpIntervals {
    int connect_wait_ms = 5000; // how long one connect attempt waits for the peer
    int recv_wait_ms = 5000;    // longest single wait for received bytes
    int retry_gap_ms = 1000;    // minimum time between the starts of two connect attempts
};

// Socket, flags and listener shared by the TCP client and its thread.
class tcQTcp {
public:
    static constexpr int BUFFER_SIZE = 8192;
    static constexpr int SEND_LIMIT_MS = 20000;
    // A silent peer (power cut, cable pulled) ends the link within about
    // KEEPALIVE_IDLE_S + KEEPALIVE_INTERVAL_S * KEEPALIVE_COUNT seconds, or
    // USER_TIMEOUT_MS when data stays unacknowledged.
    static constexpr int KEEPALIVE_IDLE_S = 20;
    static constexpr int KEEPALIVE_INTERVAL_S = 5;
    static constexpr int KEEPALIVE_COUNT = 4;
    static constexpr unsigned USER_TIMEOUT_MS = 40000;

    virtual ~tcQTcp();
    tcQTcp(const tcQTcp&) = delete;
    tcQTcp& operator=(const tcQTcp&) = delete;

    // Sends all count bytes. Returns count, or -1 when not connected, on a
    // socket error, or when the bytes could not all be written within
    // SEND_LIMIT_MS (the link is then closed: a partial frame would leave
    // the peer's parser out of step).
    int send(const void* bytes, int count);

    // Closes the socket if open and reports TCP_EVENT_DISCONNECTED.
    // The receive thread then reconnects. Never waits on the network: a
    // connect attempt in progress holds no lock.
    void disconnect();

    bool connected() const { return m_connected.load(); }
    uint16_t port() const { return m_port; }
    // The socket descriptor, -1 while closed (diagnostics only).
    int socket_handle() const { return m_sock.load(); }

protected:
    // listener may be null: bytes and events then go nowhere.
    tcQTcp(uint16_t port, tcTcpListener* listener);

    void report(int event);
    // Clears connected, shuts down and closes the socket, reports event 0 if
    // it was open and report is set. Caller holds m_send_lock and m_lock.
    void close_socket(bool report_event);
    // Wakes the receive thread out of its wait (socket, retry gap or
    // connect). Safe from any thread. The base has no thread to wake.
    virtual void wake() {}

    uint16_t m_port;
    std::atomic<int> m_sock{-1};
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_exit{false};
    tcTcpListener* m_listener;
    uint8_t m_rxbuf[BUFFER_SIZE];
    // Lock order: m_send_lock before m_lock. The socket is only opened or
    // closed with both held; send() holds m_send_lock only, reads hold m_lock.
    tcMutex m_send_lock;
    tcMutex m_lock;
};

class tcQTcpThrd;

// Client to host:port (IPv4 dotted-decimal text). Construction starts the
// receive thread, which connects at once; there is no separate open call.
class tcQTcpClient : public tcQTcp {
public:
    static constexpr int CONNECT_WAIT_MS = tsTcpIntervals{}.connect_wait_ms;
    static constexpr int RECV_WAIT_MS = tsTcpIntervals{}.recv_wait_ms;
    // Minimum time between the starts of two connect attempts, so a port
    // that refuses at once is not hammered.
    static constexpr int RETRY_GAP_MS = tsTcpIntervals{}.retry_gap_ms;

    tcQTcpClient(const char* host, uint16_t port, tcTcpListener* listener, const tsTcpIntervals& intervals = {});
    ~tcQTcpClient() override;

    // Ends the link: closes the socket (no event), waits for the receive
    // thread to end (up to a connect or read wait in progress) and reports
    // TCP_EVENT_DESTROYED last. Idempotent. Classes deriving from this one,
    // and listeners that own the client, call it first thing in their
    // destructor, so no call reaches a half-destroyed object.
    void stop();

    // One connect attempt; true when the socket is connected. Called by the
    // receive thread. The wait for the peer (up to connect_wait_ms) holds no
    // lock and ends early when stop() is called.
    bool connect();

    const std::string& host() const { return m_host; }
    bool host_valid() const { return m_host_ok; }

private:
    friend class tcQTcpThrd;
    void thread_loop();
    void set_thread_priority(teThreadPriority p);
    void wake() override;
    // Waits up to ms for fd to be ready for events (fd may be -1) or for a
    // wake-up; returns the fd's revents, 0 on time-out or wake-up.
    short wait_for(int fd, short events, int ms);

    const tsTcpIntervals m_intervals;
    std::string m_host;
    in_addr m_addr{};
    bool m_host_ok = false;
    std::atomic<bool> m_stopped{false};
    // Self-pipe: a byte written to m_wake[1] ends the thread's current wait.
    int m_wake[2] = {-1, -1};
    std::unique_ptr<tcQTcpThrd> m_thread;
};
