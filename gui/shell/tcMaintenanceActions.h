// tcMaintenanceActions: the main window's maintenance commands: firmware
// update of the co-processor from an upgrade file, start of the separate
// front-panel loader, reboot and the version dialog. The window creates one
// and adds its entries to the "Hardware" menu.
#pragma once

#include "dialogs/tcFileDownloader.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class tcApWidget;
class QMenu;
class QAction;

class tcMaintenanceActions : public QObject {
    Q_OBJECT
public:
    // Front-panel loader defaults (INI section "FRONTPANEL", keys "address",
    // "account", "password", and "support" for the contact line).
    static const char* const LOADER_FILE;
    static const char* const DEFAULT_PANEL_ADDRESS;
    static const char* const DEFAULT_PANEL_ACCOUNT;
    static const char* const DEFAULT_PANEL_PASSWORD;
    static const char* const DEFAULT_SUPPORT_LINE;

    // Resolves the loader program in the working folder and logs it.
    explicit tcMaintenanceActions(tcApWidget* window);
    ~tcMaintenanceActions() override;

    // Adds "Version...", "Update Co-Processor...", "Update Front Panel..."
    // (only when the loader exists) to menu; the caller adds "Reboot...".
    void add_menu_entries(QMenu* menu);

    QString loader_path() const { return m_loader_path; }
    bool loader_exists() const;
    // The loader's arguments, in order.
    QStringList loader_arguments() const;

    // Settings every download starts from (texts, time-outs, tick); tests
    // shorten the time-outs here.
    tsDownloadSettings& download_defaults() { return m_defaults; }
    // Asks for the upgrade file; tests replace the file dialog.
    void set_file_chooser(std::function<QString()> chooser) { m_choose_file = std::move(chooser); }
    // The downloader while one runs (null otherwise).
    tcFileDownloader* downloader() const { return m_downloader; }
    // The text shown when no answer comes after flashing began.
    QString after_flash_text() const;

public slots:
    void slot_swup_dlg();
    void slot_zar_dlg();
    void slot_reboot_dlg();
    void slot_version_dlg();

private:
    bool require_online(const QString& title);
    QString ini_text(const char* key, const char* def) const;
    void destroy_downloader();

    tcApWidget* m_window;
    QString m_loader_path;
    tsDownloadSettings m_defaults;
    std::function<QString()> m_choose_file;
    QPointer<tcFileDownloader> m_downloader;
};
