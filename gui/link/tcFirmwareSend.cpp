#include "link/tcFirmwareSend.h"

#include "link/tcIddApLayout.h"

#include <algorithm>
#include <chrono>

namespace tcFirmware {

namespace {
using tcClock = std::chrono::steady_clock;
// How often the link is checked while nothing arrives.
constexpr std::chrono::milliseconds POLL{20};
} // namespace

tcFirmwareSender::tcFirmwareSender(const tsSendSettings& settings, const tcImageSource& source)
    : m_settings(settings), m_source(source) {}

tcFirmwareSender::~tcFirmwareSender() {
    if (listener() == this) set_listener(nullptr);
}

std::string tcFirmwareSender::with_device(const std::string& text) const {
    std::string t = text;
    for (size_t at = t.find("%s"); at != std::string::npos; at = t.find("%s", at + m_settings.device.size()))
        t.replace(at, 2, m_settings.device);
    return t;
}

void tcFirmwareSender::report(uint16_t block, uint16_t count, int kind, const std::string& text) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_events.push_back(tsEvent{block, count, kind, text});
    }
    m_cv.notify_all();
}

int tcFirmwareSender::send_next(tsSendResult& r) {
    uint8_t bytes[BLOCK_SIZE] = {};
    const long n = m_source.read(m_offset, bytes, m_settings.block_size);
    if (n <= 0) {
        r.text = "File read failed";
        return -1;
    }
    m_offset += static_cast<uint64_t>(n);
    ++m_block;
    if (!m_settings.send_block || m_settings.send_block(m_block, m_count, static_cast<uint16_t>(n), bytes) != 0) {
        r.text = with_device(m_settings.lost_text);
        return -1;
    }
    return 0;
}

tsSendResult tcFirmwareSender::run() {
    set_listener(this);
    tsSendResult r = download();
    // No report reaches this sender once it returns.
    if (listener() == this) set_listener(nullptr);
    return r;
}

tsSendResult tcFirmwareSender::download() {
    tsSendResult r;
    if (m_settings.block_size < 1 || m_settings.block_size > BLOCK_SIZE) {
        r.text = "Invalid block size";
        return r;
    }
    switch (m_source.open()) {
    case tcImageSource::OPEN_INVALID: r.text = "Invalid buffer"; return r;
    case tcImageSource::OPEN_FAILED: r.text = "File open failed"; return r;
    default: break;
    }
    r.bytes = m_source.size();
    // Block numbers and counts are 16-bit: a larger image would wrap the
    // count, and an empty one would send nothing and wait in vain.
    const std::string problem = size_problem(r.bytes, m_settings.block_size);
    if (!problem.empty()) {
        r.text = problem;
        return r;
    }
    m_count = static_cast<uint16_t>(block_count(r.bytes, m_settings.block_size));
    r.block_count = m_count;
    if (send_next(r) != 0) return r;

    bool flashing = false;
    auto deadline = tcClock::now() + std::chrono::milliseconds(m_settings.block_timeout_ms);
    std::string last_text;
    auto tell = [&](int done) {
        if (m_settings.progress) m_settings.progress(done, m_count, last_text);
    };
    tell(0);
    for (;;) {
        std::deque<tsEvent> events;
        {
            std::unique_lock<std::mutex> g(m_lock);
            const auto wake = std::min(deadline, tcClock::now() + POLL);
            m_cv.wait_until(g, wake, [&] { return !m_events.empty(); });
            events.swap(m_events);
        }
        for (const tsEvent& e : events) {
            const bool current = e.block == m_block && e.count == m_count;
            switch (e.kind) {
            case tcIddApGui::DOWNLOAD_ACK:
                if (!current || flashing) break;
                r.blocks_acked = m_block;
                if (m_block < m_count) {
                    tell(r.blocks_acked);
                    if (send_next(r) != 0) return r;
                    deadline = tcClock::now() + std::chrono::milliseconds(m_settings.block_timeout_ms);
                } else {
                    flashing = true;
                    r.flashed = true;
                    last_text = with_device(m_settings.flash_text);
                    tell(r.blocks_acked);
                    deadline = tcClock::now() + std::chrono::milliseconds(m_settings.flash_timeout_ms);
                }
                break;
            case tcIddApGui::DOWNLOAD_DONE:
                if (!current) break;
                r.ok = true;
                r.text = with_device(m_settings.success_text);
                return r;
            case tcIddApGui::DOWNLOAD_ERROR: r.text = e.text; return r;
            case tcIddApGui::DOWNLOAD_TEXT:
                last_text = e.text;
                tell(r.blocks_acked);
                break;
            case tcIddApGui::DOWNLOAD_PROGRESS:
                last_text = e.text;
                tell(std::min<int>(e.block, m_count));
                break;
            default: break;
            }
        }
        if (tcClock::now() >= deadline) {
            r.text = with_device(flashing ? m_settings.after_flash_text : m_settings.no_response_text);
            return r;
        }
        if (m_settings.alive && !m_settings.alive()) {
            // A report may have come just before the link went.
            std::lock_guard<std::mutex> g(m_lock);
            if (m_events.empty()) {
                r.text = with_device(m_settings.lost_text);
                return r;
            }
        }
    }
}

} // namespace tcFirmware
