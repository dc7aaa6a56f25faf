/*
 * Keeps the device list and the choice of current device in step with the configuration, and
 * builds the locator client on first use. startup picks the current device from the command line
 * or from the stored device name, make_current switches to another device and writes its name
 * back, and locator reads the configured destination once and returns the same client on every
 * later call.
 */
#include "appcore/tcApDevices.h"

#include "appcore/tcApConfig.h"
#include "appcore/tcApLocatorClient.h"
#include "os/tcPrint.h"

tcApDevices::tcApDevices(tcApConfig& config, QObject* parent)
    : QObject(parent), m_config(config), m_list(std::make_unique<tcDeviceList>(config.maps_folder().toStdString())) {}

tcApDevices::~tcApDevices() = default;

// Without -devname the stored name is selected and false is returned; with it the result is true
// even when the device could not be added.
bool tcApDevices::startup(const tsCommandLine& cl) {
    if (cl.dev_name.isEmpty()) {
        m_list->select(m_config.device_name().toStdString());
        return false;
    }
    // The name is cut to DEVICE_NAME_MAX characters before the lookup, so an over-long -devname
    // finds the device stored under the shortened name.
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
        // Opening may wait for the port, so the hook brackets the call; the client is built once
        // and later calls skip all of this.
        if (m_busy) m_busy(true);
        m_locator->open(m_config.nic_addr());
        if (m_busy) m_busy(false);
    }
    return m_locator.get();
}

bool tcApDevices::make_current(int index) {
    if (!m_list->device(index)) return false;
    m_list->select(m_list->name(index));
    // The stored name is read back from the list's current device after the select.
    m_config.set_device_name(QString::fromStdString(m_list->current()->name()));
    return true;
}

QString tcApDevices::nic_addr() const { return m_config.nic_addr(); }

void tcApDevices::set_nic_addr(const QString& addr) { m_config.set_nic_addr(addr); }
