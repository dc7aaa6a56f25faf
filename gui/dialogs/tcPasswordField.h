// tcPasswordField: a password line edit with its keyboard button, used by
// every access dialog. The button opens the on-screen keyboard for the
// field; keypad codes arrive through slot_keypress.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

class tcPasswordField : public QWidget {
    Q_OBJECT
public:
    // `mode`: the on-screen keyboard's validator mode (tcPasswordKeybdDlg).
    tcPasswordField(const QString& keyboard_title, int mode, QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QToolButton* keyboard_button() const { return m_keyboard; }
    QString text() const;
    void clear();
    // Echo as password characters, or in clear.
    void set_hidden(bool hide);
    bool hidden() const;

public slots:
    // A keypad key: Clear empties the field, anything else is typed.
    void slot_keypress(int key_code);
    void slot_keyboard();

private:
    QLineEdit* m_edit;
    QToolButton* m_keyboard;
    QString m_title;
    int m_mode;
};
