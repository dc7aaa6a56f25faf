// The main window's side of device management: the device list, the
// locator client, the start-up choice of the current device (-devname /
// -devip or the INI key DEVICE name) and the "Devices" dialog.
#pragma once

#include "locator/tcDevice.h"

#include <QObject>
#include <QString>

#include <memory>

class QWidget;
class tcApConfig;
class tcApLocatorClient;
struct tsCommandLine;

class tcApDevices : public QObject {
    Q_OBJECT
public:
    // Loads the device list from the configuration's maps folder and
    // installs the platform's adapter list for the interface choice.
    explicit tcApDevices(tcApConfig& config, QObject* parent = nullptr);
    ~tcApDevices() override;

    tcDeviceList& list() { return *m_list; }
    tcDevice* current() const { return m_list->current(); }

    // Selects the start-up device: with -devname that device (created with
    // the -devip address and added when missing), else the one named by
    // DEVICE name. True when -devname asked for on-line mode.
    bool startup(const tsCommandLine& cl);

    // The locator, opened on first use on NETWORK nic_addr; queries go to
    // NETWORK locator_dest.
    tcApLocatorClient* locator();

    // Runs the "Devices" dialog. On OK with a device chosen makes it
    // current, writes DEVICE name and returns true.
    bool run_dialog(QWidget* parent);
    // Runs the locator management dialog.
    void run_manage(QWidget* parent);

private:
    tcApConfig& m_config;
    std::unique_ptr<tcDeviceList> m_list;
    std::unique_ptr<tcApLocatorClient> m_locator;
};
