/*
 * Records changes to the live preset's slot 0 and to the global set as undo steps, one stack per
 * device, and as history records. The model's observer calls observe on any thread, which takes
 * each old value from a shadow copy and then applies the change at once or through a queued drain.
 * apply sends each change by its source into the open step, the changed-elsewhere map or a replay
 * record. Open steps are committed to the current device's stack; undo and redo write values back
 * as GUI changes, and history records are written in batches after the event loop turns.
 */
#include "appcore/tcEditRecorder.h"

#include "model/tcParamIds.h"
#include "model/tcParamText.h"

#include <QDateTime>
#include <QThread>

namespace {

// Builds a vector indexed by id, sized to the largest id plus one, with absent ids left at 0: ids
// {2, 5} give 6 entries, and an empty set gives one.
std::vector<uint32_t> snapshot(const tcParamSet& set) {
    std::vector<uint16_t> ids;
    set.list_ids(ids);
    uint16_t top = 0;
    for (uint16_t id : ids) top = std::max(top, id);
    std::vector<uint32_t> values(static_cast<size_t>(top) + 1, 0);
    for (uint16_t id : ids) values[id] = set.get_raw(id);
    return values;
}

const char* const k_hidden = "(hidden)";

// The front-panel password, the login password's CRC and the access code's
// CRC: their values are never written to a history nor kept for undo.
bool is_password_value(bool global, uint16_t id) {
    return global && (id == GLOBAL_ID_FP_PASSWORD || id == GLOBAL_ID_RCRC || id == GLOBAL_ID_UCRC);
}

} // namespace

tcEditRecorder::tcEditRecorder(tcParamModel& model, QObject* parent) : QObject(parent), m_model(model) {
    m_take_settle.setSingleShot(true);
    m_take_settle.setInterval(TAKE_SETTLE_MS);
    connect(&m_take_settle, &QTimer::timeout, this, &tcEditRecorder::close_processor_step);
    {
        // Both sets stay locked while they are copied, so the shadows start out matching the
        // model.
        std::lock_guard<std::recursive_mutex> live_lock(m_model.live().settings(0)->mutex());
        std::lock_guard<std::recursive_mutex> global_lock(m_model.globals().mutex());
        m_shadow_live = snapshot(*m_model.live().settings(0));
        m_shadow_global = snapshot(m_model.globals());
    }
    // The observer is installed only after the shadows exist, because observe reads them.
    m_model.set_observer(
        [this](bool global, uint16_t id, uint16_t slot, teChangeSource source) { observe(global, id, slot, source); });
}

tcEditRecorder::~tcEditRecorder() {
    // The observer is removed first so that no record can arrive while the last batch is written.
    m_model.set_observer(nullptr);
    flush_history();
}

// An installed clock function, when set, replaces wall-clock time.
int64_t tcEditRecorder::now() const { return m_now_ms ? m_now_ms() : QDateTime::currentMSecsSinceEpoch(); }

tcParamSet* tcEditRecorder::set_of(bool global) const {
    if (global) return &m_model.globals();
    return m_model.live().settings(0);
}

uint32_t tcEditRecorder::current_raw(bool global, uint16_t id) const { return set_of(global)->get_raw(id); }

// operator[] creates an empty stack for a new device, whereas stack() returns a shared empty stack
// without inserting one.
tcUndoStack& tcEditRecorder::current_stack() { return m_stacks[m_device]; }

const tcUndoStack& tcEditRecorder::stack() const {
    static const tcUndoStack empty;
    const auto it = m_stacks.find(m_device);
    return it == m_stacks.end() ? empty : it->second;
}

uint64_t tcEditRecorder::top_serial() const {
    const tsUndoStep* top = stack().top_undo();
    return top ? top->serial : 0;
}

void tcEditRecorder::set_history_folder(const std::string& folder) {
    flush_history();
    m_history_folder = folder;
    m_history.reset();
    // A history log exists only when both the folder and the device name are non-empty.
    if (!folder.empty() && !m_device.isEmpty())
        m_history = std::make_unique<tcHistoryLog>(folder, m_device.toStdString());
}

