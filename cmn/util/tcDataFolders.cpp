/*
 * Builds the application's folder layout as plain strings from a documents folder, a data name and
 * an application folder. It also creates those folders and moves the old INI file to its current
 * name. data_folders() only computes paths; make_data_folders() and migrate_old_ini() are the
 * steps that touch the disk.
 */
#include "tcDataFolders.h"

#include "tcPath.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

const char* const ZP90_MAKER_FOLDER = "Kestravine";
const char* const ZP90_DEFAULT_DATA = "zp90";
const char* const ZP90_INI_FILE = "zp90pro.ini";
const char* const ZP90_OLD_INI_FILE = "RK5QT.ini";
const char* const ZP90_SCALE_FILE = "ap_scale.ini";

std::string tsDataFolders::autoload() const { return path_join(presets, "autoload"); }

std::string documents_folder() {
    const char* xdg = getenv("XDG_DOCUMENTS_DIR");
    if (xdg && *xdg) return xdg;
    const char* home = getenv("HOME");
    std::string base = home && *home ? home : "";
    if (base.empty()) {
        // Falls back to the password database entry for the real user id, and then to the working
        // folder.
        if (const passwd* pw = getpwuid(getuid())) base = pw->pw_dir ? pw->pw_dir : "";
    }
    if (base.empty()) base = ".";
    return path_join(base, "Documents");
}

tsDataFolders data_folders(const std::string& data_name, const std::string& documents, const std::string& app_folder) {
    tsDataFolders f;
    f.app = app_folder;
    f.documents = documents;
    f.maker = path_join(documents, ZP90_MAKER_FOLDER);
    // An empty data name selects the default data folder name.
    f.data = path_join(f.maker, data_name.empty() ? ZP90_DEFAULT_DATA : data_name);
    f.maps = path_join(f.data, "maps");
    f.presets = path_join(f.data, "presets");
    f.favorites = path_join(f.presets, "favorites");
    // Skins sit under the application folder, not under the data folder.
    f.skins = path_join(app_folder, "gp_skins");
    f.ini_file = path_join(f.data, ZP90_INI_FILE);
    f.scale_file = path_join(f.data, ZP90_SCALE_FILE);
    return f;
}

int make_data_folders(const tsDataFolders& folders) {
    int result = 0;
    // Parents are listed before their children. A failure marks the result but does not stop the
    // loop.
    for (const std::string* p :
         {&folders.maker, &folders.data, &folders.maps, &folders.presets, &folders.favorites, &folders.skins})
        if (path_make_folders(*p) != 0) result = -1;
    return result;
}

int migrate_old_ini(const std::string& folder) {
    const std::string old_path = path_join(folder, ZP90_OLD_INI_FILE);
    const std::string new_path = path_join(folder, ZP90_INI_FILE);
    if (!path_is_file(old_path)) return 0;
    // link + unlink: fails with EEXIST instead of replacing a newer file.
    if (link(old_path.c_str(), new_path.c_str()) != 0) return -1;
    // The new name already exists at this point, so a failed unlink still returns 1 and leaves
    // both names on the same file.
    unlink(old_path.c_str());
    return 1;
}
