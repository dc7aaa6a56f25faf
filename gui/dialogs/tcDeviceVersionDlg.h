// tcDeviceVersionDlg: the processor's firmware, bootloader and network
// identity beside the program's own version. It shows "Querying version
// info..." until the version record arrives (slot_recv_version, connected
// by the opener to the window's sig_recv_version with a queued connection).
#pragma once

#include "link/tcApStores.h"

#include <QDialog>
#include <QString>

class QLabel;

class tcDeviceVersionDlg : public QDialog {
    Q_OBJECT
public:
    // The program's own version shown in the dialog.
    static constexpr int GUI_MAJOR = 1, GUI_MINOR = 2, GUI_BUILD = 19;

    tcDeviceVersionDlg(QWidget* parent, const tcVersionStore& version, const tcMacStore& mac);

    // The lines as shown: Gui version, version, version text, bootloader,
    // second text, third text, MAC address ("" for a line not shown).
    QStringList lines() const;

    // Centres the dialog over its parent, then keeps its left and top
    // edges at least 50 pixels from the screen origin.
    void place();

    // Texts of a version record and MAC address, as the dialog shows them.
    static QStringList record_lines(const tcIddApGui::tsVersionRecord& v, const tsMacAddress& mac);

public slots:
    void slot_recv_version();

private:
    const tcVersionStore& m_version;
    const tcMacStore& m_mac;
    QList<QLabel*> m_labels; // gui version, then the record lines
    bool m_placed = false;
};
