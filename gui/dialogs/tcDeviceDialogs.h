// The device dialogs as the main window runs them over its device list:
// the "Devices" dialog, the locator management dialog and the platform's
// adapter list behind the adapter choice.
#pragma once

class QWidget;
class tcApDevices;

// Installs the platform's interface list as the adapter choice's source.
void zp90_install_platform_adapters();
// Runs the "Devices" dialog; `connected` says whether the current device
// is connected now (its row is marked so). On OK with a device chosen makes it current,
// writes DEVICE name and returns true.
bool zp90_run_devices_dialog(tcApDevices& devices, QWidget* parent, bool connected = false);
// Runs the locator management dialog.
void zp90_run_locator_manage(tcApDevices& devices, QWidget* parent);
