// The skinned window and the bench's event rules: hits, paint order,
// captures, the drag strip, wheel steps, keys and Escape, the move
// throttle and focus traversal.
#include "skin_fixture.h"

#include "skin/tcGQGuiWidget.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiSelect.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A plain object that fills its rectangle and counts what reaches it.
class tcProbe : public tcGuiObject {
public:
    tcProbe(tcBench* bench, const std::string& name, QRect r, QColor fill, bool takes_pointer = true)
        : tcGuiObject(bench, GUI_KIND_OBJECT, name), m_fill(fill), m_takes(takes_pointer) {
        set_x(r.x());
        set_y(r.y());
        set_w(r.width());
        set_h(r.height());
    }
    bool on_left_press(int, int) override {
        ++presses;
        return m_takes;
    }
    void on_left_release(int, int) override { ++releases; }
    void on_drag(int, int, int) override { ++drags; }
    void on_hover(int, int, int) override { ++hovers; }
    bool wants_hover() const override { return true; }
    bool accepts_keys() const override { return true; }
    void on_key(int, int, int key) override { keys.push_back(key); }
    void paint(QPainter& painter) override { painter.fillRect(bounds(), m_fill); }
    void set_fill(QColor fill) {
        m_fill = fill;
        request_repaint();
    }
    int presses = 0, releases = 0, drags = 0, hovers = 0;
    std::vector<int> keys;

private:
    QColor m_fill;
    bool m_takes;
};

// A picture behind everything: drawn, never hit.
class tcBackdrop : public tcGuiObject {
public:
    tcBackdrop(tcBench* bench, const std::string& name, QRect r, QColor fill)
        : tcGuiObject(bench, GUI_KIND_OBJECT, name), m_fill(fill) {
        set_x(r.x());
        set_y(r.y());
        set_w(r.width());
        set_h(r.height());
    }
    bool accepts_left() const override { return false; }
    void paint(QPainter& painter) override { painter.fillRect(bounds(), m_fill); }

private:
    QColor m_fill;
};

struct tsWindow {
    tsWindow() {
        zp90_test_app();
        auto owned = std::make_unique<tcRecordingBench>();
        bench = owned.get();
        bench->load_skin(); // no folder: built-in fonts only
        widget = std::make_unique<tcGQGuiWidget>(std::move(owned));
        widget->resize(300, 200);
        widget->move(100, 100);
        widget->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        settle(); // showing the window may have started the move throttle
    }
    template <class T, class... A> T* add(A&&... args) {
        auto* o = static_cast<T*>(bench->add_object(std::make_unique<T>(bench, std::forward<A>(args)...)));
        o->finish_load();
        o->set_visible(true);
        return o;
    }
    // Waits until the pointer-move throttle has run out.
    void settle() { QTest::qWait(tcGQGuiWidget::MOVE_THROTTLE_MS + 20); }
    // A pointer move with the left button held, delivered straight to the window.
    void drag_to(QPoint at) {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget.get(), &event);
    }
    void send_wheel(QPoint at, int delta) {
        QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget.get(), &event);
    }
    tcRecordingBench* bench = nullptr;
    std::unique_ptr<tcGQGuiWidget> widget;
};

TEST(SkinDispatch, FirstCreatedTakesTheClickLaterIsDrawnOnTop) {
    tsWindow w;
    auto* first = w.add<tcProbe>("first", QRect(40, 40, 60, 60), QColor(Qt::red));
    auto* second = w.add<tcProbe>("second", QRect(70, 70, 60, 60), QColor(Qt::blue));
    QTest::mouseClick(w.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 80));
    EXPECT_EQ(first->presses, 1);
    EXPECT_EQ(first->releases, 1);
    EXPECT_EQ(second->presses, 0);
    const QImage shot = w.widget->grab().toImage();
    EXPECT_EQ(shot.pixelColor(80, 80), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(50, 50), QColor(Qt::red));
    // A hidden object is neither hit nor painted.
    first->set_visible(false);
    QTest::mouseClick(w.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 80));
    EXPECT_EQ(first->presses, 1);
    EXPECT_EQ(second->presses, 1);
}

