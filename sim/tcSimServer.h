// The processor simulator as a library: a TCP server speaking the
// processor's message protocol, a UDP/TCP meter stream, a locator
// responder and a firmware-download sink, all over a simulated processor
// state (live preset, globals, 80 preset slots). Tests start it in-process
// on ephemeral ports; the zp90sim executable wraps it.
//
// Everything it sends goes to peers that reached it first (TCP clients, the
// sender of a locator query), so with the default bind address 127.0.0.1
// nothing leaves loopback.
#pragma once

#include "link/tcIddApGui.h"
#include "model/tsPresetSummary.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zp90sim {

// Ways to misbehave, for reliability tests. All off by default; may be
// changed while the simulator runs (set_misbehaviour).
//
// "Acknowledgements" are the replies a client waits for: the login reply,
// download status messages and the summary that answers a stored preset.
struct tsSimMisbehaviour {
    bool refuse_login = false;     // answer every login with result 3
    uint32_t drop_after_bytes = 0; // >0: close each link once it has sent this many bytes
                                   // (the cut falls wherever it falls, usually mid-frame)
    uint32_t garbage_bytes = 0;    // >0: this many junk bytes (never 0xA5) before each frame
    uint32_t ack_delay_ms = 0;     // delay each acknowledgement this long
    bool withhold_acks = false;    // never send acknowledgements
    uint32_t slow_send_us = 0;     // >0: send one byte at a time, this pause between bytes
    bool fail_download = false;    // end a firmware download with status kind 3
    bool mute_meters = false;      // never send a meter record (a firewall blocking them)
    bool frozen = false;           // hung firmware: sockets stay open (the kernel still
                                   // acknowledges), nothing is read, sent or accepted
    // Conditions a monitoring system should notice. fail_inputs: bit 0 the
    // analog input, bit 1 the digital input reports a failure in the meter
    // record's status bytes. silent: the input carries no programme (the
    // input meters read the bottom of the scale). temperature_c: when not
    // zero, the reported processor temperature in degrees Celsius.
    uint8_t fail_inputs = 0;
    bool silent = false;
    float temperature_c = 0;
};

struct tsSimOptions {
    std::string bind_address = "127.0.0.1"; // IPv4 dotted-decimal
    int tcp_port = 0;                       // 0: ephemeral
    int locator_port = 0;                   // 0: ephemeral, -1: no locator responder
    std::string password;                   // login password text; empty: none
    double meter_rate_hz = 20.0;            // meter records per second (clamped 1..100)
    std::string state_file;                 // empty: state is not kept across runs
    bool verbose = false;                   // log each message received and sent
    // Receives the log lines (no trailing line feed) when verbose, and
    // warnings always. Null: lines go to stderr. Called on any thread.
    std::function<void(const std::string&)> log;
    uint32_t reboot_refuse_ms = 3000; // connections refused after REBOOT_MSG
    uint32_t flash_ms = 1500;         // simulated flash phase of a download
    tsSimMisbehaviour misbehaviour;
    // The executable only: processors to serve, on consecutive addresses
    // from bind_address (see tcSimFleet).
    int count = 1;
};

// The last meter request any client made.
struct tsMeterRequest {
    bool valid = false;    // false until a request arrived
    bool tcp = false;      // TCP_METER_REQUEST_MSG (else METER_REQUEST_MSG)
    std::string host;      // peer address of the requesting link
    uint16_t udp_port = 0; // METER_REQUEST_MSG only
    uint8_t counter = 0;
};

class tcSimState;
class tcSimServerImpl;

// The simulator. All public operations are thread-safe.
class tcSimServer {
public:
    explicit tcSimServer(const tsSimOptions& options = tsSimOptions());
    ~tcSimServer(); // stops
    tcSimServer(const tcSimServer&) = delete;
    tcSimServer& operator=(const tcSimServer&) = delete;

    // Loads the state file (when given and readable), binds the sockets and
    // starts the threads. 0 on success, -1 (nothing left running) when a
    // socket cannot be bound. Refused when already started.
    int start();
    // Closes every link and socket and joins every thread (within about a
    // second); writes the state file when one is set. Idempotent.
    void stop();
    bool running() const;

    // Bound ports (valid after a successful start; 0 when not bound).
    uint16_t tcp_port() const;
    uint16_t locator_port() const;

    // --- reading the simulated processor
    // Entry (id, kind, value bits) of a live preset-scope value or a
    // global; false for an id not in the set.
    bool live_entry(uint16_t id, tcIddApGui::tsParamEntry& out) const;
    bool global_entry(uint16_t id, tcIddApGui::tsParamEntry& out) const;
    // Convenience readers (0 for an id not in the set / of another kind).
    float live_float(uint16_t id) const;
    uint32_t live_int(uint16_t id) const; // ints and bools
    float global_float(uint16_t id) const;
    uint32_t global_int(uint16_t id) const; // ints and bools
    tsPresetSummary live_summary() const;
    uint16_t sgmap_version() const;
    // Summary of slot n (0..79); a cleared summary for n out of range.
    tsPresetSummary preset_summary(unsigned n) const;
    // Entry of a stored preset's value; false for an empty slot, a slot out
    // of range or an id not in the set.
    bool preset_entry(unsigned n, uint16_t id, tcIddApGui::tsParamEntry& out) const;

    // --- the front panel: each change is applied and sent to every
    // logged-in client as a processor change. 0, or -1 for an id not in the
    // set (or of another kind) and for a value that changes nothing.
    int set_live_float(uint16_t id, float value);
    int set_live_int(uint16_t id, uint32_t value); // ints and bools
    int set_global_float(uint16_t id, float value);
    int set_global_int(uint16_t id, uint32_t value); // ints and bools
    // Recalls preset n as a take of the given mode would (2 keeps the live
    // Follow I/O values); -1 for an empty slot or n out of range.
    int front_panel_take(unsigned n, uint16_t mode = 0);
    // Closes every client link (as a cable pull would; clients reconnect).
    void drop_all_links();

    // --- observing the traffic
    int client_count() const;    // connected TCP clients
    int logged_in_count() const; // clients whose login was accepted
    // Frames received from all clients with this msgid since start.
    uint64_t frames_received(uint16_t msgid) const;
    // Waits until frames_received(msgid) >= count; false on time-out.
    bool wait_frames_received(uint16_t msgid, uint64_t count, int timeout_ms) const;
    // Waits until pred() holds (polled every few milliseconds); false on
    // time-out.
    static bool wait_until(const std::function<bool()>& pred, int timeout_ms);
    tsMeterRequest last_meter_request() const;
    // Meter records sent since start (UDP datagrams and TCP_METER_MSG frames).
    uint64_t meter_records_sent() const;
    // Bytes of firmware received by completed downloads since start.
    uint64_t download_bytes() const;
    // CRC-32 of the image of the last completed download (0 before one).
    uint32_t download_crc() const;

    // --- misbehaviour at run time
    void set_misbehaviour(const tsSimMisbehaviour& m);
    tsSimMisbehaviour misbehaviour() const;

    // The login password text (its CRC-32 is the global GLOBAL_ID_RCRC).
    // Changing it while running does not affect links already logged in.
    void set_password(const std::string& text);

private:
    std::unique_ptr<tcSimServerImpl> m_impl;
};

} // namespace zp90sim
