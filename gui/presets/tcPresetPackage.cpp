/*
 * Packs a folder tree of preset and index files into one package file, and unpacks a package into
 * a new favourites folder. Building walks the tree with list_into (files before subfolders, each
 * sorted, links never followed). preset_package_bytes then writes a header and one entry per file
 * with complemented contents, and build_preset_package replaces the target file atomically.
 * Installing reads the whole file and lets parse_preset_package check every entry and the set of
 * paths before anything touches the disk. It then picks a free folder name, creates folders and
 * writes files entry by entry, and removes the new folder on the first failure. Every function
 * reports its reason only through the optional why pointer.
 */
#include "presets/tcPresetPackage.h"
#include "link/tcLeField.h"

#include "presets/tcPresetFile.h"
#include "presets/tcPresetIndex.h"
#include "util/tcAtomicFile.h"
#include "util/tcReadFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

const char* const PRESET_PACKAGE_EXT = ".pkg";
const char* const PACKAGE_INSTALL_TITLE = "Install Preset";
const char* const PACKAGE_NOT_PACKAGE_FMT = "This is not an %s preset package.";
const char* const PACKAGE_INSTALL_FAILED = "Unable to install preset package";
const char* const PACKAGE_BUILD_FAILED = "Unable to build preset package";

namespace {

// Callers pass a null why when they want no reason; the text then goes nowhere.
void say(std::string* why, const std::string& text) {
    if (why) *why = text;
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// An index file counts by its exact name; a preset file needs the extension and at least one
// character before it, so a file named just the extension is left out.
bool packable_name(const std::string& name) {
    return name == PRESET_INDEX_FILE ||
           (ends_with(name, PRESET_FILE_EXT) && name.size() > std::strlen(PRESET_FILE_EXT));
}

// Appends the packable files under root/rel as '/'-separated paths relative to root: this folder's
// files sorted by name, then each subfolder's in name order, recursively. For a.zp90, b.zp90 and a
// folder X holding c.zp90 the result is a.zp90, b.zp90, X/c.zp90. A folder that cannot be opened,
// or an entry whose status fails, quietly ends the listing of that folder.
void list_into(const fs::path& root, const fs::path& rel, std::vector<std::string>& out) {
    std::error_code ec;
    std::vector<std::string> files, folders;
    for (fs::directory_iterator it(root / rel, ec), end; !ec && it != end; it.increment(ec)) {
        // symlink_status looks at the entry itself, so a link to a file or folder is neither a
        // regular file nor a directory here and is skipped.
        const fs::file_status st = it->symlink_status(ec);
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (fs::is_regular_file(st) && packable_name(name))
            files.push_back(name);
        else if (fs::is_directory(st))
            folders.push_back(name);
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const std::string& f : files) out.push_back((rel / f).generic_string());
    for (const std::string& d : folders) list_into(root, rel / d, out);
}

// Maps read_regular_file's result to the package codes: -2 means the file passed the size limit,
// and any other non-zero code is a read error with its reason.
int read_whole(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string* why) {
    std::string reason;
    const int rc = read_regular_file(path, limit, out, &reason);
    if (rc == 0) return PACKAGE_OK;
    say(why, rc == -2 ? "The file is too large: " + path : "Cannot read " + path + " (" + reason + ")");
    return PACKAGE_FAILED;
}

// Refuses ';' because join_package_list separates installed folder names with it; a slash or
// backslash would make the name more than one step.
bool usable_folder_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ';' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

} // namespace

std::string package_folder_base(const std::string& path) {
    std::string name = fs::path(path).filename().string();
    const std::string ext = PRESET_PACKAGE_EXT;
    if (name.size() >= ext.size()) {
        std::string tail = name.substr(name.size() - ext.size());
        // Only the tail copy is lowered, so the extension matches in any case ("Live.PKG" gives
        // "Live") while the kept name keeps its own case.
        for (char& ch : tail) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (tail == ext) name.resize(name.size() - ext.size());
    }
    // A hidden folder would install a package the library never shows.
    const size_t first = name.find_first_not_of(". ");
    // Leading dots and blanks are stripped: "..x.pkg" becomes "x", and ". .pkg" leaves "", which
    // the installer refuses.
    return first == std::string::npos ? std::string() : name.substr(first);
}

bool package_path_safe(const std::string& path, std::string* why) {
    if (path.empty()) {
        say(why, "An entry has no path.");
        return false;
    }
    if (path.size() > PRESET_PACKAGE_PATH_MAX) {
        say(why, "An entry path is too long.");
        return false;
    }
    // A leading slash would also give an empty first step below, but is caught here so the reason
    // names it absolute.
    if (path[0] == '/') {
        say(why, "An entry path is absolute: " + path);
        return false;
    }
    for (char c : path) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\\' || c == ':' || u < 0x20 || u == 0x7F) {
            say(why, "An entry path holds a character that is not allowed.");
            return false;
        }
    }
    // Splits the path at each slash. A doubled or trailing slash gives an empty step, and "." or
    // ".." is refused wherever it stands, so even "a/../b" fails. The last step is kept for the
    // file-name check.
    size_t start = 0;
    std::string last;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (step.empty() || step == "." || step == "..") {
            say(why, "An entry path leaves the package folder: " + path);
            return false;
        }
        last = step;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (!packable_name(last)) {
        say(why, "An entry is not a preset file: " + path);
        return false;
    }
    return true;
}

