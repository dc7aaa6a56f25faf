// Deliberately leaks from a slot run by the toolkit's event loop, so every
// frame above ours is a Qt frame. The sanitizer suppressions of the tests
// must not hide it: the ctest case expects LeakSanitizer's report.
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {
volatile int* g_kept = nullptr;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, [&app] {
        g_kept = new int[64]; // ours, lost below
        g_kept[0] = 1;
        g_kept = nullptr;
        app.quit();
    });
    const int rc = QCoreApplication::exec();
    std::printf("event loop ended\n");
    return rc;
}
