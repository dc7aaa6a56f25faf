// The device interface against the in-process simulator over loopback:
// one user edit's round trip (set with source 2, drain, the simulator has
// applied it) and a full mirror after login (connect, login, every live
// value, global, summary and device record received).
#include "link/tcApIface.h"
#include "model/tcParamModel.h"
#include "sim/tcSimServer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Counts the notifications the benchmarks wait for.
class tcBenchHost : public tcApIfaceHost {
public:
    std::atomic<int> connected{0}, accepted{0}, reboot{0};
    void link_event(int e) override {
        if (e == TCP_EVENT_CONNECTED) ++connected;
    }
    void login_result(bool ok) override {
        if (ok) ++accepted;
    }
    void reboot_enable(bool) override { ++reboot; }
};

// Spins (yielding) until pred holds; false after 10 s.
template <typename P> bool spin_until(P pred) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

struct tsRig {
    std::unique_ptr<zp90sim::tcSimServer> sim;
    tcParamModel model;
    tcSummaryTable sums;
    tcVersionStore version;
    tcMacStore mac;
    tcBenchHost host;
    std::unique_ptr<tcApIface> iface;

    tsRig() {
        zp90sim::tsSimOptions o;
        o.locator_port = -1;
        o.log = [](const std::string&) {};
        sim.reset(new zp90sim::tcSimServer(o));
        sim->start();
    }
    ~tsRig() {
        iface.reset();
        sim.reset();
    }
    // Connects, logs in and waits for the last message of the login burst
    // (the simulator sends the reboot capability last).
    bool connect_and_mirror() {
        host.connected = host.accepted = host.reboot = 0;
        tsApIfaceContext c;
        c.model = &model;
        c.summaries = &sums;
        c.version = &version;
        c.mac = &mac;
        iface.reset(new tcApIface("127.0.0.1", c, &host, sim->tcp_port()));
        if (!spin_until([&] { return host.connected.load() > 0; })) return false;
        iface->send_login(0);
        return spin_until([&] { return host.reboot.load() > 0; });
    }
};

void BM_UserEditRoundTrip(benchmark::State& state) {
    tsRig rig;
    if (!rig.connect_and_mirror()) {
        state.SkipWithError("no link to the simulator");
        return;
    }
    SETTINGS& live = *rig.model.live().settings(0);
    uint16_t id = live.first_id();
    while (id != PARAM_ID_END && live.kind(id) != PARAM_INT) id = live.next_id(id);
    const uint32_t lo = live.min_int(id), hi = live.max_int(id);
    bool up = live.get_int(id) != hi;
    for (auto _ : state) {
        const uint32_t v = up ? hi : lo;
        up = !up;
        live.set_int(id, v, teChangeSource::GUI);
        rig.iface->send_settings_dirty(0);
        if (!spin_until([&] { return rig.sim->live_int(id) == v; })) {
            state.SkipWithError("the simulator did not apply the edit");
            break;
        }
    }
}
BENCHMARK(BM_UserEditRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FullMirrorAfterLogin(benchmark::State& state) {
    tsRig rig;
    for (auto _ : state) {
        if (!rig.connect_and_mirror()) {
            state.SkipWithError("no mirror");
            break;
        }
        state.PauseTiming();
        rig.iface.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FullMirrorAfterLogin)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
