/*
 * Holds an INI file as its raw lines, so set() edits only the touched entry and save() writes
 * comments, blank lines and layout back unchanged. Each lookup rescans the lines and matches
 * section and entry names case-insensitively. The profile_ helpers load the file on every call,
 * and writes go through a whole-file atomic replacement.
 */
#include "tcIniFile.h"

#include "tcAtomicFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <climits>

namespace {

// Strips spaces, tabs and carriage returns from both ends; other whitespace stays.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Compares byte by byte after tolower, so "Main" matches "MAIN".
bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "[name]" → true with the trimmed name.
bool section_line(const std::string& line, std::string& name) {
    const std::string t = trim(line);
    // Text after the first closing bracket is ignored, so "[a] ; note" names section a, and "[]"
    // gives an empty name.
    if (t.size() < 2 || t.front() != '[') return false;
    const size_t close = t.find(']');
    if (close == std::string::npos) return false;
    name = trim(t.substr(1, close - 1));
    return true;
}

// "name=value" → true with trimmed name and value (quotes removed).
bool entry_line(const std::string& line, std::string& name, std::string& value) {
    const std::string t = trim(line);
    // Lines starting with ';', '#' or '[' are never entries. Only the first '=' splits, so "k=a=b"
    // gives value "a=b".
    if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[') return false;
    const size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    name = trim(t.substr(0, eq));
    value = trim(t.substr(eq + 1));
    // Only matching outer quotes are removed: 'x' gives x, while a lone 'x stays as written.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return true;
}

} // namespace

void tcIniFile::parse(const std::string& text) {
    m_lines.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        // CRLF endings become plain lines. A final newline adds no empty line, because the loop
        // stops at the end of the text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        m_lines.push_back(std::move(line));
        pos = nl + 1;
    }
}

std::string tcIniFile::text() const {
    std::string out;
    // Every line gets '\n', so a file without a final newline gains one, and a CRLF file is saved
    // with LF.
    for (const std::string& l : m_lines) out += l + "\n";
    return out;
}

bool tcIniFile::find(const std::string& section, const std::string& name, std::string& value) const {
    bool in_section = false;
    std::string sec, n, v;
    for (const std::string& line : m_lines) {
        if (section_line(line, sec)) {
            // Each header switches matching on or off, so a section that appears twice is searched
            // in both parts. The first match wins.
            in_section = same_name(sec, section);
        } else if (in_section && entry_line(line, n, v) && same_name(n, name)) {
            value = v;
            return true;
        }
    }
    return false;
}

void tcIniFile::set(const std::string& section, const std::string& name, const std::string& value) {
    const std::string entry = name + "=" + value;
    bool in_section = false;
    size_t section_end = m_lines.size(); // one past the last entry of the section
    bool found_section = false;
    std::string sec, n, v;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (section_line(m_lines[i], sec)) {
            // Scanning stops at the first header after the first matching section, so later
            // duplicates of the section are not searched here.
            if (in_section) break;
            in_section = same_name(sec, section);
            if (in_section && !found_section) {
                found_section = true;
                section_end = i + 1;
            }
        } else if (in_section) {
            if (entry_line(m_lines[i], n, v) && same_name(n, name)) {
                m_lines[i] = entry;
                return;
            }
            // section_end follows the last non-blank line. With "[a]", "x=1", "", "[b]", a new
            // entry goes in at index 2, before the blank line.
            if (!trim(m_lines[i]).empty()) section_end = i + 1;
        }
    }
    if (found_section) {
        m_lines.insert(m_lines.begin() + static_cast<long>(section_end), entry);
        return;
    }
    // With no such section, a new section and its entry are appended at the end of the file.
    m_lines.push_back("[" + section + "]");
    m_lines.push_back(entry);
}

int tcIniFile::load(const std::string& path) {
    m_lines.clear();
    FILE* f = fopen(path.c_str(), "rb");
    // A missing file loads as empty and counts as success; any other open error fails.
    if (!f) return errno == ENOENT ? 0 : -1;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    // After a read error, the text read so far is still parsed, but the call reports -1.
    const bool failed = ferror(f) != 0;
    fclose(f);
    parse(text);
    return failed ? -1 : 0;
}

int tcIniFile::save(const std::string& path) const {
    const std::string t = text();
    return atomic_write_file(path, t.data(), t.size());
}

std::string profile_get_string(const char* section, const char* name, const char* def, const std::string& path) {
    tcIniFile ini;
    std::string value;
    // The load result is ignored, so an unreadable file yields the default.
    ini.load(path);
    if (section && name && ini.find(section, name, value)) return value;
    return def ? def : "";
}

int profile_get_int(const char* section, const char* name, int def, const std::string& path) {
    tcIniFile ini;
    std::string value;
    ini.load(path);
    if (!section || !name || !ini.find(section, name, value)) return def;
    // Trailing text is ignored and a value without digits gives 0: "12abc" reads 12.
    const long v = strtol(value.c_str(), nullptr, 10); // leading blanks and sign accepted
    // Clamping matters where long is wider than int: "5000000000" gives INT_MAX there.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

int profile_write_string(const char* section, const char* name, const char* value, const std::string& path) {
    if (!section || !name) return -1;
    tcIniFile ini;
    if (ini.load(path) != 0) return -1; // never replace a file that could not be read
    std::string v = value ? value : "";
    for (char& c : v)
        if (c == '\n' || c == '\r') c = ' '; // one entry stays one line
    // Replaces the first matching entry in place, or inserts it at the end of its section.
    ini.set(section, name, v);
    return ini.save(path);
}
