/*
 * Keeps named values in sections in one of two modes. In profile mode every call goes straight to
 * the plain INI functions on the file at m_path. In XML mode every value is held in m_values under
 * "section:name", loaded once through expat in the constructor and written back by flush() through
 * ini_xml_format and an atomic file replace. Setters mark the store dirty, and typed getters and
 * setters go through the string ones, converting with "%d" and leading_int. Names are checked and
 * values cleaned before they enter the map, so the saved XML reads back.
 */
#include "tcIniStore.h"

#include "os/tcPrint.h"
#include "tcAtomicFile.h"
#include "tcIniFile.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <expat.h>

namespace {

// Size of each piece handed to expat, from memory or from a file, and of the read buffer in
// ini_xml_load.
constexpr size_t LOAD_CHUNK = 1000;

// A null section or name counts as empty, so make_key(nullptr, "x") gives ":x"; on_start builds
// keys of the same shape when loading.
std::string make_key(const char* section, const char* name) {
    return std::string(section ? section : "") + ":" + (name ? name : "");
}

// "&" first, so that no entity is escaped twice.
std::string escape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    // Only these four characters are replaced; apostrophes pass unchanged because the formatter
    // always quotes values with '"'.
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Leading (signed) decimal number as atoi() reads it, clamped to int.
int leading_int(const std::string& text) {
    // Base 10 with no end pointer: "12abc" reads 12, while "abc" or "" reads 0. Where long is
    // wider than int, "99999999999" is clamped to INT_MAX below.
    const long v = strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// A section or value name must be written as an XML name and must not hold
// the ':' that separates the two in the key: anything else would make the
// saved file unreadable from that entry on.
bool is_xml_name(const char* s) {
    // The first character must be a letter, '_' or a byte of 0x80 and up, and the rest may add
    // digits, '-' and '.'. ':' is in neither set, so "A:b" is refused.
    if (!s || !*s) return false;
    const auto first = static_cast<unsigned char>(*s);
    if (!(std::isalpha(first) || first == '_' || first >= 0x80)) return false;
    for (const char* p = s; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.' || c >= 0x80)) return false;
    }
    return true;
}

// Length of the valid UTF-8 sequence at s (bounded by n), 0 when invalid.
size_t utf8_sequence(const unsigned char* s, size_t n) {
    const unsigned char c = s[0];
    size_t len;
    unsigned min;
    unsigned cp;
    // The lead byte picks the length, the payload bits and the smallest code point that length may
    // carry; control characters among single bytes are judged by the caller.
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
        min = 0x10000;
    } else
        return 0;
    if (len > n) return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    // Overlong forms, surrogates, code points past 0x10FFFF and U+FFFE/U+FFFF are refused.
    // Example: C3 A9 gives cp 0xE9, not below 0x80, so length 2; C0 80 gives cp 0, below 0x80, so
    // 0.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return 0;
    return len;
}

// The value as an XML attribute can carry it: control characters that XML
// forbids and bytes that are not UTF-8 become '?'.
std::string xml_safe_value(const char* value) {
    std::string out;
    const auto* s = reinterpret_cast<const unsigned char*>(value ? value : "");
    size_t n = strlen(reinterpret_cast<const char*>(s));
    while (n > 0) {
        size_t len = utf8_sequence(s, n);
        if (len == 1 && s[0] < 0x20 && s[0] != '\t' && s[0] != '\n' && s[0] != '\r') len = 0;
        // Each bad byte becomes one '?' and the scan goes on at the next byte, so "a\xFFb" gives
        // "a?b".
        if (len == 0) {
            out += '?';
            len = 1;
        } else {
            out.append(reinterpret_cast<const char*>(s), len);
        }
        s += len;
        n -= len;
    }
    return out;
}

// Every attribute of every element but the root "INI" becomes an entry keyed "element:attribute".
// The list is name/value pairs ended by a null name, and a later element of the same name
// overwrites values already stored.
void XMLCALL on_start(void* user, const char* name, const char** attrs) {
    if (strcmp(name, "INI") == 0) return;
    auto* values = static_cast<tcIniMap*>(user);
    for (const char** a = attrs; a[0]; a += 2) (*values)[std::string(name) + ":" + a[0]] = a[1];
}

// Shared by the memory and file loads: feeds expat in LOAD_CHUNK pieces.
class tcIniXmlLoader {
public:
    // When expat cannot create a parser, m_parser stays null and no handlers are set, so callers
    // check valid() before feed().
    explicit tcIniXmlLoader(tcIniMap& values) : m_parser(XML_ParserCreate(nullptr)) {
        if (!m_parser) return;
        XML_SetUserData(m_parser, &values);
        XML_SetStartElementHandler(m_parser, &on_start);
    }
    ~tcIniXmlLoader() {
        if (m_parser) XML_ParserFree(m_parser);
    }
    tcIniXmlLoader(const tcIniXmlLoader&) = delete;
    tcIniXmlLoader& operator=(const tcIniXmlLoader&) = delete;

