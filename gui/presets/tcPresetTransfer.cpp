/*
 * Runs the fetch and store waits and the clipboard copies. A transfer publishes its preset number
 * in an atomic that the receive thread reads through waiting_preset(). It clears the done flag,
 * sends its request, then pumps the caller's UI until mark_done() sets the flag, the link drops or
 * the limit passes. Afterwards it puts PRESET_NONE back, so no preset is expected. The grabber
 * copies its scratch set to the caller whether or not the fetch completed. completed() is the only
 * sign of success, because both transfers return 0 for any valid number.
 */
#include "presets/tcPresetTransfer.h"

#include "link/tcApIface.h"
#include "os/tcPrint.h"

#include <chrono>
#include <thread>

namespace {

constexpr int PRESET_SLOTS = static_cast<int>(PRESET_COUNT);

using tcClock = std::chrono::steady_clock;

// Pumps the caller's events until `done` is set, the link drops or `wait_ms`
// pass. True when done.
bool wait_done(const std::atomic<bool>& done, tcApIface& iface, tcPresetUi& ui, int wait_ms) {
    // The deadline is fixed once, on the steady clock, so changes to the wall clock neither
    // shorten nor stretch the wait.
    const auto end = tcClock::now() + std::chrono::milliseconds(wait_ms);
    // Done is checked before the link, so a completion that arrived just before a drop still
    // counts.
    while (!done.load()) {
        if (!iface.connected() || tcClock::now() >= end) return false;
        ui.pump();
    }
    return true;
}

// Negative numbers and numbers from PRESET_COUNT upward are refused before anything is sent.
bool valid_number(int number) { return number >= 0 && number < PRESET_SLOTS; }

} // namespace

void tcPresetUiPlain::pump() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// ---- grabber ----------------------------------------------------------------

int tcPresetGrabber::waiting_preset() const {
    // The receive thread polls this; -1 tells it that no preset is expected.
    const int n = m_number.load();
    return n == PRESET_NONE ? -1 : n;
}

int tcPresetGrabber::grab_preset(tcApIface* iface, int number, tcSettings* settings, tcPresetUi& ui) {
    // Reset before the range check, so a refused call also reports not completed.
    m_completed = false;
    if (!valid_number(number)) return -1;
    os_print("tcPresetGrabber::grab_preset %d\n", number);
    // Done is cleared before the number is published. Otherwise a mark_done() for the new number
    // could be wiped out.
    m_done = false;
    m_number = number;
    ui.busy(true);
    // Being off-line or a failed send skips the wait, leaving completed false while still
    // returning 0.
    if (iface && iface->connected() && iface->send_pset_request(static_cast<uint8_t>(number)) == 0)
        m_completed = wait_done(m_done, *iface, ui, m_wait_ms);
    m_number = PRESET_NONE;
    ui.busy(false);
    // Runs even after a timeout, so the caller may get a partly filled or older scratch set.
    if (settings) settings->copy_from(m_scratch);
    return 0;
}

// ---- pusher -----------------------------------------------------------------

int tcPresetPusher::waiting_preset() const {
    const int n = m_number.load();
    return n == PRESET_NONE ? -1 : n;
}

int tcPresetPusher::push_preset(tcApIface* iface, int number, const tcSettings& settings,
                                const tsPresetSummary& summary, tcPresetUi& ui) {
    m_completed = false;
    if (!valid_number(number)) return -1;
    m_done = false;
    m_number = number;
    ui.busy(true);
    if (iface && iface->connected()) {
        const uint8_t n = static_cast<uint8_t>(number);
        // The summary is sent only after the values went out, and the wait only after both.
        if (iface->send_pset(n, settings) == 0 && iface->send_pset_sum(n, summary) == 0)
            m_completed = wait_done(m_done, *iface, ui, m_wait_ms);
    }
    m_number = PRESET_NONE;
    ui.busy(false);
    return 0;
}

// ---- clipboard --------------------------------------------------------------

void tcPresetClipboard::append(const tsPresetSummary& summary, const tcSettings& settings) {
    tsEntry e;
    e.summary.copy_from(summary);
    // Each entry gets a fresh set of its own, so clearing the clipboard or changing the source set
    // later does not disturb the other.
    e.settings = std::make_unique<SETTINGS>();
    e.settings->copy_from(settings);
    m_entries.push_back(std::move(e));
}
