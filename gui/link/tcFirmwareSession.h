// One firmware download as a state machine without a clock, a thread or a
// link: the driver feeds it events (the processor's statuses, time that
// has passed, a block that could not go out) and carries out the actions
// it returns (send this block, show this progress or text, the download
// ended). The image goes out block by block, each block once the one
// before was acknowledged; after the last acknowledgement the processor
// writes its flash and reports the end. A block not acknowledged within
// the block time-out, a flash that does not end within the flash
// time-out and an error the processor reports end the download.
//
// The command-line client drives it from a blocking loop
// (tcFirmwareSender), the application's downloader dialog from a timer.
// Threads: none of its own; call it from one thread at a time.
#pragma once

#include "link/tcFirmwareFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tcFirmware {

// What a download needs besides the image and the link. The texts take the
// device name for "%s".
struct tsSessionSettings {
    std::string device = "device";
    size_t block_size = BLOCK_SIZE; // 1 to BLOCK_SIZE
    // Longest wait for one acknowledgement, and for the end of the flash
    // phase after the last one; 0 or less waits without limit.
    int block_timeout_ms = 10000;
    int flash_timeout_ms = 120000;
    std::string no_response_text = "No response from the %s.";
    std::string after_flash_text =
        "No response from the %s after Flash re-progam began.\n\nThis could be a serious problem.\n";
    std::string success_text = "Reboot the %s for the changes to take effect.";
    std::string flash_text = "Writing %s Image To Flash ROM...\nThis may take several seconds.";
    std::string lost_text = "The link to the %s was lost during the download.";
};

enum class teDownloadAction {
    SEND,     // send block `block` of `count`: `length` bytes of `data`
    PROGRESS, // `block` of `count` blocks are through (the bar's position)
    TEXT,     // the processor's latest text
    FLASH,    // the last block was acknowledged: the flash phase begins; `text` says so
    DONE,     // the download succeeded; `text` is the success text
    FAILED,   // the download ended without success; `text` says why
};

struct tsDownloadAction {
    teDownloadAction kind = teDownloadAction::PROGRESS;
    uint16_t block = 0;
    uint16_t count = 0;
    uint16_t length = 0;       // SEND: bytes of image in the block
    std::vector<uint8_t> data; // SEND: BLOCK_SIZE bytes, zero after `length`
    std::string text;
};

using tcDownloadActions = std::vector<tsDownloadAction>;

class tcDownloadSession {
public:
    enum class teState { IDLE, SENDING, FLASHING, DONE, FAILED };

    // The source is opened by start(); a file is read anew for every block.
    tcDownloadSession(const tsSessionSettings& settings, const tcImageSource& source);

    // Checks the settings and the image and asks for the first block. A
    // problem found here (block size, source, image size) ends the
    // download at once with FAILED.
    tcDownloadActions start();
    // DOWNLOAD_STATUS_MSG of the processor. An acknowledgement or an end of
    // another block or block count is a stray and changes nothing; an
    // error ends the download whatever block it names.
    tcDownloadActions status(uint16_t block, uint16_t count, int kind, const std::string& text);
    // `ms` passed since the last call (or since the wait began).
    tcDownloadActions elapsed(int ms);
    // The link is gone: a block did not go out, or the connection closed.
    tcDownloadActions link_lost();

    teState state() const { return m_state; }
    bool finished() const { return m_state == teState::DONE || m_state == teState::FAILED; }
    // What is left of the current wait; -1 while it has no limit or when
    // nothing is awaited.
    int remaining_ms() const;

    int sent_block() const { return m_block; } // the block sent last, 0 before any
    int blocks_acked() const { return m_acked; }
    int block_count() const { return m_count; }
    int position() const { return m_position; } // the last PROGRESS
    uint64_t image_bytes() const { return m_bytes; }
    // The last TEXT or FLASH text, "" before any.
    const std::string& text() const { return m_text; }
    // The DONE or FAILED text once finished.
    const std::string& result_text() const { return m_result; }

    // The settings' text with the device name for "%s".
    std::string with_device(const std::string& text) const;

private:
    void send_next(tcDownloadActions& out);
    void progress(tcDownloadActions& out, int position);
    void finish(tcDownloadActions& out, teState state, const std::string& text);
    void wait(int ms);

    tsSessionSettings m_settings;
    tcImageSource m_source;
    teState m_state = teState::IDLE;
    uint64_t m_bytes = 0;
    uint64_t m_offset = 0;
    uint16_t m_block = 0; // the block sent last
    uint16_t m_count = 0;
    int m_acked = 0;
    int m_position = 0;
    int m_left_ms = -1; // -1: no limit
    std::string m_text;
    std::string m_result;
};

} // namespace tcFirmware
