// "Network Setup": shows the network interface the locator uses and lets
// the user choose another ("Set NIC..."). The caller stores address() when
// the dialog is accepted.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;

class tcNetConfigDlg : public QDialog {
    Q_OBJECT
public:
    // nic_addr: NETWORK nic_addr as stored (empty when none).
    explicit tcNetConfigDlg(const QString& nic_addr, QWidget* parent = nullptr);

    QString address() const { return m_address; }
    QLabel* nic_text() const { return m_text; }
    // "ANY NIC" for 255.255.255.255, else the address itself.
    static QString nic_label(const QString& address);

public slots:
    void slot_nic_addr();

private:
    QString m_address;
    QLabel* m_text;
};
