// tcPswdEntryDlg in entry mode: asks for the processor's login password
// when the processor refused the stored one. The typed text never leaves
// the dialog; callers get its CRC-32 (0 for an empty text).
#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;
class QCheckBox;

class tcPswdEntryDlg : public QDialog {
    Q_OBJECT
public:
    explicit tcPswdEntryDlg(QWidget* parent = nullptr);

    // CRC-32 of the typed password.
    uint32_t check_value() const;
    QLineEdit* password_field() const { return m_password; }

    // The CRC-32 of a password text, as the processor keeps it.
    static uint32_t password_crc(const QString& text);

private:
    QLineEdit* m_password;
    QCheckBox* m_hide;
};