void tcEditRecorder::set_device(const QString& name) {
    // Returns early only when the device is the same and its log is already open or no folder is
    // set.
    if (name == m_device && (m_history || m_history_folder.empty())) return;
    // Open steps are committed first so that they land on the old device's stack.
    close_turn();
    if (m_processor) close_processor_step();
    flush_history();
    m_device = name;
    // Changes seen elsewhere belong to the old device, so the map is cleared.
    m_elsewhere.clear();
    m_history_failing = false;
    set_history_folder(m_history_folder);
    emit sig_stack_changed();
}

// ---- changes

void tcEditRecorder::observe(bool global, uint16_t id, uint16_t slot, teChangeSource source) {
    // Live changes outside slot 0 are ignored.
    if (!global && slot != 0) return;
    tsPending p{global, id, 0, current_raw(global, id), source, now()};
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<uint32_t>& shadow = global ? m_shadow_global : m_shadow_live;
    // An id beyond the snapshot has no shadow entry, so it is neither recorded nor tracked.
    if (id >= shadow.size()) return;
    p.old_raw = shadow[id];
    shadow[id] = p.new_raw;
    // A change is applied directly only on the recorder's thread with nothing queued, which keeps
    // changes in order. The mutex is released around apply because apply can write values, and
    // those writes call observe again. It is relocked because lock_guard unlocks when it goes out
    // of scope.
    if (QThread::currentThread() == thread() && m_queued.empty()) {
        m_mutex.unlock();
        apply(p);
        m_mutex.lock();
        return;
    }
    m_queued.push_back(p);
    // One drain is posted per batch, however many changes are queued.
    if (!m_drain_posted) {
        m_drain_posted = true;
        post_drain();
    }
}

// The toolkit's queued-call posting from the writer's thread: kept in a
// function of its own so the thread checker's note on the toolkit's own
// bookkeeping can name it and nothing else (tests/tsan.supp).
__attribute__((noinline)) void tcEditRecorder::post_drain() {
    QMetaObject::invokeMethod(this, &tcEditRecorder::drain_queued, Qt::QueuedConnection);
}

void tcEditRecorder::drain_queued() {
    std::vector<tsPending> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The batch is taken out under the lock and applied outside it, so observe can keep
        // queuing meanwhile.
        batch.swap(m_queued);
        m_drain_posted = false;
    }
    for (const tsPending& p : batch) apply(p);
}

void tcEditRecorder::add_to_step(tsUndoStep& step, const tsPending& p) {
    // The serial and start time come from the step's first change; last_ms follows its latest
    // change.
    if (step.serial == 0) {
        step.serial = m_next_serial++;
        step.time_ms = p.time_ms;
    }
    step.last_ms = p.time_ms;
    // Passwords and access codes are no step of anybody's: undo never
    // brings an old code back.
    if (!is_password_value(p.global, p.id)) step.add({p.global, p.id, p.old_raw, p.new_raw});
}

static teHistorySource source_of(teStepKind kind) {
    switch (kind) {
    case teStepKind::TAKE: return teHistorySource::TAKE;
    case teStepKind::QUICK_SAVE: return teHistorySource::QUICK_SAVE;
    case teStepKind::RESTORE: return teHistorySource::RESTORE;
    case teStepKind::EDIT: break;
    }
    return teHistorySource::THIS_WINDOW;
}

