/*
 * Keeps a folder's preset index. read_index reads the file into entries, and each change reads it
 * again, edits the vector and writes it whole through write_index. Because every write starts from
 * read_index, entries it ignored (paths, "." or "..") are dropped from the file by the next
 * change.
 */
#include "presets/tcPresetIndex.h"

#include "os/tcPrint.h"
#include "util/tcAtomicFile.h"
#include "util/tcReadFile.h"

#include <algorithm>
#include <cstdio>
#include <utility>

const char* const PRESET_INDEX_FILE = "ZP90_pset_idx.txt";

namespace {

std::string index_path(const std::string& folder) { return folder + "/" + PRESET_INDEX_FILE; }

// An entry that fits on one line: not empty, with no CR, LF or NUL.
bool usable(const std::string& name) {
    return !name.empty() && name.find_first_of("\r\n") == std::string::npos && name.find('\0') == std::string::npos;
}

// A name that stays inside the folder when joined to it with '/'.
bool plain_name(const std::string& name) {
    return name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

} // namespace

std::vector<std::string> read_index(const std::string& folder) {
    std::vector<std::string> out;
    FILE* f = open_regular_file(index_path(folder));
    if (!f) return out;
    std::string line;
    int c;
    auto flush = [&] {
        // An index names files of its own folder only; a line that reaches
        // elsewhere (a package may carry any index) is ignored.
        if (!line.empty() && !plain_name(line))
            os_print("%s: entry \"%s\" is not a file of this folder; ignored\n", index_path(folder).c_str(),
                     line.c_str());
        else if (!line.empty())
            out.push_back(line);
        line.clear();
    };
    // Line feeds end entries, and CR and NUL bytes are dropped, so CRLF files read like LF files.
    // The last line needs no line feed, and flush skips empty lines.
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n')
            flush();
        else if (c != '\r' && c != '\0')
            line += static_cast<char>(c);
    }
    flush();
    std::fclose(f);
    return out;
}

int write_index(const std::string& folder, const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& e : entries) {
        // All entries are checked while the text is built and before anything is written, so one
        // unusable entry refuses the whole write and the old file stays.
        if (!usable(e)) return -1;
        text += e;
        text += '\n';
    }
    return atomic_write_file(index_path(folder), text.data(), text.size());
}

int index_add(const std::string& folder, const std::string& name) {
    if (!usable(name)) return -1;
    std::vector<std::string> v = read_index(folder);
    // An equal entry already listed means there is nothing to do.
    if (std::find(v.begin(), v.end(), name) != v.end()) return 1;
    v.push_back(name);
    return write_index(folder, v);
}

int index_remove(const std::string& folder, const std::string& name) {
    std::vector<std::string> v = read_index(folder);
    const auto end = std::remove(v.begin(), v.end(), name);
    if (end == v.end()) return 1;
    v.erase(end, v.end());
    return write_index(folder, v);
}

int index_rename(const std::string& folder, const std::string& old_name, const std::string& new_name) {
    if (!usable(new_name)) return -1;
    std::vector<std::string> v = read_index(folder);
    const auto it = std::find(v.begin(), v.end(), old_name);
    if (it == v.end()) return 1;
    *it = new_name;
    return write_index(folder, v);
}

int index_move_up(const std::string& folder, const std::string& name) {
    std::vector<std::string> v = read_index(folder);
    const auto it = std::find(v.begin(), v.end(), name);
    // Moves the first equal entry; an entry already at the top, or not listed, returns 1 without
    // writing.
    if (it == v.end() || it == v.begin()) return 1;
    std::iter_swap(it, it - 1);
    return write_index(folder, v);
}

int index_move_down(const std::string& folder, const std::string& name) {
    std::vector<std::string> v = read_index(folder);
    const auto it = std::find(v.begin(), v.end(), name);
    // An entry already at the bottom, or not listed, returns 1 without writing.
    if (it == v.end() || it + 1 == v.end()) return 1;
    std::iter_swap(it, it + 1);
    return write_index(folder, v);
}
