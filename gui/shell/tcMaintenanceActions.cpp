/*
 * Provides the main window's maintenance commands as slots on a QObject child of the window: the
 * version dialog, the co-processor firmware download, the detached front-panel loader and reboot.
 * The version and download commands first check that the window is both in online mode and
 * connected. The download path checks the chosen file's header, signature and size, asks for
 * confirmation, and then builds its settings from m_defaults. Those settings carry a send callback
 * that finds the window's interface anew for each block. The downloader is destroyed before each
 * new download, after its modal dialog returns, and in the destructor.
 */
#include "shell/tcMaintenanceActions.h"

#include "dialogs/tcDeviceRebootDlg.h"
#include "dialogs/tcDeviceVersionDlg.h"
#include "link/tcApIface.h"
#include "link/tcFirmwareFile.h"
#include "os/tcPrint.h"
#include "shell/tcApWidget.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>

const char* const tcMaintenanceActions::LOADER_FILE = "zar_loader.exe";
const char* const tcMaintenanceActions::DEFAULT_PANEL_ADDRESS = "192.168.0.250";
const char* const tcMaintenanceActions::DEFAULT_PANEL_ACCOUNT = "telmax";
const char* const tcMaintenanceActions::DEFAULT_PANEL_PASSWORD = "kvzpfp";
const char* const tcMaintenanceActions::DEFAULT_SUPPORT_LINE =
    "Kestravine technical support (see the support page of the processor's manual).";

namespace {

const char* const k_must_be_online = "You must be online to perform this action.";

} // namespace

tcMaintenanceActions::tcMaintenanceActions(tcApWidget* window) : QObject(window), m_window(window) {
    // Resolved once against the process's current working folder, not the executable's folder; a
    // later change of working folder does not move it.
    m_loader_path = QDir::current().absoluteFilePath(QString::fromLatin1(LOADER_FILE));
    os_print("ZAR Loader: %s\n", m_loader_path.toLocal8Bit().constData());
}

tcMaintenanceActions::~tcMaintenanceActions() { destroy_downloader(); }

void tcMaintenanceActions::add_menu_entries(QMenu* menu) {
    menu->addAction(QStringLiteral("Version..."), this, &tcMaintenanceActions::slot_version_dlg);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Update Co-Processor..."), this, &tcMaintenanceActions::slot_swup_dlg);
    // The check happens only when the menu is built, so a loader that appears later gets no entry;
    // slot_zar_dlg checks again before it starts the loader.
    if (loader_exists())
        menu->addAction(QStringLiteral("Update Front Panel..."), this, &tcMaintenanceActions::slot_zar_dlg);
}

bool tcMaintenanceActions::loader_exists() const { return QFileInfo(m_loader_path).isFile(); }

QString tcMaintenanceActions::ini_text(const char* key, const char* def) const {
    tcApConfig* config = m_window->config();
    // With no config, every key falls back to its compiled default.
    if (!config) return QString::fromLatin1(def);
    return QString::fromStdString(config->ini().get_text("FRONTPANEL", key, def));
}

// Flags and values alternate, so each value must follow its flag. Host, account and password are
// read from the INI file on every call, so a changed setting applies to the next start.
QStringList tcMaintenanceActions::loader_arguments() const {
    return {QStringLiteral("-sig"),
            QStringLiteral("TELMAX SKYLOOM ZAR UPGRADE"),
            QStringLiteral("-a"),
            QStringLiteral("Skyloom Front Panel Upgrade"),
            QStringLiteral("-auto"),
            QStringLiteral("-host"),
            ini_text("address", DEFAULT_PANEL_ADDRESS),
            QStringLiteral("-u"),
            ini_text("account", DEFAULT_PANEL_ACCOUNT),
            QStringLiteral("-p"),
            ini_text("password", DEFAULT_PANEL_PASSWORD),
            QStringLiteral("-t"),
            QStringLiteral("FTP")};
}

QString tcMaintenanceActions::after_flash_text() const {
    return QStringLiteral("No response from the ZP90 after Flash re-program began.\n\nThis could be a serious "
                          "problem.\nIf your ZP90 fails to reboot properly, please contact\n") +
           ini_text("support", DEFAULT_SUPPORT_LINE);
}

bool tcMaintenanceActions::require_online(const QString& title) {
    // Online mode on its own is not enough; the connection state must also be ONLINE.
    if (m_window->online_mode() && m_window->connection_state() == teConnState::ONLINE) return true;
    QMessageBox::information(m_window, title, QString::fromLatin1(k_must_be_online), QMessageBox::Ok);
    return false;
}

// Runs before a new download, after one ends and from the destructor. With no downloader the
// listener is left alone and deleting null does nothing, and the listener is cleared only when it
// is this downloader.
void tcMaintenanceActions::destroy_downloader() {
    // The link must not reach a dialog that is going.
    if (m_downloader && tcFirmware::listener() == m_downloader.data()) tcFirmware::set_listener(nullptr);
    delete m_downloader.data();
    m_downloader = nullptr;
}

