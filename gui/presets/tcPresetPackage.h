// Preset packages ("*.pkg"): a favourite folder tree (preset files and
// index files) packed into one file, installed again as a protected
// package folder among the favourites.
//
// Layout (little-endian): a 16-byte header (u32 0xAAAABBBB, 12 zero
// bytes), then entries until the end of the file, each: u16 mark 0xABCD,
// u16 path length L, u32 data length D, L bytes of relative path, D bytes
// of file contents with every byte complemented.
//
// A package comes from outside, so its entry paths are not trusted: an
// entry whose path is absolute, climbs out of the package folder, holds an
// empty or "." step, or does not name a preset or index file, and two
// entries with the same path, refuse the whole package before anything is
// written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern const char* const PRESET_PACKAGE_EXT; // ".pkg"

constexpr uint32_t PRESET_PACKAGE_SIGNATURE = 0xAAAABBBBu;
constexpr uint16_t PRESET_PACKAGE_MARK = 0xABCD;
constexpr size_t PRESET_PACKAGE_HEADER = 16;
constexpr size_t PRESET_PACKAGE_ENTRY_HEADER = 8;
constexpr size_t PRESET_PACKAGE_PATH_MAX = 1024;
// Largest package file read; the largest favourite trees are a few MB.
constexpr size_t PRESET_PACKAGE_MAX_BYTES = 256u << 20;

// Results of the package readers and installers.
enum : int {
    PACKAGE_OK = 0,
    PACKAGE_NOT_PACKAGE = 1, // a header with another signature
    PACKAGE_FAILED = -1,     // short, truncated, bad entry, or a file error
};

// One entry of a decoded package: its relative path ('/'-separated) and
// where its complemented contents lie in the package bytes.
struct tsPackageEntry {
    std::string path;
    size_t offset = 0;
    size_t size = 0;
};

// True when `path` may be unpacked inside a package folder: relative, no
// "..", "." or empty steps, no backslash, colon or control character,
// and the last step a preset file ("*.zp90") or an index file.
bool package_path_safe(const std::string& path, std::string* why = nullptr);

// The files a package of `folder` holds, relative to it: the folder's
// preset and index files (by name), then those of each subfolder (by
// name), recursively. Links are not followed.
std::vector<std::string> package_file_list(const std::string& folder);

// The package bytes of `folder`. PACKAGE_OK, or PACKAGE_FAILED when a file
// cannot be read (with the reason).
int preset_package_bytes(const std::string& folder, std::vector<uint8_t>& out, std::string* why = nullptr);
// Writes the package of `folder` to `path`, replacing it atomically.
// PACKAGE_OK or PACKAGE_FAILED.
int build_preset_package(const std::string& folder, const std::string& path, std::string* why = nullptr);

// Decodes a whole package. PACKAGE_OK with every entry checked,
// PACKAGE_NOT_PACKAGE, or PACKAGE_FAILED (reason in `why`); `out` is empty
// unless OK. Reads nothing outside [data, data + size).
int parse_preset_package(const uint8_t* data, size_t size, std::vector<tsPackageEntry>& out,
                         std::string* why = nullptr);

// The installed package folders kept in the configuration as one text,
// names separated by ";" (empty names dropped).
std::vector<std::string> split_package_list(const std::string& text);
std::string join_package_list(const std::vector<std::string>& names);

// The folder name a package installs into: `base`, or `base` followed by
// " (2)" up to " (9)", the first that is neither an installed package nor
// an existing entry of `favorites`. False when none is free or `base` is
// no usable folder name.
bool choose_package_folder(const std::string& favorites, const std::string& base,
                           const std::vector<std::string>& installed, std::string& out);

// The folder name a package file suggests: its file name without the
// ".pkg" extension (any case) and without leading dots and blanks, so the
// folder is never hidden; "" when nothing is left.
std::string package_folder_base(const std::string& path);

// Installs the package file `path` into a new folder of `favorites`
// (named by choose_package_folder from package_folder_base) and returns
// its name in `folder`. Nothing is written before the whole package has
// been checked; on any failure the new folder is removed again.
// PACKAGE_OK, PACKAGE_NOT_PACKAGE or PACKAGE_FAILED.
int install_preset_package(const std::string& path, const std::string& favorites,
                           const std::vector<std::string>& installed, std::string& folder, std::string* why = nullptr);

// Messages of the installer and builder.
extern const char* const PACKAGE_INSTALL_TITLE;   // "Install Preset"
extern const char* const PACKAGE_NOT_PACKAGE_FMT; // "This is not an %s preset package."
extern const char* const PACKAGE_INSTALL_FAILED;  // "Unable to install preset package"
extern const char* const PACKAGE_BUILD_FAILED;    // "Unable to build preset package"
