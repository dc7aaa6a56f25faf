// A skinned window over a skin written into a temporary folder, driven
// the way a user drives it: mouse, wheel and key events on the window.
// The bench can refuse changes, as the access lock will.
#pragma once

#include "skin_fixture.h"

#include "skin/tcGQGuiWidget.h"

#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

class tcGateBench : public tcRecordingBench {
public:
    using tcRecordingBench::tcRecordingBench;
    bool change_allowed(int control_id) override {
        asked.push_back(control_id);
        return allow;
    }
    void repaint_area(const QRect& area) override {
        repaints.push_back(area);
        tcRecordingBench::repaint_area(area);
    }
    bool allow = true;
    std::vector<int> asked;
    std::vector<QRect> repaints;
};

// What the callbacks of one control reported: (control id, value) pairs.
struct tsCalls {
    std::vector<std::pair<int, int>> calls;
    std::vector<int> values() const {
        std::vector<int> v;
        for (const auto& c : calls) v.push_back(c.second);
        return v;
    }
    // A control callback that records into this list.
    tfGuiCallback recorder() {
        return [this](int id, int value) { calls.emplace_back(id, value); };
    }
};

// The solid colour of section i of a test strip.
inline QColor section_colour(int i) { return QColor(20 + 9 * i, 90, 200 - 5 * i); }

// Writes a picture of `sections` solid sections of `size` each, side by
// side, section i coloured section_colour(first + i).
inline void write_strip(const tcTempSkin& skin, const char* file, int sections, QSize size, int first = 0) {
    QImage strip(size.width() * sections, size.height(), QImage::Format_RGB32);
    for (int i = 0; i < sections; ++i)
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                strip.setPixelColor(i * size.width() + x, y, section_colour(first + i));
    EXPECT_TRUE(strip.save(QString::fromStdString(skin.folder() + "/" + file)));
}

struct tsStrip {
    const char* file;
    int sections;
    QSize size;
    int first = 0; // colour of section 0
};

struct tsSkinWindow {
    explicit tsSkinWindow(const std::string& body, std::vector<tsStrip> strips = {}, QSize size = QSize(400, 300))
        : skin(body) {
        for (const tsStrip& strip : strips) write_strip(skin, strip.file, strip.sections, strip.size, strip.first);
        auto owned = std::make_unique<tcGateBench>(skin.folder());
        bench = owned.get();
        EXPECT_EQ(bench->load_skin(), 0);
        widget = std::make_unique<tcGQGuiWidget>(std::move(owned));
        widget->resize(size);
        widget->move(100, 100);
        bench->show_surface();
        widget->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        settle();
    }
    template <class T> T* get(const char* name) {
        T* object = bench->find_as<T>(name);
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    // Waits until the pointer-move throttle has run out.
    void settle() { QTest::qWait(tcGQGuiWidget::MOVE_THROTTLE_MS + 20); }
    void press(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mousePress(widget.get(), Qt::LeftButton, mods, at);
    }
    void release(QPoint at) { QTest::mouseRelease(widget.get(), Qt::LeftButton, Qt::NoModifier, at); }
    void click(QPoint at) { QTest::mouseClick(widget.get(), Qt::LeftButton, Qt::NoModifier, at); }
    // A pointer move with the left button held, after the throttle ran out.
    void drag_to(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        settle();
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::NoButton,
                          Qt::LeftButton, mods);
        QCoreApplication::sendEvent(widget.get(), &event);
    }
    // A pointer move without buttons, after the throttle ran out.
    void hover(QPoint at) {
        settle();
        QTest::mouseMove(widget.get(), at);
    }
    void wheel(QPoint at, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget.get(), &event);
    }
    void key(Qt::Key k) { QTest::keyClick(widget.get(), k); }
    // The main window's 100 ms animation tick, n times.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) bench->tick();
    }
    QColor pixel(QPoint at) { return widget->grab().toImage().pixelColor(at); }

    tcTempSkin skin;
    tcGateBench* bench = nullptr;
    std::unique_ptr<tcGQGuiWidget> widget;
};