std::vector<std::string> package_file_list(const std::string& folder) {
    std::vector<std::string> out;
    list_into(fs::path(folder), fs::path(), out);
    return out;
}

// The header is PRESET_PACKAGE_HEADER bytes, all zero but the first four, which read little-endian
// give PRESET_PACKAGE_SIGNATURE, the value parse_preset_package checks.
int preset_package_bytes(const std::string& folder, std::vector<uint8_t>& out, std::string* why) {
    out.assign(PRESET_PACKAGE_HEADER, 0);
    out[0] = 0xBB;
    out[1] = 0xBB;
    out[2] = 0xAA;
    out[3] = 0xAA;
    std::vector<uint8_t> data;
    for (const std::string& rel : package_file_list(folder)) {
        if (read_whole((fs::path(folder) / rel).string(), PRESET_PACKAGE_MAX_BYTES, data, why) != PACKAGE_OK)
            return PACKAGE_FAILED;
        // A path longer than a reader accepts, or contents that would push the package past
        // PRESET_PACKAGE_MAX_BYTES, refuses the whole folder.
        if (rel.size() > PRESET_PACKAGE_PATH_MAX || out.size() + data.size() > PRESET_PACKAGE_MAX_BYTES) {
            say(why, "The folder is too large for a package.");
            return PACKAGE_FAILED;
        }
        // For "a.zp90" with 3 bytes of contents this appends 2 + 2 + 4 header bytes, the 6 path
        // bytes without a terminating zero and 3 complemented bytes: 17 in all.
        le_append16(out, PRESET_PACKAGE_MARK);
        le_append16(out, static_cast<uint16_t>(rel.size()));
        le_append32(out, static_cast<uint32_t>(data.size()));
        out.insert(out.end(), rel.begin(), rel.end());
        for (uint8_t b : data) out.push_back(static_cast<uint8_t>(~b));
    }
    return PACKAGE_OK;
}

int build_preset_package(const std::string& folder, const std::string& path, std::string* why) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        say(why, "There is no folder " + folder);
        return PACKAGE_FAILED;
    }
    std::vector<uint8_t> bytes;
    if (preset_package_bytes(folder, bytes, why) != PACKAGE_OK) return PACKAGE_FAILED;
    // The bytes exist only in memory until here, so a failure while reading the folder leaves any
    // existing file at path untouched.
    if (atomic_write_file(path, bytes.data(), bytes.size()) != 0) {
        say(why, "Cannot write " + path);
        return PACKAGE_FAILED;
    }
    return PACKAGE_OK;
}

