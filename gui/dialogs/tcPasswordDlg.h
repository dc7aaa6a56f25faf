// tcPasswordDlg: the GUI access code and the classes of actions that need
// it while the GUI is locked ("Locked User Access: "). The new code is
// typed twice; OK with two different entries says so and keeps the dialog
// open. Gives the code's CRC-32 (0 for an empty code: no code) and the
// permission mask.
#pragma once

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QLineEdit;
class tcPasswordField;

class tcPasswordDlg : public QDialog {
    Q_OBJECT
public:
    // Permission mask bits: the classes of user actions.
    enum : uint32_t {
        ACCESS_SETTINGS = 1,
        ACCESS_TAKES = 2,
        ACCESS_SAVES = 4,
        ACCESS_SCREENS = 16,
        ACCESS_METERS = 32,
        ACCESS_ALL_CLASSES = ACCESS_SETTINGS | ACCESS_TAKES | ACCESS_SAVES | ACCESS_SCREENS | ACCESS_METERS,
    };

    // `mask`: the check boxes' initial state; `hide`: whether the code is
    // echoed as password characters.
    tcPasswordDlg(QWidget* parent, uint32_t mask, bool hide = true);

    uint32_t code_crc() const;
    // The checked classes.
    uint32_t mask() const;

    QLineEdit* code_field() const;
    QLineEdit* verify_field() const;
    tcPasswordField* code() const { return m_code; }
    // The check box of one class bit.
    QCheckBox* box(uint32_t bit) const;

public slots:
    // Keypad input for the access code field.
    void slot_keypress(int key_code);
    // Closes with the code only when both entries agree.
    void accept() override;

private:
    tcPasswordField* m_code;
    tcPasswordField* m_verify;
    QCheckBox* m_meters;
    QCheckBox* m_settings;
    QCheckBox* m_takes;
    QCheckBox* m_screens;
    QCheckBox* m_saves;
};
