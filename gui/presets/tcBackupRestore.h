// Restoring a device backup into a processor, in two steps. The plan is
// pure: from the backup and the slots as the processor reports them it
// decides which slots change and whether a lock refuses the restore, before
// anything is sent. Applying runs the plan over a port to the processor:
// a locked slot whose contents change is unlocked first, stored, then given
// the backup's lock state; then the globals that differ are sent. It stops
// at the first step the processor does not confirm.
#pragma once

#include "model/tcGlobals.h"
#include "model/tcSettings.h"
#include "model/tsParamEntry.h"
#include "model/tsPresetSummary.h"
#include "presets/tcDeviceBackup.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class tcApSession;

// Same contents: both used, same name, checksums and map version. The lock
// state is not compared.
bool same_preset(const tsPresetSummary& a, const tsPresetSummary& b);

struct tsRestoreStep {
    int number = 0;           // slot 0..79
    size_t preset = 0;        // index into the backup's presets
    tsPresetSummary before{}; // the slot as the plan found it
    bool store = false;       // the contents change (otherwise only the lock)
};

struct tsRestorePlan {
    std::vector<tsRestoreStep> steps; // ascending slot numbers
    // Locked slots the restore would change, when not forced: the plan is
    // refused and nothing may be sent.
    std::vector<int> locked;
    bool refused() const { return !locked.empty(); }
};

// The processor's summaries by slot number, as tcSummaryTable::snapshot()
// gives them.
using tcSlotSummaries = std::array<tsPresetSummary, PRESET_COUNT>;

// A slot whose contents and lock state equal the
// backup's is left out. Without `force` every used, locked slot that would
// change refuses the plan.
tsRestorePlan plan_restore(const tsDeviceBackup& backup, const tcSlotSummaries& slots, bool force);

// What a restore needs from the processor. Every wait happens inside these
// calls, on the caller's thread.
class tcRestorePort {
public:
    virtual ~tcRestorePort() = default;
    // The slot's summary as the processor reported it last.
    virtual tsPresetSummary slot(int number) = 0;
    // Fetches a preset; false with the reason.
    virtual bool fetch(int number, SETTINGS& set, std::string& why) = 0;
    // Stores a preset and waits for the processor's summary; false with the reason.
    virtual bool store(int number, const SETTINGS& set, const tsPresetSummary& summary, std::string& why) = 0;
    // Sends a lock state and waits until the slot shows it.
    virtual bool set_lock(int number, uint8_t state) = 0;
    // The processor's globals as mirrored here; apply writes the backup's
    // values into them (marked as the user's edits) and then sends them.
    virtual GLOBALS& globals() = 0;
    // Sends the marked globals; 0 or -1.
    virtual int send_global_edits() = 0;
    // Waits until the processor has handled everything sent; 0 or -1.
    virtual int barrier() = 0;
};

// The port over a headless session.
class tcSessionRestorePort final : public tcRestorePort {
public:
    explicit tcSessionRestorePort(tcApSession& session) : m_session(session) {}
    tsPresetSummary slot(int number) override;
    bool fetch(int number, SETTINGS& set, std::string& why) override;
    bool store(int number, const SETTINGS& set, const tsPresetSummary& summary, std::string& why) override;
    bool set_lock(int number, uint8_t state) override;
    GLOBALS& globals() override;
    int send_global_edits() override;
    int barrier() override;

private:
    tcApSession& m_session;
};

struct tsValueChange {
    std::string name, before, after; // parameter name, old and new value texts
};

struct tsRestoreChange {
    int number = -1;                   // the preset slot, or -1 for a global
    tsPresetSummary before{}, after{}; // a preset: the slot before, the backup's summary
    tsValueChange global;              // a global: its name and texts
    std::vector<tsValueChange> values; // a replaced preset: the values that change
};

struct tsRestoreResult {
    bool ok = false;
    std::string why;                      // when not ok: the step that failed
    std::vector<tsRestoreChange> changes; // what was done, in order
};

// Told before each step: its place (from 1), the step count, the slot.
using tfRestoreProgress = std::function<void(size_t, size_t, int)>;

// Runs a plan that was not refused; the plan's slots are read anew from
// the port before each step.
tsRestoreResult apply_restore(const tsRestorePlan& plan, const tsDeviceBackup& backup, tcRestorePort& port,
                              const tfRestoreProgress& progress = {});
