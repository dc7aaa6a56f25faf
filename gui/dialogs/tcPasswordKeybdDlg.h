// On-screen text keyboards for password and name fields, for stations whose
// operators work the program from a touch screen.
//
// tcSoftKeybdBtn is one key; tcSoftKeybdWidget lays the keys out and emits
// sig_key_press for each character (and '\b' for Backspace, '\x18' for
// Clear) and sig_shift when Shift toggles. tcPasswordKeybdDlg edits one text
// with it, accepting only the characters of its mode.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <vector>

class QLineEdit;

class tcSoftKeybdBtn : public QPushButton {
    Q_OBJECT
public:
    // `lower` and `upper`: the characters without and with Shift (0 for a
    // control key, which carries `face` only).
    tcSoftKeybdBtn(const QString& face, char lower, char upper, QWidget* parent);
    char character(bool shifted) const { return shifted ? m_upper : m_lower; }
    void show_shift(bool shifted);

private:
    char m_lower, m_upper;
};

class tcSoftKeybdWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr char KEY_BACKSPACE = '\b';
    static constexpr char KEY_CLEAR = '\x18';

    explicit tcSoftKeybdWidget(QWidget* parent = nullptr);

    bool shifted() const { return m_shifted; }
    // The key typing `c` in the current shift state, or null.
    tcSoftKeybdBtn* key_for(char c) const;
    QPushButton* shift_key() const { return m_shift; }

signals:
    void sig_key_press(char c);
    void sig_shift(bool shifted);

private:
    void toggle_shift();
    std::vector<tcSoftKeybdBtn*> m_keys;
    std::vector<QPushButton*> m_controls;
    tcSoftKeybdBtn* m_space = nullptr;
    QPushButton* m_shift = nullptr;
    bool m_shifted = false;
};

class tcPasswordKeybdDlg : public QDialog {
    Q_OBJECT
public:
    // Validator modes: which characters the text may hold.
    enum {
        MODE_PASSWORD = 1,    // letters, digits and the punctuation of passwords
        MODE_ALNUM_SPACE = 2, // letters, digits and blank
        MODE_ALNUM = 3,
        MODE_ALPHA_SPACE = 4,
        MODE_ALPHA = 5,
        MODE_DIGITS = 6,
        MODE_HEX = 7,
        MODE_ANY = 0, // letters, digits, blank and that punctuation
    };
    static QString validator_pattern(int mode);

    tcPasswordKeybdDlg(QWidget* parent, const QString& title, const QString& text, int mode, bool hide);

    QString text() const;
    QLineEdit* editor() const { return m_edit; }
    tcSoftKeybdWidget* keyboard() const { return m_keyboard; }

public slots:
    void slot_key_press(char c);

private:
    QLineEdit* m_edit;
    tcSoftKeybdWidget* m_keyboard;
};
