// Allocations that the Qt platform plugin and the font libraries make once
// and keep for the life of the process; LeakSanitizer reads this list when
// the tests run sanitized.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt5Gui.so\n"
           "leak:libQt5Core.so\n"
           "leak:libqoffscreen.so\n"
           "leak:libfontconfig.so\n"
           "leak:libfreetype.so\n";
}
