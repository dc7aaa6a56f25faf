/*
 * Fills tsCommandLine from a table that pairs each value flag with a member pointer, so adding an
 * option means adding one entry.
 */
#include "appcore/tcCommandLine.h"

tsCommandLine scan_command_line(const QStringList& args) {
    tsCommandLine cl;
    struct tsOption {
        const char* flag;
        QString tsCommandLine::*value;
    };
    static const tsOption options[] = {
        {"-data", &tsCommandLine::data_name},
        {"-devname", &tsCommandLine::dev_name},
        {"-devip", &tsCommandLine::dev_ip},
        {"-devtype", &tsCommandLine::dev_type},
    };
    const int n = args.size();
    // Starts at 1 to skip the program path, and also counts -fleet when it is the value of another
    // option.
    for (int i = 1; i < n; ++i)
        if (args[i] == QLatin1String("-fleet")) cl.fleet = true;
    for (int i = 0; i < n; ++i) {
        for (const tsOption& o : options) {
            // Example: "-data -devname x" gives data_name "-devname", then the consumed element
            // matches -devname, so dev_name becomes "x".
            if (i + 1 < n && args[i] == QLatin1String(o.flag)) {
                ++i;
                cl.*o.value = args[i];
            }
        }
    }
    return cl;
}
