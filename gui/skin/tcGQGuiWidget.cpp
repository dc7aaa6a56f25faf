#include "skin/tcGQGuiWidget.h"

#include "skin/tcBench.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>

tcGQGuiWidget::tcGQGuiWidget(std::unique_ptr<tcBench> bench, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_bench(std::move(bench)) {
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_move_timer.setSingleShot(true);
    m_move_timer.setInterval(MOVE_THROTTLE_MS);
    if (m_bench) m_bench->set_widget(this);
}

tcGQGuiWidget::~tcGQGuiWidget() = default;

void tcGQGuiWidget::set_bench(std::unique_ptr<tcBench> bench) {
    m_left_pressed = m_right_pressed = m_dragging = false;
    m_bench = std::move(bench);
    if (m_bench) m_bench->set_widget(this);
    update();
    if (m_bench) emit sig_focus_none();
}

int tcGQGuiWidget::modifiers_of(Qt::KeyboardModifiers modifiers) {
    return ((modifiers & Qt::ShiftModifier) ? GUI_MOD_SHIFT : 0) |
           ((modifiers & Qt::ControlModifier) ? GUI_MOD_CONTROL : 0);
}

int tcGQGuiWidget::key_code(int qt_key) {
    switch (qt_key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return GUI_KEY_ENTER;
    case Qt::Key_Escape: return GUI_KEY_ESCAPE;
    case Qt::Key_PageUp: return GUI_KEY_PAGE_UP;
    case Qt::Key_PageDown: return GUI_KEY_PAGE_DOWN;
    case Qt::Key_Up: return GUI_KEY_UP;
    case Qt::Key_Down: return GUI_KEY_DOWN;
    case Qt::Key_Left: return GUI_KEY_LEFT;
    case Qt::Key_Right: return GUI_KEY_RIGHT;
    default: return -1;
    }
}

void tcGQGuiWidget::centre_on_screen() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void tcGQGuiWidget::mousePressEvent(QMouseEvent* event) {
    if (!m_bench) return;
    const int x = event->pos().x(), y = event->pos().y();
    m_press_x = x;
    m_press_y = y;
    if (event->button() == Qt::LeftButton) {
        m_left_pressed = true;
        const int result = m_bench->left_press(x, y);
        if (result == tcBench::PRESS_HANDLED) {
            m_left_pressed = false;
        } else if (result == tcBench::PRESS_NO_OBJECT && m_drag_enabled && y < DRAG_ZONE) {
            m_dragging = true;
            m_drag_offset = event->pos();
        }
    } else if (event->button() == Qt::RightButton) {
        m_right_pressed = true;
        const int result = m_bench->right_press(x, y);
        if (result == tcBench::PRESS_HANDLED)
            m_right_pressed = false;
        else if (result == tcBench::PRESS_NO_OBJECT)
            context_menu(event->globalPos());
    }
}

void tcGQGuiWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_bench) return;
    if (event->button() == Qt::LeftButton) {
        m_left_pressed = false;
        m_dragging = false;
        m_bench->left_release(event->pos().x(), event->pos().y());
    } else if (event->button() == Qt::RightButton) {
        m_right_pressed = false;
        m_bench->right_release(event->pos().x(), event->pos().y());
    }
}

void tcGQGuiWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bench || m_move_timer.isActive()) return;
    m_move_timer.start();
    const bool handled = m_bench->pointer_move(event->pos().x(), event->pos().y(), modifiers_of(event->modifiers()));
    if (!handled && m_dragging) move(event->globalPos() - m_drag_offset);
}

void tcGQGuiWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!m_bench) return;
    if (event->button() == Qt::LeftButton && !m_bench->double_click(event->pos().x(), event->pos().y()))
        mousePressEvent(event); // a double click nobody wants is a second press
}

void tcGQGuiWidget::wheelEvent(QWheelEvent* event) {
    if (!m_bench || m_left_pressed) return;
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (delta == 0) return;
    const QPoint pos = event->position().toPoint();
    m_bench->wheel(pos.x(), pos.y(), delta > 0 ? 1 : -1, modifiers_of(event->modifiers()));
}

void tcGQGuiWidget::keyPressEvent(QKeyEvent* event) {
    if (!m_bench) return;
    if (event->key() == Qt::Key_Tab) {
        m_bench->focus_next();
        return;
    }
    if (event->key() == Qt::Key_Backtab) {
        m_bench->focus_previous();
        return;
    }
    const int code = key_code(event->key());
    if (code < 0) {
        event->ignore();
        return;
    }
    m_bench->key(code);
}

bool tcGQGuiWidget::focusNextPrevChild(bool) { return false; } // Tab walks the skin's tab list

void tcGQGuiWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!m_bench) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    // Each dirty rectangle on its own, clipped to it: the meters at the left
    // and the graph at the right dirty two small areas, and their bounding
    // rectangle would repaint everything between them. Objects skip what
    // lies outside the clip (see tcGuiObject::draw_text).
    for (const QRect& r : paint_rects(event->region())) {
        painter.setClipRect(r);
        m_bench->paint(painter, r);
    }
}

std::vector<QRect> tcGQGuiWidget::paint_rects(const QRegion& region) {
    // The region keeps its rectangles in horizontal bands: two meters of
    // different heights side by side come back as several bands, and a
    // frame or text crossing them would be painted once per band. A
    // rectangle that continues one of the band above with the same left
    // and right edges is joined to it again.
    std::vector<QRect> rects;
    rects.reserve(static_cast<size_t>(region.rectCount()));
    for (const QRect& r : region) {
        auto above = std::find_if(rects.rbegin(), rects.rend(), [&](const QRect& a) {
            return a.left() == r.left() && a.right() == r.right() && a.bottom() + 1 == r.top();
        });
        if (above != rects.rend())
            above->setBottom(r.bottom());
        else
            rects.push_back(r);
    }
    return rects;
}

void tcGQGuiWidget::closeEvent(QCloseEvent* event) {
    m_bench.reset();
    QWidget::closeEvent(event);
}
