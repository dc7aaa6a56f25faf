/*
 * Implements step merging and the two stacks: undo steps sit in a deque with the oldest in front,
 * so the limit drops from there, and redo steps sit in a vector; undone and redone move the top
 * step between them.
 */
#include "appcore/tcUndoStack.h"

#include <algorithm>

// Merges by (global, id): a parameter edited 10→20 then 20→30 stays one entry holding old 10, new
// 30.
void tsUndoStep::add(const tsUndoChange& change) {
    for (tsUndoChange& c : changes)
        if (c.global == change.global && c.id == change.id) {
            c.new_raw = change.new_raw;
            return;
        }
    changes.push_back(change);
}

const tsUndoChange* tsUndoStep::find(bool global, uint16_t id) const {
    for (const tsUndoChange& c : changes)
        if (c.global == global && c.id == id) return &c;
    return nullptr;
}

bool tsUndoStep::same_params(const tsUndoStep& other) const {
    if (changes.size() != other.changes.size()) return false;
    return std::all_of(changes.begin(), changes.end(),
                       [&](const tsUndoChange& c) { return other.find(c.global, c.id) != nullptr; });
}

size_t tsUndoStep::bytes() const {
    // String capacities up to 15 are counted as held within the string object itself.
    return sizeof(tsUndoStep) + changes.capacity() * sizeof(tsUndoChange) +
           (what.capacity() > 15 ? what.capacity() : 0);
}

void tcUndoStack::push(tsUndoStep step) {
    if (step.changes.empty()) return;
    step.changes.shrink_to_fit();
    // A new step makes the redo steps unreachable, so they are dropped.
    m_redo.clear();
    m_undo.push_back(std::move(step));
    while (m_undo.size() > m_limit) m_undo.pop_front();
}

void tcUndoStack::undone() {
    if (m_undo.empty()) return;
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
}

void tcUndoStack::redone() {
    if (m_redo.empty()) return;
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
}

void tcUndoStack::clear() {
    m_undo.clear();
    m_redo.clear();
}

size_t tcUndoStack::bytes() const {
    size_t total = sizeof(*this);
    for (const tsUndoStep& s : m_undo) total += s.bytes();
    for (const tsUndoStep& s : m_redo) total += s.bytes();
    return total;
}