void tcEditRecorder::apply(const tsPending& p) {
    // Fetched values only update the shadow, so they never reach a step or the history.
    if (p.source == teChangeSource::FETCH) return;
    // While a replay is running, its own writes are logged under the replayed step's serial and
    // never open a new step.
    if (m_replay != teReplay::NONE && p.source == teChangeSource::GUI) {
        record(p, m_replay == teReplay::UNDO ? teHistorySource::UNDO : teHistorySource::REDO, m_replay_serial);
        m_elsewhere.erase({p.global, p.id});
        return;
    }
    if (p.source == teChangeSource::PROCESSOR) {
        if (m_processor) {
            add_to_step(m_open, p);
            record(p, source_of(m_open.kind), m_open.serial);
            // Each processor change restarts the settle timer unless the step is held, so the step
            // closes after a quiet spell.
            if (!m_processor_held) m_take_settle.start();
            return;
        }
        // Kept so that a later undo can warn that this value was changed elsewhere, and when.
        m_elsewhere[{p.global, p.id}] = {p.time_ms, p.old_raw, p.new_raw};
        if (m_record_elsewhere) record(p, teHistorySource::ELSEWHERE, 0);
        return;
    }
    // A user edit or values loaded from a file.
    if (m_explicit) {
        add_to_step(m_open, p);
        record(p, source_of(m_open.kind), m_open.serial);
        return;
    }
    if (m_processor) close_processor_step();
    // A preset change with no step open starts a "Take Preset File" step.
    if (m_open.serial == 0 && p.source == teChangeSource::PRESET) {
        // A preset file taken elsewhere in the program (the library).
        m_open.kind = teStepKind::TAKE;
        m_open.what = "Take Preset File";
    }
    add_to_step(m_open, p);
    m_elsewhere.erase({p.global, p.id});
    record(p, source_of(m_open.kind), m_open.serial);
    // A zero-delay timer closes the turn once the current event is finished, so all of that
    // event's writes form one step.
    if (!m_gesture && !m_turn_posted) {
        // Everything one event writes (a click, a key, a typed value, one
        // group edit) is one step.
        m_turn_posted = true;
        QTimer::singleShot(0, this, &tcEditRecorder::close_turn);
    }
}

void tcEditRecorder::close_turn() {
    m_turn_posted = false;
    // Gestures, explicit steps and processor steps keep their step open until they are ended.
    if (m_gesture || m_explicit || m_processor) return;
    if (m_open.serial == 0) {
        m_wheel = false;
        return;
    }
    if (m_wheel) {
        m_wheel = false;
        tsUndoStep* top = current_stack().top_undo();
        // The step merges into the previous wheel step only if nothing can be redone, the
        // parameters are the same and the gap is short enough. Example: with a run limit of 500, a
        // top step last changed at 1000 and this step starting at 1400, they merge; starting at
        // 1600, they do not.
        if (top && top->serial == m_wheel_serial && top->wheel && !current_stack().can_redo() &&
            top->same_params(m_open) && m_open.time_ms - top->last_ms <= m_wheel_run_ms) {
            for (const tsUndoChange& c : m_open.changes) top->add(c);
            top->last_ms = m_open.last_ms;
            // History records that are not yet written are renumbered to the merged step.
            for (tsHistoryRecord& r : m_unwritten)
                if (r.step == m_open.serial) r.step = top->serial;
            m_open = tsUndoStep{};
            emit sig_stack_changed();
            return;
        }
        // The first step of a wheel run is marked, and its serial is remembered for the merge
        // test.
        m_open.wheel = true;
        m_wheel_serial = m_open.serial;
    }
    commit(m_open);
}

void tcEditRecorder::commit(tsUndoStep& step) {
    // The caller's step is left empty even when nothing is committed.
    tsUndoStep done = std::move(step);
    step = tsUndoStep{};
    if (done.serial == 0) return;
    done.what = step_name(done).toStdString();
    current_stack().push(std::move(done));
    emit sig_stack_changed();
}

void tcEditRecorder::begin_gesture() {
    close_turn();
    m_gesture = true;
}

void tcEditRecorder::end_gesture() {
    if (!m_gesture) return;
    m_gesture = false;
    m_wheel = false;
    // Inside an explicit or processor step the gesture's changes stay in that step.
    if (!m_explicit && !m_processor) commit(m_open);
}

void tcEditRecorder::wheel_turn() {
    if (m_gesture || m_explicit) return;
    // Changes of an earlier turn not yet closed are their own step.
    if (m_open.serial != 0 && !m_wheel) close_turn();
    m_wheel = true;
    if (!m_turn_posted) {
        m_turn_posted = true;
        QTimer::singleShot(0, this, &tcEditRecorder::close_turn);
    }
}

void tcEditRecorder::begin_step(teStepKind kind, const QString& what) {
    m_gesture = false;
    // A pending turn and any processor step are committed separately before the new step opens.
    close_turn();
    if (m_processor) close_processor_step();
    m_explicit = true;
    m_open = tsUndoStep{};
    m_open.kind = kind;
    m_open.what = what.toStdString();
}

