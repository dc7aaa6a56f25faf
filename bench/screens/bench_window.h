// What the window benchmarks share: one offscreen QApplication for the
// program, and a scratch home and working folder with the default skin
// linked into its gp_skins, both put back when it goes.
#pragma once

#include "shell/tcApWidget.h"
#include "sim/tcSimServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdlib>
#include <string>

// The program's one application, made by the first benchmark that needs it
// and destroyed by the benchmarks' main (bench_qt_main.cpp).
inline QApplication& bench_app(const char* program) {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(program), nullptr};
    return *new QApplication(argc, argv);
}

class tcWindowPlace {
public:
    tcWindowPlace() : m_old_home(qgetenv("HOME")) {
        qputenv("HOME", m_home.path().toUtf8());
        if (!getcwd(m_old_cwd, sizeof m_old_cwd)) m_old_cwd[0] = 0;
        QDir(m_work.path()).mkpath(QStringLiteral("gp_skins"));
        QFile::link(QStringLiteral(ZP90_SKINS_DIR "/default"), m_work.filePath(QStringLiteral("gp_skins/default")));
        m_ok = chdir(m_work.path().toLocal8Bit().constData()) == 0;
    }
    ~tcWindowPlace() {
        if (m_old_cwd[0] && chdir(m_old_cwd) != 0) {}
        qputenv("HOME", m_old_home);
    }
    tcWindowPlace(const tcWindowPlace&) = delete;
    tcWindowPlace& operator=(const tcWindowPlace&) = delete;
    bool ok() const { return m_ok; }

private:
    QTemporaryDir m_home, m_work;
    QByteArray m_old_home;
    char m_old_cwd[4096];
    bool m_ok = false;
};

// Options of an in-process simulator that keeps quiet and answers no
// locator queries.
inline zp90sim::tsSimOptions quiet_sim_options() {
    zp90sim::tsSimOptions options;
    options.locator_port = -1;
    options.log = [](const std::string&) {};
    return options;
}

// Sets the window up for the simulator listening on `port` of loopback.
inline void setup_for_sim(RK5Widget& window, int port) {
    window.set_device_port(port);
    window.set_meter_base_port(0);
    window.setup_with({QStringLiteral("zp90pro"), QStringLiteral("-devname"), QStringLiteral("Sim"),
                       QStringLiteral("-devip"), QStringLiteral("127.0.0.1")});
}
