// Preset load into a live set with dirty marking, and the three checksums.
#include <benchmark/benchmark.h>

#include "model/tcParamModel.h"

namespace {

// Two presets that differ in every parameter.
void fill_apart(SETTINGS& a, SETTINGS& b) {
    for (uint16_t id = a.first_id(); id != PARAM_ID_END; id = a.next_id(id)) {
        a.set_raw(id, a.min_raw(id), teChangeSource::FETCH);
        b.set_raw(id, b.max_raw(id), teChangeSource::FETCH);
    }
}

// A full preset load (all 186 parameters change) into live slot 0: every
// change is notified with source 4 and marked map- and gui-dirty. The marks
// are cleared between iterations outside the timing.
void BM_AssignFromWithMarking(benchmark::State& state) {
    tcParamModel model;
    SETTINGS& live = *model.live().settings(0);
    SETTINGS a, b;
    fill_apart(a, b);
    bool flip = false;
    for (auto _ : state) {
        live.assign_from(flip ? &a : &b, 0);
        flip = !flip;
        state.PauseTiming();
        model.drain_map_settings(0, [](uint16_t, const tsParamEntry*, size_t) {});
        model.drain_gui_settings(0, [](uint16_t) {});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AssignFromWithMarking)->Unit(benchmark::kMicrosecond);

// The same load followed by both drains (what the GUI thread does next).
void BM_AssignFromAndDrain(benchmark::State& state) {
    tcParamModel model;
    SETTINGS& live = *model.live().settings(0);
    SETTINGS a, b;
    fill_apart(a, b);
    bool flip = false;
    size_t sent = 0;
    for (auto _ : state) {
        live.assign_from(flip ? &a : &b, 0);
        flip = !flip;
        sent += model.drain_map_settings(0, [](uint16_t, const tsParamEntry*, size_t) {});
        model.drain_gui_settings(0, [](uint16_t) {});
    }
    benchmark::DoNotOptimize(sent);
}
BENCHMARK(BM_AssignFromAndDrain)->Unit(benchmark::kMicrosecond);

void BM_Checksums(benchmark::State& state) {
    SETTINGS set;
    uint32_t crc = 0;
    uint16_t n = 0;
    for (auto _ : state) {
        set.checksum_main(crc, n);
        set.checksum_follow(crc, n);
        set.checksum_secret(crc, n);
        benchmark::DoNotOptimize(crc);
    }
}
BENCHMARK(BM_Checksums)->Unit(benchmark::kMicrosecond);

} // namespace
