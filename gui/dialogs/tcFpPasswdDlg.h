// tcFpPasswdDlg: the password of the processor's own front panel. The
// panel can be disabled, open to anyone, or guarded by a four-digit
// password. The processor keeps the choice in one value: 0..9999 the
// password, 10000 no password, anything else (10001 when written here)
// panel disabled.
#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;
class QRadioButton;
class tcKeyboardExtension;

class tcFpPasswdDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int NO_PASSWORD = 10000;
    static constexpr int PANEL_DISABLED = 10001;

    // `value`: the processor's current value (signed: a negative one means
    // a disabled panel, as does anything above 10000).
    tcFpPasswdDlg(QWidget* parent, int32_t value);

    // The value to write (valid once accepted).
    int value() const;

    QRadioButton* disable_choice() const { return m_disable; }
    QRadioButton* open_choice() const { return m_open; }
    QRadioButton* password_choice() const { return m_password_choice; }
    QLineEdit* password_field() const { return m_password; }
    tcKeyboardExtension* keypad() const { return m_keypad; }

public slots:
    void accept() override;
    void slot_keypress(int key_code);

private:
    void update_field();

    QRadioButton* m_disable;
    QRadioButton* m_open;
    QRadioButton* m_password_choice;
    QLineEdit* m_password;
    tcKeyboardExtension* m_keypad;
};
