// An undo on the running window against the in-process simulator: the time
// from the Ctrl+Z key event to the simulator having received the
// SETTINGS_MSG frame it sends.
#include "bench_window.h"

#include "link/tcIddApGui.h"
#include "model/tcParamIds.h"
#include "shell/tcUndoActions.h"
#include "skin/tcGuiObject.h"
#include "screens/tcRK5Bench.h"

#include <QElapsedTimer>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

// Pumps the Qt event loop, at most 1 ms per pass, until done() holds; returns false once
// timeout_ms passes first, so callers can skip instead of hanging.
bool spin_until(const std::function<bool()>& done, int timeout_ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeout_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void BM_UndoKeyToFrame(benchmark::State& state) {
    bench_app("bench_undo_window");
    tcWindowPlace place;
    zp90sim::tcSimServer sim(quiet_sim_options());
    // The run is skipped if the window place or simulator cannot start, or if the mirror does not
    // come live within 20,000 ms.
    if (!place.ok() || sim.start() != 0) {
        state.SkipWithError("no simulator");
        return;
    }
    RK5Widget window;
    setup_for_sim(window, sim.tcp_port());
    window.show();
    if (!spin_until([&] { return window.surface_live(); }, 20000)) {
        state.SkipWithError("no mirror");
        return;
    }
    tcEditRecorder& rec = window.undo_actions()->recorder();
    SETTINGS& live = *window.model()->live().settings(0);
    for (auto _ : state) {
        // Untimed: a fresh step is recorded and its frame awaited, so the undo has something to
        // revert.
        state.PauseTiming();
        // A fresh edit to undo, sent and settled.
        const uint64_t sent_before = sim.frames_received(tcIddApGui::SETTINGS_MSG);
        rec.begin_gesture();
        // Stepping by one and wrapping within 0..199 makes each edit differ from the value before
        // it.
        live.set_raw(VALUE_ID_PEQ1_F, (live.get_raw(VALUE_ID_PEQ1_F) + 1) % 200, teChangeSource::GUI);
        rec.end_gesture();
        spin_until([&] { return sim.frames_received(tcIddApGui::SETTINGS_MSG) > sent_before; }, 5000);
        // Read after the edit's frame has arrived, so only a frame sent after the key click passes
        // the check below.
        const uint64_t frames = sim.frames_received(tcIddApGui::SETTINGS_MSG);
        state.ResumeTiming();
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        if (!spin_until([&] { return sim.frames_received(tcIddApGui::SETTINGS_MSG) > frames; }, 5000)) {
            state.SkipWithError("no frame");
            break;
        }
    }
    sim.stop();
}
BENCHMARK(BM_UndoKeyToFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
