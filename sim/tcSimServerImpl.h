// Inside of tcSimServer: the sockets, threads and the message handlers.
#pragma once

#include "sim/tcSimLink.h"
#include "sim/tcSimLocator.h"
#include "sim/tcSimMeter.h"
#include "sim/tcSimServer.h"
#include "sim/tcSimState.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zp90sim {

using tcFrame = std::vector<uint8_t>;
using tcFrames = std::vector<tcFrame>;

class tcSimServerImpl {
public:
    explicit tcSimServerImpl(const tsSimOptions& o);
    ~tcSimServerImpl();

    int start();
    void stop();

    // Called by a link's reader thread for every whole frame.
    void dispatch(tcSimLink& link, const tcIddApGui::tsGenericMsg& frame);
    // Called by a link when it has sent or received a frame (verbose log).
    void log_frame(const char* dir, const tcSimLink& link, const uint8_t* f, size_t len);
    void log(const std::string& line) const;
    tsSimMisbehaviour misbehaviour() const;
    bool stopping() const { return m_stop.load(); }

    // Sends frames to every logged-in link but `except`.
    void broadcast(const tcFrames& frames, const tcSimLink* except = nullptr);
    void broadcast(const tcFrame& frame, const tcSimLink* except = nullptr) { broadcast(tcFrames{frame}, except); }
    void drop_all_links();
    // Sends the whole live preset (values, summary, map version) to every
    // logged-in link, after a take.
    void broadcast_live_preset();

    // Sleeps up to ms, returning early when stopping.
    void pause_ms(uint32_t ms) const;

    tsSimOptions m_opt;
    tcSimState m_state;

    mutable std::mutex m_misc_lock; // misbehaviour, password, meter request, counters
    tsSimMisbehaviour m_mis;
    tsMeterRequest m_last_meter;
    std::map<uint16_t, uint64_t> m_rx_counts;
    mutable std::condition_variable m_rx_cv;
    std::atomic<uint64_t> m_meter_sent{0};
    std::atomic<uint64_t> m_download_total{0};
    std::atomic<uint32_t> m_download_crc{0};
    uint16_t m_tcp_port = 0;

    mutable std::mutex m_links_lock;
    std::vector<std::shared_ptr<tcSimLink>> m_links;

    std::unique_ptr<tcSimLocator> m_locator;

private:
    void listen_loop();
    void tick_loop();
    void reap_links(bool all);
    void send_meters(tcMeterGen& gen, double t);
    // Overlays the misbehaviour's conditions (silence, failed inputs,
    // temperature) on a generated record.
    static void apply_conditions(const tsSimMisbehaviour& m, uint8_t* rec);
    void finish_flash(tcSimLink& link);
    void save_state_if_dirty();

    // Acknowledgements go through here: delayed or withheld on request.
    void send_ack(tcSimLink& link, const tcFrames& frames);
    void send_login_dump(tcSimLink& link);

    void on_login(tcSimLink& link, const uint8_t* f, size_t len);
    void on_settings(tcSimLink& link, const uint8_t* f, size_t len);
    void on_globals(tcSimLink& link, const uint8_t* f, size_t len);
    void on_take(tcSimLink& link, const uint8_t* f, size_t len);
    void on_pset_request(tcSimLink& link, const uint8_t* f, size_t len);
    void on_pset_block(tcSimLink& link, const uint8_t* f, size_t len);
    void on_pset_sum(tcSimLink& link, const uint8_t* f, size_t len);
    void on_rename(tcSimLink& link, const uint8_t* f, size_t len);
    void on_delete(tcSimLink& link, const uint8_t* f, size_t len);
    void on_lock(tcSimLink& link, const uint8_t* f, size_t len);
    void on_settings_info(tcSimLink& link, const uint8_t* f, size_t len);
    void on_sgmap(tcSimLink& link, const uint8_t* f, size_t len);
    void on_meter_request(tcSimLink& link, const uint8_t* f, size_t len, bool tcp);
    void on_download(tcSimLink& link, const uint8_t* f, size_t len);
    void on_reboot(tcSimLink& link);

    std::atomic<bool> m_stop{false};
    bool m_started = false;
    int m_listen_fd = -1;
    int m_meter_fd = -1;
    std::atomic<int64_t> m_reboot_until_ms{0};
    std::thread m_listener;
    std::thread m_ticker;
};

// Frames the processor sends that have no builder in the link layer.
// PSET_SUM_MSG frames carrying up to 7 summary records each.
tcFrames build_pset_sum_frames(const std::vector<std::pair<uint8_t, tsPresetSummary>>& list);
// A PSET_MSG block with no entries: the answer for an empty slot, so the
// asking client's fetch completes.
tcFrame build_empty_pset_msg(uint8_t preset);
// The summary record of a live set in a SETTINGS_INFO_MSG.
tcFrame build_settings_info_frame(uint8_t live_index, const tsPresetSummary& s);
// Frames of a rename, delete or lock report.
tcFrame build_rename_frame(uint8_t preset, const tsPresetSummary& s);

} // namespace zp90sim
