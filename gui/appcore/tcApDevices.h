// The application's side of device management: the device list, the
// locator client and the start-up choice of the current device (-devname /
// -devip or the INI key DEVICE name). The "Devices" dialog and the locator
// management dialog work on it (dialogs/tcDeviceDialogs.h).
#pragma once

#include "locator/tcDevice.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class tcApConfig;
class tcApLocatorClient;
struct tsCommandLine;

class tcApDevices : public QObject {
    Q_OBJECT
public:
    // Loads the device list from the configuration's maps folder.
    explicit tcApDevices(tcApConfig& config, QObject* parent = nullptr);
    ~tcApDevices() override;

    tcDeviceList& list() { return *m_list; }
    tcDevice* current() const { return m_list->current(); }

    // Selects the start-up device: with -devname that device (created with
    // the -devip address and added when missing), else the one named by
    // DEVICE name. True when -devname asked for on-line mode.
    bool startup(const tsCommandLine& cl);
    // Makes device `index` of the list current and writes DEVICE name;
    // false (nothing changed) when there is no such device.
    bool make_current(int index);

    // The locator, opened on first use on NETWORK nic_addr; queries go to
    // NETWORK locator_dest. Opening may wait for the port: the busy hook
    // is told before (true) and after (false).
    tcApLocatorClient* locator();
    void set_busy_hook(std::function<void(bool)> hook) { m_busy = std::move(hook); }

    // NETWORK nic_addr: the interface the locator binds to.
    QString nic_addr() const;
    void set_nic_addr(const QString& addr);

private:
    tcApConfig& m_config;
    std::unique_ptr<tcDeviceList> m_list;
    std::unique_ptr<tcApLocatorClient> m_locator;
    std::function<void(bool)> m_busy;
};
