// Moving whole presets between the processor and the program: the grabber
// fetches a preset into a set, the pusher stores a set and a summary as a
// processor preset, the clipboard holds copied presets. Both waits run on
// the caller's (GUI) thread and keep its event loop turning through
// tcPresetUi::pump(); the device interface's receive thread sets the done
// flags.
#pragma once

#include "link/tcApIfaceHost.h"
#include "model/tcSettings.h"
#include "model/tsPresetSummary.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class tcApIface;

// What the transfers need from the surroundings. The window implements it
// with Qt (events, wait cursor, message boxes, the progress dialog); the
// command-line client and the tests with plain code.
class tcPresetUi {
public:
    virtual ~tcPresetUi() = default;
    // Called over and over while a transfer waits: process pending events
    // (or sleep a little when there are none to process).
    virtual void pump() = 0;
    // Wait cursor on or off.
    virtual void busy(bool /*on*/) {}
    // A Yes/No question; true for Yes.
    virtual bool ask(const std::string& /*title*/, const std::string& /*text*/) { return true; }
    // The transfer progress: shown, updated (label and percentage), closed.
    virtual void progress_begin() {}
    virtual void progress(const std::string& /*label*/, int /*percent*/) {}
    virtual void progress_end() {}
};

// A tcPresetUi for code without an event loop: pump() sleeps a
// millisecond, ask() answers `answer`.
class tcPresetUiPlain : public tcPresetUi {
public:
    explicit tcPresetUiPlain(bool answer = true) : m_answer(answer) {}
    void pump() override;
    bool ask(const std::string&, const std::string&) override { return m_answer; }

private:
    bool m_answer;
};

// Number meaning "no transfer running".
constexpr int PRESET_NONE = 255;

// Fetches one processor preset (one at a time).
class tcPresetGrabber : public tcApPresetFetch {
public:
    // Longest wait for the last block while the link stays up.
    static constexpr int DEFAULT_WAIT_MS = 15000;

    // -1 for number 255 (or above 79); otherwise 0. While the interface is
    // connected it requests the preset and waits until the last block has
    // arrived, the link drops or the wait limit passes; then, when
    // `settings` is given, copies the scratch set into it (no
    // notifications). A fetch while off-line returns at once and copies the
    // scratch values as they are; completed() tells the two apart.
    int grab_preset(tcApIface* iface, int number, tcSettings* settings, tcPresetUi& ui);
    // True when the last fetch received the whole preset.
    bool completed() const { return m_completed; }
    void set_wait_limit(int ms) { m_wait_ms = ms; }

    // tcApPresetFetch (receive thread)
    int waiting_preset() const override;
    SETTINGS* scratch() override { return &m_scratch; }
    void mark_done() override { m_done = true; }

private:
    std::atomic<int> m_number{PRESET_NONE};
    std::atomic<bool> m_done{false};
    SETTINGS m_scratch;
    bool m_completed = false;
    int m_wait_ms = DEFAULT_WAIT_MS;
};

// Stores one processor preset (one at a time): done when the processor
// reports the summary of the preset being stored.
class tcPresetPusher : public tcApPresetStore {
public:
    static constexpr int DEFAULT_WAIT_MS = 15000;

    // -1 for number 255 (or above 79); otherwise 0. Sends the values and
    // the summary and waits as the grabber does.
    int push_preset(tcApIface* iface, int number, const tcSettings& settings, const tsPresetSummary& summary,
                    tcPresetUi& ui);
    bool completed() const { return m_completed; }
    void set_wait_limit(int ms) { m_wait_ms = ms; }

    int waiting_preset() const override;
    void mark_done() override { m_done = true; }

private:
    std::atomic<int> m_number{PRESET_NONE};
    std::atomic<bool> m_done{false};
    bool m_completed = false;
    int m_wait_ms = DEFAULT_WAIT_MS;
};

// Copied presets, in order; each entry owns its set. Clearing destroys the
// sets.
class tcPresetClipboard {
public:
    struct tsEntry {
        tsPresetSummary summary{};
        std::unique_ptr<SETTINGS> settings;
    };

    void clear() { m_entries.clear(); }
    void append(const tsPresetSummary& summary, const tcSettings& settings);
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const tsEntry& at(size_t i) const { return m_entries.at(i); }

private:
    std::vector<tsEntry> m_entries;
};
