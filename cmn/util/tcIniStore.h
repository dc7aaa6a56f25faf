// tcIniStore: named text values in sections (the INI model).
//
//   mode 0 (INI_MODE_PROFILE): every call goes straight to a plain INI file
//          (tcIniFile.h): reads read the file, writes replace it at once.
//   mode 1 (INI_MODE_XML): the values live in an ordered map, loaded from
//          the XML form at construction and saved by flush() or on
//          destruction; the key of a value is "section:name".
//   other: writes are ignored (only the dirty flag is set), reads return
//          the defaults.
//
// The XML form, one empty element per section and one attribute per line:
//   <?xml version="1.0" encoding="UTF-8" standalone="yes"?>
//   <INI>
//   <Access
//       ucrc="0"
//       ulck="1"
//   />
//   </INI>
#pragma once

#include <cstddef>
#include <map>
#include <string>

enum : unsigned { INI_MODE_PROFILE = 0, INI_MODE_XML = 1 };

using tcIniMap = std::map<std::string, std::string>;

class tcIniStore {
public:
    // Mode 1 loads the file at once; a missing or broken file leaves the
    // map empty or holding what was read before the fault.
    tcIniStore(std::string path, unsigned mode);
    ~tcIniStore(); // flush()
    tcIniStore(const tcIniStore&) = delete;
    tcIniStore& operator=(const tcIniStore&) = delete;

    // Copies the value (or `def`) into `buffer`, at most size-1 characters,
    // always terminated. Returns the number of characters copied.
    size_t get_string(const char* section, const char* name, const char* def, char* buffer, size_t size) const;
    std::string get_text(const char* section, const char* name, const std::string& def = std::string()) const;
    // Mode 1 reads the leading decimal digits of the stored text: a stored
    // value that is not a number reads 0, not `def`.
    int get_int(const char* section, const char* name, int def) const;
    bool get_bool(const char* section, const char* name, bool def) const;

    void set_string(const char* section, const char* name, const char* value);
    void set_int(const char* section, const char* name, int value);
    void set_bool(const char* section, const char* name, bool value);
    void set_text(const char* section, const char* name, const std::string& text);

    // Mode 1 and dirty: saves the XML form (atomic replace) and clears the
    // flag. Returns 0, or -1 when the save failed (the flag stays set and
    // the old file is kept).
    int flush();

    unsigned mode() const { return m_mode; }
    const std::string& path() const { return m_path; }
    bool is_dirty() const { return m_dirty; }
    const tcIniMap& values() const { return m_values; }

private:
    unsigned m_mode;
    std::string m_path;
    bool m_dirty = false;
    tcIniMap m_values;
};

// The XML form of `values`, byte for byte as saved.
std::string ini_xml_format(const tcIniMap& values);
// Adds the values of an XML document to `values` (element name ':'
// attribute name, later ones replace earlier ones; the element "INI" is
// skipped; nesting, end tags and text are ignored). Fed to expat in pieces
// of 1000 bytes; stops at the first fault and keeps what was read. Returns
// 0 on a complete parse, -1 otherwise.
int ini_xml_parse(const char* data, size_t size, tcIniMap& values);
// The same for a file; -1 also when it cannot be opened or read.
int ini_xml_load(const std::string& path, tcIniMap& values);
