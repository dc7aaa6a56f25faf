// tcPswdEntryDlg: the processor's login password.
//
// Entry mode asks for the password when the processor refused the stored
// one ("Password:" only). Change mode changes it: the current password must
// match the processor's check value, and the new one must be typed twice;
// the dialog stays open, with a message, until both hold or the user
// cancels. The typed texts never leave the dialog; callers get CRC-32s.
#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QCheckBox;
class tcPasswordField;

class tcPswdEntryDlg : public QDialog {
    Q_OBJECT
public:
    enum teMode { MODE_ENTRY, MODE_CHANGE };

    // Entry mode. `hide`: whether the fields start hidden.
    explicit tcPswdEntryDlg(QWidget* parent = nullptr, bool hide = true);
    // Change mode against the processor's current check value.
    tcPswdEntryDlg(QWidget* parent, uint32_t current_crc, bool hide);

    teMode mode() const { return m_mode; }
    // Entry mode after a refused login: a line above the field names the
    // processor and says that it refused the password.
    void set_refused(const QString& device_name, const QString& address);
    QString notice() const;
    // Entry mode: CRC-32 of the typed password. Change mode: CRC-32 of the
    // new password (valid once accepted).
    uint32_t check_value() const;
    bool hide_password() const;
    // Entry mode: whether the user wants the password kept for later starts.
    bool remember() const;

    QLineEdit* password_field() const;
    QLineEdit* new_field() const;
    QLineEdit* verify_field() const;
    QCheckBox* hide_box() const { return m_hide; }

    // The CRC-32 of a password text, as the processor keeps it (0 for an
    // empty text, which means no password).
    static uint32_t password_crc(const QString& text);

public slots:
    void accept() override;

private:
    void build(bool hide);
    void refuse(const QString& text, tcPasswordField* focus);

    teMode m_mode;
    uint32_t m_current_crc = 0;
    tcPasswordField* m_password = nullptr;
    tcPasswordField* m_new = nullptr;
    tcPasswordField* m_verify = nullptr;
    QCheckBox* m_hide = nullptr;
    QCheckBox* m_remember = nullptr;
    QLabel* m_notice = nullptr;
};
