// Private-profile INI files: the read-a-string, read-an-integer and
// write-a-string calls with their usual semantics, on a file that is read
// for every call and replaced atomically by every write.
//
// Format: "[section]" lines, "name=value" lines, comment lines starting with
// ';' or '#'. Section and value names compare without regard to ASCII case;
// names and values are trimmed of blanks and a value wrapped in one pair of
// matching quotes loses them. The first matching entry wins. A write keeps
// the other lines (comments included) as they are, replaces the entry in
// place, or appends it to its section, or appends a new section.
#pragma once

#include <string>
#include <vector>

// In-memory form of one INI file; also usable as a plain parser.
class tcIniFile {
public:
    // Lines of `text` ("\n" or "\r\n" ends).
    void parse(const std::string& text);
    std::string text() const;

    // True with the value in `value` when section/name exists.
    bool find(const std::string& section, const std::string& name, std::string& value) const;
    void set(const std::string& section, const std::string& name, const std::string& value);

    // A missing file loads as empty (0); an unreadable one gives -1.
    int load(const std::string& path);
    int save(const std::string& path) const; // atomic replace; 0 or -1

private:
    std::vector<std::string> m_lines;
};

// The value of section/name in the file at `path`, or `def` (as given).
std::string profile_get_string(const char* section, const char* name, const char* def, const std::string& path);
// The leading (optionally signed) decimal number of the value, 0 when the
// value does not begin with one, `def` when the entry does not exist.
int profile_get_int(const char* section, const char* name, int def, const std::string& path);
// Writes section/name=value to the file at once (line breaks in the value
// become blanks). 0 or -1; a file that exists but cannot be read is kept.
int profile_write_string(const char* section, const char* name, const char* value, const std::string& path);
