// Feeds arbitrary frames into the dispatcher of a live device interface
// (its link never comes up: the address is unusable). Each frame is copied
// into a buffer of exactly its length, so ASan reports any read past the
// frame; the rest of the input also goes through the parser. After each
// input the values of one live set and the globals must still lie inside
// their ranges.
#include "link/tcApIface.h"
#include "link/tcMeterIface.h"
#include "model/tcParamModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

class tcFuzzFetch : public tcApPresetFetch {
public:
    std::atomic<int> preset{-1};
    SETTINGS set;
    int waiting_preset() const override { return preset.load(); }
    SETTINGS* scratch() override { return &set; }
    void mark_done() override {}
};

class tcFuzzStore : public tcApPresetStore {
public:
    std::atomic<int> preset{-1};
    int waiting_preset() const override { return preset.load(); }
    void mark_done() override {}
};

struct tsWorld {
    tcParamModel model;
    tcSummaryTable sums;
    tcVersionStore version;
    tcMacStore mac;
    METERIFACE meters{0, "127.0.0.1"};
    tcFuzzFetch fetch;
    tcFuzzStore store;
    tcApIfaceHost host;
    std::unique_ptr<tcApIface> iface;

    tsWorld() {
        tsApIfaceContext c;
        c.model = &model;
        c.summaries = &sums;
        c.version = &version;
        c.mac = &mac;
        c.meters = &meters;
        c.grabber = &fetch;
        c.pusher = &store;
        iface.reset(new tcApIface("no address", c, &host));
    }
};

tsWorld& world() {
    static tsWorld* w = new tsWorld; // lives for the whole run
    return *w;
}

void check_ranges(tcParamSet& set) {
    for (uint16_t id = set.first_id(); id != PARAM_ID_END; id = set.next_id(id)) {
        const uint32_t raw = set.get_raw(id);
        if (raw < set.min_raw(id) || raw > set.max_raw(id)) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tsWorld& w = world();
    if (size < 2) return 0;
    w.fetch.preset = data[0] % 2 ? data[1] % 82 : -1;
    w.store.preset = data[0] % 4 >= 2 ? data[1] % 82 : -1;
    size_t at = 2;
    // Records: u16 length (folded into 5..1200), then that many frame bytes
    // (fewer at the end of the input: the frame is cut there).
    while (at + 2 <= size && data[at] != 0xFF) {
        size_t len = 5 + (size_t(data[at]) | size_t(data[at + 1]) << 8) % 1196;
        at += 2;
        len = std::min(len, size - at);
        if (len < 5) break;
        std::unique_ptr<uint8_t[]> frame(new uint8_t[len]);
        std::memcpy(frame.get(), data + at, len);
        frame[0] = frame[1] = 0xA5;
        frame[2] = uint8_t(len);
        frame[3] = uint8_t(len >> 8);
        w.iface->dispatch(0, frame.get(), len);
        at += len;
    }
    // Whatever is left: a raw byte stream through the parser.
    if (at < size) w.iface->recv(data + at, size - at);
    check_ranges(*w.model.live().settings(data[0] % w.model.live().slot_count()));
    check_ranges(w.model.globals());
    return 0;
}
