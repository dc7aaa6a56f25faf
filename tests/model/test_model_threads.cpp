#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "model/tcParamModel.h"

namespace {

// The receive thread writes processor values (source 3) while the GUI
// thread writes user edits (source 2) and drains both mark kinds. After
// both stop, every id is either still marked or its last drained value is
// its final value: no change is lost. Processor values are never sent.
TEST(ModelThreads, ConcurrentWritersAndDrainsLoseNoChange)
{
    tcParamModel model;
    SETTINGS& live = *model.live().settings(0);

    // Disjoint int parameters with wide ranges for the two writers.
    const std::vector<uint16_t> processor_ids = {VALUE_ID_DELAY, VALUE_ID_DSB_OSC_PHASE};
    const std::vector<uint16_t> user_ids = {VALUE_ID_SSB_OSC_PHASE, VALUE_ID_TWEEK_A};
    constexpr uint32_t ROUNDS = 20000;

    std::atomic<bool> receive_done{false};
    std::thread receive([&] {
        for (uint32_t i = 1; i <= ROUNDS; ++i)
            for (uint16_t id : processor_ids)
                live.set_int(id, i % 4000 + 1, SOURCE_PROCESSOR);
        receive_done = true;
    });

    std::map<uint16_t, uint32_t> last_sent, last_drawn;
    bool echoed = false;
    auto drain = [&] {
        model.drain_map_settings(0, [&](uint16_t, const tsParamEntry* e, size_t n) {
            for (size_t k = 0; k < n; ++k) {
                last_sent[e[k].id] = e[k].bits;
                for (uint16_t id : processor_ids)
                    echoed = echoed || e[k].id == id;
            }
        });
        // A control refresh reads the value after the mark was cleared.
        model.drain_gui_settings(0, [&](uint16_t id) { last_drawn[id] = live.get_int(id); });
    };
    for (uint32_t i = 1; i <= ROUNDS || !receive_done; ++i) {
        live.set_int(VALUE_ID_SSB_OSC_PHASE, i % 4000 + 1, SOURCE_GUI);
        live.set_int(VALUE_ID_TWEEK_A, i % 10 + 1, SOURCE_GUI);
        if (i % 7 == 0)
            drain();
    }
    receive.join();

    EXPECT_FALSE(echoed);
    auto* map = model.map_dirty().entry(0);
    auto* gui = model.gui_dirty().entry(0);
    for (uint16_t id : user_ids) {
        const uint32_t final_value = live.get_int(id);
        EXPECT_TRUE(map->is_dirty(id) || last_sent[id] == final_value) << id;
        EXPECT_TRUE(gui->is_dirty(id) || last_drawn[id] == final_value) << id;
    }
    for (uint16_t id : processor_ids) {
        EXPECT_FALSE(map->is_dirty(id)) << id;
        EXPECT_TRUE(gui->is_dirty(id) || last_drawn[id] == live.get_int(id)) << id;
    }

    // One more drain empties everything and delivers the final values.
    drain();
    EXPECT_EQ(map->dirty_count(), 0u);
    EXPECT_EQ(gui->dirty_count(), 0u);
    for (uint16_t id : user_ids)
        EXPECT_EQ(last_sent[id], live.get_int(id)) << id;
    for (uint16_t id : processor_ids)
        EXPECT_EQ(last_drawn[id], live.get_int(id)) << id;
}

}  // namespace
