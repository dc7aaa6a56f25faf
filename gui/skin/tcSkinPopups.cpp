/*
 * Holds the two pop-ups drawn for skinned controls. tcComboPopup shows a scrolling window of a
 * combo's items, starting at m_first; painting, hit testing and the drag rail all work from
 * rows_shown() and row_height(), and a chosen row is handed back through the combo's choose().
 * tcDisplayEditDlg is a fixed-layout line edit limited by a regular expression; an optional check
 * callback can refuse an entry and keep the dialog open. ask() runs it modally.
 */
#include "skin/tcSkinPopups.h"

#include "skin/tcGuiImage.h"
#include "skin/tcGuiSelect.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

// ---- tcComboPopup ----

tcComboPopup::tcComboPopup(tcGuiCombo* combo, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_combo(combo) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int tcComboPopup::item_count() const { return m_combo->items().size(); }

// Four pixels of padding on top of the list font's line height.
int tcComboPopup::row_height() const { return QFontMetrics(m_combo->list_font()).height() + 4; }

// At least three rows once a rail is needed, so the rail has room for its thumb.
int tcComboPopup::rows_shown() const {
    // Examples: drop_rows 5 with 4 items shows 4 rows and no rail. drop_rows 2 with 10 items shows
    // 3 rows and a rail. A drop_rows of 0 or less counts as 1.
    const int count = item_count();
    const int rows = std::max(m_combo->drop_rows(), 1);
    if (count <= rows) return count;
    return std::max(rows, 3);
}

bool tcComboPopup::has_rail() const { return item_count() > rows_shown(); }

QRect tcComboPopup::rail_rect() const {
    if (!has_rail()) return {};
    tcGuiImage* arrow = m_combo->arrow();
    // The rail takes the width of the combo's arrow image section, or 12 pixels when there is no
    // arrow.
    const int w = arrow ? arrow->section_width() : 12;
    return QRect(width() - w, 0, w, height());
}

QRect tcComboPopup::row_rect(int index) const {
    const int row = index - m_first;
    // Rows scrolled out of view get an empty rectangle, which contains no point and so is never
    // hit.
    if (row < 0 || row >= rows_shown()) return {};
    const int w = width() - (has_rail() ? rail_rect().width() : 0);
    return QRect(0, row * row_height(), w, row_height());
}

int tcComboPopup::row_at(const QPoint& pos) const {
    for (int i = m_first; i < m_first + rows_shown() && i < item_count(); ++i)
        if (row_rect(i).contains(pos)) return i;
    return -1;
}

void tcComboPopup::scroll_to(int first) {
    // Clamps the first row so the last page stays full. With 10 items and 3 rows, first lies in
    // 0..7. With no hidden rows the upper bound is 0 or less, and the outer max keeps it at 0.
    first = std::max(0, std::min(first, item_count() - rows_shown()));
    if (first == m_first) return;
    m_first = first;
    update();
}

void tcComboPopup::open_at(const QPoint& global, int w) {
    m_dragging = false;
    m_hover = -1;
    // The height is never below one row, even for an empty item list.
    resize(std::max(w, 20), std::max(rows_shown(), 1) * row_height());
    m_first = 0;
    const int current = m_combo->current_index();
    // Puts the current item on the bottom row. Example: current 5 with 3 rows gives first 3, so
    // rows 3, 4 and 5 are shown.
    if (current >= rows_shown()) scroll_to(current - rows_shown() + 1); // the current item in view
    move(global);
    show();
    update();
}

void tcComboPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const tsListColours& c = m_combo->colours();
    painter.fillRect(rect(), c.bg_list);
    painter.setFont(m_combo->list_font());
    const QStringList& items = m_combo->items();
    for (int i = m_first; i < m_first + rows_shown() && i < items.size(); ++i) {
        const bool current = i == m_combo->current_index();
        const bool hover = i == m_hover;
        list_paint::row(painter, row_rect(i), current ? c.fg_select : (hover ? c.fg_hilite : c.fg_list),
                        current ? c.bg_select : (hover ? c.bg_hilite : c.bg_list), items[i]);
    }
    if (has_rail())
        list_paint::rail(painter, rail_rect(), c, m_combo->arrow(), m_dragging, m_first, item_count() - rows_shown());
}

