// A firmware download without a window: runs a tcDownloadSession on the
// caller's thread, waiting for the processor's statuses and for the
// time-outs with the real clock. The command-line client uses it; the
// application's downloader dialog drives the same session with a timer.
//
// Threads: run() blocks on the caller's thread and does every send there.
// report() is called on the link's receive thread; it only queues the
// status and wakes run().
#pragma once

#include "link/tcFirmwareFile.h"
#include "link/tcFirmwareSession.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace tcFirmware {

struct tsSendSettings : tsSessionSettings {
    // Sends one block: (block number from 1, block count, data length,
    // data). Returns 0 when it went out.
    using tfBlockSender = std::function<int(uint16_t, uint16_t, uint16_t, const uint8_t*)>;
    // Told on the caller's thread: blocks through so far, the block count,
    // and the processor's latest text ("" when none).
    using tfProgress = std::function<void(int, int, const std::string&)>;
    // Polled while waiting; false ends the download (the link is gone).
    using tfAlive = std::function<bool()>;

    tfBlockSender send_block;
    tfProgress progress;
    tfAlive alive;
};

struct tsSendResult {
    bool ok = false;
    // The success text, or why the download failed (the processor's own
    // error text, a time-out text, a file or send problem).
    std::string text;
    int blocks_acked = 0; // acknowledged blocks
    int block_count = 0;
    uint64_t bytes = 0;   // size of the image
    bool flashed = false; // the last block was acknowledged (flash phase reached)
};

class tcFirmwareSender final : public tcStatusListener {
public:
    tcFirmwareSender(const tsSendSettings& settings, const tcImageSource& source);
    ~tcFirmwareSender() override;
    tcFirmwareSender(const tcFirmwareSender&) = delete;
    tcFirmwareSender& operator=(const tcFirmwareSender&) = delete;

    // Installs this sender as the process-wide downloader, runs the whole
    // download and removes it again. Call once.
    tsSendResult run();

    // DOWNLOAD_STATUS_MSG of the processor (receive thread).
    void report(uint16_t block, uint16_t count, int kind, const std::string& text) override;

    // The settings' text with the device name for "%s".
    std::string with_device(const std::string& text) const { return m_session.with_device(text); }

private:
    struct tsEvent {
        uint16_t block;
        uint16_t count;
        int kind;
        std::string text;
    };
    // Carries out the session's actions; true once the download ended.
    bool carry_out(const tcDownloadActions& actions);

    tsSendSettings m_settings;
    tcDownloadSession m_session;

    std::mutex m_lock;
    std::condition_variable m_cv;
    std::deque<tsEvent> m_events;
};

} // namespace tcFirmware
