// tcApConfig: the application's configuration context. Made once by the
// main window's set-up, it creates the data folders (and nothing in the
// working folder, where it only looks for skins), renames an old "RK5QT.ini"
// in the working folder, opens the INI file "zp90pro.ini" of the data
// folder (XML form) and gives every INI key a getter with its default and
// a setter that writes the file at once (atomically). The skin scale file
// "ap_scale.ini" is read anew by skin_scale().
#pragma once

#include "appcore/tcCommandLine.h"
#include "util/tcDataFolders.h"
#include "util/tcIniStore.h"

#include <QList>
#include <QPair>
#include <QPointF>
#include <QSize>
#include <QString>
#include <memory>

// Label and path pairs, as shown by the "File Paths" report.
using tcFolderList = QList<QPair<QString, QString>>;

class tcApConfig {
public:
    // Key defaults.
    static constexpr int KNOMBO_TIMEOUT_DEFAULT = 10000;
    static constexpr int GRAPH_VIEW_DEFAULT = 13;
    static constexpr int DEVICE_NAME_MAX = 40;
    static constexpr int SKIN_NAME_MAX = 49;

    // `app_folder` defaults to the working folder; the documents folder is
    // the user's (documents_folder()).
    explicit tcApConfig(const tsCommandLine& cl, const QString& app_folder = QString());
    ~tcApConfig(); // saves the INI file when it has unsaved changes
    tcApConfig(const tcApConfig&) = delete;
    tcApConfig& operator=(const tcApConfig&) = delete;

    const tsDataFolders& folders() const { return m_folders; }
    QString app_folder() const;
    QString documents_folder() const;
    QString data_folder() const;
    QString maps_folder() const;
    QString presets_folder() const;
    QString favorites_folder() const;
    QString skins_folder() const;
    QString autoload_folder() const;
    QString ini_file() const;
    QString scale_file() const;

    // The program's folder, the data, skin, presets, favourites and maps
    // folders and the INI file, labelled.
    tcFolderList folder_list() const;

    tcIniStore& ini() { return *m_ini; }
    int flush() { return m_ini->flush(); }

    // Section "scale", keys "X" and "Y" of "ap_scale.ini", default 1.0
    // each; a value that is no positive number also gives 1.0.
    QPointF skin_scale() const;

    // OPTIONS
    bool online() const;
    void set_online(bool on);
    bool tcp_meters() const;
    void set_tcp_meters(bool on);
    int knombo_timeout() const; // milliseconds
    void set_knombo_timeout(int ms);
    bool debug_skin_text() const;
    void set_debug_skin_text(bool on);
    int control() const;
    void set_control(int index);
    int graph_view() const;
    void set_graph_view(int flags);
    int gr_choice() const;
    void set_gr_choice(int choice);
    int in_meter_range() const;
    void set_in_meter_range(int range);
    int spectra_range() const;
    void set_spectra_range(int range);
    bool dialog_hide_pswd() const;
    void set_dialog_hide_pswd(bool hide);
    // AGCCOMP
    int show_agc() const;
    void set_show_agc(int show);
    int show_cgc() const;
    void set_show_cgc(int show);
    int show_cmp() const;
    void set_show_cmp(int show);
    // DEVICE
    QString device_name() const; // at most DEVICE_NAME_MAX characters
    void set_device_name(const QString& name);
    int force_connect() const;
    void set_force_connect(int value);
    // FACTORY
    bool stay_virgin() const;
    void set_stay_virgin(bool on);
    // Service levels, looked up in the INI store each time they are asked
    // for (no dialog sets them): the factory test screens ("KXRTA71" not
    // 0), the full service level ("ZOKA" not 0: full preset reports, the
    // live-settings views and factory packages) and the factory-lock
    // level ("PLIX" not empty: factory-locking presets).
    bool factory_test_enabled() const { return service_kxrta71() != 0; }
    bool full_service_enabled() const { return service_zoka() != 0; }
    bool factory_lock_enabled() const { return !service_plix().isEmpty(); }
    int service_kxrta71() const;
    void set_service_kxrta71(int value);
    int service_zoka() const;
    void set_service_zoka(int value);
    QString service_plix() const;
    void set_service_plix(const QString& value);
    // NETWORK
    QString nic_addr() const;
    void set_nic_addr(const QString& addr);
    // Where locator queries go, "ADDRESS" or "ADDRESS:PORT"; the broadcast
    // address unless set (demos and tests use loopback).
    QString locator_dest() const;
    void set_locator_dest(const QString& dest);
    // PRESETS
    QString preset_packages() const;
    void set_preset_packages(const QString& packages);
    // SKIN
    QString skin_name() const; // at most SKIN_NAME_MAX characters
    void set_skin_name(const QString& name);
    bool skin_file() const;
    void set_skin_file(bool packed);

    // The preset library window's size as the user left it (section
    // LIBRARY, keys width and height); invalid when none was kept.
    QSize library_size() const;
    void set_library_size(const QSize& size);

private:
    int get_int(const char* section, const char* name, int def) const;
    void set_int(const char* section, const char* name, int value);
    QString get_text(const char* section, const char* name, const QString& def) const;
    void set_text(const char* section, const char* name, const QString& value);

    tsDataFolders m_folders;
    std::unique_ptr<tcIniStore> m_ini;
};
