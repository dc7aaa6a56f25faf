// One client's TCP link to the simulator: the socket, a reader thread that
// cuts frames out of the stream, a send lock so frames from different
// threads never interleave, and the per-link protocol state (login, meter
// request, preset being received, download in progress).
#pragma once

#include "link/tcIddApGui.h"
#include "model/tcSettings.h"

#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zp90sim {

class tcSimServerImpl;

class tcSimLink : public tcIddApGui::tcCmndRecvState {
public:
    using tcClock = std::chrono::steady_clock;

    tcSimLink(tcSimServerImpl& server, int fd, const sockaddr_in& peer);
    ~tcSimLink() override;
    tcSimLink(const tcSimLink&) = delete;
    tcSimLink& operator=(const tcSimLink&) = delete;

    void start();
    // Asks the link to end (the reader thread closes the socket).
    void close();
    void join();
    bool finished() const { return m_finished.load(); }
    bool closed() const { return m_closing.load(); }

    // Sends one whole frame, applying the misbehaviour switches. 0, or -1
    // when the link is closed or the peer does not take the bytes.
    int send_frame(const std::vector<uint8_t>& frame);

    const std::string& peer_text() const { return m_peer_text; }
    const sockaddr_in& peer() const { return m_peer; }

    std::atomic<bool> logged_in{false};

    // Meter request of this link; guarded by meter_lock.
    struct tsMeterState {
        bool udp = false;
        bool tcp = false;
        uint16_t udp_port = 0;
        uint8_t counter = 0;
        bool tcp_waiting_ack = false;
        tcClock::time_point tcp_sent{};
    };
    std::mutex meter_lock;
    tsMeterState meter;

    // Preset being received in PSET_MSG blocks; reader thread only.
    struct tsPresetRx {
        std::unique_ptr<SETTINGS> values;
        int preset = -1;
        unsigned next_block = 1;
        bool complete = false;
    };
    tsPresetRx preset_rx;

    // Firmware download; guarded by download_lock (the ticker finishes the
    // flash phase).
    struct tsDownload {
        bool active = false;
        uint16_t next_block = 1;
        uint16_t blocks = 0;
        uint64_t bytes = 0;
        uint32_t crc = 0; // CRC-32 of the image bytes so far
        bool flashing = false;
        tcClock::time_point flash_done{};
    };
    std::mutex download_lock;
    tsDownload download;

protected:
    void process(int link, const tcIddApGui::tsGenericMsg& frame) override;

private:
    void run();
    // Writes bytes (caller holds m_send_lock); false when the link failed.
    bool write_all(const uint8_t* p, size_t n, uint32_t slow_us);

    tcSimServerImpl& m_server;
    int m_fd;
    sockaddr_in m_peer;
    std::string m_peer_text;
    std::mutex m_send_lock;
    uint64_t m_sent = 0; // guarded by m_send_lock
    uint32_t m_junk = 0x1234567u;
    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

} // namespace zp90sim