    bool valid() const { return m_parser != nullptr; }
    // final must be true only for the last piece so expat can report a document cut short; size
    // fits in int because pieces are at most LOAD_CHUNK bytes.
    bool feed(const char* data, size_t size, bool final) {
        return XML_Parse(m_parser, data, static_cast<int>(size), final) != XML_STATUS_ERROR;
    }

private:
    XML_Parser m_parser;
};

} // namespace

// Walks the sorted map and opens a new element whenever the section part of the key differs from
// the previous one. The key is escaped before it is split, and the name is the text between the
// first and second ':'. Example: {"Access:ucrc"→"0","Access:ulck"→"1"} gives one <Access element
// with two attribute lines, closed by "/>".
std::string ini_xml_format(const tcIniMap& values) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<INI>\n";
    bool open = false;
    std::string section;
    for (const auto& [key, value] : values) {
        const std::string k = escape(key);
        const size_t colon = k.find(':');
        const std::string sec = k.substr(0, colon);
        std::string name;
        if (colon != std::string::npos) {
            const size_t next = k.find(':', colon + 1);
            name = k.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
        }
        if (!open || sec != section) {
            if (open) out += "/>\n";
            out += "<" + sec + "\n";
            section = sec;
            open = true;
        }
        out += "    " + name + "=\"" + escape(value) + "\"\n";
    }
    if (open) out += "/>\n";
    out += "</INI>\n";
    return out;
}

int ini_xml_parse(const char* data, size_t size, tcIniMap& values) {
    tcIniXmlLoader loader(values);
    if (!loader.valid()) return -1;
    size_t pos = 0;
    // A do-while, so even an empty buffer gets one final feed. Example: 2500 bytes go in as 1000,
    // 1000 and 500, the last marked final.
    do {
        const size_t n = size - pos < LOAD_CHUNK ? size - pos : LOAD_CHUNK;
        // A parse fault stops at once; values stored by on_start before it stay in the map.
        if (!loader.feed(data + pos, n, pos + n == size)) return -1;
        pos += n;
    } while (pos < size);
    return 0;
}

int ini_xml_load(const std::string& path, tcIniMap& values) {
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return -1;
    tcIniXmlLoader loader(values);
    int result = loader.valid() ? 0 : -1;
    char buf[LOAD_CHUNK];
    // The read that reaches end of file marks its piece final; when the size is a multiple of
    // LOAD_CHUNK, that is a last read of 0 bytes.
    while (result == 0) {
        const size_t n = fread(buf, 1, sizeof buf, f);
        if (ferror(f)) {
            result = -1;
            break;
        }
        const bool end = feof(f) != 0;
        if (!loader.feed(buf, n, end)) result = -1;
        if (end) break;
    }
    fclose(f);
    return result;
}

tcIniStore::tcIniStore(std::string path, unsigned mode) : m_mode(mode), m_path(std::move(path)) {
    // The load result is ignored, so a missing or broken file leaves the map holding whatever was
    // read.
    if (m_mode == INI_MODE_XML) ini_xml_load(m_path, m_values);
}

// Unsaved XML changes are written here; a failure shows only as the print in flush().
tcIniStore::~tcIniStore() { flush(); }

