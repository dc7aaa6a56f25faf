// Locator management: pings the network, lists every unit that answered
// with its information, shows the detail entries of the selected unit and
// sends change requests (host data, name, location, a detail entry, IP
// address, netmask, gateway, reboot) to the selected units. Also chooses
// the network interface the locator binds to from the next start.
#pragma once

#include "locator/tcLocatorPacket.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class tcApLocatorClient;

class tcApLocatorManageDlg : public QDialog {
    Q_OBJECT
public:
    // Reads and writes NETWORK nic_addr.
    struct tsNicAccess {
        std::function<QString()> get;
        std::function<void(const QString&)> set;
    };
    // Column labels of the reply table after the check value column.
    static const char* const COLUMNS[14];

    tcApLocatorManageDlg(tcApLocatorClient& locator, tsNicAccess nic, QWidget* parent = nullptr);

    QTableWidget* replies() const { return m_replies; }
    QTableWidget* details() const { return m_details; }
    QLineEdit* value_edit() const { return m_value; }
    QLineEdit* detail_name_edit() const { return m_detail_name; }
    QLabel* nic_label() const { return m_nic; }
    QPushButton* button(const QString& text) const;
    // (address, check value) of each row of the reply table.
    const std::vector<std::pair<quint32, quint32>>& row_keys() const { return m_keys; }

    // Asks before a reboot; replaced by tests. True: go ahead.
    std::function<bool(QWidget* parent, const QString& unit)> confirm_reboot;

public slots:
    void slot_refresh();
    void slot_add_dev_info(quint32 ipaddr, quint32 crc);
    void slot_del_dev_info(quint32 ipaddr, quint32 crc);
    void slot_rep_dev_info(quint32 ipaddr, quint32 old_crc, quint32 new_crc);
    void slot_get_dev_infos();
    void slot_button_ping();
    void slot_replies_selectionChanged();
    void slot_details_selectionChanged();
    void slot_button_clear();
    void slot_button_select_nic();
    void slot_button_set_data();
    void slot_button_set_name();
    void slot_button_set_location();
    void slot_button_set_detail();
    void slot_button_set_ipaddr();
    void slot_button_set_netmask();
    void slot_button_set_gateway();
    void slot_button_req_reboot();

    void populate_details();
    void populate_ping_reply_table();

private:
    // Selected rows' keys, in table order.
    std::vector<std::pair<quint32, quint32>> selected_keys() const;
    // Applies `change` to each selected unit's information and sends a
    // change request; returns the number sent.
    int send_to_selected(const std::function<bool(IddTlnkLocator::tsDevInfo&)>& change, bool one_only);
    void set_text_slot(unsigned slot);
    void set_address_entry(int entry);
    void update_buttons();
    void show_nic(bool changed);

    tcApLocatorClient& m_locator;
    tsNicAccess m_nic_access;
    QLabel* m_nic;
    QTableWidget* m_replies;
    QTableWidget* m_details;
    QLineEdit* m_value;
    QLineEdit* m_detail_name;
    QLabel* m_status;
    std::vector<std::pair<quint32, quint32>> m_keys;
};
