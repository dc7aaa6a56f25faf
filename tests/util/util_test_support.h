// Helpers of the util tests: a scratch folder, a HOME that points into it,
// and a capture of the diagnostic print hooks.
#pragma once

#include "common/scratch_folder.h"
#include "os/tcPrint.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// Points HOME at a scratch folder and unsets XDG_DOCUMENTS_DIR while alive.
class ScratchHome {
public:
    // Saves both variables before changing them, so the destructor restores the exact earlier
    // state, unset ones included.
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
    // Records whether the variable existed, since an unset variable and an empty one are restored
    // differently.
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
    // Declared before the saved values and built before the constructor body reads its path; it is
    // destroyed only after the destructor has restored HOME.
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
    // Routes all three hooks here after saving the current ones; tagged hooks record their level,
    // and the plain hook records 0.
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
    // A function-local static, so the free hook functions, which get no object, can reach it. It
    // outlives each capture, hence the clear in the constructor.
    static std::vector<Line>& lines() {
        static std::vector<Line> l;
        return l;
    }
    // has needs the whole text, trailing newline included, while contains below accepts any
    // substring.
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
        // Longer lines are cut to 2047 characters by vsnprintf, which always terminates the
        // buffer.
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
