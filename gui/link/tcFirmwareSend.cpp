/*
 * Drives a tcDownloadSession to its end on the calling thread. run() registers the sender as the
 * status listener and carries out the session's first actions. It then loops, waiting on a
 * condition variable for statuses queued by report(), and feeds them, the time passed and any link
 * loss to the session until an action ends the download. m_lock, m_cv and the queue are the only
 * state shared with the receive thread.
 */
#include "link/tcFirmwareSend.h"

#include <algorithm>
#include <chrono>

namespace tcFirmware {

namespace {
using tcClock = std::chrono::steady_clock;
// How often the link is checked while nothing arrives.
constexpr std::chrono::milliseconds POLL{20};
} // namespace

tcFirmwareSender::tcFirmwareSender(const tsSendSettings& settings, const tcImageSource& source)
    : m_settings(settings), m_session(settings, source) {}

tcFirmwareSender::~tcFirmwareSender() {
    if (listener() == this) set_listener(nullptr);
}

void tcFirmwareSender::report(uint16_t block, uint16_t count, int kind, const std::string& text) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_events.push_back(tsEvent{block, count, kind, text});
    }
    m_cv.notify_all();
}

bool tcFirmwareSender::carry_out(const tcDownloadActions& actions) {
    bool told = false;
    for (const tsDownloadAction& a : actions) {
        switch (a.kind) {
        case teDownloadAction::SEND:
            // A missing sender counts as a failed send. The session's link-lost actions are then
            // carried out, and they end the download.
            if (!m_settings.send_block || m_settings.send_block(a.block, a.count, a.length, a.data.data()) != 0)
                return carry_out(m_session.link_lost());
            break;
        case teDownloadAction::PROGRESS:
        case teDownloadAction::TEXT:
        case teDownloadAction::FLASH: told = true; break;
        case teDownloadAction::DONE:
        // Returns at once, so an ending action skips the progress report below.
        case teDownloadAction::FAILED: return true;
        }
    }
    // One report for everything a status changed.
    if (told && m_settings.progress)
        m_settings.progress(m_session.position(), m_session.block_count(), m_session.text());
    return m_session.finished();
}

tsSendResult tcFirmwareSender::run() {
    set_listener(this);
    bool ended = carry_out(m_session.start());
    auto last = tcClock::now();
    while (!ended) {
        std::deque<tsEvent> events;
        {
            std::unique_lock<std::mutex> g(m_lock);
            const int left = m_session.remaining_ms();
            const auto wake =
                left < 0 ? POLL : std::min<std::chrono::milliseconds>(POLL, std::chrono::milliseconds(left));
            m_cv.wait_for(g, wake, [&] { return !m_events.empty(); });
            // Swapping the queue out lets report() keep queueing while these statuses are handled
            // without the lock.
            events.swap(m_events);
        }
        for (const tsEvent& e : events) {
            ended = carry_out(m_session.status(e.block, e.count, e.kind, e.text));
            if (ended) break;
        }
        const auto now = tcClock::now();
        const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(now - last);
        // Whole milliseconds only: the rest counts towards the next turn.
        last += passed;
        if (!ended) ended = carry_out(m_session.elapsed(static_cast<int>(passed.count())));
        if (!ended && m_settings.alive && !m_settings.alive()) {
            // A report may have come just before the link went.
            std::lock_guard<std::mutex> g(m_lock);
            // While a status is still queued, link loss is left for a later turn so that the
            // status is handled first.
            if (m_events.empty()) ended = carry_out(m_session.link_lost());
        }
    }
    // No report reaches this sender once it returns.
    if (listener() == this) set_listener(nullptr);
    tsSendResult r;
    r.ok = m_session.state() == tcDownloadSession::teState::DONE;
    r.text = m_session.result_text();
    r.blocks_acked = m_session.blocks_acked();
    r.block_count = m_session.block_count();
    r.bytes = m_session.image_bytes();
    // Counts as flashed when every block, at least one, was acknowledged, even if the download
    // then failed.
    r.flashed = r.blocks_acked > 0 && r.blocks_acked == r.block_count;
    return r;
}

} // namespace tcFirmware
