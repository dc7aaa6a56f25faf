// Deliberately races a plain thread against a slot run by the toolkit's
// event loop (a timer). The ThreadSanitizer suppressions of the tests must
// not hide it: the ctest case expects the data-race report.
#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {
int g_counter = 0; // written from both sides without a lock: the race
std::atomic<bool> g_done{false};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::thread writer([] {
        while (!g_done.load()) ++g_counter;
    });
    QTimer tick;
    int ticks = 0;
    QObject::connect(&tick, &QTimer::timeout, &app, [&] {
        ++g_counter;
        if (++ticks == 20) app.quit();
    });
    tick.start(1);
    const int rc = QCoreApplication::exec();
    g_done = true;
    writer.join();
    return rc;
}
