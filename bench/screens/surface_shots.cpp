// Paints the main window once per control screen with a fixed meter record
// (the simulator's generator, fixed seed and time) and no processor, and
// saves each picture as OUT/screen-N.png. Two builds' pictures compared
// pixel by pixel show whether a change of the painting code changed the
// look: `surface_shots before/` on the old build, `surface_shots after/`
// on the new one, then `compare -metric AE` per screen.
#include "screens/tcRK5Bench.h"
#include "shell/tcApWidget.h"
#include "sim/tcSimMeter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: surface_shots OUT_FOLDER\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);
    QTemporaryDir home, work;
    qputenv("HOME", home.path().toUtf8());
    QDir(work.path()).mkpath(QStringLiteral("gp_skins"));
    QFile::link(QStringLiteral(ZP90_SKINS_DIR "/default"), work.filePath(QStringLiteral("gp_skins/default")));
    if (chdir(work.path().toLocal8Bit().constData()) != 0) return 1;
    RK5Widget window;
    window.set_meter_base_port(0);
    window.setup_with({QStringLiteral("zp90pro")});
    tcRK5Bench* bench = window.rk5_bench();
    if (!bench) {
        std::fprintf(stderr, "surface_shots: the default skin did not load\n");
        return 1;
    }
    window.show();
    const int screens[] = {tcRK5Bench::SCREEN_SYSTEM, tcRK5Bench::SCREEN_COMP,   tcRK5Bench::SCREEN_PEQ,
                           tcRK5Bench::SCREEN_INPUT,  tcRK5Bench::SCREEN_FM_OUT, tcRK5Bench::SCREEN_FM_PLEX};
    for (int screen : screens) {
        bench->select_control(screen);
        zp90sim::tcMeterGen gen(0x5EED1234u);
        uint8_t record[METER_RECORD_BYTES];
        for (int k = 1; k <= 5; ++k) {
            gen.next(zp90sim::tsMeterInputs(), 0.101 * k, static_cast<uint8_t>(k), record);
            bench->on_meter_frame(record);
            QCoreApplication::processEvents();
        }
        QImage shot(window.size(), QImage::Format_ARGB32_Premultiplied);
        window.render(&shot);
        const QString file = QStringLiteral("%1/screen-%2.png").arg(out).arg(screen);
        if (!shot.save(file)) return 1;
        std::printf("%s\n", qPrintable(file));
    }
    return 0;
}
