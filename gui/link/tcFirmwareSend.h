// A firmware download without a window: sends the image block by block,
// waits for each acknowledgement within the block time-out, then follows
// the processor's flash phase to its end. The command-line client runs it;
// the application's downloader dialog does the same with a timer.
//
// Threads: run() blocks on the caller's thread and does every send there.
// report() is called on the link's receive thread; it only queues the
// status and wakes run().
#pragma once

#include "link/tcFirmwareFile.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace tcFirmware {

struct tsSendSettings {
    // Sends one block: (block number from 1, block count, data length,
    // data). Returns 0 when it went out.
    using tfBlockSender = std::function<int(uint16_t, uint16_t, uint16_t, const uint8_t*)>;
    // Told on the caller's thread: blocks acknowledged so far, the block
    // count, and the processor's latest text ("" when none).
    using tfProgress = std::function<void(int, int, const std::string&)>;
    // Polled while waiting; false ends the download (the link is gone).
    using tfAlive = std::function<bool()>;

    std::string device = "device";  // replaces "%s" in the texts
    size_t block_size = BLOCK_SIZE; // 1 to BLOCK_SIZE
    int block_timeout_ms = 10000;   // longest wait for one acknowledgement
    int flash_timeout_ms = 120000;  // longest wait for the end of the flash phase
    std::string no_response_text = "No response from the %s.";
    std::string after_flash_text =
        "No response from the %s after Flash re-progam began.\n\nThis could be a serious problem.\n";
    std::string success_text = "Reboot the %s for the changes to take effect.";
    std::string flash_text = "Writing %s Image To Flash ROM...\nThis may take several seconds.";
    std::string lost_text = "The link to the %s was lost during the download.";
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
    std::string with_device(const std::string& text) const;

private:
    struct tsEvent {
        uint16_t block;
        uint16_t count;
        int kind;
        std::string text;
    };
    tsSendResult download();
    int send_next(tsSendResult& r);

    tsSendSettings m_settings;
    tcImageSource m_source;
    uint64_t m_offset = 0;
    uint16_t m_block = 0;
    uint16_t m_count = 0;

    std::mutex m_lock;
    std::condition_variable m_cv;
    std::deque<tsEvent> m_events;
};

} // namespace tcFirmware