void tcMaintenanceActions::slot_swup_dlg() {
    const QString title_error = QStringLiteral("Error");
    if (!require_online(QStringLiteral("Update"))) return;
    // A chooser set for tests replaces the file dialog; an empty path, as from a cancelled dialog,
    // ends the command.
    const QString path =
        m_choose_file
            ? m_choose_file()
            : QFileDialog::getOpenFileName(m_window, QStringLiteral("Choose a file to download"), QStringLiteral("."),
                                           QStringLiteral("Telmax Binary Images (*.rbn)"));
    if (path.isEmpty()) return;
    // Any earlier downloader is removed before the new file is examined.
    destroy_downloader();

    tcFirmware::tsHeader header;
    const int r = tcFirmware::read_header_file(path.toStdString(), header);
    // -2 means the file could not be opened; any other non-zero result means the header was not
    // recognised.
    if (r == -2) {
        QMessageBox::critical(m_window, title_error, QStringLiteral("File open failed"));
        return;
    }
    if (r != 0) {
        QMessageBox::critical(m_window, title_error, QStringLiteral("This does not appear to be an ZP90 file."));
        return;
    }
    if (!tcFirmware::signature_accepted(header.signature)) {
        QMessageBox::critical(m_window, title_error,
                              QString::fromStdString(tcFirmware::wrong_signature_text(header.signature)));
        return;
    }
    // Refuse what cannot be sent whole before anything goes out.
    const uint64_t size = static_cast<uint64_t>(QFileInfo(path).size());
    // A file no longer than its header carries no image; for example, header_bytes 512 with a
    // 512-byte file is refused here.
    if (size <= header.header_bytes) {
        QMessageBox::critical(m_window, title_error,
                              QStringLiteral("This ZP90 file holds no firmware image after its header; "
                                             "nothing was sent."));
        return;
    }
    // The whole file size, header included, is checked; a non-empty text is the refusal shown to
    // the user.
    const std::string problem = tcFirmware::size_problem(size);
    if (!problem.empty()) {
        QMessageBox::critical(m_window, title_error, QString::fromStdString(problem));
        return;
    }
    const QString question = QString::fromStdString(tcFirmware::confirmation_text(header));
    if (QMessageBox::question(m_window, QStringLiteral("Verify Download"), question,
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;

    // Starts from m_defaults so the texts and any shortened test time-outs apply, then overwrites
    // only the per-file fields.
    tsDownloadSettings s = m_defaults;
    s.from_file = true;
    s.path = path;
    s.device = QStringLiteral("ZP90");
    s.after_flash_text = after_flash_text();
    tcApWidget* window = m_window;
    // Captures the window, not the interface, so each block uses whatever interface is current;
    // with no interface the block returns -1.
    s.send_block = [window](uint16_t block, uint16_t count, uint16_t len, const uint8_t* data) {
        tcApIface* iface = window->device_interface();
        return iface ? iface->send_download_data(block, count, len, data) : -1;
    };
    m_downloader = new tcFileDownloader(m_window, s);
    // exec blocks until the download dialog closes; during that time downloader() returns it.
    m_downloader->exec();
    destroy_downloader();
}

void tcMaintenanceActions::slot_zar_dlg() {
    // Returns silently without a current device or without the loader file.
    if (!m_window->current_device() || !loader_exists()) return;
    const QStringList args = loader_arguments();
    os_print("%s %s\n", m_loader_path.toLocal8Bit().constData(), args.join(QLatin1Char(' ')).toLocal8Bit().constData());
    // Started detached: nothing here waits on the loader or sees its exit code, and a failed start
    // is only logged.
    if (!QProcess::startDetached(m_loader_path, args)) os_print("the front-panel loader could not be started\n");
}

void tcMaintenanceActions::slot_reboot_dlg() {
    tcApWidget* window = m_window;
    // Reboot is not gated on being online; the callback returns -1 when the window has no
    // interface.
    tcDeviceRebootDlg dlg(m_window, [window] {
        tcApIface* iface = window->device_interface();
        return iface ? iface->send_reboot() : -1;
    });
    dlg.exec();
}

void tcMaintenanceActions::slot_version_dlg() {
    if (!require_online(QStringLiteral("ZP90 Version"))) return;
    // The request goes out before the dialog exists. The dialog starts from the window's version
    // and MAC stores, and the queued connection delivers replies through the event loop that
    // dlg.exec runs. The connection ends when dlg is destroyed on return.
    if (tcApIface* iface = m_window->device_interface()) iface->send_version_request();
    tcDeviceVersionDlg dlg(m_window, m_window->version_store(), m_window->mac_store());
    connect(m_window, &tcApWidget::sig_recv_version, &dlg, &tcDeviceVersionDlg::slot_recv_version,
            Qt::QueuedConnection);
    dlg.place();
    dlg.exec();
}
