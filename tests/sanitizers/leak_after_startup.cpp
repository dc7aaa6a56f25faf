// The Qt fuzz targets make the toolkit's start-up inside tcUncheckedStartup,
// whose allocations the leak checker skips. This program does the same and
// then deliberately leaks from a slot run by the event loop: the skip must end
// with the start-up, so the ctest case expects LeakSanitizer's report.
#include "fuzz_startup.h"

#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

namespace {
volatile int* g_kept = nullptr;
}

int main(int argc, char** argv) {
    QGuiApplication* app = nullptr;
    {
        tcUncheckedStartup startup;
        app = new QGuiApplication(argc, argv);
        tcUncheckedStartup::warm_fonts({"Lato"});
    }
    QTimer::singleShot(0, app, [app] {
        g_kept = new int[64]; // ours, lost below
        g_kept[0] = 1;
        g_kept = nullptr;
        app->quit();
    });
    const int rc = QGuiApplication::exec();
    std::printf("event loop ended\n");
    return rc;
}
