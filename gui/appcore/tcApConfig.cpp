/*
 * Implements the configuration context. The constructor works out the data folders from the
 * command line's data name, the user's documents folder and the application folder, makes the ones
 * it owns, runs the old-INI migration and only then opens the XML INI store. Folder getters turn
 * the stored paths into QString. Every typed getter and setter goes through the private get/set
 * helpers, and each setter flushes the store at once. The scale file is opened anew, in profile
 * mode, on every skin_scale() call and is never written here.
 */
#include "appcore/tcApConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "os/tcPrint.h"
#include "util/tcPath.h"

namespace {

// Shorthand for turning the std::string paths of tsDataFolders into QString.
QString q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

tcApConfig::tcApConfig(const tsCommandLine& cl, const QString& app_folder) {
    // An empty app_folder means the process's working folder at construction time.
    const std::string app = app_folder.isEmpty() ? path_working_folder() : app_folder.toStdString();
    os_print("APP  DIR: %s", app.c_str());
    m_folders = data_folders(cl.data_name.toStdString(), ::documents_folder(), app);
    // The data folders are ours to make; the working folder is the user's,
    // so its "gp_skins" is only looked at (skins_folder()), never made.
    // Failures are not fatal: later file operations in a missing folder
    // fail on their own terms.
    for (const std::string* folder :
         {&m_folders.maker, &m_folders.data, &m_folders.maps, &m_folders.presets, &m_folders.favorites})
        path_make_folders(*folder);
    os_print("DATA DIR: %s", m_folders.data.c_str());
    // Runs before the store is made, so the store reads the INI file as the migration leaves it.
    migrate_old_ini(app);
    m_ini = std::make_unique<tcIniStore>(m_folders.ini_file, INI_MODE_XML);
}

// m_ini is always set by the constructor, so the flush here needs no null check.
tcApConfig::~tcApConfig() { m_ini->flush(); }

QString tcApConfig::app_folder() const { return q(m_folders.app); }
QString tcApConfig::documents_folder() const { return q(m_folders.documents); }
QString tcApConfig::data_folder() const { return q(m_folders.data); }
QString tcApConfig::maps_folder() const { return q(m_folders.maps); }
QString tcApConfig::presets_folder() const { return q(m_folders.presets); }
QString tcApConfig::favorites_folder() const { return q(m_folders.favorites); }
QString tcApConfig::skins_folder() const {
    // The working folder's skins first; a program started elsewhere uses
    // the skins beside the executable, then those of the install prefix.
    const QString own = q(m_folders.skins);
    // (A missing or empty one does not count.)
    const bool has_skins = !QDir(own).entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot).isEmpty();
    // Without a QCoreApplication there is no executable folder to fall back on, so the working
    // folder's path is returned even when it is missing or empty.
    if (has_skins || !QCoreApplication::instance()) return own;
    const QString exe = QCoreApplication::applicationDirPath();
    // Tried in order; cleanPath folds the "/.." away, e.g. an executable in /opt/x/bin gives
    // /opt/x/share/zp90pro/gp_skins.
    for (const QString& candidate :
         {exe + QStringLiteral("/gp_skins"), exe + QStringLiteral("/../share/zp90pro/gp_skins")})
        if (QFileInfo(candidate).isDir()) return QDir::cleanPath(candidate);
    // No candidate exists: the working folder's path is still returned, missing or not.
    return own;
}
QString tcApConfig::autoload_folder() const { return q(m_folders.autoload()); }
QString tcApConfig::ini_file() const { return q(m_folders.ini_file); }
QString tcApConfig::scale_file() const { return q(m_folders.scale_file); }

tcFolderList tcApConfig::folder_list() const {
    // The program's own folder, not the working folder it was started in.
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : app_folder();
    // The order here is the order of the rows in the report.
    return {
        {QStringLiteral("Application Folder"), program},          {QStringLiteral("Data Folder"), data_folder()},
        {QStringLiteral("Skin Folder"), skins_folder()},          {QStringLiteral("Presets Folder"), presets_folder()},
        {QStringLiteral("Favorites Folder"), favorites_folder()}, {QStringLiteral("Maps Folder"), maps_folder()},
        {QStringLiteral("Application INI File"), ini_file()}};
}

