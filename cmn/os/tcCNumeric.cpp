#include "tcCNumeric.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

// One "C" locale object for the whole run, made on first use; newlocale
// can only fail for want of memory, and then the calls fall back to the
// process's locale rather than fail.
locale_t c_locale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

} // namespace

int c_vsnprintf(char* out, std::size_t size, const char* format, va_list args) {
    const locale_t loc = c_locale();
    // uselocale affects the calling thread only, so other threads keep theirs.
    const locale_t old = loc ? uselocale(loc) : static_cast<locale_t>(nullptr);
    const int n = std::vsnprintf(out, size, format, args);
    if (loc) uselocale(old);
    return n;
}

int c_snprintf(char* out, std::size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = c_vsnprintf(out, size, format, args);
    va_end(args);
    return n;
}

double c_strtod(const char* text, char** end) {
    const locale_t loc = c_locale();
    return loc ? strtod_l(text, end, loc) : std::strtod(text, end);
}