size_t tcIniStore::get_string(const char* section, const char* name, const char* def, char* buffer, size_t size) const {
    if (!buffer || size == 0) return 0;
    // A null def reads as empty. Profile mode then takes the file's lookup, XML mode replaces the
    // default only when the key exists, and other modes keep it.
    std::string value = def ? def : "";
    if (m_mode == INI_MODE_PROFILE) {
        value = profile_get_string(section, name, def, m_path);
    } else if (m_mode == INI_MODE_XML) {
        const auto it = m_values.find(make_key(section, name));
        if (it != m_values.end()) value = it->second;
    }
    // Truncates to size-1 bytes: "hello" into a buffer of 4 gives "hel" and returns 3.
    const size_t n = value.size() < size - 1 ? value.size() : size - 1;
    memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return n;
}

std::string tcIniStore::get_text(const char* section, const char* name, const std::string& def) const {
    if (m_mode == INI_MODE_PROFILE) {
        // Profile reads pass through this fixed buffer and so return at most 2047 characters; XML
        // reads return the stored text whole.
        char buf[2048];
        get_string(section, name, def.c_str(), buf, sizeof buf);
        return buf;
    }
    if (m_mode == INI_MODE_XML) {
        const auto it = m_values.find(make_key(section, name));
        if (it != m_values.end()) return it->second;
    }
    return def;
}

int tcIniStore::get_int(const char* section, const char* name, int def) const {
    if (m_mode == INI_MODE_PROFILE) return profile_get_int(section, name, def, m_path);
    if (m_mode != INI_MODE_XML) return def;
    // The default goes in as get_string's default text, so a missing entry reads back as def: -5
    // becomes "-5", and leading_int gives -5. Values past 63 characters are cut, but their leading
    // digits survive.
    char text[32];
    snprintf(text, sizeof text, "%d", def);
    char buf[64];
    get_string(section, name, text, buf, sizeof buf);
    return leading_int(buf);
}

bool tcIniStore::get_bool(const char* section, const char* name, bool def) const {
    // A value starting with a non-zero number is true; "yes" or "true" read 0 and so false.
    return get_int(section, name, def ? 1 : 0) != 0;
}

void tcIniStore::set_string(const char* section, const char* name, const char* value) {
    // Set before any check, so profile writes, refused names and other modes also leave the store
    // dirty; flush() ignores the flag outside XML mode.
    m_dirty = true;
    if (m_mode == INI_MODE_PROFILE) {
        if (profile_write_string(section, name, value, m_path) != 0)
            os_print_tagged(PRINT_LEVEL_ERROR, this, "Error writing %s:%s to %s\n", section ? section : "",
                            name ? name : "", m_path.c_str());
    } else if (m_mode == INI_MODE_XML) {
        // Refused names are reported and dropped, since they could not be written as element or
        // attribute names.
        if (!is_xml_name(section) || !is_xml_name(name)) {
            os_print_tagged(PRINT_LEVEL_ERROR, this, "Invalid INI key %s:%s not stored\n", section ? section : "",
                            name ? name : "");
            return;
        }
        m_values[make_key(section, name)] = xml_safe_value(value);
    }
}

void tcIniStore::set_int(const char* section, const char* name, int value) {
    // Unknown modes only mark the store dirty, as set_string would.
    if (m_mode != INI_MODE_PROFILE && m_mode != INI_MODE_XML) {
        m_dirty = true;
        return;
    }
    char text[32];
    snprintf(text, sizeof text, "%d", value);
    set_string(section, name, text);
}

void tcIniStore::set_bool(const char* section, const char* name, bool value) { set_int(section, name, value ? 1 : 0); }

void tcIniStore::set_text(const char* section, const char* name, const std::string& text) {
    set_string(section, name, text.c_str());
}

int tcIniStore::flush() {
    // Nothing is written when the store is clean or not in XML mode. On failure m_dirty stays set,
    // so a later flush() or the destructor tries again.
    if (!m_dirty || m_mode != INI_MODE_XML) return 0;
    const std::string text = ini_xml_format(m_values);
    if (atomic_write_file(m_path, text.data(), text.size()) != 0) {
        os_print_tagged(PRINT_LEVEL_ERROR, this, "Error creating config file %s\n", m_path.c_str());
        return -1;
    }
    m_dirty = false;
    return 0;
}
