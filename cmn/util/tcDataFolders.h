// The application's folders on disk, without Qt, so that the command-line
// client finds the same data folder as the application:
//
//   <documents>/Kestravine/<data name>/            data folder
//                                      zp90pro.ini  INI file (XML form)
//                                      ap_scale.ini skin scale file
//                                      maps/        device files
//                                      presets/     presets
//                                      presets/favorites/
//   <application folder>/gp_skins/                   skins
//
// <documents> is $XDG_DOCUMENTS_DIR when set, else $HOME/Documents.
#pragma once

#include <string>

extern const char* const ZP90_MAKER_FOLDER; // "Kestravine"
extern const char* const ZP90_DEFAULT_DATA; // "zp90"
extern const char* const ZP90_INI_FILE;     // "zp90pro.ini"
extern const char* const ZP90_OLD_INI_FILE; // "RK5QT.ini"
extern const char* const ZP90_SCALE_FILE;   // "ap_scale.ini"

struct tsDataFolders {
    std::string app;              // the working folder at start-up
    std::string documents;        // the user's documents folder
    std::string maker;            // documents/Kestravine
    std::string data;             // maker/<data name>
    std::string maps;             // data/maps
    std::string presets;          // data/presets
    std::string favorites;        // presets/favorites
    std::string skins;            // app/gp_skins
    std::string ini_file;         // data/zp90pro.ini
    std::string scale_file;       // data/ap_scale.ini
    std::string autoload() const; // presets/autoload (made when the package autoload runs)
};

// The user's documents folder: $XDG_DOCUMENTS_DIR when set and not empty,
// else $HOME/Documents (the password database's home when HOME is unset).
std::string documents_folder();

// The folder paths for `data_name` (empty gives "zp90") below `documents`
// and with `app_folder` as the application folder. Creates nothing.
tsDataFolders data_folders(const std::string& data_name, const std::string& documents, const std::string& app_folder);

// Creates the maker, data, maps, presets, favorites and skins folders
// (with any missing parents; existing folders are fine). Returns 0, or -1
// when one could not be made (the others are still tried).
int make_data_folders(const tsDataFolders& folders);

// Renames "RK5QT.ini" in `folder` to "zp90pro.ini" in the same folder.
// An existing "zp90pro.ini" is never replaced. Returns 1 when a file was
// renamed, 0 when there was nothing to do, -1 on failure.
int migrate_old_ini(const std::string& folder);
