/*
 * Builds JSON text one call at a time, with calls that chain. Each begin_object or begin_array
 * pushes onto m_first, and the matching end call pops it. key() is followed by exactly one value
 * or container, and commas are put in automatically. m_first holds one flag per open container
 * saying whether nothing has been written in it yet, and m_after_key stops a comma right after a
 * key. Callers must balance every begin with an end.
 */
#include "ctl.h"

#include "os/tcCNumeric.h"
#include <cmath>
#include <cstdio>

// Example: begin_object, key("a"), value(1), key("b") gives {"a":1,"b" because the first key sees
// a fresh flag and writes no comma, value(1) follows a key, and key("b") finds the flag cleared
// and writes ','.
void tcJson::comma() {
    if (m_after_key) {
        m_after_key = false;
        return;
    }
    if (!m_first.empty()) {
        if (!m_first.back()) m_text += ',';
        m_first.back() = false;
    }
}

tcJson& tcJson::begin_object() {
    comma();
    m_text += '{';
    m_first.push_back(true);
    return *this;
}
tcJson& tcJson::end_object() {
    m_text += '}';
    m_first.pop_back();
    return *this;
}
tcJson& tcJson::begin_array() {
    comma();
    m_text += '[';
    m_first.push_back(true);
    return *this;
}
tcJson& tcJson::end_array() {
    m_text += ']';
    m_first.pop_back();
    return *this;
}
tcJson& tcJson::key(const std::string& k) {
    comma();
    m_text += quote(k);
    m_text += ':';
    m_after_key = true;
    return *this;
}
tcJson& tcJson::value(const std::string& v) {
    comma();
    m_text += quote(v);
    return *this;
}
tcJson& tcJson::value(double v) {
    comma();
    if (!std::isfinite(v)) {
        m_text += "null";
        return *this;
    }
    char b[40];
    c_snprintf(b, sizeof b, "%.9g", v);
    m_text += b;
    return *this;
}
tcJson& tcJson::value(int64_t v) {
    comma();
    m_text += std::to_string(v);
    return *this;
}
tcJson& tcJson::value(bool v) {
    comma();
    m_text += v ? "true" : "false";
    return *this;
}
tcJson& tcJson::null() {
    comma();
    m_text += "null";
    return *this;
}

std::string tcJson::quote(const std::string& s) {
    std::string o = "\"";
    for (unsigned char ch : s) {
        switch (ch) {
        case '"': o += "\\\""; break;
        case '\\': o += "\\\\"; break;
        case '\n': o += "\\n"; break;
        case '\r': o += "\\r"; break;
        case '\t': o += "\\t"; break;
        default:
            if (ch < 0x20 || ch >= 0x80) {
                // Texts of the processor are 8-bit (Latin-1): carried as
                // code points.
                char b[8];
                std::snprintf(b, sizeof b, "\\u%04x", ch);
                o += b;
            } else {
                o += static_cast<char>(ch);
            }
        }
    }
    return o + "\"";
}
