// Receive parser throughput over a long stream of mixed frames, side by side
// with a plain memcpy of the same bytes in the same 8192-byte blocks.
#include "link/tcIddApGui.h"
#include "link/tcIddApTx.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace tcIddApGui;

namespace {

// Each frame that straddles a multiple of this size reaches the parser in two recv calls, so it
// has to carry part of a frame from one call to the next.
constexpr size_t kBlock = 8192; // one socket read

std::vector<uint8_t> mixed_stream() {
    std::vector<tsParamEntry> entries;
    // 186 entries of kind ENTRY_KIND_INT, the first field running from 512 to 697 and the last
    // from 0 to 185.
    for (uint16_t i = 0; i < 186; ++i) entries.push_back({static_cast<uint16_t>(512 + i), ENTRY_KIND_INT, i});
    uint8_t meter[612] = {};
    uint8_t record[SUMMARY_RECORD_SIZE] = {};
    std::vector<tcFrameBytes> kinds;
    for (auto& f : build_settings_msgs(0, entries)) kinds.push_back(f);
    for (auto& f : build_pset_msgs(3, entries)) kinds.push_back(f);
    kinds.push_back(build_tcp_meter_msg(meter));
    kinds.push_back(build_pset_sum(5, record));
    kinds.push_back(build_ping());
    kinds.push_back(build_login_reply(2));
    kinds.push_back(build_sgmap_version(7));
    std::vector<uint8_t> s;
    // Whole passes over kinds are appended until the stream holds at least 4 MiB (4u << 20 =
    // 4,194,304 bytes). The loop stops only after a full pass, so the stream ends on a frame
    // boundary.
    while (s.size() < (4u << 20))
        for (const auto& f : kinds) s.insert(s.end(), f.begin(), f.end());
    return s;
}

// The stream is built on the first call and kept, so neither benchmark times its construction and
// both work on the same bytes.
const std::vector<uint8_t>& stream() {
    static const std::vector<uint8_t> s = mixed_stream();
    return s;
}

class tcCounting : public tcCmndRecvState {
public:
    size_t frames = 0;
    size_t bytes = 0;

protected:
    // Each complete frame adds its length, which lets BM_Parser compare the total with the stream
    // size.
    void process(int, const tsGenericMsg& frame) override {
        ++frames;
        bytes += frame.length();
    }
};

void BM_Parser(benchmark::State& state) {
    const auto& s = stream();
    for (auto _ : state) {
        // A new parser each iteration, so no partial frame is left over from the previous pass.
        tcCounting p;
        // The last block is shorter: min(kBlock, remaining bytes).
        for (size_t at = 0; at < s.size(); at += kBlock) p.recv(s.data() + at, std::min(kBlock, s.size() - at));
        benchmark::DoNotOptimize(p.bytes);
        // The sizes match only when the lengths of all delivered frames add up to the whole
        // stream.
        if (p.bytes != s.size()) state.SkipWithError("parser lost bytes");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(BM_Parser)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
    const auto& s = stream();
    std::vector<uint8_t> dst(s.size());
    for (auto _ : state) {
        for (size_t at = 0; at < s.size(); at += kBlock)
            std::memcpy(dst.data() + at, s.data() + at, std::min(kBlock, s.size() - at));
        // Together with ClobberMemory, this keeps the copies from being treated as unused and
        // removed.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

} // namespace
