// The application's side of the conversation with one processor: a TCP
// client whose receive thread feeds the frame parser, a dispatcher that
// applies each received message to the parameter model, the preset summary
// table and the stores, and one sender per outgoing message.
#pragma once

#include "link/tcApIfaceHost.h"
#include "link/tcApStores.h"
#include "link/tcIddApGui.h"
#include "link/tcIddApTx.h"
#include "os/tcQTcp.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class METERIFACE;
class tcParamModel;
class tcParamSet;
class tcSettings;
class tcSettingsDirty;

// The processor's TCP port for the message protocol.
constexpr uint16_t AP_TCP_PORT = 55986;

// The process-wide objects the interface reads and writes. The application
// owns them and keeps them alive longer than the interface. Only model is
// required; messages for an absent object are dropped.
struct tsApIfaceContext {
    tcParamModel* model = nullptr;
    tcSummaryTable* summaries = nullptr;
    tcVersionStore* version = nullptr;
    tcMacStore* mac = nullptr;
    METERIFACE* meters = nullptr;
    tcApPresetFetch* grabber = nullptr;
    tcApPresetStore* pusher = nullptr;
};

// The interface holds its TCP client and its frame parser; callers reach
// the link only through the operations below.
class tcApIface final : private tcTcpListener {
public:
    // Starts connecting to address:port at once (see tcQTcpClient). host
    // may be null: then login results and notifications go nowhere.
    tcApIface(const char* address, const tsApIfaceContext& context, tcApIfaceHost* host, uint16_t port = AP_TCP_PORT);
    ~tcApIface();
    tcApIface(const tcApIface&) = delete;
    tcApIface& operator=(const tcApIface&) = delete;

    // ---- the link
    bool connected() const;
    // Closes the link (reported as a loss); the receive thread reconnects.
    void disconnect();
    // Ends the link and its thread; no host call follows. Idempotent.
    void stop();
    // Feeds bytes to the frame parser as the receive thread does. Tests
    // and fuzzers call it while no link is up.
    void recv(const uint8_t* bytes, size_t count);

    // Applies one whole frame of len bytes; reads nothing past len. The
    // receive thread calls it for every frame the parser cuts out; tests and
    // fuzzers may call it directly while no bytes arrive.
    void dispatch(int link, const uint8_t* frame, size_t len);

    // True until the first SETTINGS_INFO_MSG or PSET_SUM_MSG.
    bool first_summary_pending() const { return m_first_summary.load(); }

    // ---- senders (GUI thread). Each returns 0 when every frame it built
    // went out (or there was nothing to send), -1 otherwise.
    // Seals a caller-built frame (sync and length) and sends it; refused
    // for a length below 6 or above 1200.
    int send_msg(uint8_t* frame, size_t length);
    int send_frame(const tcIddApGui::tcFrameBytes& frame);
    int send_login(uint32_t password_value);
    int send_version_request();
    int send_pset_request(uint8_t preset);
    // name: 40-byte field (zero-padded, or 40 characters unterminated).
    int send_pset_rename(uint8_t preset, const char* name);
    int send_pset_delete(uint16_t first, uint16_t count);
    int send_pset_lock(uint8_t preset, uint8_t state);
    // Drains the map-dirty marks of a live set into SETTINGS_MSG frames.
    // The marks are cleared even when the link is down.
    int send_settings_dirty(uint16_t live_index);
    // Every parameter of settings as PSET_MSG blocks for preset n.
    int send_pset(uint8_t preset, const tcSettings& settings);
    // The globals marked in dirty (clearing the marks), or every global
    // when dirty is null, as GLOBALS_MSG frames.
    int send_globals(tcSettingsDirty* dirty);
    int send_ping();
    // Nothing is sent for preset 80 or above.
    int send_pset_sum(unsigned preset, const tsPresetSummary& summary);
    int send_pset_take(uint16_t live_index, uint16_t preset, uint16_t mode);
    int send_settings_info(uint8_t live_index, const tsPresetSummary& summary);
    // Nothing is sent for count above 1024, count 0 or no bytes.
    int send_download_data(uint16_t block, uint16_t blocks, uint16_t count, const uint8_t* bytes);
    int send_sgmap_version_msg(int link, uint16_t live_index, uint16_t version);
    int send_reboot();
    // Counts the next meter request on meters and sends it (TCP meters or
    // UDP meters to meters.port()).
    int send_meter_request(METERIFACE& meters, bool tcp);

private:
    // The frame parser, handing each whole frame to dispatch().
    class tcParser : public tcIddApGui::tcCmndRecvState {
    public:
        explicit tcParser(tcApIface& owner) : tcCmndRecvState(0), m_owner(owner) {}

    protected:
        void process(int link, const tcIddApGui::tsGenericMsg& frame) override;

    private:
        tcApIface& m_owner;
    };

    // The TCP client's listener (receive thread; on_tcp_event also from a
    // sender's thread or the caller of disconnect()).
    void on_tcp_bytes(const uint8_t* bytes, int count) override;
    void on_tcp_event(int event) override;

    void process_sgmap_version_msg(const uint8_t* f, size_t len);

    void on_version(const uint8_t* f, size_t len);
    void on_rename(const uint8_t* f, size_t len);
    void on_delete(const uint8_t* f, size_t len);
    void on_globals(const uint8_t* f, size_t len);
    void on_lock(const uint8_t* f, size_t len);
    void on_download_status(const uint8_t* f, size_t len);
    void on_login(const uint8_t* f, size_t len);
    void on_tcp_meter(const uint8_t* f, size_t len);
    void on_pset_sum(const uint8_t* f, size_t len);
    void on_settings(const uint8_t* f, size_t len);
    void on_pset(const uint8_t* f, size_t len);
    void on_settings_info(const uint8_t* f, size_t len);
    void on_reboot_enable(const uint8_t* f, size_t len);
    void on_macaddr(const uint8_t* f, size_t len);

    int send_frames(const std::vector<tcIddApGui::tcFrameBytes>& frames);

    int send_bytes(const uint8_t* bytes, size_t length);

    tsApIfaceContext m_ctx;
    tcApIfaceHost* m_host;
    std::atomic<bool> m_first_summary{true};
    // Set by every link event; the receive path drops its partial frame
    // before it parses the next bytes.
    std::atomic<bool> m_reset_pending{true};
    tcParser m_parser;
    // Last member: its thread starts in its constructor and may call back
    // at once, so everything above must already exist.
    std::unique_ptr<tcQTcpClient> m_tcp;
};
