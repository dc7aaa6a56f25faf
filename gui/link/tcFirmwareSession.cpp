/*
 * Runs the download state machine. start() moves it from IDLE to SENDING and asks for block 1.
 * Each current acknowledgement asks for the next block until the last one moves it to FLASHING,
 * and a DONE status, an error, a time-out or link loss moves it to DONE or FAILED through
 * finish(). send_next and the acknowledgement path start the block or flash wait in m_left_ms,
 * which elapsed() counts down. Every entry point returns the actions it produced for the driver to
 * carry out.
 */
#include "link/tcFirmwareSession.h"

#include "link/tcIddApLayout.h"

#include <algorithm>

namespace tcFirmware {

tcDownloadSession::tcDownloadSession(const tsSessionSettings& settings, const tcImageSource& source)
    : m_settings(settings), m_source(source) {}

std::string tcDownloadSession::with_device(const std::string& text) const {
    std::string t = text;
    // The search resumes after the inserted name, so a device name holding "%s" is not replaced
    // again: "No response from the %s." with device "amp" gives "No response from the amp."
    for (size_t at = t.find("%s"); at != std::string::npos; at = t.find("%s", at + m_settings.device.size()))
        t.replace(at, 2, m_settings.device);
    return t;
}

int tcDownloadSession::remaining_ms() const { return finished() ? -1 : m_left_ms; }

// Zero or a negative value means no limit and is stored as -1, which elapsed() ignores.
void tcDownloadSession::wait(int ms) { m_left_ms = ms > 0 ? ms : -1; }

void tcDownloadSession::finish(tcDownloadActions& out, teState state, const std::string& text) {
    m_state = state;
    m_result = text;
    m_left_ms = -1;
    tsDownloadAction a;
    a.kind = state == teState::DONE ? teDownloadAction::DONE : teDownloadAction::FAILED;
    a.text = text;
    out.push_back(std::move(a));
}

void tcDownloadSession::progress(tcDownloadActions& out, int position) {
    m_position = position;
    tsDownloadAction a;
    a.kind = teDownloadAction::PROGRESS;
    a.block = static_cast<uint16_t>(position);
    a.count = m_count;
    out.push_back(std::move(a));
}

void tcDownloadSession::send_next(tcDownloadActions& out) {
    tsDownloadAction a;
    a.kind = teDownloadAction::SEND;
    a.data.assign(BLOCK_SIZE, 0);
    // The buffer is always BLOCK_SIZE zeroed bytes, while at most block_size of them are read. An
    // error or an unexpected end (n <= 0) fails the download.
    const long n = m_source.read(m_offset, a.data.data(), m_settings.block_size);
    if (n <= 0) {
        finish(out, teState::FAILED, "File read failed");
        return;
    }
    m_offset += static_cast<uint64_t>(n);
    a.block = ++m_block;
    a.count = m_count;
    a.length = static_cast<uint16_t>(n);
    out.push_back(std::move(a));
    // Each block sent restarts the acknowledgement time-out.
    wait(m_settings.block_timeout_ms);
}

tcDownloadActions tcDownloadSession::start() {
    tcDownloadActions out;
    if (m_state != teState::IDLE) return out;
    // SENDING is set first so that a failed check below ends through finish() with FAILED rather
    // than leaving the session IDLE.
    m_state = teState::SENDING;
    if (m_settings.block_size < 1 || m_settings.block_size > BLOCK_SIZE) {
        finish(out, teState::FAILED, "Invalid block size");
        return out;
    }
    switch (m_source.open()) {
    case tcImageSource::OPEN_INVALID: finish(out, teState::FAILED, "Invalid buffer"); return out;
    case tcImageSource::OPEN_FAILED: finish(out, teState::FAILED, "File open failed"); return out;
    default: break;
    }
    m_bytes = m_source.size();
    // Block numbers and counts are 16-bit: a larger image would wrap the
    // count, and an empty one would send nothing and wait in vain.
    const std::string problem = size_problem(m_bytes, m_settings.block_size);
    if (!problem.empty()) {
        finish(out, teState::FAILED, problem);
        return out;
    }
    // The narrowing is exact because size_problem already refused images of more than MAX_BLOCKS
    // blocks.
    m_count = static_cast<uint16_t>(tcFirmware::block_count(m_bytes, m_settings.block_size));
    send_next(out);
    if (!finished()) progress(out, 0);
    return out;
}

tcDownloadActions tcDownloadSession::status(uint16_t block, uint16_t count, int kind, const std::string& text) {
    tcDownloadActions out;
    if (m_state != teState::SENDING && m_state != teState::FLASHING) return out;
    const bool current = block == m_block && count == m_count;
    switch (kind) {
    case tcIddApGui::DOWNLOAD_ACK:
        if (!current || m_state == teState::FLASHING) break;
        m_acked = m_block;
        progress(out, m_acked);
        // After the last block's acknowledgement, for example block 3 of 3, the flash phase begins
        // and the flash time-out replaces the block time-out; later acknowledgements are then
        // ignored.
        if (m_block < m_count) {
            send_next(out);
        } else {
            m_state = teState::FLASHING;
            m_text = with_device(m_settings.flash_text);
            tsDownloadAction a;
            a.kind = teDownloadAction::FLASH;
            a.text = m_text;
            out.push_back(std::move(a));
            wait(m_settings.flash_timeout_ms);
        }
        break;
    case tcIddApGui::DOWNLOAD_DONE:
        if (current) finish(out, teState::DONE, with_device(m_settings.success_text));
        break;
    case tcIddApGui::DOWNLOAD_ERROR: finish(out, teState::FAILED, text); break;
    case tcIddApGui::DOWNLOAD_PROGRESS:
    case tcIddApGui::DOWNLOAD_TEXT: {
        m_text = text;
        tsDownloadAction a;
        a.kind = teDownloadAction::TEXT;
        a.text = text;
        out.push_back(std::move(a));
        // A progress text also moves the bar, acknowledged or not.
        if (kind == tcIddApGui::DOWNLOAD_PROGRESS) progress(out, std::min<int>(block, m_count));
        break;
    }
    default: break;
    }
    return out;
}

tcDownloadActions tcDownloadSession::elapsed(int ms) {
    tcDownloadActions out;
    if (finished() || m_state == teState::IDLE || m_left_ms < 0) return out;
    // Negative times count as 0. With 10000 ms left, elapsed(20) leaves 9980, and the download
    // fails once the count reaches 0 or below.
    m_left_ms -= std::max(ms, 0);
    if (m_left_ms <= 0)
        finish(out, teState::FAILED,
               with_device(m_state == teState::FLASHING ? m_settings.after_flash_text : m_settings.no_response_text));
    return out;
}

tcDownloadActions tcDownloadSession::link_lost() {
    tcDownloadActions out;
    // Link loss in IDLE, DONE or FAILED produces no actions.
    if (m_state == teState::SENDING || m_state == teState::FLASHING)
        finish(out, teState::FAILED, with_device(m_settings.lost_text));
    return out;
}

} // namespace tcFirmware