// Works in two passes: it first walks entries from the header to the end, bounds-checking each
// header, path and data before use and vetting the path, then checks the paths against each other.
// Entries keep only offsets into data, so the caller must keep those bytes while using them.
int parse_preset_package(const uint8_t* data, size_t size, std::vector<tsPackageEntry>& out, std::string* why) {
    out.clear();
    if (size < PRESET_PACKAGE_HEADER) {
        say(why, "The file is too short to be a preset package.");
        return PACKAGE_FAILED;
    }
    if (le_get32(data) != PRESET_PACKAGE_SIGNATURE) {
        say(why, "The file has no preset package signature.");
        // Only this case returns PACKAGE_NOT_PACKAGE, apart from plain failure; a file shorter
        // than the header is a failure, not a foreign file.
        return PACKAGE_NOT_PACKAGE;
    }
    std::vector<tsPackageEntry> entries;
    size_t at = PRESET_PACKAGE_HEADER;
    while (at < size) {
        if (size - at < PRESET_PACKAGE_ENTRY_HEADER) {
            say(why, "The package ends inside an entry header.");
            return PACKAGE_FAILED;
        }
        if (le_get16(data + at) != PRESET_PACKAGE_MARK) {
            say(why, "An entry header is damaged.");
            return PACKAGE_FAILED;
        }
        const size_t plen = le_get16(data + at + 2);
        const size_t dlen = le_get32(data + at + 4);
        at += PRESET_PACKAGE_ENTRY_HEADER;
        // Both tests subtract from the bytes left rather than adding to at, so large lengths from
        // the file cannot wrap around: with 10 bytes left, plen 6 and dlen 5 fail since 5 > 10 -
        // 6.
        if (plen > size - at || dlen > size - at - plen) {
            say(why, "The package ends inside an entry.");
            return PACKAGE_FAILED;
        }
        tsPackageEntry e;
        e.path.assign(reinterpret_cast<const char*>(data + at), plen);
        if (!package_path_safe(e.path, why)) return PACKAGE_FAILED;
        e.offset = at + plen;
        e.size = dlen;
        at += plen + dlen;
        entries.push_back(std::move(e));
    }
    // A path used twice, or as a file by one entry and as a folder by
    // another, cannot be unpacked; refuse it here rather than half way
    // through (or by letting the last entry win).
    std::vector<std::string> paths;
    for (const tsPackageEntry& e : entries) paths.push_back(e.path);
    // After sorting, a duplicate sits next to its twin, and any path that is a folder prefix of
    // others is followed by the run of strings beginning with it: for "a", "a b", "a/c" the inner
    // loop passes "a b" and finds "a/c".
    std::sort(paths.begin(), paths.end());
    for (size_t i = 0; i + 1 < paths.size(); ++i) {
        const std::string& a = paths[i];
        if (paths[i + 1] == a) {
            say(why, "Two entries have the same path: " + a);
            return PACKAGE_FAILED;
        }
        for (size_t j = i + 1; j < paths.size() && paths[j].compare(0, a.size(), a) == 0; ++j) {
            if (paths[j].size() > a.size() && paths[j][a.size()] == '/') {
                say(why, "An entry path is both a file and a folder: " + a);
                return PACKAGE_FAILED;
            }
        }
    }
    // out is filled only here; on every failure it stays as the clear at the top left it.
    out = std::move(entries);
    return PACKAGE_OK;
}

std::vector<std::string> split_package_list(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // The condition lets the text after the last ';' be taken; empty pieces are dropped, so
    // "a;;b;" gives a and b.
    while (start <= text.size()) {
        const size_t semi = text.find(';', start);
        const std::string name = text.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        if (!name.empty()) out.push_back(name);
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    return out;
}

std::string join_package_list(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        if (n.empty()) continue;
        if (!out.empty()) out += ';';
        out += n;
    }
    return out;
}