void tcEditRecorder::end_step() {
    // When a processor step is open, end_step closes it.
    if (m_processor) {
        close_processor_step();
        return;
    }
    if (!m_explicit) return;
    m_explicit = false;
    commit(m_open);
}

void tcEditRecorder::begin_processor_step(teStepKind kind, const QString& what) {
    begin_step(kind, what);
    // The step becomes a processor step, which the settle timer closes after a quiet spell.
    m_explicit = false;
    m_processor = true;
    m_take_settle.start();
}

void tcEditRecorder::hold_processor_step(teStepKind kind, const QString& what) {
    begin_processor_step(kind, what);
    // While the step is held, the timer stays stopped, and apply does not restart it.
    m_take_settle.stop();
    m_processor_held = true;
}

void tcEditRecorder::release_processor_step() {
    if (!m_processor_held) return;
    m_processor_held = false;
    if (m_processor) m_take_settle.start();
}

void tcEditRecorder::close_processor_step() {
    // The timer is stopped and the hold cleared even when no processor step is open.
    m_take_settle.stop();
    m_processor_held = false;
    if (!m_processor) return;
    m_processor = false;
    commit(m_open);
}

// ---- undo and redo

int tcEditRecorder::undo() { return replay(true); }

int tcEditRecorder::redo() { return replay(false); }

int tcEditRecorder::replay(bool undo) {
    m_gesture = false;
    // Any open work is committed first, so the top of the stack is up to date.
    close_turn();
    if (m_processor) close_processor_step();
    tsUndoStep* top = undo ? current_stack().top_undo() : current_stack().top_redo();
    if (!top) return -1;
    QString why;
    if (m_host && !m_host->edit_allowed(why)) {
        emit sig_refused(why);
        return -1;
    }
    const tsUndoStep step = *top;
    QStringList lines;
    for (const tsUndoChange& c : step.changes) {
        // A value that differs from the step's end state (for undo) or start state (for redo) has
        // been changed since, and the user is warned about it.
        const uint32_t expected = undo ? c.new_raw : c.old_raw;
        const uint32_t now_raw = current_raw(c.global, c.id);
        if (now_raw == expected) continue;
        const QString name = QString::fromStdString(display_name(c.global, c.id));
        const auto it = m_elsewhere.find({c.global, c.id});
        if (it != m_elsewhere.end())
            lines << QStringLiteral("%1: changed elsewhere at %2, %3 \u2192 %4")
                         .arg(name,
                              QDateTime::fromMSecsSinceEpoch(it->second.time_ms).toString(QStringLiteral("HH:mm:ss")),
                              QString::fromStdString(value_text(c.global, c.id, it->second.old_raw)),
                              QString::fromStdString(value_text(c.global, c.id, it->second.new_raw)));
        else
            lines << QStringLiteral("%1: changed since, %2 \u2192 %3")
                         .arg(name, QString::fromStdString(value_text(c.global, c.id, expected)),
                              QString::fromStdString(value_text(c.global, c.id, now_raw)));
    }
    // If any value conflicts, the host must confirm the overwrite; without a host the replay is
    // refused.
    if (!lines.isEmpty() &&
        (!m_host || !m_host->confirm_overwrite(undo ? QStringLiteral("Undo") : QStringLiteral("Redo"), lines)))
        return -1;
    m_replay = undo ? teReplay::UNDO : teReplay::REDO;
    m_replay_serial = step.serial;
    if (undo) {
        // Writing in reverse means a parameter changed twice ends on its first old value: A 1→2
        // then 2→3 is written as 2, then 1.
        for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it)
            write_raw(it->global, it->id, it->old_raw);
    } else {
        for (const tsUndoChange& c : step.changes) write_raw(c.global, c.id, c.new_raw);
    }
    m_replay = teReplay::NONE;
    m_last_replayed.clear();
    // Keeps the from and to values of the step just replayed.
    for (const tsUndoChange& c : step.changes)
        m_last_replayed.push_back({c.global, c.id, undo ? c.new_raw : c.old_raw, undo ? c.old_raw : c.new_raw});
    const QString what = (undo ? QStringLiteral("Undo ") : QStringLiteral("Redo ")) + QString::fromStdString(step.what);
    if (undo)
        current_stack().undone();
    else
        current_stack().redone();
    emit sig_stack_changed();
    emit sig_replayed(what, undo);
    return 0;
}

