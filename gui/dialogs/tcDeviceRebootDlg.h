// tcDeviceRebootDlg: asks before the processor is restarted; "Yes" sends
// the reboot request and closes the dialog as accepted.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

class tcDeviceRebootDlg : public QDialog {
    Q_OBJECT
public:
    // send_reboot sends the request to the processor (0 when it went out).
    tcDeviceRebootDlg(QWidget* parent, std::function<int()> send_reboot);

    QPushButton* yes_button() const { return m_yes; }
    QPushButton* no_button() const { return m_no; }
    QString text() const;

public slots:
    void slot_reboot();

private:
    std::function<int()> m_send_reboot;
    QLabel* m_text = nullptr;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
};
