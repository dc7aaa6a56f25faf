#include "dialogs/tcApDevices.h"

#include "dialogs/tcApLocatorClient.h"
#include "dialogs/tcApLocatorManageDlg.h"
#include "dialogs/tcDevicesDlg.h"
#include "locator/tcNetAdapters.h"
#include "os/tcPrint.h"
#include "shell/tcApConfig.h"
#include "util/qt/tcNICSelectDlg.h"

#include <QApplication>

namespace {

int platform_adapters(std::vector<tsNicAdapter>& out) {
    std::vector<IddTlnkLocator::tsNetAdapter> list;
    if (IddTlnkLocator::list_net_adapters(list) != 0) return -1;
    out.clear();
    for (const auto& a : list)
        out.push_back({QString::fromStdString(a.name), QString::fromStdString(a.description),
                       QString::fromStdString(a.address), QString::fromStdString(a.gateway), a.index, a.type});
    return 0;
}

} // namespace

tcApDevices::tcApDevices(tcApConfig& config, QObject* parent)
    : QObject(parent), m_config(config), m_list(std::make_unique<tcDeviceList>(config.maps_folder().toStdString())) {
    tcNICSelectDlg::set_adapter_source(platform_adapters);
}

tcApDevices::~tcApDevices() = default;

bool tcApDevices::startup(const tsCommandLine& cl) {
    if (cl.dev_name.isEmpty()) {
        m_list->select(m_config.device_name().toStdString());
        return false;
    }
    const std::string name = cl.dev_name.left(tcApConfig::DEVICE_NAME_MAX).toStdString();
    if (m_list->find_by_name(name) < 0) {
        auto device = m_list->create(name);
        device->set_address(cl.dev_ip.toStdString());
        if (m_list->add(std::move(device)) < 0)
            os_print_tagged(PRINT_LEVEL_ERROR, this, "Device \"%s\" could not be added\n", name.c_str());
    }
    m_list->select(name);
    return true;
}

tcApLocatorClient* tcApDevices::locator() {
    if (!m_locator) {
        IddTlnkLocator::tsLocatorOptions options;
        QString dest = m_config.locator_dest();
        const int colon = dest.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            bool ok = false;
            const uint port = dest.mid(colon + 1).toUInt(&ok);
            if (ok && port > 0 && port < 65536) options.dest_port = static_cast<uint16_t>(port);
            dest = dest.left(colon);
        }
        options.dest_address = dest.trimmed().toStdString();
        m_locator = std::make_unique<tcApLocatorClient>(options);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_locator->open(m_config.nic_addr());
        QApplication::restoreOverrideCursor();
    }
    return m_locator.get();
}

bool tcApDevices::run_dialog(QWidget* parent) {
    tcDevicesDlg dlg(*m_list, parent, locator());
    dlg.set_manage([this](QWidget* p) { run_manage(p); });
    if (dlg.exec() != QDialog::Accepted || !m_list->device(dlg.chosen_index())) return false;
    m_list->select(m_list->name(dlg.chosen_index()));
    m_config.set_device_name(QString::fromStdString(m_list->current()->name()));
    return true;
}

void tcApDevices::run_manage(QWidget* parent) {
    tcApLocatorManageDlg dlg(
        *locator(), {[this] { return m_config.nic_addr(); }, [this](const QString& a) { m_config.set_nic_addr(a); }},
        parent);
    dlg.exec();
}
