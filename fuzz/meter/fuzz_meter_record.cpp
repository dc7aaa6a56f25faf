// Meter records from outside, without Qt: the first byte chooses the road.
//   bit 0 clear: the rest is one UDP datagram handed to the meter
//                interface's check (any length);
//   bit 0 set:   the rest is the payload of a TCP_METER_MSG frame (after
//                the 6-byte header) handed to the device interface's
//                dispatcher, which checks it and passes the record on.
// Only a record that passes the check may be taken, and it is decoded into
// levels. Showing records (checked or not) is fuzz_meter_view's part.
// Every buffer has exactly its length, so ASan catches reads past it.
#include "link/tcApIface.h"
#include "link/tcMeterIface.h"
#include "link/tcMeterLevels.h"
#include "link/tcMeterRecord.h"
#include "model/tcParamModel.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

class tcNoFetch : public tcApPresetFetch {
public:
    SETTINGS set;
    int waiting_preset() const override { return -1; }
    SETTINGS* scratch() override { return &set; }
    void mark_done() override {}
};

class tcNoStore : public tcApPresetStore {
public:
    int waiting_preset() const override { return -1; }
    void mark_done() override {}
};

struct tsWorld {
    tcParamModel model;
    tcSummaryTable sums;
    tcVersionStore version;
    tcMacStore mac;
    METERIFACE meters{0, "127.0.0.1"};
    tcNoFetch fetch;
    tcNoStore store;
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tsWorld& w = world();
    if (size < 1) return 0;
    const uint8_t road = data[0];
    const size_t len = size - 1;
    std::unique_ptr<uint8_t[]> body(new uint8_t[len ? len : 1]);
    if (len) std::memcpy(body.get(), data + 1, len);
    if (road & 1) {
        const size_t frame_len = std::min<size_t>(len + 6, 0xFFFF);
        std::unique_ptr<uint8_t[]> frame(new uint8_t[frame_len]);
        frame[0] = frame[1] = 0xA5;
        frame[2] = uint8_t(frame_len);
        frame[3] = uint8_t(frame_len >> 8);
        frame[4] = uint8_t(tcIddApGui::TCP_METER_MSG);
        frame[5] = uint8_t(tcIddApGui::TCP_METER_MSG >> 8);
        std::memcpy(frame.get() + 6, body.get(), frame_len - 6);
        w.iface->dispatch(0, frame.get(), frame_len);
    } else {
        w.meters.accept_record(body.get(), len);
    }
    uint8_t record[METER_RECORD_BYTES];
    if (w.meters.take_record(record) == 0) {
        if (!meter_record_ok(record, sizeof record, record[17])) std::abort(); // only checked records are kept
        const tsMeterLevels levels = decode_meter_levels(record);
        if (levels.in[0] != record[MOFS_IN_LEVEL]) std::abort();
    }
    return 0;
}
