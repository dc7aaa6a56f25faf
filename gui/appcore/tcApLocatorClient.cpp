/*
 * Joins the UDP locator client to its unit table. The constructor makes the table the client's
 * handler and this object the table's listener, so replies fill the table and every table change
 * comes back out as a signal. The readers look units up in the table by (address, check value).
 */
#include "appcore/tcApLocatorClient.h"

tcApLocatorClient::tcApLocatorClient(IddTlnkLocator::tsLocatorOptions options, QObject* parent)
    : QObject(parent), m_client("Tlnk Locator", std::move(options)) {
    m_table.set_listener(this);
    m_client.set_handler(&m_table);
}

tcApLocatorClient::~tcApLocatorClient() { m_client.close(); }

int tcApLocatorClient::open(const QString& nic_addr, uint16_t port) {
    return m_client.open(nic_addr.trimmed().toStdString(), port, teThreadPriority::NORMAL);
}

int tcApLocatorClient::send_change(quint32 ipaddr, const IddTlnkLocator::tsDevInfo& info, quint32 crc) {
    IddTlnkLocator::tsLocatorEntry e;
    // A change is sent only for a unit the table holds; otherwise nothing is sent and 0 is
    // returned.
    if (!m_table.find(ipaddr, crc, e)) return 0;
    return m_client.send_change(info, crc);
}

std::vector<std::pair<quint32, quint32>> tcApLocatorClient::dev_infos() const {
    std::vector<std::pair<quint32, quint32>> out;
    for (const auto& k : m_table.keys()) out.emplace_back(k.first, k.second);
    return out;
}

bool tcApLocatorClient::dev_info(quint32 ipaddr, quint32 crc, IddTlnkLocator::tsDevInfo& out) const {
    IddTlnkLocator::tsLocatorEntry e;
    if (!m_table.find(ipaddr, crc, e)) return false;
    out = e.info;
    return true;
}
