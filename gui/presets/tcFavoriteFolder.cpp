/*
 * Manages a folder of favourite preset files: listing them in a user-chosen order, renaming them
 * and moving them up or down. The order comes from the folder's index, read with read_index and
 * written with write_index. Files present on disk but missing from the index follow the indexed
 * ones, sorted by name. Renaming changes both the file name and the name stored inside the file,
 * and then updates the index entry.
 */
#include "presets/tcFavoriteFolder.h"

#include "presets/tcPresetFile.h"
#include "presets/tcPresetIndex.h"
#include "presets/tcPresetName.h"
#include "util/tcPath.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Compares the extension without regard to case. A name that is only the extension, or shorter,
// never matches.
bool ends_with_ext(const std::string& name) {
    const std::string ext = PRESET_FILE_EXT;
    if (name.size() <= ext.size()) return false;
    return std::equal(ext.begin(), ext.end(), name.end() - static_cast<long>(ext.size()), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

} // namespace

// Index entries come first, in index order, keeping only the first of any repeats and only those
// still present as files.
std::vector<std::string> favorite_files(const std::string& folder) {
    std::vector<std::string> out;
    for (const std::string& e : read_index(folder))
        if (std::find(out.begin(), out.end(), e) == out.end() && path_is_file(path_join(folder, e))) out.push_back(e);
    std::vector<std::string> others;
    std::error_code ec;
    // A folder that cannot be listed leaves only the indexed files in the list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (ends_with_ext(name) && path_is_file(it->path().string()) &&
            std::find(out.begin(), out.end(), name) == out.end())
            others.push_back(name);
    }
    std::sort(others.begin(), others.end());
    out.insert(out.end(), others.begin(), others.end());
    return out;
}

tsFavoriteResult favorite_rename(const std::string& folder, const std::string& file, const std::string& name) {
    tsFavoriteResult r;
    if (!check_preset_name(name, r.why)) {
        r.code = teFavorite::BAD_NAME;
        return r;
    }
    r.why.clear();
    const std::string to_file = name + PRESET_FILE_EXT;
    // Renaming to the file's own name does nothing and returns the default result.
    if (to_file == file) return r;
    const std::string from = path_join(folder, file);
    const std::string to = path_join(folder, to_file);
    std::error_code ec;
    if (fs::exists(to, ec)) {
        r.code = teFavorite::EXISTS;
        return r;
    }
    // The file is copied to the new name, the name inside the copy is changed, and only then is
    // the old file removed. If any step fails, the copy is deleted while the old file still
    // exists.
    const bool copied = path_is_file(from) && fs::copy_file(from, to, fs::copy_options::none, ec);
    if (!copied || rename_preset_file(to, name, &r.why) != PRESET_FILE_OK || !fs::remove(from, ec)) {
        // The old file stays whole: the copy goes again.
        if (copied && fs::exists(from, ec)) fs::remove(to, ec);
        r.code = teFavorite::FAILED;
        return r;
    }
    // The index changes only after the files on disk have.
    index_rename(folder, file, to_file);
    r.code = teFavorite::DONE;
    return r;
}

tsFavoriteResult favorite_move(const std::string& folder, const std::string& file, int step) {
    tsFavoriteResult r;
    std::vector<std::string> order = favorite_files(folder);
    const auto it = std::find(order.begin(), order.end(), file);
    if (step == 0 || it == order.end()) return r;
    const long at = it - order.begin();
    // Only the sign of `step` counts: the file moves by one place, and nothing changes at either
    // end.
    const long to = at + (step < 0 ? -1 : 1);
    if (to < 0 || to >= static_cast<long>(order.size())) return r;
    std::swap(order[static_cast<size_t>(at)], order[static_cast<size_t>(to)]);
    // The whole order is written back, so files that were missing from the index are added to it.
    r.code = write_index(folder, order) == 0 ? teFavorite::DONE : teFavorite::FAILED;
    return r;
}
