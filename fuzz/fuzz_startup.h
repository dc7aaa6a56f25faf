// The toolkit's start-up (platform plugin, screens, the font configuration)
// keeps allocations for the life of the process, which LeakSanitizer would
// report at exit. A Qt fuzz target makes them once, inside this guard: what
// the guarded start-up allocates is not checked, and everything an input
// allocates afterwards still is, in full. Since no suppression file is needed,
// stacks can be taken the fast way, which keeps these targets quick.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZP90_FUZZ_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZP90_FUZZ_LSAN 1
#endif

#if defined(ZP90_FUZZ_LSAN)
#include <sanitizer/lsan_interface.h>
#endif

#include <QFont>
#include <QImage>
#include <QPainter>

class tcUncheckedStartup {
public:
#if defined(ZP90_FUZZ_LSAN)
    tcUncheckedStartup() { __lsan_disable(); }
    ~tcUncheckedStartup() { __lsan_enable(); }
#else
    // Not trivial, so a guard that has nothing to pause is still "used".
    tcUncheckedStartup() {}
    ~tcUncheckedStartup() {}
#endif
    tcUncheckedStartup(const tcUncheckedStartup&) = delete;
    tcUncheckedStartup& operator=(const tcUncheckedStartup&) = delete;

    // Draws a line of text in each of the given families, so the font
    // configuration and the font database are loaded now, not by an input.
    static void warm_fonts(std::initializer_list<const char*> families) {
        QImage image(64, 16, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        for (const char* family : families) {
            painter.setFont(QFont(QString::fromLatin1(family), 9));
            painter.drawText(0, 12, QStringLiteral("0.0 dB"));
        }
    }
};
