// The toolkit's own pop-up windows: the combo's drop-down list and the edit
// dialog of displays and combos. Both are ordinary Qt widgets that close on
// Escape and on a click outside them.
#pragma once

#include <QDialog>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class tcGuiCombo;

// The drop-down list of a DROP combo: one row per item up to the combo's
// row setting, a scroll rail when there are more.
class tcComboPopup : public QWidget {
    Q_OBJECT
public:
    tcComboPopup(tcGuiCombo* combo, QWidget* parent);

    // Takes the combo's items and shows the list with its top left at
    // `global`, `width` pixels wide, the current item in view.
    void open_at(const QPoint& global, int width);
    int rows_shown() const;
    int row_height() const;
    int first_row() const { return m_first; }
    int hover_row() const { return m_hover; }
    bool has_rail() const;
    // The rectangle of item `index` while it is in view (popup pixels).
    QRect row_rect(int index) const;
    QRect rail_rect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int item_count() const;
    int row_at(const QPoint& pos) const;
    void scroll_to(int first);

    tcGuiCombo* m_combo;
    int m_first = 0;
    int m_hover = -1;
    bool m_dragging = false;
    int m_drag_offset = 0;
};

// A small frameless dialog with one line edit checked by a regular
// expression, "Ok", "Cancel" and the units.
class tcDisplayEditDlg : public QDialog {
    Q_OBJECT
public:
    // Checks a text before the dialog closes with it: an empty answer takes
    // the text, any other is shown and the dialog stays open.
    using tfCheck = std::function<QString(const QString&)>;

    tcDisplayEditDlg(QWidget* parent, const QString& units, const QString& regexp, tfCheck check = nullptr);
    // The check's last refusal (empty: none).
    QString refusal() const;

    QString text() const;
    // Closes with success only when the expression takes the whole text.
    void accept() override;
    QLineEdit* line_edit() const { return m_edit; }
    // Whether the skin's expression was usable (else the default one is used).
    bool expression_valid() const { return m_expression_valid; }
    static QString default_expression() { return QStringLiteral("-?\\d*\\.\\d+"); }

    // Runs the dialog at `global`; returns true with the text when the
    // user accepted a non-empty text.
    static bool ask(QWidget* parent, const QPoint& global, const QString& units, const QString& regexp, QString& text,
                    tfCheck check = nullptr);

private:
    QLineEdit* m_edit;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QLabel* m_units;
    QLabel* m_refusal;
    tfCheck m_check;
    bool m_expression_valid = true;
};
