// Package and report figures: reading an 80-record factory package, checking
// a 200-entry preset package, and a full-level CSV report.
#include "model/tcGlobals.h"
#include "presets/tcFactoryPackage.h"
#include "presets/tcPresetFile.h"
#include "presets/tcPresetPackage.h"
#include "presets/tcPresetReport.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ParseFactoryPackage80(benchmark::State& st) {
    SETTINGS set;
    std::vector<tsFactoryRecord> records(80);
    // Each record gets its number, the name from factory_record_name and an image written from the
    // default set, with a fresh summary carrying that name.
    for (int n = 0; n < 80; ++n) {
        tsPresetSummary s = tsPresetSummary::fresh();
        records[static_cast<size_t>(n)].number = n;
        records[static_cast<size_t>(n)].name = factory_record_name(n, false, "");
        s.set_name(records[static_cast<size_t>(n)].name.c_str());
        write_preset_stream(records[static_cast<size_t>(n)].image, s, set);
    }
    // The package is built once, so only parse_factory_package is timed.
    const std::vector<uint8_t> bytes = factory_package_bytes(records);
    for (auto _ : st) {
        std::vector<tsFactoryPreset> out;
        // The output vector is new in each iteration, so parsed presets do not pile up across
        // iterations.
        benchmark::DoNotOptimize(parse_factory_package(bytes.data(), bytes.size(), out));
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes.size()));
}
BENCHMARK(BM_ParseFactoryPackage80)->Unit(benchmark::kMillisecond);

void BM_ParsePresetPackage200(benchmark::State& st) {
    SETTINGS set;
    tsPresetSummary s = tsPresetSummary::fresh();
    const std::vector<uint8_t> image = preset_file_bytes(s, set, 0, s.map_version);
    // A 16-byte package header comes before the 200 entries.
    std::vector<uint8_t> bytes{0xBB, 0xBB, 0xAA, 0xAA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 200; ++k) {
        // Twenty presets to a folder: for k = 45 the path is "Folder 2/Preset 45.zp90", and the
        // longest is 24 characters, so its length fits the single byte of the head.
        const std::string path = "Folder " + std::to_string(k / 20) + "/Preset " + std::to_string(k) + ".zp90";
        // The head of each entry: two marker bytes, the path length in one byte, a zero, the image
        // size in two bytes (low byte first), then two zeros.
        const uint8_t head[8] = {0xCD,
                                 0xAB,
                                 static_cast<uint8_t>(path.size()),
                                 0,
                                 static_cast<uint8_t>(image.size()),
                                 static_cast<uint8_t>(image.size() >> 8),
                                 0,
                                 0};
        bytes.insert(bytes.end(), head, head + 8);
        bytes.insert(bytes.end(), path.begin(), path.end());
        // Every entry holds the same image, stored with each byte inverted.
        for (uint8_t b : image) bytes.push_back(static_cast<uint8_t>(~b));
    }
    for (auto _ : st) {
        std::vector<tsPackageEntry> out;
        benchmark::DoNotOptimize(parse_preset_package(bytes.data(), bytes.size(), out));
    }
}
BENCHMARK(BM_ParsePresetPackage200)->Unit(benchmark::kMicrosecond);

void BM_CsvFull(benchmark::State& st) {
    SETTINGS set;
    GLOBALS globals;
    // A full-level report from a default set and globals, rebuilt in each iteration.
    for (auto _ : st) benchmark::DoNotOptimize(csv_report(set, &globals, true));
}
BENCHMARK(BM_CsvFull)->Unit(benchmark::kMicrosecond);

} // namespace
