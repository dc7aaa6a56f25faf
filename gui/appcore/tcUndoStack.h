// The undo and redo stacks of one processor: steps of parameter changes,
// each holding the raw value before and after for every parameter it
// touched. Plain data, no Qt, no locks: the edit recorder owns it on the
// GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// One parameter of a step.
struct tsUndoChange {
    bool global = false; // the global scope, else live slot 0
    uint16_t id = 0;
    uint32_t old_raw = 0;
    uint32_t new_raw = 0;
};

enum class teStepKind : int {
    EDIT,       // an edit on the surface: a gesture, a wheel run, a key, a typed value
    TAKE,       // a preset taken on air
    QUICK_SAVE, // a quick-save side switched in
    RESTORE,    // a backup or file restored
};

struct tsUndoStep {
    uint64_t serial = 0; // unique per run; history records of the step carry it
    teStepKind kind = teStepKind::EDIT;
    std::string what;    // names the step in "Undo <what>"
    int64_t time_ms = 0; // when the step began
    int64_t last_ms = 0; // when it last grew
    bool wheel = false;  // a run of wheel turns (may still grow)
    std::vector<tsUndoChange> changes;

    // Adds a change; a parameter already in the step keeps its first old
    // value and takes the new one. A change back to the old value stays
    // in the step (undo then sends nothing new for it).
    void add(const tsUndoChange& change);
    const tsUndoChange* find(bool global, uint16_t id) const;
    // Same parameters as `other`, in any order.
    bool same_params(const tsUndoStep& other) const;
    // Bytes the step holds on the heap and inline (an estimate for the
    // bound and the benchmark).
    size_t bytes() const;
};

class tcUndoStack {
public:
    static constexpr size_t DEFAULT_LIMIT = 1000;
    explicit tcUndoStack(size_t limit = DEFAULT_LIMIT) : m_limit(limit ? limit : 1) {}

    // A new step: the redo stack is cleared and the oldest step dropped
    // when the limit is passed. Steps without changes are not kept.
    void push(tsUndoStep step);
    bool can_undo() const { return !m_undo.empty(); }
    bool can_redo() const { return !m_redo.empty(); }
    tsUndoStep* top_undo() { return m_undo.empty() ? nullptr : &m_undo.back(); }
    const tsUndoStep* top_undo() const { return m_undo.empty() ? nullptr : &m_undo.back(); }
    const tsUndoStep* top_redo() const { return m_redo.empty() ? nullptr : &m_redo.back(); }
    tsUndoStep* top_redo() { return m_redo.empty() ? nullptr : &m_redo.back(); }
    // Moves the top step from undo to redo (after it was undone) and back.
    void undone();
    void redone();
    void clear();

    size_t undo_count() const { return m_undo.size(); }
    size_t redo_count() const { return m_redo.size(); }
    size_t limit() const { return m_limit; }
    // Bytes held by both stacks (estimate).
    size_t bytes() const;
    // The undo steps, oldest first.
    const std::deque<tsUndoStep>& undo_steps() const { return m_undo; }

private:
    size_t m_limit;
    std::deque<tsUndoStep> m_undo;
    std::vector<tsUndoStep> m_redo;
};