// A tick's dirty area comes cut into horizontal bands; the window paints
// the rectangles the objects asked for again, not one per band, and never
// leaves a pixel of the area out.
TEST(SkinDispatch, BandsOfOneDirtyRectangleArePaintedAsOne) {
    const struct {
        const char* what;
        std::vector<QRect> asked;
    } cases[] = {
        {"one rectangle", {QRect(10, 10, 30, 40)}},
        {"bars of different heights side by side",
         {QRect(76, 84, 24, 210), QRect(998, 84, 24, 210), QRect(1096, 94, 24, 200), QRect(264, 165, 673, 8)}},
        {"a bar beside a short lamp", {QRect(20, 30, 8, 101), QRect(40, 20, 8, 6)}},
        {"stacked with the same edges", {QRect(0, 0, 10, 10), QRect(0, 10, 10, 10)}},
    };
    for (const auto& c : cases) {
        QRegion region;
        for (const QRect& r : c.asked) region |= r;
        const std::vector<QRect> painted = tcGQGuiWidget::paint_rects(region);
        QRegion covered;
        for (const QRect& r : painted) {
            EXPECT_TRUE(region.contains(r)) << c.what;
            covered |= r;
        }
        EXPECT_EQ(covered, region) << c.what;
        // Rectangles that touch only where one ends and the next begins
        // come back as the toolkit keeps them, side by side or joined.
        EXPECT_LE(painted.size(), c.asked.size()) << c.what;
    }
}

// Repaints gathered during a meter tick reach the window as fewer areas:
// areas that lie close are joined, areas far apart stay apart, and every
// area asked for stays covered.
TEST(SkinDispatch, RepaintBatchJoinsCloseAreasOnly) {
    const int waste = tcBench::JOIN_WASTE;
    const struct {
        const char* what;
        std::vector<QRect> asked;
        size_t areas;
    } cases[] = {
        {"nothing", {}, 0},
        {"empty areas are dropped", {QRect(5, 5, 0, 10), QRect(5, 5, 10, 0)}, 0},
        {"left and right bar of one meter", {QRect(998, 102, 10, 9), QRect(1012, 104, 10, 12)}, 1},
        {"meters at both sides and the graph's band",
         {QRect(76, 233, 10, 30), QRect(90, 232, 10, 34), QRect(264, 101, 673, 69), QRect(1096, 164, 10, 34)},
         3},
        {"an area inside another", {QRect(0, 0, 100, 100), QRect(10, 10, 5, 5)}, 1},
        {"two thin strips far apart in one column", {QRect(0, 0, 200, 2), QRect(0, 300, 200, 2)}, 2},
        {"a join that reaches a third area joins it too",
         {QRect(0, 0, 10, 40), QRect(14, 0, 10, 40), QRect(30, 0, 10, 40)},
         1},
    };
    for (const auto& c : cases) {
        const std::vector<QRect> joined = tcBench::joined_areas(c.asked, waste);
        EXPECT_EQ(joined.size(), c.areas) << c.what;
        for (const QRect& a : c.asked) {
            if (a.isEmpty()) continue;
            QRegion left(a);
            for (const QRect& j : joined) left -= j;
            EXPECT_TRUE(left.isEmpty()) << c.what << ": an asked area is not covered";
        }
        // No join adds more than it may.
        int64_t asked = 0, given = 0;
        QRegion covered;
        for (const QRect& a : c.asked) covered |= a;
        for (const QRect& r : covered) asked += int64_t(r.width()) * r.height();
        for (const QRect& j : joined) given += int64_t(j.width()) * j.height();
        EXPECT_LE(given - asked, int64_t(waste) * int64_t(c.asked.size())) << c.what;
    }
}

