// The main of the benchmarks that drive a window: Google Benchmark's own
// steps, then the application made by bench_app() is destroyed before main
// returns. Left to static destruction it ran its clean-up routines after
// Qt's own caches (made later, so destroyed earlier) were gone, and the
// program crashed on exit.
#include <QCoreApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete QCoreApplication::instance();
    return 0;
}