void tcComboPopup::mousePressEvent(QMouseEvent* event) {
    // A Qt::Popup window closes when it receives a press outside itself.
    if (!rect().contains(event->pos())) {
        QWidget::mousePressEvent(event); // outside: the pop-up closes
        return;
    }
    if (has_rail() && rail_rect().contains(event->pos())) {
        m_dragging = true;
        const int hidden = item_count() - rows_shown();
        const QRect rail = rail_rect();
        const int th = list_paint::thumb_height(rail, m_combo->arrow());
        // The thumb's top is proportional to the scroll position. Example: rail 60 high, thumb 20,
        // 7 hidden rows, m_first 7 gives top 40.
        const int top = hidden > 0 ? m_first * (rail.height() - th) / hidden : 0;
        // Pressing on the thumb keeps the grab point under the pointer. Pressing elsewhere on the
        // rail centres the thumb on the pointer.
        m_drag_offset = event->pos().y() >= top && event->pos().y() < top + th ? event->pos().y() - top : th / 2;
        scroll_to(list_paint::first_for_thumb(rail, m_combo->arrow(), event->pos().y() - m_drag_offset, hidden));
        update();
        return;
    }
    const int row = row_at(event->pos());
    // The pop-up closes on any click in the list area; only a click on an item row passes a choice
    // to the combo.
    hide();
    if (row >= 0) m_combo->choose(row);
}

void tcComboPopup::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging) {
        // While dragging, hover tracking is suspended and the rows follow the thumb.
        scroll_to(list_paint::first_for_thumb(rail_rect(), m_combo->arrow(), event->pos().y() - m_drag_offset,
                                              item_count() - rows_shown()));
        return;
    }
    const int row = row_at(event->pos());
    if (row == m_hover) return;
    m_hover = row;
    update();
}

void tcComboPopup::mouseReleaseEvent(QMouseEvent*) {
    if (!m_dragging) return;
    m_dragging = false;
    update();
}

void tcComboPopup::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // Scrolls one row per wheel event whatever the size of the delta.
    if (delta != 0) scroll_to(m_first + (delta > 0 ? -1 : 1));
}

void tcComboPopup::leaveEvent(QEvent*) {
    if (m_hover < 0) return;
    m_hover = -1;
    update();
}

// ---- tcDisplayEditDlg ----

tcDisplayEditDlg::tcDisplayEditDlg(QWidget* parent, const QString& units, const QString& regexp, tfCheck check)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), m_check(std::move(check)) {
    // A skin expression that does not compile is replaced by default_expression(), and
    // expression_valid() reports the replacement.
    QRegularExpression expression(regexp);
    if (!expression.isValid()) {
        m_expression_valid = false;
        expression = QRegularExpression(default_expression());
    }
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    m_edit = new QLineEdit(this);
    m_edit->setGeometry(2, 2, 65, 16);
    m_edit->setValidator(new QRegularExpressionValidator(expression, m_edit));
    m_units = new QLabel(units, this);
    m_units->setGeometry(71, 2, 60, 16);
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setGeometry(2, 20, 40, 16);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setGeometry(44, 20, 55, 16);
    m_refusal = new QLabel(this);
    m_refusal->setGeometry(2, 38, 200, 16);
    m_refusal->hide();
    // The height of 38 cuts off the refusal label, which sits at y 38. The width covers both
    // buttons, which end at 99, or the units label, which starts at 71.
    setFixedSize(std::max(101, 73 + m_units->sizeHint().width()), 38);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_edit->setFocus();
}

QString tcDisplayEditDlg::text() const { return m_edit->text(); }

QString tcDisplayEditDlg::refusal() const { return m_refusal->isVisible() ? m_refusal->text() : QString(); }

bool tcDisplayEditDlg::ask(QWidget* parent, const QPoint& global, const QString& units, const QString& regexp,
                           QString& text, tfCheck check) {
    // The window may go while the dialog runs, and the dialog with it.
    QPointer<tcDisplayEditDlg> dialog = new tcDisplayEditDlg(parent, units, regexp, std::move(check));
    dialog->move(global);
    const int result = dialog->exec();
    if (!dialog) return false;
    text = dialog->text();
    delete dialog;
    // An empty text counts as a cancel even when the user pressed Ok.
    return result == QDialog::Accepted && !text.isEmpty();
}

void tcDisplayEditDlg::accept() {
    // hasAcceptableInput() is true only when the validator accepts the whole text, not just a
    // partial entry.
    if (!m_edit->hasAcceptableInput()) return; // Enter on a text the expression does not take yet
    if (m_check) {
        const QString why = m_check(m_edit->text());
        if (!why.isEmpty()) {
            // Refused: say why (with what is accepted) and let the user retype.
            m_refusal->setText(why);
            m_refusal->adjustSize();
            m_refusal->show();
            // Grows the dialog to 56 high so the refusal label row shows, and widens it if the
            // message needs more room.
            setFixedSize(std::max(width(), m_refusal->width() + 4), 56);
            m_edit->selectAll();
            m_edit->setFocus();
            return;
        }
    }
    QDialog::accept();
}
