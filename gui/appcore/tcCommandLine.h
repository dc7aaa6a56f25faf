// The program's command-line options, read once at the start of set-up.
#pragma once

#include <QString>
#include <QStringList>

struct tsCommandLine {
    QString data_name = QStringLiteral("zp90"); // -data: data folder below the maker folder
    QString dev_name;                           // -devname: device selected at start-up
    QString dev_ip;                             // -devip: address for a device created by -devname
    QString dev_type;                           // -devtype: stored, read by nothing else
    bool fleet = false;                         // -fleet: open the fleet window at start-up
};

// Scans `args` (element 0 is the program path). Options are tested in the
// order -data, -devname, -devip, -devtype at each position; an option with a
// following element consumes it as its value, and the next option is tested
// against the consumed element. An option without a value, and anything that
// is no option, is ignored; a repeated option keeps its last value. The
// flag -fleet takes no value and counts wherever it stands.
tsCommandLine scan_command_line(const QStringList& args);
