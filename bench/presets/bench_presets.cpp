// Preset file codec figures: encoding a full preset (SG form), decoding it,
// decoding and applying it to a set, and a whole load from disk.
#include "presets/tcPresetFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

namespace {

// One default set, a fresh summary named "Benchmark Preset", slot 0 and the summary's own map
// version. The decode and load benchmarks all read this same image.
std::vector<uint8_t> sample_bytes() {
    SETTINGS set;
    tsPresetSummary s = tsPresetSummary::fresh();
    s.set_name("Benchmark Preset");
    return preset_file_bytes(s, set, 0, s.map_version);
}

void BM_EncodeSg(benchmark::State& st) {
    SETTINGS set;
    tsPresetSummary s = tsPresetSummary::fresh();
    s.set_name("Benchmark Preset");
    // The whole preset is encoded again in each iteration.
    for (auto _ : st) benchmark::DoNotOptimize(preset_file_bytes(s, set, 0, s.map_version));
}
BENCHMARK(BM_EncodeSg);

void BM_DecodeSg(benchmark::State& st) {
    const std::vector<uint8_t> bytes = sample_bytes();
    SETTINGS kinds;
    tsPresetFileImage image;
    // The same image object is reused, so it is refilled in each iteration.
    for (auto _ : st) {
        decode_preset_bytes(bytes.data(), bytes.size(), kinds, image);
        benchmark::DoNotOptimize(image.values.data());
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeSg);

void BM_DecodeAndApply(benchmark::State& st) {
    const std::vector<uint8_t> bytes = sample_bytes();
    SETTINGS set;
    tsPresetFileImage image;
    for (auto _ : st) {
        // The values are decoded into the image and then written into the set. Since each pass
        // applies the same values, the set ends every iteration in the same state.
        decode_preset_bytes(bytes.data(), bytes.size(), set, image);
        apply_preset_values(image, set);
    }
}
BENCHMARK(BM_DecodeAndApply);

void BM_LoadFromDisk(benchmark::State& st) {
    // mkstemp needs a writable array: it replaces the XXXXXX with a unique suffix, creates the
    // file and returns its descriptor.
    char path[] = "/tmp/zp90_bench_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        st.SkipWithError("no temporary file");
        return;
    }
    const std::vector<uint8_t> bytes = sample_bytes();
    // If the write is short, the benchmark is marked skipped, but the file is still closed and
    // removed below.
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) st.SkipWithError("write");
    close(fd);
    SETTINGS set;
    tsPresetSummary s;
    // Each iteration opens, reads and decodes the same file from the start.
    for (auto _ : st) benchmark::DoNotOptimize(load_preset_file(path, s, set));
    std::remove(path);
}
BENCHMARK(BM_LoadFromDisk);

} // namespace
