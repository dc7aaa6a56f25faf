#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "model/tcParamModel.h"

namespace {

// The receive thread writes processor values (source 3) in bursts while
// the GUI thread keeps writing user edits (source 2) and draining both mark
// kinds. After every burst, with no write in flight, every id is either
// still marked or its last drained value is its current value: no change is
// lost. Processor values are never sent back.
TEST(ModelThreads, ConcurrentWritersAndDrainsLoseNoChange) {
    tcParamModel model;
    SETTINGS& live = *model.live().settings(0);
    auto* map = model.map_dirty().entry(0);
    auto* gui = model.gui_dirty().entry(0);

    // Disjoint int parameters with wide ranges for the two writers.
    const std::vector<uint16_t> processor_ids = {VALUE_ID_DELAY, VALUE_ID_DSB_OSC_PHASE};
    const std::vector<uint16_t> user_ids = {VALUE_ID_SSB_OSC_PHASE, VALUE_ID_TWEEK_A};
    constexpr int BURSTS = 3000;
    constexpr uint32_t BURST_WRITES = 16;

    std::atomic<int> go{0}, done{0};
    std::thread receive([&] {
        uint32_t v = 0;
        for (int k = 1; k <= BURSTS; ++k) {
            while (go.load() != k) std::this_thread::yield();
            for (uint32_t i = 0; i < BURST_WRITES; ++i)
                for (uint16_t id : processor_ids) live.set_int(id, ++v % 4000 + 1, teChangeSource::PROCESSOR);
            done.store(k);
        }
    });

    std::map<uint16_t, uint32_t> last_sent, last_drawn;
    bool echoed = false;
    auto drain = [&] {
        model.drain_map_settings(0, [&](uint16_t, const tsParamEntry* e, size_t n) {
            for (size_t k = 0; k < n; ++k) {
                last_sent[e[k].id] = e[k].bits;
                for (uint16_t id : processor_ids) echoed = echoed || e[k].id == id;
            }
        });
        // A control refresh reads the value after the mark was cleared.
        model.drain_gui_settings(0, [&](uint16_t id) { last_drawn[id] = live.get_int(id); });
    };

    int lost = 0;
    uint32_t u = 0;
    for (int k = 1; k <= BURSTS; ++k) {
        go.store(k);
        do {
            ++u;
            live.set_int(VALUE_ID_SSB_OSC_PHASE, u % 4000 + 1, teChangeSource::GUI);
            live.set_int(VALUE_ID_TWEEK_A, u % 10 + 1, teChangeSource::GUI);
            drain();
        } while (done.load() != k);
        for (uint16_t id : processor_ids) lost += !(gui->is_dirty(id) || last_drawn[id] == live.get_int(id));
        for (uint16_t id : user_ids) lost += !(map->is_dirty(id) || last_sent[id] == live.get_int(id));
        for (uint16_t id : processor_ids) lost += map->is_dirty(id);
    }
    receive.join();

    EXPECT_EQ(lost, 0);
    EXPECT_FALSE(echoed);

    // One more drain empties everything and delivers the current values.
    drain();
    EXPECT_EQ(map->dirty_count(), 0u);
    EXPECT_EQ(gui->dirty_count(), 0u);
    for (uint16_t id : user_ids) EXPECT_EQ(last_sent[id], live.get_int(id)) << id;
    for (uint16_t id : processor_ids) EXPECT_EQ(last_drawn[id], live.get_int(id)) << id;
}

} // namespace
