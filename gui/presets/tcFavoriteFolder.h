// Favourite folders: folders of preset files the user arranges in the
// preset library. Their order is the folder's index file (tcPresetIndex);
// files it does not list follow by name. Renaming a file renames the
// preset inside it too. Every refusal leaves the folder as it was; the
// window turns the results into its messages.
#pragma once

#include <string>
#include <vector>

// The files of the folder in the order shown: the index's entries that
// name files of the folder (the first of equal entries), then the other
// preset files (PRESET_FILE_EXT, in any case) by name.
std::vector<std::string> favorite_files(const std::string& folder);

enum class teFavorite {
    DONE,      // the folder changed
    UNCHANGED, // nothing to do (same name, already first or last, no such file)
    BAD_NAME,  // the new name is no preset name; `why` says why
    EXISTS,    // a file of the new name is there already
    FAILED,    // the file system refused; `why` may say more
};

struct tsFavoriteResult {
    teFavorite code = teFavorite::UNCHANGED;
    std::string why;
};

// Renames `file` (a file name of the folder) to the preset name `name`
// with PRESET_FILE_EXT, and the preset inside to `name`: a copy under the
// new name is renamed inside, and only then does the old file go. The
// index entry follows.
tsFavoriteResult favorite_rename(const std::string& folder, const std::string& file, const std::string& name);

// Moves `file` one place towards the top (step -1) or the bottom (+1) of
// the order shown. The index is rewritten as that order with the move
// made, so an index that lists missing files, lists a file twice or lacks
// some is repaired in the same write.
tsFavoriteResult favorite_move(const std::string& folder, const std::string& file, int step);
