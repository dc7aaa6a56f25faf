// The application's locator client ("Tlnk Locator"): the UDP client and the
// unit table, with the table's additions, replacements and removals raised
// as signals. The signals are emitted on the locator's receive thread;
// dialogs connect to them with queued connections.
#pragma once

#include "locator/tcLocatorTable.h"
#include "locator/tcTlnkLocatorClient.h"

#include <QObject>
#include <QString>

#include <utility>
#include <vector>

class tcApLocatorClient : public QObject, private IddTlnkLocator::tcLocatorListener {
    Q_OBJECT
public:
    // options.dest_address: where queries go (the broadcast address in the
    // program, loopback in tests and demos).
    explicit tcApLocatorClient(IddTlnkLocator::tsLocatorOptions options = IddTlnkLocator::tsLocatorOptions(),
                               QObject* parent = nullptr);
    ~tcApLocatorClient() override;

    // Opens the client on nic_addr (empty: any address) and `port`; 0/-1.
    int open(const QString& nic_addr, uint16_t port = IddTlnkLocator::LOCATOR_PORT);
    bool is_open() const { return m_client.is_open(); }
    void close() { m_client.close(); }

    // (address, check value) of every unit in the table.
    std::vector<std::pair<quint32, quint32>> dev_infos() const;
    // The information of one unit; false when the pair is not in the table.
    bool dev_info(quint32 ipaddr, quint32 crc, IddTlnkLocator::tsDevInfo& out) const;
    void clear() { m_table.clear(); }

    // Senders; bytes sent, 0 when closed, -1 on error.
    int query(const IddTlnkLocator::tsDevInfo* filter = nullptr) { return m_client.send_query(filter); }
    // A change request for the unit (ipaddr, crc) of the table; `info` is
    // its information as changed. 0 when the unit is not in the table.
    int send_change(quint32 ipaddr, const IddTlnkLocator::tsDevInfo& info, quint32 crc);

    IddTlnkLocator::tcTlnkLocatorClient& client() { return m_client; }
    IddTlnkLocator::tcLocatorTable& table() { return m_table; }

signals:
    void sig_add_dev_info(quint32 ipaddr, quint32 crc);
    void sig_del_dev_info(quint32 ipaddr, quint32 crc);
    void sig_rep_dev_info(quint32 ipaddr, quint32 old_crc, quint32 new_crc);

private:
    void on_add(uint32_t address, uint32_t check) override { emit sig_add_dev_info(address, check); }
    void on_del(uint32_t address, uint32_t check) override { emit sig_del_dev_info(address, check); }
    void on_rep(uint32_t address, uint32_t old_check, uint32_t new_check) override {
        emit sig_rep_dev_info(address, old_check, new_check);
    }

    IddTlnkLocator::tcLocatorTable m_table;
    IddTlnkLocator::tcTlnkLocatorClient m_client;
};