QPointF tcApConfig::skin_scale() const {
    // A fresh store per call, so edits to the scale file count from the next call on without a
    // restart.
    const tcIniStore scale(m_folders.scale_file, INI_MODE_PROFILE);
    auto factor = [&scale](const char* key) {
        bool ok = false;
        const double v = QString::fromStdString(scale.get_text("scale", key, "1.0")).trimmed().toDouble(&ok);
        // E.g. " 2.5 " trims to 2.5 and is kept; "0", "-3", "abc" or an infinite value give 1.0. A
        // NaN also gives 1.0, because v > 0.0 is false for it.
        return ok && v > 0.0 && qIsFinite(v) ? v : 1.0;
    };
    return QPointF(factor("X"), factor("Y"));
}

QSize tcApConfig::library_size() const {
    const QSize size(get_int("LIBRARY", "width", 0), get_int("LIBRARY", "height", 0));
    // Width must be 200 to 10000 and height 150 to 10000. The stored default 0 fails both, so a
    // fresh INI gives an invalid QSize, as does e.g. 150 x 400.
    return size.width() >= 200 && size.height() >= 150 && size.width() <= 10000 && size.height() <= 10000 ? size
                                                                                                          : QSize();
}

void tcApConfig::set_library_size(const QSize& size) {
    // Compares against the value as library_size() would report it, so an out-of-range stored size
    // never equals a real size and gets overwritten.
    if (size == library_size()) return;
    m_ini->set_int("LIBRARY", "width", size.width());
    m_ini->set_int("LIBRARY", "height", size.height());
    // Both keys are set before one flush, so the file never holds a new width with an old height.
    m_ini->flush();
}

// The only readers of the store here; the typed getters all pass their defaults through this
// helper or get_text().
int tcApConfig::get_int(const char* section, const char* name, int def) const {
    return m_ini->get_int(section, name, def);
}

void tcApConfig::set_int(const char* section, const char* name, int value) {
    // Every typed setter ends here or in set_text(), so each single change costs a full write of
    // the INI file.
    m_ini->set_int(section, name, value);
    m_ini->flush();
}

QString tcApConfig::get_text(const char* section, const char* name, const QString& def) const {
    return QString::fromStdString(m_ini->get_text(section, name, def.toStdString()));
}

void tcApConfig::set_text(const char* section, const char* name, const QString& value) {
    m_ini->set_text(section, name, value.toStdString());
    m_ini->flush();
}

// Boolean keys read true for any non-zero stored value; their setters write only 1 or 0.
bool tcApConfig::online() const { return get_int("OPTIONS", "ONLINE", 0) != 0; }
void tcApConfig::set_online(bool on) { set_int("OPTIONS", "ONLINE", on ? 1 : 0); }
bool tcApConfig::tcp_meters() const { return get_int("OPTIONS", "TCPMETERS", 0) != 0; }
void tcApConfig::set_tcp_meters(bool on) { set_int("OPTIONS", "TCPMETERS", on ? 1 : 0); }
int tcApConfig::knombo_timeout() const { return get_int("OPTIONS", "KNOMBOTIMEOUT", KNOMBO_TIMEOUT_DEFAULT); }
void tcApConfig::set_knombo_timeout(int ms) { set_int("OPTIONS", "KNOMBOTIMEOUT", ms); }
bool tcApConfig::debug_skin_text() const { return get_int("OPTIONS", "DEBUG_SKIN_TEXT", 0) != 0; }
void tcApConfig::set_debug_skin_text(bool on) { set_int("OPTIONS", "DEBUG_SKIN_TEXT", on ? 1 : 0); }
int tcApConfig::control() const { return get_int("OPTIONS", "CONTROL", 0); }
void tcApConfig::set_control(int index) { set_int("OPTIONS", "CONTROL", index); }
int tcApConfig::graph_view() const { return get_int("OPTIONS", "GRAPHVIEW2", GRAPH_VIEW_DEFAULT); }
void tcApConfig::set_graph_view(int flags) { set_int("OPTIONS", "GRAPHVIEW2", flags); }
int tcApConfig::gr_choice() const { return get_int("OPTIONS", "GR_CHOICE", 0); }
void tcApConfig::set_gr_choice(int choice) { set_int("OPTIONS", "GR_CHOICE", choice); }
int tcApConfig::in_meter_range() const { return get_int("OPTIONS", "IN_METER_RANGE", 0); }
void tcApConfig::set_in_meter_range(int range) { set_int("OPTIONS", "IN_METER_RANGE", range); }
int tcApConfig::spectra_range() const { return get_int("OPTIONS", "SPECTRA_RANGE", 0); }
void tcApConfig::set_spectra_range(int range) { set_int("OPTIONS", "SPECTRA_RANGE", range); }
// Defaults to 1, so passwords are hidden unless the key holds 0.
bool tcApConfig::dialog_hide_pswd() const { return get_int("OPTIONS", "dialog_hide_pswd", 1) != 0; }
void tcApConfig::set_dialog_hide_pswd(bool hide) { set_int("OPTIONS", "dialog_hide_pswd", hide ? 1 : 0); }

