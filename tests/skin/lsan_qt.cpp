// The one QApplication a test program keeps until exit: its platform
// integration (screen, cursor, plugin), made once at start-up, and
// fontconfig's configuration, loaded once. Nothing
// broader, so a leak of ours reached from a Qt slot is still reported.
// Matching needs whole stacks (ASAN_OPTIONS=fast_unwind_on_malloc=0, as the
// asan test preset sets).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:QGuiApplicationPrivate::createPlatformIntegration\n"
           "leak:FcInitLoadConfigAndFonts\n";
}