bool choose_package_folder(const std::string& favorites, const std::string& base,
                           const std::vector<std::string>& installed, std::string& out) {
    if (!usable_folder_name(base)) return false;
    // Tries base, then "base (2)" to "base (9)": with "Live" installed and a "Live (2)" entry
    // already in favorites the result is "Live (3)". symlink_status lets even a dangling link
    // there count as taken.
    for (int k = 1; k <= 9; ++k) {
        const std::string name = k == 1 ? base : base + " (" + std::to_string(k) + ")";
        std::error_code ec;
        const bool listed = std::find(installed.begin(), installed.end(), name) != installed.end();
        if (!listed && !fs::exists(fs::symlink_status(fs::path(favorites) / name, ec))) {
            out = name;
            return true;
        }
    }
    return false;
}

int install_preset_package(const std::string& path, const std::string& favorites,
                           const std::vector<std::string>& installed, std::string& folder, std::string* why) {
    folder.clear();
    std::vector<uint8_t> bytes;
    if (read_whole(path, PRESET_PACKAGE_MAX_BYTES, bytes, why) != PACKAGE_OK) return PACKAGE_FAILED;
    std::vector<tsPackageEntry> entries;
    const int rc = parse_preset_package(bytes.data(), bytes.size(), entries, why);
    // PACKAGE_NOT_PACKAGE passes through unchanged, distinct from PACKAGE_FAILED.
    if (rc != PACKAGE_OK) return rc;

    std::string name;
    const std::string base = package_folder_base(path);
    if (base.empty()) {
        say(why, "The package file's name leaves no folder name: " + fs::path(path).filename().string());
        return PACKAGE_FAILED;
    }
    if (!choose_package_folder(favorites, base, installed, name)) {
        say(why, "No free folder name for the package.");
        return PACKAGE_FAILED;
    }
    const fs::path top = fs::path(favorites) / name;
    std::error_code ec;
    // create_directory returns false for a folder that already exists, so a name taken between
    // choosing and creating fails here instead of writing into that folder.
    if (!fs::create_directory(top, ec) || ec) {
        say(why, "Cannot create the folder " + top.string());
        return PACKAGE_FAILED;
    }
    // Removes the new folder with everything written so far, ignoring removal errors; folder stays
    // empty from the clear at the top.
    auto fail = [&](const std::string& text) {
        std::error_code ignored;
        fs::remove_all(top, ignored);
        say(why, text);
        return PACKAGE_FAILED;
    };
    std::vector<uint8_t> data;
    for (const tsPackageEntry& e : entries) {
        // Every step below the package folder must be a real folder that
        // we made, never a link (the checked path cannot name one, but the
        // folder's contents may have changed under us).
        fs::path at = top;
        const fs::path rel(e.path);
        // Each step's status is taken at the moment of writing. Missing middle steps are created
        // and present ones must be folders. The last step may be missing or a regular file, which
        // the write replaces. A link at any step refuses the package.
        for (auto it = rel.begin(); it != rel.end(); ++it) {
            const bool last = std::next(it) == rel.end();
            at /= *it;
            const fs::file_status st = fs::symlink_status(at, ec);
            if (fs::is_symlink(st)) return fail("An entry path names a link: " + e.path);
            if (last) {
                if (fs::exists(st) && !fs::is_regular_file(st)) return fail("An entry path names a folder: " + e.path);
            } else if (!fs::exists(st)) {
                if (!fs::create_directory(at, ec) || ec) return fail("Cannot create the folder " + at.string());
            } else if (!fs::is_directory(st)) {
                return fail("An entry path runs through a file: " + e.path);
            }
        }
        data.resize(e.size);
        // Complements the contents back from the offset parse recorded; parse checked those bounds
        // against these same bytes.
        for (size_t i = 0; i < e.size; ++i) data[i] = static_cast<uint8_t>(~bytes[e.offset + i]);
        if (atomic_write_file(at.string(), data.data(), data.size()) != 0) return fail("Cannot write " + at.string());
    }
    // folder is set only after every entry has been written.
    folder = name;
    return PACKAGE_OK;
}
