// What the device interface needs from the application, kept apart from
// the interface so the link layer carries no widgets: the host that hears
// about received messages, and the preset transfers (fetch and store) that
// wait for the processor's answers.
#pragma once

#include "link/tcIddApRx.h"

#include <cstdint>

class SETTINGS;

// Notifications of the device interface. Every call but link_event runs on
// the interface's receive thread, after the model or store it announces
// has been written whole. link_event also runs on a sender's thread when a
// send fails. The main window implements each by emitting a queued signal;
// the command-line client and tests implement them directly. Unused
// notifications may be left as the empty defaults.
class tcApIfaceHost {
public:
    virtual ~tcApIfaceHost() = default;

    // TCP_EVENT_* of the link. The interface has already arranged for its
    // parser to drop any partial frame.
    virtual void link_event(int /*event*/) {}
    // LOGIN_MSG reply: result 2 (true) or 3 (false); other results are not
    // passed on.
    virtual void login_result(bool /*accepted*/) {}
    // One PSET_SUM_MSG has been applied to the summary table.
    virtual void summary_changed() {}
    // The version store / MAC store holds a new record.
    virtual void recv_version() {}
    virtual void recv_macaddr() {}
    virtual void reboot_enable(bool /*enabled*/) {}
    // Once per interface: a live-set summary came before any preset summary
    // (a processor without presets of ours; offer the factory presets).
    virtual void install_factory_presets() {}
    // A changed live-set summary was stored.
    virtual void crc_check() {}
    virtual void sgmap_version_update(int /*live_index*/, int /*version*/) {}
    // DOWNLOAD_STATUS_MSG, for the firmware downloader when one runs.
    virtual void download_status(const tcIddApGui::tsDownloadStatus& /*status*/) {}
    // A TCP_METER_MSG record (612 bytes) when no meter interface is
    // attached to the device interface.
    virtual void meter_record(const uint8_t* /*record*/) {}
};

// A preset fetch in progress (the preset grabber). The GUI thread starts and
// ends a fetch; the receive thread reads waiting_preset(), fills scratch()
// and calls mark_done(), so implementations keep the number and the flag
// in atomics.
class tcApPresetFetch {
public:
    virtual ~tcApPresetFetch() = default;
    // Preset number being fetched, or -1 when none.
    virtual int waiting_preset() const = 0;
    // Set that receives the fetched values (change source 0).
    virtual SETTINGS* scratch() = 0;
    // The last block of the waited-for preset has been applied.
    virtual void mark_done() = 0;
};

// A preset store in progress (the preset pusher): done when the processor
// reports the summary of the preset being stored.
class tcApPresetStore {
public:
    virtual ~tcApPresetStore() = default;
    virtual int waiting_preset() const = 0;
    virtual void mark_done() = 0;
};
