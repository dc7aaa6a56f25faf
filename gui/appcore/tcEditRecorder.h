// The undo stack per processor and the change history, fed by the
// parameter model's change notifications: every user edit on the surface
// becomes an undo step and a history record, every change the processor
// reports becomes an "elsewhere" record, and takes, quick-save switches and
// restores become one step each. Undo and redo write the values back into
// the model as user edits, so they take the same road to the processor.
//
// Threads: the model observer runs on the writer's thread with the set's
// mutex held. Changes written on the recorder's own (GUI) thread are placed
// into steps at once, so gesture boundaries seen by the window line up with
// them; changes from other threads are queued to the GUI thread. History
// lines are written on the GUI thread, a batch per event-loop turn.
#pragma once

#include "appcore/tcUndoStack.h"
#include "history/tcHistoryLog.h"
#include "model/tcParamModel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// What the recorder asks of the application (GUI thread).
class tcEditHost {
public:
    virtual ~tcEditHost() = default;
    // May values be changed now? False with the reason when the surface is
    // stale or locked (an implementation may ask for the access code).
    virtual bool edit_allowed(QString& why) = 0;
    // `lines` name parameters changed elsewhere since the step; true to
    // overwrite them. `action` is "Undo" or "Redo".
    virtual bool confirm_overwrite(const QString& action, const QStringList& lines) = 0;
};

class tcEditRecorder : public QObject {
    Q_OBJECT
public:
    // Window within which wheel turns on one control join one step.
    static constexpr int WHEEL_RUN_MS = 1000;
    // Quiet time after which the values a processor reports for a take
    // are taken as complete.
    static constexpr int TAKE_SETTLE_MS = 1500;

    explicit tcEditRecorder(tcParamModel& model, QObject* parent = nullptr);
    ~tcEditRecorder() override;

    void set_host(tcEditHost* host) { m_host = host; }
    // Milliseconds since the epoch; tests substitute their own clock.
    void set_clock(std::function<int64_t()> now_ms) { m_now_ms = std::move(now_ms); }
    void set_wheel_run_ms(int ms) { m_wheel_run_ms = ms; }
    void set_take_settle_ms(int ms) { m_take_settle.setInterval(ms); }
    // The folder of the history files; empty: no history is written.
    void set_history_folder(const std::string& folder);
    // Switches to the stack of processor `name` (kept per name for the run).
    void set_device(const QString& name);
    QString device() const { return m_device; }
    // Processor reports are history only while this is on (off while the
    // mirror is read after a connect, when every value "changes").
    void set_record_elsewhere(bool on) { m_record_elsewhere = on; }

    // ---- step boundaries, told by the window (GUI thread)
    // A pointer gesture on the surface: every change until its end is one step.
    void begin_gesture();
    void end_gesture();
    // A wheel turn: the changes it causes join the previous wheel step when
    // it touched the same parameters no more than the wheel run ago.
    void wheel_turn();
    // Changes until end_step() form one step of `kind` named `what`
    // (take from a file, quick save, restore).
    void begin_step(teStepKind kind, const QString& what);
    void end_step();
    // The values of a take arrive from the processor: its reports form one
    // step until they settle (or end_step()).
    void begin_processor_step(teStepKind kind, const QString& what);
    // A processor step that stays open however long the processor is quiet
    // (a restore that stores presets before the values change) until
    // release_processor_step(); from then on it settles as usual.
    void hold_processor_step(teStepKind kind, const QString& what);
    void release_processor_step();

