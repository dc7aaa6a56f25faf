// The fleet window as the main window opens it: one row per device of the
// device list; a double-click makes that device current here.
#include "fleet/tcFleetWindow.h"
#include "shell/tcApWidget.h"

#include "appcore/tcApDevices.h"
#include "link/tcApIface.h"
#include "appcore/tcApConfig.h"
#include "locator/tcDevice.h"
#include "monitor/tcEventLog.h"

// Builds the fleet window once, from a snapshot of the device list; later calls only show and
// raise it, so devices added to the list afterwards do not appear in it.
void tcApWidget::slot_fleet() {
    if (!m_devices) return;
    if (!m_fleet) {
        std::vector<tsMonitorDevice> devices;
        tcDeviceList& list = m_devices->list();
        for (int i = 0; i < list.count(); ++i) {
            const tcDevice* d = list.device(i);
            tsMonitorDevice m;
            m.name = d->name();
            m.address = d->address();
            // Every row gets the fixed processor port, not the port given to set_device_port.
            m.port = AP_TCP_PORT;
            m.login_value = d->rcrc();
            devices.push_back(m);
        }
        tsFleetOptions options;
        if (m_config) options.events_folder = events_folder(m_config->folders().data);
        m_fleet = new tcFleetWindow(devices, options, this);
        m_fleet->setWindowFlag(Qt::Window);
        connect(m_fleet, &tcFleetWindow::sig_open_device, this, [this](const QString& name) {
            const int index = m_devices->list().find_by_name(name.toStdString());
            // A name that is no longer in the list, or a device that cannot be made current, is
            // ignored, and this window stays where it is.
            if (index < 0 || !m_devices->make_current(index)) return;
            switch_to_current_device();
            raise();
            activateWindow();
        });
    }
    m_fleet->show();
    m_fleet->raise();
}
