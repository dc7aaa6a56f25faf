// The main window against a misbehaving simulator: the event loop must keep
// turning and the program must not spin. Each iteration is one round of use
// (a screen switch, a wheel turn on the headphone knob, then 100 ms of event
// loop). Reported per case:
//   cpu_share  the process's CPU time over wall time (aim: below 0.8);
//   late_ms    the longest delay of a timer due in 10 ms (aim: well under
//              500 ms).
#include "screens/tcRK5Bench.h"
#include "shell/tcApWidget.h"
#include "sim/tcSimServer.h"
#include "skin/tcGuiObject.h"

#include "bench_window.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for ms milliseconds, sleeping while nothing happens,
// so that the CPU time counted is the program's and not this loop's.
void run_loop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

zp90sim::tsSimMisbehaviour misbehaviour(int which) {
    zp90sim::tsSimMisbehaviour m;
    switch (which) {
    case 0: m.garbage_bytes = 7; break;
    case 1: m.drop_after_bytes = 3000; break;
    case 2: m.ack_delay_ms = 300; break;
    case 3: m.withhold_acks = true; break;
    default: m.frozen = true; break;
    }
    return m;
}

void BM_MisbehavingProcessor(benchmark::State& state) {
    bench_app("bench_misbehaving");
    tcWindowPlace place;
    if (!place.ok()) state.SkipWithError("no working folder");
    zp90sim::tsSimOptions options = quiet_sim_options();
    options.misbehaviour = misbehaviour(static_cast<int>(state.range(0)));
    zp90sim::tcSimServer sim(options);
    if (sim.start() != 0) state.SkipWithError("the simulator did not start");
    {
        RK5Widget window;
        setup_for_sim(window, sim.tcp_port());
        tcRK5Bench* bench = window.rk5_bench();
        const tcGuiObject* knob = bench ? bench->find_object("HDPN_KNOB") : nullptr;
        if (!knob) {
            state.SkipWithError("no headphone knob");
        } else {
            window.show();
            const double cpu0 = cpu_seconds();
            QElapsedTimer wall;
            wall.start();
            qint64 late_ms = 0;
            int round = 0;
            for (auto _ : state) {
                bench->select_control(++round % 2 ? tcRK5Bench::SCREEN_INPUT : tcRK5Bench::SCREEN_PEQ);
                const QPointF at(knob->bounds().center());
                QWheelEvent wheel(at, QPointF(window.mapToGlobal(at.toPoint())), QPoint(),
                                  QPoint(0, round % 3 ? 120 : -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                  false);
                QCoreApplication::sendEvent(&window, &wheel);
                QElapsedTimer due;
                due.start();
                qint64 fired_at = -1;
                QEventLoop wait;
                QTimer::singleShot(10, &wait, [&] {
                    fired_at = due.elapsed();
                    wait.quit();
                });
                QTimer::singleShot(5000, &wait, &QEventLoop::quit);
                wait.exec();
                late_ms = std::max(late_ms, (fired_at < 0 ? due.elapsed() : fired_at) - 10);
                run_loop(100);
            }
            const double secs = static_cast<double>(wall.elapsed()) / 1000.0;
            state.counters["cpu_share"] = secs > 0 ? (cpu_seconds() - cpu0) / secs : 0.0;
            state.counters["late_ms"] = static_cast<double>(late_ms);
        }
    }
    sim.stop();
}
BENCHMARK(BM_MisbehavingProcessor)
    ->ArgName("case") // 0 garbage, 1 cut links, 2 slow acks, 3 no acks, 4 hung firmware
    ->DenseRange(0, 4)
    ->Iterations(12)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