    // ---- undo and redo (GUI thread). 0, or -1 when there was nothing to
    // do, the host refused (sig_refused) or the overwrite was declined.
    int undo();
    int redo();
    // Writes `raw` back to one parameter as a user edit (a history record's
    // old value): one step, refused like an undo.
    int set_back(bool global, uint16_t id, uint32_t raw, const QString& what);
    bool can_undo() const { return stack().can_undo(); }
    bool can_redo() const { return stack().can_redo(); }
    QString undo_text() const; // "Undo <what>" or "Undo"
    QString redo_text() const;
    const tcUndoStack& stack() const;
    // The values the last undo or redo wrote (changes with `new_raw` the
    // value written), for the check that the processor holds them.
    const std::vector<tsUndoChange>& last_replayed() const { return m_last_replayed; }
    // The serial of the step on top of the undo stack, 0 when none.
    uint64_t top_serial() const;

    // Display text of a raw value and the parameter's name.
    std::string value_text(bool global, uint16_t id, uint32_t raw) const;
    std::string display_name(bool global, uint16_t id) const;

    // Writes pending history lines now (tests; also done once per turn).
    void flush_history();
    const tcHistoryLog* history() const { return m_history.get(); }

signals:
    void sig_stack_changed();
    // An undo or redo was refused: the reason for the status line.
    void sig_refused(const QString& why);
    // The history could not be written (once until a write succeeds again).
    void sig_history_failed(const QString& why);
    void sig_history_written();
    // An undo or redo wrote its values: `what` names the step ("Undo PEQ 1
    // Freq"); the window checks that the processor confirms them.
    void sig_replayed(const QString& what, bool undo);

private:
    struct tsPending {
        bool global;
        uint16_t id;
        uint32_t old_raw;
        uint32_t new_raw;
        teChangeSource source;
        int64_t time_ms;
    };
    struct tsElsewhere {
        int64_t time_ms;
        uint32_t old_raw;
        uint32_t new_raw;
    };
    enum class teReplay { NONE, UNDO, REDO, SET_BACK };

    void observe(bool global, uint16_t id, uint16_t slot, teChangeSource source);
    void drain_queued();
    void post_drain();
    void apply(const tsPending& change);
    void add_to_step(tsUndoStep& step, const tsPending& change);
    void close_turn();
    void close_processor_step();
    void commit(tsUndoStep& step);
    void record(const tsPending& change, teHistorySource source, uint64_t step);
    int replay(bool undo);
    bool write_raw(bool global, uint16_t id, uint32_t raw);
    uint32_t current_raw(bool global, uint16_t id) const;
    tcParamSet* set_of(bool global) const;
    QString step_name(const tsUndoStep& step) const;
    tcUndoStack& current_stack();
    int64_t now() const;

    tcParamModel& m_model;
    tcEditHost* m_host = nullptr;
    std::function<int64_t()> m_now_ms;
    int m_wheel_run_ms = WHEEL_RUN_MS;
    QString m_device;
    std::map<QString, tcUndoStack> m_stacks;
    bool m_record_elsewhere = true;

    // Shadow of the last value seen per parameter, so each change knows its
    // old value (written on the writer's thread).
    mutable std::mutex m_mutex;
    std::vector<uint32_t> m_shadow_live;
    std::vector<uint32_t> m_shadow_global;
    std::vector<tsPending> m_queued;
    bool m_drain_posted = false;

    // Step assembly (GUI thread).
    bool m_gesture = false;
    bool m_wheel = false;
    bool m_turn_posted = false;
    bool m_explicit = false;  // begin_step .. end_step
    bool m_processor = false; // begin_processor_step .. settle
    bool m_processor_held = false;
    teReplay m_replay = teReplay::NONE;
    uint64_t m_replay_serial = 0;
    tsUndoStep m_open;
    uint64_t m_next_serial = 1;
    uint64_t m_wheel_serial = 0; // the wheel step that may still grow
    QTimer m_take_settle;
    std::map<std::pair<bool, uint16_t>, tsElsewhere> m_elsewhere;
    std::vector<tsUndoChange> m_last_replayed;

    std::unique_ptr<tcHistoryLog> m_history;
    std::string m_history_folder;
    std::vector<tsHistoryRecord> m_unwritten;
    bool m_flush_posted = false;
    bool m_history_failing = false;
};
