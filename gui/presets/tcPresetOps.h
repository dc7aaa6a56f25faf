// The preset operations of the window, the library and the command-line
// client, free of widgets: each returns a result whose messages the caller
// shows (the window in message boxes with these titles and texts).
#pragma once

#include "presets/tcPresetTransfer.h"

#include <functional>
#include <string>
#include <vector>

class tcApIface;
class tcParamModel;
class tcSummaryTable;

struct tsPresetMessage {
    std::string title;
    std::string text;
};

struct tsPresetResult {
    // 0 done; 1 nothing done by choice (a "No" answer); -1 refused or
    // failed (the messages say why).
    int code = 0;
    std::vector<tsPresetMessage> messages;

    bool ok() const { return code == 0; }
};

extern const char* const PRESET_ONLINE_TEXT; // "You must be online to perform this action."

// Everything the operations work on. model and ui are required; the
// interface is asked for on each operation because the window recreates it.
struct tsPresetContext {
    tcParamModel* model = nullptr;
    tcSummaryTable* summaries = nullptr;
    std::function<tcApIface*()> iface;
    // True while the processor link is logged in; null: the interface is
    // connected.
    std::function<bool()> online;
    tcPresetGrabber* grabber = nullptr;
    tcPresetPusher* pusher = nullptr;
    tcPresetClipboard* clipboard = nullptr;
    tcPresetUi* ui = nullptr;
};

class tcPresetOps {
public:
    explicit tcPresetOps(const tsPresetContext& context) : m_ctx(context) {}

    // Stores the live preset as processor preset `number` under `name`
    // (on-line only; refused onto a locked slot).
    tsPresetResult save_live_preset(int number, const std::string& name);
    // Stores the live preset as "<folder>/<name>.zp90" (replacing a file of
    // that name) and makes it the live summary. The name must pass
    // check_preset_name, so the file stays inside `folder`.
    tsPresetResult save_live_to_file(const std::string& folder, const std::string& name);
    // Makes a preset file the live preset; a file that is not a preset, or a
    // damaged one, changes nothing.
    tsPresetResult take_from_file(const std::string& path);
    // Asks the processor to recall preset `number` into the live set.
    tsPresetResult take_from_processor(int number);
    // Fills the clipboard with the given preset files.
    tsPresetResult copy_files(const std::vector<std::string>& paths);
    // Fills the clipboard with processor presets, fetched one by one.
    tsPresetResult copy_presets(const std::vector<int>& numbers);
    // Stores the clipboard as processor presets from `first` on, up to 79.
    tsPresetResult paste_to_processor(int first);
    tsPresetResult delete_presets(const std::vector<int>& numbers);
    tsPresetResult lock_presets(const std::vector<int>& numbers);
    tsPresetResult unlock_presets(const std::vector<int>& numbers);
    // Factory lock: does nothing unless `level_set` (the factory-lock
    // service level is on at the time of the action).
    tsPresetResult factory_lock_presets(const std::vector<int>& numbers, bool level_set);
    tsPresetResult rename_preset(int number, const std::string& name);

    const tsPresetContext& context() const { return m_ctx; }

private:
    tcApIface* iface() const;
    bool is_online() const;
    // True (and the online message added) when the action needs a link
    // that is not there.
    bool need_online(tsPresetResult& r, const char* action) const;
    bool slot_locked(int number) const;
    tsPresetResult lock_each(const std::vector<int>& numbers, uint8_t state);

    tsPresetContext m_ctx;
};