int tcApConfig::show_agc() const { return get_int("AGCCOMP", "show_agc", 1); }
void tcApConfig::set_show_agc(int show) { set_int("AGCCOMP", "show_agc", show); }
int tcApConfig::show_cgc() const { return get_int("AGCCOMP", "show_cgc", 1); }
void tcApConfig::set_show_cgc(int show) { set_int("AGCCOMP", "show_cgc", show); }
int tcApConfig::show_cmp() const { return get_int("AGCCOMP", "show_cmp", 0); }
void tcApConfig::set_show_cmp(int show) { set_int("AGCCOMP", "show_cmp", show); }

QString tcApConfig::device_name() const {
    // The default and any stored name are clipped on read; set_device_name() stores the name
    // unclipped.
    return get_text("DEVICE", "name", QStringLiteral("????????")).left(DEVICE_NAME_MAX);
}
void tcApConfig::set_device_name(const QString& name) { set_text("DEVICE", "name", name); }
int tcApConfig::force_connect() const { return get_int("DEVICE", "forceconnect", 0); }
void tcApConfig::set_force_connect(int value) { set_int("DEVICE", "forceconnect", value); }

bool tcApConfig::stay_virgin() const { return get_int("FACTORY", "STAY_VIRGIN", 0) != 0; }
void tcApConfig::set_stay_virgin(bool on) { set_int("FACTORY", "STAY_VIRGIN", on ? 1 : 0); }
int tcApConfig::service_kxrta71() const { return get_int("FACTORY", "KXRTA71", 0); }
void tcApConfig::set_service_kxrta71(int value) { set_int("FACTORY", "KXRTA71", value); }
int tcApConfig::service_zoka() const { return get_int("FACTORY", "ZOKA", 0); }
void tcApConfig::set_service_zoka(int value) { set_int("FACTORY", "ZOKA", value); }
QString tcApConfig::service_plix() const { return get_text("FACTORY", "PLIX", QString()); }
void tcApConfig::set_service_plix(const QString& value) { set_text("FACTORY", "PLIX", value); }

QString tcApConfig::nic_addr() const { return get_text("NETWORK", "nic_addr", QString()); }
void tcApConfig::set_nic_addr(const QString& addr) { set_text("NETWORK", "nic_addr", addr); }
QString tcApConfig::locator_dest() const {
    return get_text("NETWORK", "locator_dest", QStringLiteral("255.255.255.255"));
}
void tcApConfig::set_locator_dest(const QString& dest) { set_text("NETWORK", "locator_dest", dest); }

QString tcApConfig::preset_packages() const { return get_text("PRESETS", "packages", QString()); }
void tcApConfig::set_preset_packages(const QString& packages) { set_text("PRESETS", "packages", packages); }

QString tcApConfig::skin_name() const {
    // Unlike the device name, the setter clips too, so a stored skin name is never longer than
    // SKIN_NAME_MAX.
    return get_text("SKIN", "name", QStringLiteral("default")).left(SKIN_NAME_MAX);
}
void tcApConfig::set_skin_name(const QString& name) { set_text("SKIN", "name", name.left(SKIN_NAME_MAX)); }
// Defaults to 1, the packed-skin case.
bool tcApConfig::skin_file() const { return get_int("SKIN", "file", 1) != 0; }
void tcApConfig::set_skin_file(bool packed) { set_int("SKIN", "file", packed ? 1 : 0); }
