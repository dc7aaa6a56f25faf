// The undo stack: memory and time of a full stack of 1,000 steps (single
// edits and take-sized steps), and an edit and its undo through the
// recorder on a bare model.
#include "appcore/tcEditRecorder.h"
#include "appcore/tcUndoStack.h"
#include "model/tcParamIds.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Heap bytes in use, counted by the program's own allocator, so the stack's
// real footprint can be set beside its own estimate.
static std::atomic<long long> g_heap_bytes{0};

void* operator new(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    g_heap_bytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    g_heap_bytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

void fill(tcUndoStack& stack, int per_step) {
    for (uint64_t i = 1; i <= tcUndoStack::DEFAULT_LIMIT; ++i) {
        tsUndoStep s;
        s.serial = i;
        s.what = "Parametric EQ band 1 frequency";
        for (int k = 0; k < per_step; ++k)
            s.add({false, static_cast<uint16_t>(512 + k), static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1)});
        stack.push(std::move(s));
    }
}

// Filling 1,000 steps; "bytes" is what the full stack holds.
void BM_Fill1000Steps(benchmark::State& state) {
    const int per_step = static_cast<int>(state.range(0));
    size_t bytes = 0;
    long long heap = 0;
    for (auto _ : state) {
        const long long heap_before = g_heap_bytes.load();
        tcUndoStack stack;
        fill(stack, per_step);
        heap = g_heap_bytes.load() - heap_before;
        bytes = stack.bytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["heap_bytes"] = static_cast<double>(heap);
    state.counters["steps"] = static_cast<double>(tcUndoStack::DEFAULT_LIMIT);
}
BENCHMARK(BM_Fill1000Steps)->Arg(1)->Arg(4)->Arg(186)->Unit(benchmark::kMicrosecond);

// One more step on a full stack: the oldest goes, memory stays.
void BM_PushOnFullStack(benchmark::State& state) {
    tcUndoStack stack;
    fill(stack, 1);
    const size_t full = stack.bytes();
    const long long heap_full = g_heap_bytes.load();
    uint64_t serial = 5000;
    for (auto _ : state) {
        tsUndoStep s;
        s.serial = ++serial;
        s.add({false, 600, 1, 2});
        stack.push(std::move(s));
    }
    state.counters["bytes_full"] = static_cast<double>(full);
    state.counters["bytes_after"] = static_cast<double>(stack.bytes());
    // Heap growth over all the pushes past the limit: stays near zero.
    state.counters["heap_growth"] = static_cast<double>(g_heap_bytes.load() - heap_full);
}
BENCHMARK(BM_PushOnFullStack);

// A user edit recorded as a step, then undone and redone through the model.
void BM_RecorderEditUndoRedo(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "bench_undo";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    tcParamModel model;
    tcEditRecorder rec(model);
    int64_t clock = 0;
    rec.set_clock([&] { return clock += 2000; });
    SETTINGS& live = *model.live().settings(0);
    uint32_t v = live.get_raw(VALUE_ID_DELAY);
    for (auto _ : state) {
        rec.begin_gesture();
        live.set_raw(VALUE_ID_DELAY, ++v % 1000, teChangeSource::GUI);
        rec.end_gesture();
        rec.undo();
        rec.redo();
    }
    state.counters["steps_kept"] = static_cast<double>(rec.stack().undo_count());
}
BENCHMARK(BM_RecorderEditUndoRedo);

} // namespace
