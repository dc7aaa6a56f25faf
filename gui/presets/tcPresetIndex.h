// The preset index file "ZP90_pset_idx.txt" of a preset folder: the file
// names of the folder's presets in display order, one per line. Every
// change rewrites the file atomically.
#pragma once

#include <string>
#include <vector>

extern const char* const PRESET_INDEX_FILE; // "ZP90_pset_idx.txt"

// The entries of the folder's index (empty lines skipped, line ends
// removed); empty when there is no index file. Entries that are no plain
// file name of the folder (a path with '/' or '\\', "." or "..") are
// ignored with a diagnostic message.
std::vector<std::string> read_index(const std::string& folder);
// Writes one line per entry. 0, or -1 when the file could not be written
// (the old index stays) or an entry holds a line break.
int write_index(const std::string& folder, const std::vector<std::string>& entries);

// Each returns 0 when the index file was rewritten, 1 when there was
// nothing to change, -1 on a write failure or an unusable name.
int index_add(const std::string& folder, const std::string& name);    // unless listed (case-sensitive)
int index_remove(const std::string& folder, const std::string& name); // every equal entry
int index_rename(const std::string& folder, const std::string& old_name,
                 const std::string& new_name); // the first
int index_move_up(const std::string& folder, const std::string& name);
int index_move_down(const std::string& folder, const std::string& name);
