// "Add Device" and "Edit Device": the name (1 to 40 letters, digits,
// blanks and underscores) and IPv4 address of a device. OK is enabled only
// for a valid name and a complete address.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class tcDeviceEditDlg : public QDialog {
    Q_OBJECT
public:
    // name_fixed: the name is shown but cannot be changed (an existing
    // device keeps the file named after it).
    tcDeviceEditDlg(const QString& name, const QString& address, QWidget* parent = nullptr, bool name_fixed = false);

    QString name() const;
    // The address without leading zeros in its fields ("010.001.002.003"
    // gives "10.1.2.3"); empty when it is not a complete address.
    QString address() const;

    QLineEdit* name_edit() const { return m_name; }
    QLineEdit* address_edit() const { return m_address; }
    QPushButton* ok_button() const { return m_ok; }

private:
    void update_ok();

    QLineEdit* m_name;
    QLineEdit* m_address;
    QPushButton* m_ok;
};