// Nothing is painted while a batch lives. When the outermost ends, its
// areas are painted at once (NOW: before the end returns) or by the event
// loop (LATER).
TEST(SkinDispatch, RepaintBatchHandsItsAreasOverWhenItEnds) {
    for (const tcBench::teWhen when : {tcBench::LATER, tcBench::NOW}) {
        SCOPED_TRACE(when == tcBench::NOW ? "now" : "later");
        tsWindow w;
        auto* probe = w.add<tcProbe>("probe", QRect(40, 40, 30, 30), QColor(Qt::red));
        QTest::qWait(50);
        auto store = [&] {
            return QGuiApplication::primaryScreen()->grabWindow(w.widget->winId()).toImage().pixelColor(50, 50);
        };
        ASSERT_EQ(store(), QColor(Qt::red));
        {
            tcBench::tcRepaintBatch outer(*w.bench, when);
            {
                // An inner batch's own choice does not count.
                tcBench::tcRepaintBatch inner(*w.bench, when == tcBench::NOW ? tcBench::LATER : tcBench::NOW);
                probe->set_fill(QColor(Qt::green));
            }
            QTest::qWait(50);
            EXPECT_EQ(store(), QColor(Qt::red)) << "painted before the outer batch ended";
        }
        EXPECT_EQ(store(), when == tcBench::NOW ? QColor(Qt::green) : QColor(Qt::red));
        QTest::qWait(50);
        EXPECT_EQ(store(), QColor(Qt::green));
    }
}

TEST(SkinDispatch, CaptureSendsDragsToThePressedObjectOnly) {
    tsWindow w;
    auto* held = w.add<tcProbe>("held", QRect(40, 40, 30, 30), QColor(Qt::red));
    auto* other = w.add<tcProbe>("other", QRect(100, 40, 30, 30), QColor(Qt::green));
    QTest::mousePress(w.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    w.drag_to(QPoint(110, 50));
    EXPECT_EQ(held->drags, 1);
    EXPECT_EQ(other->hovers, 0);
    QTest::mouseRelease(w.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(110, 50));
    EXPECT_EQ(held->releases, 1);
    EXPECT_EQ(other->releases, 0);
    // Without a capture every hover object hears the move, under the pointer or not.
    w.settle();
    QTest::mouseMove(w.widget.get(), QPoint(200, 150));
    EXPECT_EQ(held->hovers, 1);
    EXPECT_EQ(other->hovers, 1);
    // An object that declines the press is not captured.
    auto* declines = w.add<tcProbe>("declines", QRect(200, 100, 30, 30), QColor(Qt::gray), false);
    EXPECT_EQ(w.bench->left_press(210, 110), tcBench::PRESS_HANDLED);
    EXPECT_FALSE(w.bench->left_release(210, 110));
    EXPECT_EQ(declines->releases, 0);
    EXPECT_EQ(w.bench->left_press(5, 190), tcBench::PRESS_NO_OBJECT);
}

// A stale object (its value no longer live) is still drawn, dimmed, and
// takes no pointer or key input; nothing beneath it acts in its place. A
// "no data" mark is laid over an object without data.
TEST(SkinDispatch, StaleObjectIsDrawnDimmedAndTakesNoInput) {
    tsWindow w;
    // The panel behind, as a skin's background picture is.
    w.add<tcBackdrop>("panel", QRect(0, 0, 300, 200), QColor(Qt::black));
    auto* stale = w.add<tcProbe>("stale", QRect(40, 40, 60, 60), QColor(Qt::red));
    auto* below = w.add<tcProbe>("below", QRect(40, 40, 60, 60), QColor(Qt::green));
    below->set_visible(false);
    const QColor live_red = w.widget->grab().toImage().pixelColor(70, 70);
    ASSERT_EQ(live_red, QColor(Qt::red));
    below->set_visible(true); // hit after the stale one, drawn beneath nothing
    stale->set_stale(true);
    w.widget->repaint();
    below->set_visible(false);
    w.widget->repaint();
    const QColor dimmed = w.widget->grab().toImage().pixelColor(70, 70);
    below->set_visible(true);
    EXPECT_NE(dimmed, live_red);
    EXPECT_GT(dimmed.red(), dimmed.green()) << "the value is still shown";
    EXPECT_LT(dimmed.red(), live_red.red());

    QTest::mouseClick(w.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(70, 70));
    QTest::keyClick(w.widget.get(), Qt::Key_Up);
    w.settle();
    QTest::mouseMove(w.widget.get(), QPoint(72, 72));
    EXPECT_EQ(stale->presses, 0);
    EXPECT_EQ(stale->releases, 0);
    EXPECT_TRUE(stale->keys.empty());
    EXPECT_EQ(stale->hovers, 0);
    EXPECT_EQ(w.bench->left_press(70, 70), tcBench::PRESS_HANDLED) << "the press is taken, and dropped";
    EXPECT_EQ(below->presses, 0);

    stale->set_stale(false);
    QTest::mouseClick(w.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(70, 70));
    EXPECT_EQ(stale->presses, 1);

    stale->set_no_data(true);
    w.widget->repaint();
    EXPECT_NE(w.widget->grab().toImage().pixelColor(45, 45), live_red) << "the mark covers the object";
}

TEST(SkinDispatch, PointerMovesAreThrottled) {
    tsWindow w;
    auto* probe = w.add<tcProbe>("p", QRect(0, 0, 10, 10), QColor(Qt::red));
    QTest::mouseMove(w.widget.get(), QPoint(150, 100));
    QTest::mouseMove(w.widget.get(), QPoint(151, 100)); // inside 100 ms: dropped
    EXPECT_EQ(probe->hovers, 1);
    w.settle();
    QTest::mouseMove(w.widget.get(), QPoint(152, 100));
    EXPECT_EQ(probe->hovers, 2);
}

TEST(SkinDispatch, PressWithoutATakerInTheTopStripDragsTheWindow) {
    tsWindow w;
    auto* display = w.add<tcGuiDisplay>("D");
    display->set_x(0);
    display->set_y(0);
    display->set_w(120);
    display->set_h(40);
    const QPoint before = w.widget->pos();
    QTest::mousePress(w.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_TRUE(w.widget->window_dragging());
    w.drag_to(QPoint(60, 30));
    EXPECT_EQ(w.widget->pos(), before + QPoint(40, 20));
    QTest::mouseRelease(w.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 30));
    EXPECT_FALSE(w.widget->window_dragging());
    // Below the strip, or with dragging switched off, nothing moves.
    QTest::mousePress(w.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 35));
    EXPECT_FALSE(w.widget->window_dragging());
    QTest::mouseRelease(w.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 35));
    w.widget->set_window_drag_enabled(false);
    QTest::mousePress(w.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_FALSE(w.widget->window_dragging());
}

