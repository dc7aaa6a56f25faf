// tcKeyboardExtension: a numeric keypad placed inside a dialog, for panels
// without a keyboard. Each key emits sig_keypress with the key code it
// stands for: the digits 48 to 57, "." 46, "BkSpace" the Backspace code.
#pragma once

#include <QWidget>

class QPushButton;

class tcKeyboardExtension : public QWidget {
    Q_OBJECT
public:
    explicit tcKeyboardExtension(QWidget* parent = nullptr);

    // The key with this face ("0".."9", ".", "BkSpace"), or null.
    QPushButton* key(const QString& face) const;

signals:
    void sig_keypress(int key_code);
};

// Posts a key press for `key_code` to `field`. The Clear key code empties
// the field instead. Shared by every dialog that takes keypad input.
class QLineEdit;
void zp90_keypad_to_field(QLineEdit* field, int key_code);
