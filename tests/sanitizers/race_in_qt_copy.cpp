// Deliberately races a plain thread writing a buffer against the GUI
// thread copying that buffer into a QByteArray: the copy (a memcpy) is made
// inside the toolkit's own code, for us. The ThreadSanitizer suppressions
// must not hide it: the ctest case expects the data-race report.
#include <QByteArray>
#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {
char g_buffer[4096];             // written by the worker without a lock
std::atomic<bool> g_done{false}; // ends the worker
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::thread writer([] {
        while (!g_done.load())
            for (char& c : g_buffer) ++c;
    });
    QTimer tick;
    int ticks = 0;
    qsizetype seen = 0;
    QObject::connect(&tick, &QTimer::timeout, &app, [&] {
        const QByteArray copy(g_buffer, sizeof g_buffer);
        seen += copy.size();
        if (++ticks == 20) app.quit();
    });
    tick.start(1);
    const int rc = QCoreApplication::exec();
    g_done = true;
    writer.join();
    return rc == 0 && seen > 0 ? 0 : 1;
}
