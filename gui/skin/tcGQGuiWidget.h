// tcGQGuiWidget: the frameless window that hosts one bench. It forwards
// mouse, wheel, key and paint events to the bench (window pixels), moves
// itself when the user drags its top strip where no object is, throttles
// pointer moves to one per 100 ms, and destroys the bench when it closes.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class tcBench;

class tcGQGuiWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int DRAG_ZONE = 30; // pixels from the top
    static constexpr int MOVE_THROTTLE_MS = 100;

    // Takes ownership of the bench and becomes its window.
    explicit tcGQGuiWidget(std::unique_ptr<tcBench> bench, QWidget* parent = nullptr);
    ~tcGQGuiWidget() override;

    tcBench* bench() const { return m_bench.get(); }
    // Replaces the bench (null: none) and repaints; the old one is destroyed.
    void set_bench(std::unique_ptr<tcBench> bench);
    void set_window_drag_enabled(bool enabled) { m_drag_enabled = enabled; }
    bool window_dragging() const { return m_dragging; }
    // Centres the window on the primary screen.
    void centre_on_screen();
    // Key code given to objects for a Qt key, or -1 when the window does
    // not take the key.
    static int key_code(int qt_key);
    // The rectangles a paint of `region` paints one by one: the region's
    // own, with the pieces of one rectangle cut into bands joined again.
    static std::vector<QRect> paint_rects(const QRegion& region);

signals:
    void sig_focus_none(); // a new bench holds no keyboard focus

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    // Right press where no object is; the base has no menu.
    virtual void context_menu(const QPoint& global_pos) { (void)global_pos; }

private:
    static int modifiers_of(Qt::KeyboardModifiers modifiers);

    std::unique_ptr<tcBench> m_bench;
    int m_press_x = 0, m_press_y = 0;
    bool m_left_pressed = false;
    bool m_right_pressed = false;
    bool m_dragging = false;
    bool m_drag_enabled = true;
    QPoint m_drag_offset; // pointer position inside the window when a drag began
    QTimer m_move_timer;
};
