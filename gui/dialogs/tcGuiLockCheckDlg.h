// tcGuiLockCheckDlg: asks for the GUI access code, with a keypad for panels
// without a keyboard. Used to lock the GUI ("Enter Lock Access Code") and to
// unlock it when a locked action is tried ("Restricted Access Code
// Required"). The typed code never leaves the dialog; callers get its CRC-32.
//
// tcGuiLockPrompt puts the dialog and its message boxes behind a surface's
// access prompt.
#pragma once

#include "appcore/tcAccessState.h"

#include <QDialog>

#include <cstdint>

class QLineEdit;
class tcKeyboardExtension;

class tcGuiLockCheckDlg : public QDialog {
    Q_OBJECT
public:
    tcGuiLockCheckDlg(QWidget* parent, const QString& title);

    // CRC-32 of the typed code (0 for none).
    uint32_t code_crc() const;
    QLineEdit* code_field() const { return m_code; }
    tcKeyboardExtension* keypad() const { return m_keypad; }

public slots:
    // Types the keypad's key into the code field (Clear empties it).
    void slot_keypress(int key_code);

private:
    QLineEdit* m_code;
    tcKeyboardExtension* m_keypad;
};

class tcGuiLockPrompt : public tcAccessPrompt {
public:
    bool ask_code(QWidget* parent, uint32_t& crc) override;
    void unlocked(QWidget* parent) override;
    void refused(QWidget* parent) override;
};