int tcEditRecorder::set_back(bool global, uint16_t id, uint32_t raw, const QString& what) {
    QString why;
    if (m_host && !m_host->edit_allowed(why)) {
        emit sig_refused(why);
        return -1;
    }
    // The value is written back as one explicit EDIT step of its own.
    begin_step(teStepKind::EDIT, what);
    write_raw(global, id, raw);
    end_step();
    return 0;
}

bool tcEditRecorder::write_raw(bool global, uint16_t id, uint32_t raw) {
    // Writes are tagged GUI, so apply treats them as edits, or as replay writes during a replay.
    return set_of(global)->set_raw(id, raw, teChangeSource::GUI);
}

QString tcEditRecorder::undo_text() const {
    const tsUndoStep* top = stack().top_undo();
    return top ? QStringLiteral("Undo ") + QString::fromStdString(top->what) : QStringLiteral("Undo");
}

QString tcEditRecorder::redo_text() const {
    const tsUndoStep* top = stack().top_redo();
    return top ? QStringLiteral("Redo ") + QString::fromStdString(top->what) : QStringLiteral("Redo");
}

QString tcEditRecorder::step_name(const tsUndoStep& step) const {
    if (!step.what.empty()) return QString::fromStdString(step.what);
    if (step.changes.empty()) return QStringLiteral("Edit");
    const QString first = QString::fromStdString(display_name(step.changes[0].global, step.changes[0].id));
    if (step.changes.size() == 1) return first;
    // With three changes the name is the first parameter's name followed by "and 2 more".
    return QStringLiteral("%1 and %2 more").arg(first).arg(step.changes.size() - 1);
}

std::string tcEditRecorder::value_text(bool global, uint16_t id, uint32_t raw) const {
    const tcParamSet* set = set_of(global);
    // Password values are always shown as "(hidden)".
    if (is_password_value(global, id)) return k_hidden;
    return trimmed_text(set->raw_text(id, raw));
}

std::string tcEditRecorder::display_name(bool global, uint16_t id) const {
    return trimmed_text(set_of(global)->name(id));
}

// ---- history

void tcEditRecorder::record(const tsPending& p, teHistorySource source, uint64_t step) {
    if (!m_history) return;
    const tcParamSet* set = set_of(p.global);
    tsHistoryRecord r;
    r.time_ms = p.time_ms;
    r.time_text = iso_local_time(p.time_ms);
    r.device = m_device.toStdString();
    r.source = source;
    r.step = step;
    r.param_id = p.id;
    r.param_name = set->id_name(p.id);
    r.display_name = display_name(p.global, p.id);
    if (is_password_value(p.global, p.id)) {
        r.old_text = r.new_text = k_hidden; // raw values stay 0
    } else {
        r.old_text = value_text(p.global, p.id, p.old_raw);
        r.new_text = value_text(p.global, p.id, p.new_raw);
        r.old_raw = p.old_raw;
        r.new_raw = p.new_raw;
    }
    m_unwritten.push_back(std::move(r));
    // Only one flush is posted per event-loop turn, so records are written in batches.
    if (!m_flush_posted) {
        m_flush_posted = true;
        QTimer::singleShot(0, this, &tcEditRecorder::flush_history);
    }
}

void tcEditRecorder::flush_history() {
    m_flush_posted = false;
    if (m_unwritten.empty() || !m_history) return;
    std::string why;
    const int rc = m_history->append(m_unwritten, &why);
    // Records are dropped even when the write fails.
    m_unwritten.clear(); // an unwritable history never holds up editing
    if (rc != 0) {
        // Only the first failure in a run is signalled; a later success resets the run and reports
        // the write.
        if (!m_history_failing) {
            m_history_failing = true;
            emit sig_history_failed(QString::fromStdString(why));
        }
        return;
    }
    m_history_failing = false;
    emit sig_history_written();
}
