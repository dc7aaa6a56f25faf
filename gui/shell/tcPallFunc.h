// The print hooks the entry point installs for the lower layers: every
// diagnostic line ends in the toolkit's debug log.
#pragma once

#include <QString>
#include <cstdarg>

// Formats with printf rules, strips trailing CR/LF and logs one debug line.
void main_pallfunc(const char* format, va_list args);

// The tagged hook: level and context are ignored.
void main_pallfunc_tagged(int level, const void* context, const char* format, va_list args);

// printf-style formatting into a growable string, trailing CR/LF removed.
QString format_diagnostic(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Installs main_pallfunc as the plain hook and the tagged adapter in both
// tagged slots. Without `verbose` (the "-v" option) the console stays
// quiet: plain lines and tagged lines below the error level (the link's
// message trace, folder and loader notes) are dropped, errors still logged.
void install_print_hooks(bool verbose);

// True when "-v" is among the program's arguments.
bool wants_verbose_diagnostics(int argc, char* argv[]);
