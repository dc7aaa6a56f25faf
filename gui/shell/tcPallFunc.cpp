/*
 * Sends the lower layers' printf-style diagnostics to qDebug, one line per call, and installs
 * either the full hooks or quiet ones that pass only error-level tagged lines, depending on a "-v"
 * argument.
 */
#include "tcPallFunc.h"

#include "os/tcCNumeric.h"
#include "os/tcPrint.h"

#include <QByteArray>
#include <QDebug>
#include <cstdio>
#include <cstring>

QString format_diagnostic(const char* format, va_list args) {
    if (!format) return QString();
    QByteArray text(256, '\0');
    va_list copy;
    va_copy(copy, args);
    // The first attempt uses 256 bytes, and vsnprintf returns the length it needed. For example, a
    // result of 300 resizes the buffer to 301 and formats again from a fresh va_copy, because a
    // consumed va_list cannot be reused.
    int n = c_vsnprintf(text.data(), static_cast<size_t>(text.size()), format, copy);
    va_end(copy);
    if (n < 0) return QString();
    if (n >= text.size()) {
        text.resize(n + 1);
        va_copy(copy, args);
        c_vsnprintf(text.data(), static_cast<size_t>(text.size()), format, copy);
        va_end(copy);
    }
    // Truncating to n drops the terminating NUL and any unused zero bytes before the trailing
    // CR/LF are stripped.
    text.truncate(n);
    while (!text.isEmpty() && (text.endsWith('\n') || text.endsWith('\r'))) text.chop(1);
    return QString::fromLocal8Bit(text);
}

void main_pallfunc(const char* format, va_list args) { qDebug().noquote() << format_diagnostic(format, args); }

void main_pallfunc_tagged(int, const void*, const char* format, va_list args) { main_pallfunc(format, args); }

namespace {

// The quiet hooks: only errors reach the log.
void quiet_tagged(int level, const void* context, const char* format, va_list args) {
    if (level >= PRINT_LEVEL_ERROR) main_pallfunc_tagged(level, context, format, args);
}

} // namespace

void install_print_hooks(bool verbose) {
    tsPrintHooks hooks;
    // In quiet mode the plain hook is null, so plain prints reach no hook at all.
    hooks.plain = verbose ? &main_pallfunc : nullptr;
    hooks.tagged = verbose ? &main_pallfunc_tagged : &quiet_tagged;
    hooks.tagged_alt = hooks.tagged;
    os_set_print_hooks(hooks);
}

bool wants_verbose_diagnostics(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "-v") == 0) return true;
    return false;
}
