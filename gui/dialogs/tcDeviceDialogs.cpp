/*
 * Glue that runs the device dialogs over a tcApDevices. It builds the "Devices" dialog on the
 * device list and locator, and wires its Manage button to the locator management dialog. It gives
 * that dialog NIC address accessors that read and write through the same devices object, and it
 * feeds the adapter choice from the platform's interface list.
 */
#include "dialogs/tcDeviceDialogs.h"

#include "appcore/tcApDevices.h"
#include "appcore/tcApLocatorClient.h"
#include "dialogs/tcApLocatorManageDlg.h"
#include "dialogs/tcDevicesDlg.h"
#include "dialogs/tcNICSelectDlg.h"
#include "locator/tcNetAdapters.h"

namespace {

// Returns -1 and leaves out untouched when the platform listing fails; otherwise replaces out with
// one entry per adapter, its strings converted to QString.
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

void zp90_install_platform_adapters() { tcNICSelectDlg::set_adapter_source(platform_adapters); }

bool zp90_run_devices_dialog(tcApDevices& devices, QWidget* parent, bool connected) {
    tcDevicesDlg dlg(devices.list(), parent, devices.locator());
    dlg.set_manage([&devices](QWidget* p) { zp90_run_locator_manage(devices, p); });
    dlg.set_connected(connected);
    if (dlg.exec() != QDialog::Accepted) return false;
    return devices.make_current(dlg.chosen_index());
}

void zp90_run_locator_manage(tcApDevices& devices, QWidget* parent) {
    tcApLocatorManageDlg dlg(
        *devices.locator(),
        {[&devices] { return devices.nic_addr(); }, [&devices](const QString& a) { devices.set_nic_addr(a); }}, parent);
    dlg.exec();
}