TEST(SkinDispatch, WheelEventIsOneStepWhateverItsDelta) {
    tsWindow w;
    auto* knob = w.add<tcGuiKnob>("K");
    knob->set_x(50);
    knob->set_y(50);
    knob->set_w(40);
    knob->set_h(40);
    knob->set_value(100);
    struct {
        int delta;
        int value;
    } steps[] = {{360, 101}, {120, 102}, {-360, 101}, {15, 102}};
    for (const auto& s : steps) {
        w.send_wheel(QPoint(60, 60), s.delta);
        EXPECT_EQ(knob->value(), s.value) << s.delta;
    }
    w.send_wheel(QPoint(250, 150), 120); // no object there
    EXPECT_EQ(knob->value(), 102);
    // Held left button: the wheel is ignored.
    QTest::mousePress(w.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    w.send_wheel(QPoint(60, 60), 120);
    EXPECT_EQ(knob->value(), 102);
    QTest::mouseRelease(w.widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
}

TEST(SkinDispatch, EscapeReachesBrowsingKnomboPageUpOnlyTheObjectUnderThePointer) {
    tsWindow w;
    auto* knombo = w.add<tcGuiKnombo>("KB");
    knombo->set_x(10);
    knombo->set_y(100);
    knombo->set_items({"a", "b", "c", "d"}, 0);
    auto* knob = w.add<tcGuiKnob>("K");
    knob->set_x(200);
    knob->set_y(100);
    w.send_wheel(QPoint(15, 105), 120); // browse to "b"
    ASSERT_EQ(knombo->browse_index(), 1);
    ASSERT_TRUE(knombo->wants_escape());

    w.send_wheel(QPoint(205, 105), 120); // pointer now over the knob
    ASSERT_EQ(knob->value(), 1);
    QTest::keyClick(w.widget.get(), Qt::Key_PageUp);
    EXPECT_EQ(knob->value(), 11);
    EXPECT_EQ(knombo->browse_index(), 1);
    QTest::keyClick(w.widget.get(), Qt::Key_Escape);
    EXPECT_EQ(knombo->browse_index(), 0);
    EXPECT_EQ(knombo->committed_index(), 0);
    EXPECT_EQ(knob->value(), 11);
    QTest::keyClick(w.widget.get(), Qt::Key_A); // not a key the window takes
    EXPECT_EQ(knob->value(), 11);
}

TEST(SkinDispatch, KeyCodes) {
    struct {
        int qt;
        int code;
    } keys[] = {{Qt::Key_Return, 0},   {Qt::Key_Enter, 0}, {Qt::Key_Escape, 1}, {Qt::Key_PageUp, 3},
                {Qt::Key_PageDown, 4}, {Qt::Key_Up, 5},    {Qt::Key_Down, 6},   {Qt::Key_Left, 7},
                {Qt::Key_Right, 8},    {Qt::Key_Space, -1}};
    for (const auto& k : keys) EXPECT_EQ(tcGQGuiWidget::key_code(k.qt), k.code) << k.qt;
}

class SkinFocus : public ::testing::Test {
protected:
    void SetUp() override {
        skin = std::make_unique<tcTempSkin>(
            "<knob id=\"a\"/><knob id=\"b\"/><knob id=\"c\"/>"
            "<tablist id=\"T\"><object ref=\"a\"/><object ref=\"b\"/><object ref=\"c\"/></tablist>");
        bench = std::make_unique<tcRecordingBench>(skin->folder());
        ASSERT_EQ(bench->load_skin(), 0);
        ASSERT_TRUE(bench->set_active_tablist("T"));
    }
    bool focused(const char* name) { return bench->find_object(name)->has_focus(); }
    std::unique_ptr<tcTempSkin> skin;
    std::unique_ptr<tcRecordingBench> bench;
};

TEST_F(SkinFocus, AllHiddenComesBackToTheStartingEntry) {
    bench->focus_named("b");
    ASSERT_EQ(bench->focus_index(), 1);
    bench->focus_next();
    EXPECT_EQ(bench->focus_index(), 1);
    EXPECT_TRUE(focused("b"));
    bench->focus_previous();
    EXPECT_EQ(bench->focus_index(), 1);
}

TEST_F(SkinFocus, SkipsHiddenEntriesAndWraps) {
    bench->find_object("a")->set_visible(true);
    bench->find_object("c")->set_visible(true);
    bench->focus_next(); // no index yet: the first entry
    EXPECT_EQ(bench->focus_index(), 0);
    bench->focus_next();
    EXPECT_EQ(bench->focus_index(), 2);
    EXPECT_FALSE(focused("a"));
    EXPECT_TRUE(focused("c"));
    bench->focus_next();
    EXPECT_EQ(bench->focus_index(), 0);
    bench->focus_previous();
    EXPECT_EQ(bench->focus_index(), 2);
    bench->focus_named("a");
    EXPECT_TRUE(focused("a"));
    EXPECT_FALSE(focused("c"));
}

TEST(SkinRepaint, ObjectsAskForTheirOwnRectangleOnly) {
    tsWindow w;
    auto* knob = w.add<tcGuiKnob>("K");
    knob->set_x(30);
    knob->set_y(40);
    QTest::qWait(50); // let the first full paint happen
    struct tcSpyBench : tcBench {
        void repaint_area(const QRect& r) override { areas.push_back(r); }
        std::vector<QRect> areas;
    } spy;
    tcGuiKnob lone(&spy, "L");
    lone.set_x(30);
    lone.set_y(40);
    lone.finish_load();
    lone.set_visible(true);
    spy.areas.clear();
    lone.set_value(5);
    ASSERT_EQ(spy.areas.size(), 1u);
    EXPECT_EQ(spy.areas[0], QRect(30, 40, 20, 20));
    lone.set_value(5); // no change, no repaint
    EXPECT_EQ(spy.areas.size(), 1u);
}

} // namespace
