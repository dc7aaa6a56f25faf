// Number text that reads and writes the same whatever the user's locale.
//
// The toolkit switches the C library to the desktop's locale at start-up, so
// a plain printf writes "1,5" on a German desktop while the files, the
// processor's tables and the command-line output all expect "1.5". Every
// piece of text that holds a number with a fraction goes through these.
#pragma once

#include <cstdarg>
#include <cstddef>

// snprintf and vsnprintf with the "C" numeric conventions.
int c_snprintf(char* out, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int c_vsnprintf(char* out, std::size_t size, const char* format, va_list args) __attribute__((format(printf, 3, 0)));

// strtod with the "C" numeric conventions: "1.5" is one and a half, "1,5"
// stops at the comma.
double c_strtod(const char* text, char** end);
