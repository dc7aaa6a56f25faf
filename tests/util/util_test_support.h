// Helpers of the util tests: a scratch folder, a HOME that points into it,
// and a capture of the diagnostic print hooks.
#pragma once

#include "os/tcPrint.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// A fresh folder below TMPDIR, removed with its contents at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* tmp = getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/zp90-util-XXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) m_path = buf.data();
    }
    ~ScratchFolder() {
        if (!m_path.empty())
            nftw(
                m_path.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
                FTW_DEPTH | FTW_PHYS);
    }
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Points HOME at a scratch folder and unsets XDG_DOCUMENTS_DIR while alive.
class ScratchHome {
public:
    ScratchHome() {
        save("HOME", m_home);
        save("XDG_DOCUMENTS_DIR", m_xdg);
        setenv("HOME", m_folder.path().c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
    }
    ~ScratchHome() {
        restore("HOME", m_home);
        restore("XDG_DOCUMENTS_DIR", m_xdg);
    }
    const std::string& path() const { return m_folder.path(); }

private:
    struct Saved {
        bool set = false;
        std::string value;
    };
    static void save(const char* name, Saved& s) {
        const char* v = getenv(name);
        s.set = v != nullptr;
        s.value = v ? v : "";
    }
    static void restore(const char* name, const Saved& s) {
        if (s.set)
            setenv(name, s.value.c_str(), 1);
        else
            unsetenv(name);
    }
    ScratchFolder m_folder;
    Saved m_home, m_xdg;
};

// Collects every diagnostic line while alive.
class PrintCapture {
public:
    struct Line {
        int level; // 0 for the plain hook
        std::string text;
    };
    PrintCapture() {
        m_saved = os_print_hooks();
        lines().clear();
        tsPrintHooks h;
        h.plain = &plain;
        h.tagged = &tagged;
        h.tagged_alt = &tagged;
        os_set_print_hooks(h);
    }
    ~PrintCapture() { os_set_print_hooks(m_saved); }
    static std::vector<Line>& lines() {
        static std::vector<Line> l;
        return l;
    }
    bool has(int level, const std::string& text) const {
        for (const Line& l : lines())
            if (l.level == level && l.text == text) return true;
        return false;
    }
    bool contains(int level, const std::string& part) const {
        for (const Line& l : lines())
            if (l.level == level && l.text.find(part) != std::string::npos) return true;
        return false;
    }

private:
    static std::string format(const char* fmt, va_list args) {
        char buf[2048];
        vsnprintf(buf, sizeof buf, fmt, args);
        return buf;
    }
    static void plain(const char* fmt, va_list args) { lines().push_back({0, format(fmt, args)}); }
    static void tagged(int level, const void*, const char* fmt, va_list args) {
        lines().push_back({level, format(fmt, args)});
    }
    tsPrintHooks m_saved;
};
