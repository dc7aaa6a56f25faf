// The undo stack on its own: the bound, redo cleared by a new step, and
// merging of changes within a step.
#include "appcore/tcUndoStack.h"

#include <gtest/gtest.h>

namespace {

tsUndoStep step_of(uint64_t serial, uint16_t id, uint32_t from, uint32_t to) {
    tsUndoStep s;
    s.serial = serial;
    s.add({false, id, from, to});
    return s;
}

TEST(UndoStack, HoldsAThousandStepsDroppingTheOldest) {
    tcUndoStack stack;
    for (uint64_t i = 1; i <= 1005; ++i) stack.push(step_of(i, 600, 0, static_cast<uint32_t>(i)));
    EXPECT_EQ(stack.undo_count(), 1000u);
    EXPECT_EQ(stack.undo_steps().front().serial, 6u);
    EXPECT_EQ(stack.top_undo()->serial, 1005u);
    const size_t full = stack.bytes();
    stack.push(step_of(2000, 600, 0, 1));
    EXPECT_EQ(stack.bytes(), full); // bounded: one in, one out
}

TEST(UndoStack, UndoRedoAndANewStepClearsRedo) {
    tcUndoStack stack;
    stack.push(step_of(1, 600, 0, 1));
    stack.push(step_of(2, 601, 0, 1));
    stack.push(tsUndoStep{}); // nothing changed: not kept
    EXPECT_EQ(stack.undo_count(), 2u);
    stack.undone();
    ASSERT_TRUE(stack.can_redo());
    EXPECT_EQ(stack.top_redo()->serial, 2u);
    stack.redone();
    EXPECT_EQ(stack.top_undo()->serial, 2u);
    stack.undone();
    stack.push(step_of(3, 602, 0, 1));
    EXPECT_FALSE(stack.can_redo());
    EXPECT_EQ(stack.undo_count(), 2u);
}

TEST(UndoStep, KeepsTheFirstOldValueOfEachParameter) {
    tsUndoStep s;
    s.add({false, 600, 10, 11});
    s.add({false, 600, 11, 12});
    s.add({true, 600, 1, 2}); // same id, other scope
    ASSERT_EQ(s.changes.size(), 2u);
    EXPECT_EQ(s.find(false, 600)->old_raw, 10u);
    EXPECT_EQ(s.find(false, 600)->new_raw, 12u);
    tsUndoStep t;
    t.add({true, 600, 0, 0});
    t.add({false, 600, 0, 0});
    EXPECT_TRUE(s.same_params(t));
    t.changes.pop_back();
    EXPECT_FALSE(s.same_params(t));
}

} // namespace
