// The value controls driven through the skinned window: knob steps and
// their modifiers, the ring, knombo browse/commit/fall-back, navigation
// input, slider thumb and value, button hold and auto-repeat, navigation
// button and check box.
#include "skin_window.h"

#include "skin/tcGuiButtons.h"
#include "skin/tcGuiKnobs.h"

namespace {

// Skin text for the knob tests: an 11-section picture KI and a 40 by 40 knob K at (50, 50) drawn
// from it; the fixture supplies a matching knob.png of 11 sections, each 40 by 40.
const char* const KNOB_SKIN =
    "<image id=\"KI\" file=\"knob.png\" sections=\"11\"/>"
    "<knob id=\"K\"><position x=\"50\" y=\"50\" w=\"40\" h=\"40\"/><bitmap kimage=\"KI\"/></knob>";

// Every test starts with K at 50 in the range 0..100, bound with id 7, its change callback
// recording into calls, so each user change shows up as the pair (7, new value).
class SkinKnob : public ::testing::Test {
protected:
    SkinKnob() : w(KNOB_SKIN, {{"knob.png", 11, QSize(40, 40)}}) {
        knob = w.get<tcGuiKnob>("K");
        knob->set_range(0, 100);
        knob->set_value(50);
        knob->set_binding(&calls, 7);
        knob->set_change_callback(calls.recorder());
    }
    // Middle of the knob's box: 50 + 40 / 2 = 70 on both axes.
    const QPoint centre{70, 70};
    tsSkinWindow w;
    tcGuiKnob* knob = nullptr;
    tsCalls calls;
};

// The cases show how a drag turns into steps. Up and right count as plus, down and left as minus.
// When both axes agree, the larger move counts: 1 right and 3 up gives 3. When they disagree, as
// in up-left or right-down, nothing moves. Shift multiplies by five (3 up gives 15), and Control
// gives a single step in the drag's direction.
TEST_F(SkinKnob, DragStepsWithShiftAndControl) {
    struct {
        QPoint move;
        Qt::KeyboardModifiers mods;
        int delta;
        const char* what;
    } cases[] = {
        {{1, -3}, Qt::NoModifier, 3, "3 up 1 right"},
        {{1, -3}, Qt::ShiftModifier, 15, "shift"},
        {{1, -3}, Qt::ControlModifier, 1, "control"},
        {{0, 4}, Qt::ControlModifier, -1, "control down"},
        {{4, 0}, Qt::NoModifier, 4, "right"},
        {{-2, -5}, Qt::NoModifier, 0, "diagonal up-left"},
        {{3, 3}, Qt::NoModifier, 0, "diagonal right-down"},
        {{-6, 2}, Qt::NoModifier, -6, "left and down"},
    };
    // Value and recorded calls are reset for every case, so each case is judged on its own press,
    // drag and release.
    for (const auto& c : cases) {
        knob->set_value(50);
        calls.calls.clear();
        w.press(centre);
        w.drag_to(centre + c.move, c.mods);
        w.release(centre + c.move);
        EXPECT_EQ(knob->value(), 50 + c.delta) << c.what;
        // A drag that nets no change must report nothing, not a call carrying the unchanged 50.
        if (c.delta != 0)
            EXPECT_EQ(calls.calls, (std::vector<std::pair<int, int>>{{7, 50 + c.delta}})) << c.what;
        else
            EXPECT_TRUE(calls.calls.empty()) << c.what;
    }
}

// One wheel notch (120) is one step and Shift makes it ten. Control gives one step even with Shift
// held, so Control wins when both are held. PageUp and PageDown step ten, and the arrow keys step
// one.
TEST_F(SkinKnob, WheelAndKeySteps) {
    struct {
        int delta;
        Qt::KeyboardModifiers mods;
        int step;
    } wheels[] = {{120, Qt::NoModifier, 1},      {-120, Qt::NoModifier, -1},
                  {120, Qt::ShiftModifier, 10},  {-120, Qt::ShiftModifier, -10},
                  {120, Qt::ControlModifier, 1}, {-120, Qt::ShiftModifier | Qt::ControlModifier, -1}};
    for (const auto& c : wheels) {
        knob->set_value(50);
        w.wheel(centre, c.delta, c.mods);
        EXPECT_EQ(knob->value(), 50 + c.step) << c.delta << " " << c.mods;
    }
    struct {
        Qt::Key key;
        int step;
    } keys[] = {{Qt::Key_PageUp, 10}, {Qt::Key_PageDown, -10}, {Qt::Key_Up, 1},
                {Qt::Key_Right, 1},   {Qt::Key_Down, -1},      {Qt::Key_Left, -1}};
    for (const auto& c : keys) {
        knob->set_value(50);
        w.key(c.key); // the pointer is over the knob since the last wheel
        EXPECT_EQ(knob->value(), 50 + c.step) << c.key;
    }
}

TEST_F(SkinKnob, ClampsAtTheEndsAndReportsOnlyChanges) {
    knob->set_value(98);
    w.wheel(centre, 120, Qt::ShiftModifier);
    EXPECT_EQ(knob->value(), 100);
    // Shift+wheel from 98 would reach 108 but stops at 100. The next notch finds the knob already
    // at its end, so the recorded values still hold 100 only once.
    w.wheel(centre, 120);
    EXPECT_EQ(calls.values(), std::vector<int>{100});
    knob->set_value(3); // program-side: no callback
    EXPECT_EQ(calls.values(), std::vector<int>{100});
}

// With the bench's allow flag off, neither the wheel nor PageUp changes the value and nothing is
// recorded. The bench was still asked, and the last id it saw is the knob's binding 7.
TEST_F(SkinKnob, BenchRefusalAndDisabledBlockChanges) {
    w.bench->allow = false;
    w.wheel(centre, 120);
    w.key(Qt::Key_PageUp);
    EXPECT_EQ(knob->value(), 50);
    EXPECT_TRUE(calls.calls.empty());
    EXPECT_FALSE(w.bench->asked.empty());
    EXPECT_EQ(w.bench->asked.back(), 7);
    w.bench->allow = true;
    // Disabling blocks the wheel on its own, even after the bench allows changes again.
    knob->set_disabled(true);
    w.wheel(centre, 120);
    EXPECT_EQ(knob->value(), 50);
}

TEST_F(SkinKnob, PaintsTheSectionOfItsValue) {
    // Section round(f x 10) of the 11-section strip; 0 while inactive.
    struct {
        int value;
        int section;
    } cases[] = {{0, 0}, {4, 0}, {5, 1}, {50, 5}, {94, 9}, {95, 10}, {100, 10}};
    // Worked values: 4 gives 0.4, which rounds to 0; 5 gives 0.5, which rounds to 1; 94 gives 9.4,
    // so section 9; 95 gives 9.5, so section 10.
    for (const auto& c : cases) {
        knob->set_value(c.value);
        EXPECT_EQ(w.pixel(centre), section_colour(c.section)) << c.value;
    }
    // The value is still 100 from the last case, yet once disabled and repainted the knob shows
    // section 0.
    knob->set_disabled(true);
    knob->request_repaint();
    EXPECT_EQ(w.pixel(centre), section_colour(0));
}

// Turns a ring mask into lit positions 0..20, where position p is bit p + 2. The two lowest bits
// are never read as positions, so a mask with only bit 12 set gives {10}.
std::vector<int> lit(unsigned mask) {
    std::vector<int> positions;
    for (int p = 0; p <= 20; ++p)
        if (mask & (1u << (p + 2))) positions.push_back(p);
    return positions;
}

// Inclusive list lo..hi; span(5, 7) is {5, 6, 7}.
std::vector<int> span(int lo, int hi) {
    std::vector<int> v;
    for (int p = lo; p <= hi; ++p) v.push_back(p);
    return v;
}

// Over 0..100 the 21 positions put value 50 at position 10. Dot lights only that position. Bar
// lights 0 up to it, and rebar lights the rest above it. Spread grows from the centre (10 alone at
// 0, 5..15 at 50). Q shrinks the other way. Pan lights from the centre to the value, on whichever
// side it lies.
TEST(SkinRing, StylesAtBothEndsAndTheMiddle) {
    struct {
        int style;
        int value;
        std::vector<int> positions;
        const char* what;
    } cases[] = {
        {RING_SIMPLE, 50, {}, "simple"},
        {RING_DOT, 0, {0}, "dot min"},
        {RING_DOT, 50, {10}, "dot mid"},
        {RING_DOT, 100, {20}, "dot max"},
        {RING_BAR, 0, {}, "bar min"},
        {RING_BAR, 50, span(0, 10), "bar mid"},
        {RING_BAR, 100, span(0, 20), "bar max"},
        {RING_REBAR, 0, span(0, 20), "rebar min"},
        {RING_REBAR, 50, span(11, 20), "rebar mid"},
        {RING_REBAR, 100, {}, "rebar max"},
        {RING_SPREAD, 0, {10}, "spread min"},
        {RING_SPREAD, 50, span(5, 15), "spread mid"},
        {RING_SPREAD, 100, span(0, 20), "spread max"},
        {RING_Q, 0, span(0, 20), "q min"},
        {RING_Q, 50, span(5, 15), "q mid"},
        {RING_Q, 100, {10}, "q max"},
        {RING_PAN, 0, span(0, 10), "pan min"},
        {RING_PAN, 50, {10}, "pan mid"},
        {RING_PAN, 100, span(10, 20), "pan max"},
    };
    for (const auto& c : cases) EXPECT_EQ(lit(ring_mask(c.style, c.value, 0, 100)), c.positions) << c.what;
    // Nothing lit outside the range or on an empty range.
    EXPECT_EQ(ring_mask(RING_BAR, 101, 0, 100), 0u);
    EXPECT_EQ(ring_mask(RING_BAR, -1, 0, 100), 0u);
    // A range whose bounds are equal (5..5) lights nothing, even for a dot style.
    EXPECT_EQ(ring_mask(RING_DOT, 5, 5, 5), 0u);
    // Wide ranges do not overflow.
    EXPECT_EQ(lit(ring_mask(RING_SPREAD, 0, -2000000000, 2000000000)), span(5, 15));
    // Here hi - lo is 4,000,000,000, past a 32-bit int. The value at the top still maps to a full
    // pan right, 10..20, and 0 above sat in the middle, giving the spread's mid span.
    EXPECT_EQ(lit(ring_mask(RING_PAN, 2000000000, -2000000000, 2000000000)), span(10, 20));
}

// Ring positions in a 23-section picture: with range 0..20 each value is its own dot position v,
// drawn as section v + 2, the same offset that lit reads bits with. (25, 25) is the middle of the
// 10 by 10 knob.
TEST(SkinRing, KnobDrawsTheLitRingSections) {
    tsSkinWindow w("<image id=\"RI\" file=\"ring.png\" sections=\"23\"/>"
                   "<knob id=\"K\" type=\"RING_DOT\"><position x=\"20\" y=\"20\" w=\"10\" h=\"10\"/>"
                   "<bitmap limage=\"RI\"/></knob>",
                   {{"ring.png", 23, QSize(10, 10)}});
    auto* knob = w.get<tcGuiKnob>("K");
    knob->set_range(0, 20);
    for (int v : {0, 7, 20}) {
        knob->set_value(v);
        EXPECT_EQ(w.pixel(QPoint(25, 25)), section_colour(v + 2)) << v;
    }
}

// ---- knombo ----

class SkinKnombo : public ::testing::Test {
protected:
    // Five items a..e, with index 1 committed and browsed, bound with id 3. Browse and commit
    // callbacks record only the index. Tablist T puts KB and OTHER in one focus order for the Tab
    // case. The fall-back time-out is read and set through static calls on tcGuiKnombo, so it is
    // saved here and restored by the destructor, keeping one test's setting out of the next.
    SkinKnombo()
        : w("<knombo id=\"KB\"><position x=\"50\" y=\"50\" w=\"30\" h=\"30\"/></knombo>"
            "<knob id=\"OTHER\"><position x=\"200\" y=\"50\" w=\"30\" h=\"30\"/></knob>"
            "<tablist id=\"T\"><object ref=\"KB\"/><object ref=\"OTHER\"/></tablist>") {
        knombo = w.get<tcGuiKnombo>("KB");
        knombo->set_items({"a", "b", "c", "d", "e"}, 1);
        knombo->set_binding(this, 3);
        knombo->set_browse_callback([this](int, int v) { browsed.push_back(v); });
        knombo->set_commit_callback([this](int, int v) { committed.push_back(v); });
        saved_timeout = tcGuiKnombo::timeout_ms();
    }
    ~SkinKnombo() override { tcGuiKnombo::set_timeout_ms(saved_timeout); }
    const QPoint at{60, 60};
    tsSkinWindow w;
    tcGuiKnombo* knombo = nullptr;
    std::vector<int> browsed, committed;
    int saved_timeout = 0;
};

// Browsing past an end stays put without wrap and jumps to the other end with wrap: up from 4
// gives 4 or 0, down from 0 gives 0 or 4. Only the browse index moves, and the browse callback
// fires only when it actually changed.
TEST_F(SkinKnombo, BrowsesClampedOrWrapped) {
    struct {
        bool wrap;
        int start;
        int delta;
        int expected;
    } cases[] = {{false, 4, 120, 4}, {true, 4, 120, 0}, {false, 0, -120, 0}, {true, 0, -120, 4}, {false, 2, 120, 3}};
    for (const auto& c : cases) {
        knombo->set_wrap(c.wrap);
        knombo->set_items({"a", "b", "c", "d", "e"}, c.start);
        browsed.clear();
        w.wheel(at, c.delta);
        EXPECT_EQ(knombo->browse_index(), c.expected) << c.wrap << " " << c.start;
        EXPECT_EQ(knombo->committed_index(), c.start);
        if (c.expected == c.start)
            EXPECT_TRUE(browsed.empty());
        else
            EXPECT_EQ(browsed, std::vector<int>{c.expected});
    }
    // Shift browses by ten, clamped to the list.
    knombo->set_wrap(false);
    knombo->set_items({"a", "b", "c", "d", "e"}, 0);
    w.wheel(at, 120, Qt::ShiftModifier);
    EXPECT_EQ(knombo->browse_index(), 4);
}

// Two notches from committed 1 browse to 2 and then 3, each reported, and nothing is committed
// until Return.
TEST_F(SkinKnombo, EnterAndReleaseCommit) {
    w.wheel(at, 120);
    w.wheel(at, 120);
    EXPECT_EQ(browsed, (std::vector<int>{2, 3}));
    EXPECT_TRUE(committed.empty());
    w.key(Qt::Key_Return);
    EXPECT_EQ(committed, std::vector<int>{3});
    EXPECT_EQ(browsed.back(), 3);
    EXPECT_EQ(knombo->committed_index(), 3);
    // Enter again: nothing to commit.
    w.key(Qt::Key_Return);
    EXPECT_EQ(committed.size(), 1u);
    // A drag browses; the release commits.
    w.press(at);
    // One pixel of drag upward is one browse step, 3 to 4; the commit waits for the release.
    w.drag_to(at + QPoint(0, -1));
    EXPECT_EQ(knombo->browse_index(), 4);
    w.release(at + QPoint(0, -1));
    EXPECT_EQ(committed, (std::vector<int>{3, 4}));
}

// With a 150 ms time-out, an idle browse at 2 returns to the committed 1. The return is reported
// through the browse callback, never as a commit.
TEST_F(SkinKnombo, IdleBrowseFallsBackAfterTheTimeOut) {
    tcGuiKnombo::set_timeout_ms(150);
    w.wheel(at, 120);
    ASSERT_EQ(knombo->browse_index(), 2);
    w.ticks(1); // well inside the time-out
    EXPECT_EQ(knombo->browse_index(), 2);
    QTest::qWait(200);
    EXPECT_EQ(knombo->browse_index(), 2); // checked on the tick only
    w.ticks(1);
    EXPECT_EQ(knombo->browse_index(), 1);
    EXPECT_EQ(browsed, (std::vector<int>{2, 1}));
    EXPECT_TRUE(committed.empty());
    // A time-out of 0 never falls back.
    tcGuiKnombo::set_timeout_ms(0);
    w.wheel(at, 120);
    QTest::qWait(50);
    w.ticks(3);
    EXPECT_EQ(knombo->browse_index(), 2);
}

TEST_F(SkinKnombo, EscapeAndLosingTheFocusFallBack) {
    w.wheel(at, 120);
    // The second notch lands away from KB, so the browse stays at 2 until Escape brings it back to
    // 1.
    w.wheel(QPoint(300, 200), 120); // pointer elsewhere: Escape still reaches it
    w.key(Qt::Key_Escape);
    EXPECT_EQ(knombo->browse_index(), 1);
    EXPECT_EQ(browsed, (std::vector<int>{2, 1}));
    ASSERT_TRUE(w.bench->set_active_tablist("T"));
    w.bench->focus_named("KB");
    // With T active and KB focused, a notch down browses to 0; Tab then moves focus to OTHER, and
    // losing the focus returns the browse to 1.
    w.wheel(at, -120);
    EXPECT_EQ(knombo->browse_index(), 0);
    w.key(Qt::Key_Tab); // focus moves on
    EXPECT_EQ(knombo->browse_index(), 1);
    EXPECT_TRUE(committed.empty());
}

// A refused wheel leaves the browse on the committed 1 and calls no browse callback.
TEST_F(SkinKnombo, RefusedByTheBench) {
    w.bench->allow = false;
    w.wheel(at, 120);
    EXPECT_EQ(knombo->browse_index(), 1);
    EXPECT_TRUE(browsed.empty());
}

// ---- navigation input ----

TEST(SkinNav, ClickFocusesTurnStepsPushIsCoarse) {
    // NK covers 20..49 and NB 80..109 on both axes, so (30, 30) falls inside the knob and (90, 30)
    // inside the knombo.
    tsSkinWindow w("<navknob id=\"NK\"><position x=\"20\" y=\"20\" w=\"30\" h=\"30\"/></navknob>"
                   "<navknombo id=\"NB\"><position x=\"80\" y=\"20\" w=\"30\" h=\"30\"/></navknombo>"
                   "<tablist id=\"T\"><object ref=\"NK\"/><object ref=\"NB\"/></tablist>");
    ASSERT_TRUE(w.bench->set_active_tablist("T"));
    auto* knob = w.get<tcGuiNavKnob>("NK");
    auto* knombo = w.get<tcGuiNavKnombo>("NB");
    knob->set_range(0, 100);
    knob->set_value(50);
    knombo->set_items({"a", "b", "c"}, 0);
    w.click(QPoint(30, 30));
    EXPECT_TRUE(knob->has_focus());
    // Drag and wheel do not turn a navigation knob.
    w.press(QPoint(30, 30));
    w.drag_to(QPoint(30, 20));
    w.release(QPoint(30, 20));
    w.wheel(QPoint(30, 30), 120);
    EXPECT_EQ(knob->value(), 50);
    // Each nav_turn count is a fine step: 50 + 2 = 52. After nav_push(true) sets the coarse flag,
    // a turn of -1 is worth ten, so 52 - 10 = 42.
    knob->nav_turn(2);
    EXPECT_EQ(knob->value(), 52);
    knob->nav_push(true);
    knob->nav_turn(-1);
    EXPECT_EQ(knob->value(), 42);
    w.click(QPoint(90, 30)); // the knombo takes the focus; the knob's coarse flag clears
    EXPECT_TRUE(knombo->has_focus());
    EXPECT_FALSE(knob->has_focus());
    EXPECT_FALSE(knob->coarse());
    // The knombo browses from 0 by two to 2, and nav_push(true) commits that browse.
    knombo->nav_turn(2);
    EXPECT_EQ(knombo->browse_index(), 2);
    knombo->nav_push(true);
    EXPECT_EQ(knombo->committed_index(), 2);
    // The navigation knombo takes the wheel as a knombo does.
    w.wheel(QPoint(90, 30), -120);
    EXPECT_EQ(knombo->browse_index(), 1);
}

// ---- slider ----

class SkinSlider : public ::testing::Test {
protected:
    // Rail 20 x 110, thumb 20 x 10: 100 pixels of travel for 0..100.
    SkinSlider()
        : w("<image id=\"R\" file=\"rail.png\" sections=\"2\"/><image id=\"T\" file=\"thumb.png\" sections=\"2\"/>"
            "<slider id=\"S\"><position x=\"40\" y=\"20\"/><bitmap rail=\"R\" thumb=\"T\"/></slider>",
            {{"rail.png", 2, QSize(20, 110), 10}, {"thumb.png", 2, QSize(20, 10)}}) {
        slider = w.get<tcGuiSlider>("S");
        slider->set_range(0, 100);
        slider->set_value(50);
        slider->set_binding(&calls, 9);
        slider->set_change_callback(calls.recorder());
    }
    // A point on the thumb: x 50 is the middle of the rail at 40, 20 wide, and y adds the slider's
    // top 20 to the thumb's position, which the cases below place at the thumb's middle row.
    QPoint thumb() const { return QPoint(50, 20 + slider->thumb_position()); }
    tsSkinWindow w;
    tcGuiSlider* slider = nullptr;
    tsCalls calls;
};

// Position runs from 105 at the minimum down to 5 at the maximum, one pixel per value: 105 - 33 =
// 72. value_at inverts position_of exactly at these points.
TEST_F(SkinSlider, ThumbPositionAndValueBothWays) {
    EXPECT_EQ(slider->bounds(), QRect(40, 20, 20, 110));
    struct {
        int value;
        int position;
    } cases[] = {{0, 105}, {50, 55}, {100, 5}, {33, 72}};
    for (const auto& c : cases) {
        EXPECT_EQ(slider->position_of(c.value), c.position) << c.value;
        EXPECT_EQ(slider->value_at(c.position), c.value) << c.position;
    }
}

// Each case presses on the thumb itself. 10 pixels up is +10. With Shift, 2 pixels up count five
// each, giving +10. Control turns any move into one step, up or down. 80 pixels down would give
// -30, so it stops at 0. Each drag reports its final value exactly once.
TEST_F(SkinSlider, DragMovesTheThumbAndTheValueFollows) {
    struct {
        int up;
        Qt::KeyboardModifiers mods;
        int value;
        const char* what;
    } cases[] = {
        {10, Qt::NoModifier, 60, "10 px up"},
        {2, Qt::ShiftModifier, 60, "shift: 5 px per px"},
        {7, Qt::ControlModifier, 51, "control: one step"},
        {-3, Qt::ControlModifier, 49, "control down"},
        {-80, Qt::NoModifier, 0, "past the bottom"},
    };
    for (const auto& c : cases) {
        slider->set_value(50);
        calls.calls.clear();
        const QPoint start = thumb();
        w.press(start);
        EXPECT_EQ(slider->value(), 50) << "a press does not jump";
        w.drag_to(start - QPoint(0, c.up), c.mods);
        w.release(start - QPoint(0, c.up));
        EXPECT_EQ(slider->value(), c.value) << c.what;
        EXPECT_EQ(slider->thumb_position(), slider->position_of(c.value)) << c.what;
        EXPECT_EQ(calls.values(), std::vector<int>{c.value}) << c.what;
    }
}

// A wheel notch moves the slider 3 (53). Shift+down moves 10 (43), and Control moves 1 (44). The
// refused notch leaves 44 and is not recorded.
TEST_F(SkinSlider, WheelStepsAndRefusal) {
    w.wheel(QPoint(50, 30), 120);
    EXPECT_EQ(slider->value(), 53);
    w.wheel(QPoint(50, 30), -120, Qt::ShiftModifier);
    EXPECT_EQ(slider->value(), 43);
    w.wheel(QPoint(50, 30), 120, Qt::ControlModifier);
    EXPECT_EQ(slider->value(), 44);
    w.bench->allow = false;
    w.wheel(QPoint(50, 30), 120);
    EXPECT_EQ(slider->value(), 44);
    EXPECT_EQ(calls.values(), (std::vector<int>{53, 43, 44}));
}

// The rail's two sections read as colours 10 and 11 and the thumb's as 0 and 1, so each pixel
// shows which picture and section was drawn. Hovering anywhere over the slider, or pressing the
// thumb, shows the second section of both.
TEST_F(SkinSlider, RailAndThumbSectionsFollowPressAndHover) {
    const QPoint rail(42, 25); // rail only, away from the thumb
    EXPECT_EQ(w.pixel(rail), section_colour(10));
    EXPECT_EQ(w.pixel(thumb()), section_colour(0));
    w.hover(QPoint(50, 100));
    EXPECT_EQ(w.pixel(rail), section_colour(11));
    EXPECT_EQ(w.pixel(thumb()), section_colour(1));
    w.hover(QPoint(200, 200));
    EXPECT_EQ(w.pixel(rail), section_colour(10));
    w.press(thumb());
    EXPECT_EQ(w.pixel(rail), section_colour(11));
    w.release(QPoint(200, 200));
    // Inactive: the thumb sits at the minimum.
    slider->set_disabled(true);
    slider->request_repaint();
    // Disabled, the thumb is drawn at the minimum position 105, while its old place at 55 shows
    // bare rail.
    EXPECT_EQ(w.pixel(QPoint(50, 20 + 105)), section_colour(0));
    EXPECT_EQ(w.pixel(QPoint(50, 20 + 55)), section_colour(10));
}

TEST(SkinSliderHorizontal, RightIsTheMaximum) {
    tsSkinWindow w(
        "<image id=\"R\" file=\"rail.png\"/><image id=\"T\" file=\"thumb.png\"/>"
        "<slider id=\"S\" direction=\"horz\"><position x=\"10\" y=\"10\"/><bitmap rail=\"R\" thumb=\"T\"/></slider>",
        {{"rail.png", 1, QSize(210, 20)}, {"thumb.png", 1, QSize(10, 20)}});
    auto* slider = w.get<tcGuiSlider>("S");
    slider->set_range(-100, 100);
    slider->set_value(0);
    // A 210-pixel rail with a 10-pixel thumb gives 200 pixels for -100..100, one value per pixel;
    // 0 sits at 105 and a drag of 20 to the right gives +20.
    EXPECT_EQ(slider->thumb_position(), 105);
    const QPoint start(10 + 105, 20);
    w.press(start);
    w.drag_to(start + QPoint(20, 0));
    w.release(start + QPoint(20, 0));
    EXPECT_EQ(slider->value(), 20);
}

// ---- buttons ----

class SkinButton : public ::testing::Test {
protected:
    SkinButton()
        : w("<image id=\"BI\" file=\"button.png\" sections=\"6\"/>"
            "<button id=\"B\"><position x=\"20\" y=\"20\"/><bitmap image=\"BI\"/><mode autorepeat=\"1\"/></button>"
            "<button id=\"P\"><position x=\"20\" y=\"80\"/><bitmap image=\"BI\"/></button>",
            {{"button.png", 6, QSize(40, 20)}}) {
        // B repeats while held and P does not. Each button records the tick an activation happened
        // on, and the event codes it sends.
        repeat = w.get<tcGuiButton>("B");
        plain = w.get<tcGuiButton>("P");
        for (tcGuiButton* b : {repeat, plain}) {
            b->set_binding(this, b == repeat ? 1 : 2);
            b->set_activate_callback([this](int, int) { activations.push_back(tick); });
            b->set_event_callback([this](int, int code) { events.push_back(code); });
        }
    }
    // The tick counter is raised before each tick, so an activation fired during the nth tick is
    // recorded as n.
    void hold_for(int n) {
        for (int i = 0; i < n; ++i) {
            ++tick;
            w.ticks(1);
        }
    }
    tsSkinWindow w;
    tcGuiButton *repeat = nullptr, *plain = nullptr;
    std::vector<int> activations, events;
    int tick = 0;
};

TEST_F(SkinButton, AutoRepeatFromElevenTicksEveryTwoNotOnRelease) {
    w.press(QPoint(30, 30));
    hold_for(20); // 2 s
    w.release(QPoint(30, 30));
    // The first repeat comes on tick 11 and then every second tick, up to 19 within 20 ticks. The
    // release after repeats adds no activation, and only the press (0) and release (1) events are
    // sent.
    EXPECT_EQ(activations, (std::vector<int>{11, 13, 15, 17, 19}));
    EXPECT_EQ(events, (std::vector<int>{0, 1}));
}

TEST_F(SkinButton, ShortHoldActivatesOnRelease) {
    struct {
        tcGuiButton* button;
        QPoint at;
        int ticks;
    } cases[] = {{repeat, {30, 30}, 10}, {plain, {30, 90}, 30}};
    for (const auto& c : cases) {
        activations.clear();
        tick = 0;
        w.press(c.at);
        hold_for(c.ticks);
        EXPECT_TRUE(activations.empty());
        w.release(c.at);
        EXPECT_EQ(activations, std::vector<int>{c.ticks});
    }
}

TEST_F(SkinButton, LeavingAndComingBackWhileHeld) {
    w.press(QPoint(30, 30));
    w.drag_to(QPoint(200, 200));
    EXPECT_FALSE(repeat->held());
    hold_for(15); // not held: no repeat
    w.drag_to(QPoint(35, 30));
    EXPECT_TRUE(repeat->held());
    w.release(QPoint(35, 30));
    // Leaving sends 2 and coming back sends 3. The 15 ticks spent outside do not count toward a
    // repeat, and the release follows at once, so only the release activates.
    EXPECT_EQ(events, (std::vector<int>{0, 2, 3, 1}));
    EXPECT_EQ(activations.size(), 1u); // the counter began again on return
    // Released outside: no activation.
    events.clear();
    w.press(QPoint(30, 30));
    w.drag_to(QPoint(200, 200));
    w.release(QPoint(200, 200));
    // Released outside the button: no release event and no activation.
    EXPECT_EQ(events, (std::vector<int>{0, 2}));
    EXPECT_EQ(activations.size(), 1u);
}

// Sections: 0 idle, 1 hovered, 2 pressed. With display state 1 the button shows 4 while hovered
// and 3 once the pointer leaves.
TEST_F(SkinButton, SectionsByStateHoverAndHold) {
    const QPoint at(22, 22);
    EXPECT_EQ(w.pixel(at), section_colour(0));
    w.hover(at);
    EXPECT_EQ(w.pixel(at), section_colour(1));
    w.press(at);
    EXPECT_EQ(w.pixel(at), section_colour(2));
    w.release(at);
    repeat->set_display_state(1);
    EXPECT_EQ(w.pixel(at), section_colour(4));
    w.hover(QPoint(300, 250));
    EXPECT_EQ(w.pixel(at), section_colour(3));
}

TEST_F(SkinButton, RefusedPressIsNotTaken) {
    w.bench->allow = false;
    w.click(QPoint(30, 30));
    // A press the bench refuses sends no event at all, not even the press.
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(activations.empty());
}

TEST(SkinNavButton, ReleaseFocusesAndActivates) {
    tsSkinWindow w("<navbutton id=\"N\"><position x=\"20\" y=\"40\" w=\"50\" h=\"20\"/></navbutton>"
                   "<tablist id=\"T\"><object ref=\"N\"/></tablist>");
    ASSERT_TRUE(w.bench->set_active_tablist("T"));
    auto* button = w.get<tcGuiNavButton>("N");
    tsCalls calls;
    button->set_binding(&calls, 4);
    button->set_activate_callback(calls.recorder());
    // Pressed, then released off the button: no activation and no focus. A full click both focuses
    // and activates. A nav push followed by its release counts as one more activation.
    w.press(QPoint(30, 50));
    w.drag_to(QPoint(200, 200));
    w.release(QPoint(200, 200));
    EXPECT_TRUE(calls.calls.empty());
    EXPECT_FALSE(button->has_focus());
    w.click(QPoint(30, 50));
    EXPECT_EQ(calls.calls.size(), 1u);
    EXPECT_TRUE(button->has_focus());
    button->nav_push(true);
    button->nav_push(false);
    EXPECT_EQ(calls.calls.size(), 2u);
}

TEST(SkinCheckBox, ReleaseTogglesAndSectionsFollow) {
    tsSkinWindow w("<image id=\"CI\" file=\"check.png\" sections=\"6\"/>"
                   "<checkbox id=\"C\"><position x=\"20\" y=\"20\"/><bitmap image=\"CI\"/></checkbox>",
                   {{"check.png", 6, QSize(16, 16)}});
    auto* box = w.get<tcGuiCheckBox>("C");
    tsCalls calls;
    box->set_binding(&calls, 5);
    box->set_change_callback(calls.recorder());
    const QPoint at(25, 25);
    // Pressed shows section 2. Release inside toggles the box and shows 4 while still hovered,
    // then 3 once the pointer leaves. The press that ends off the box leaves it unchanged and
    // unreported, so only 1 and 0 are recorded.
    w.press(at);
    EXPECT_EQ(w.pixel(at), section_colour(2));
    w.release(at);
    EXPECT_TRUE(box->checked());
    EXPECT_EQ(w.pixel(at), section_colour(4)); // checked and hovered
    w.click(at);
    EXPECT_FALSE(box->checked());
    // Pressed, moved off and released: unchanged.
    w.press(at);
    w.drag_to(QPoint(200, 200));
    w.release(QPoint(200, 200));
    EXPECT_FALSE(box->checked());
    EXPECT_EQ(calls.values(), (std::vector<int>{1, 0}));
    box->set_checked(true); // program-side: no callback
    w.hover(QPoint(300, 250));
    EXPECT_EQ(w.pixel(at), section_colour(3));
    EXPECT_EQ(calls.calls.size(), 2u);
}

} // namespace
