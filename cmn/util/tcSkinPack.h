// tcSkinPkg: skin packages. A package ("*.skin") holds the files of one
// skin folder in a single file:
//
//   header  16 bytes: the magic "SKIN", then 12 bytes nobody reads
//   entries until the end of the file, each
//     0  u16  (not read)
//     2  u16  N, name length in bytes, the terminating zero included
//     4  u32  D, data length in bytes (little-endian)
//     8  N    file name, zero-terminated
//     8+N D   file contents
//
// Unpacking checks the whole package before it writes anything: every
// entry must be whole, its name a plain file name of at most 255 bytes
// (no path separator, not "." or "..", zero-terminated within its length)
// that no other entry uses, and no folder or special file of the
// destination may stand where it goes. The files are then written into a
// fresh folder beside the destination and moved into place only when all
// of them are written. A refused package changes nothing in the
// destination and leaves nothing behind.
//
// Packing writes the same format from the regular files of a skin folder
// with the built-in packer, or, when that is switched off, runs the
// external packer program found in the working folder.
//
// No Qt. Not thread-safe; one object per caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Byte layout of a package.
constexpr size_t SKINPKG_HEADER_BYTES = 16;
constexpr size_t SKINPKG_ENTRY_HEAD_BYTES = 8;
constexpr size_t SKINPKG_NAME_LEN_OFFSET = 2;
constexpr size_t SKINPKG_DATA_LEN_OFFSET = 4;
constexpr char SKINPKG_MAGIC[4] = {'S', 'K', 'I', 'N'};
// Longest entry name, in bytes without its zero (a file name's limit).
constexpr size_t SKINPKG_NAME_MAX = 255;

// The fields of an entry head.
struct tsSkinPkgEntryHead {
    uint16_t name_len = 0; // N, terminating zero included
    uint32_t data_len = 0; // D
};

// Decodes an 8-byte entry head.
tsSkinPkgEntryHead skinpkg_read_entry_head(const uint8_t* head);
// Encodes an entry head (the unread first field is written as zero).
void skinpkg_write_entry_head(uint8_t* head, const tsSkinPkgEntryHead& fields);

// The file name an entry's N name bytes stand for, or "" when the name is
// not a safe plain file name: no zero within the N bytes, empty, "." or
// "..", or holding '/' or '\\'.
std::string skinpkg_entry_name(const uint8_t* bytes, size_t n);

class tcSkinPkg {
public:
    static const char* const TEMP_FOLDER;  // "SkinTemp"
    static const char* const RESULTS_FILE; // "skin_packer_results.txt"
    static const char* const EXTENSION;    // ".skin"
    // The external program starts at once (it is spawned directly) and
    // must finish within this many milliseconds.
    static constexpr int PACKER_FINISH_MS = 10000;

    tcSkinPkg();
    // Leaves the temporary folder as it is; call remove_temp() to delete it.
    ~tcSkinPkg();
    tcSkinPkg(const tcSkinPkg&) = delete;
    tcSkinPkg& operator=(const tcSkinPkg&) = delete;

    // The folder "SkinTemp" below `base`, created when missing; "" when it
    // cannot be created.
    static std::string make_temp_folder(const std::string& base);

    // Unpacks `package` into the folder `dest`, which becomes the
    // temporary folder. A same-named regular file of `dest` is replaced
    // (callers ask the user first); with `create`, a missing `dest` (whose
    // parent exists) is made by moving the filled folder into place. 0 on
    // success, -1 with error() set on failure; on failure `dest` holds
    // exactly what it held before, and a folder that did not exist still
    // does not.
    int unpack(const std::string& package, const std::string& dest, bool create = false);

    // The external packer's file name; also written to the debug output.
    static std::string skinpacker_exe_name();

    // Packs the regular files of `folder` into `package` (replaced
    // atomically). With the built-in packer switched off the external
    // program of the working folder is run instead, and a missing program
    // fails at once. 0 or -1 with error() set.
    int pack(const std::string& package, const std::string& folder);

    // Deletes every file of the temporary folder and then the folder
    // itself, and forgets its path. Does nothing when there is none.
    void remove_temp();

    // Deletes the regular files and links directly inside `folder` (not
    // its sub-folders). Returns the number of entries that could not be
    // deleted.
    static int remove_folder_files(const std::string& folder);

    // Last error text ("Unknown Error" until one happens).
    const std::string& error() const { return m_error; }
    // The folder the last unpack filled, "" when none.
    const std::string& temp_folder() const { return m_temp; }
    // Names of the files the last unpack wrote, in package order.
    const std::vector<std::string>& unpacked_files() const { return m_written; }

    // The built-in packer (on by default).
    void set_builtin_packer(bool on) { m_builtin = on; }
    bool builtin_packer() const { return m_builtin; }
    // Whether pack() can work at all: the built-in packer is on or the
    // external program exists in the working folder.
    bool can_pack() const;
    // Time limit of the external program, in milliseconds.
    void set_packer_timeout(int finish_ms) { m_finish_ms = finish_ms; }

private:
    int pack_builtin(const std::string& package, const std::string& folder);
    int pack_external(const std::string& package, const std::string& folder);
    int fail(const std::string& text);

    std::string m_error;
    std::string m_temp;
    std::vector<std::string> m_written;
    bool m_builtin = true;
    int m_finish_ms = PACKER_FINISH_MS;
};
