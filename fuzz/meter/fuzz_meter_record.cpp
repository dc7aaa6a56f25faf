// Meter records from outside: the first byte chooses the road.
//   bit 0 clear: the rest is one UDP datagram handed to the meter
//                interface's check (any length);
//   bit 0 set:   the rest is the payload of a TCP_METER_MSG frame (after
//                the 6-byte header) handed to the device interface's
//                dispatcher, which checks it and passes the record on;
//   bit 1 set:   the rest is also shown as a record on the default skin,
//                checked or not, so the display sees arbitrary bytes.
// A record that passes is taken and shown on the default skin and painted.
// Every buffer has exactly its length, so ASan catches reads past it.
#include "link/tcApIface.h"
#include "link/tcMeterIface.h"
#include "model/tcParamModel.h"
#include "skin/tcBenchMaster.h"
#include "skin/tcGQGuiWidget.h"
#include "screens/tcMeterView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

class tcQuietBench : public tcBenchMaster {
public:
    using tcBenchMaster::tcBenchMaster;
    void message(const std::string&) override {}
};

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
    tcBench* bench = nullptr;
    std::unique_ptr<tcGQGuiWidget> window;
    QImage surface;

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
        auto owned = std::make_unique<tcQuietBench>(ZP90_DEFAULT_SKIN);
        if (owned->load_skin() != 0) std::abort();
        bench = owned.get();
        window = std::make_unique<tcGQGuiWidget>(std::move(owned));
        bench->show_surface();
        surface = QImage(bench->surface_size(QSize(960, 560)), QImage::Format_ARGB32_Premultiplied);
    }
};

tsWorld& world() {
    static tsWorld* w = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "fuzz_meter_record";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        return new tsWorld; // lives for the whole run
    }();
    return *w;
}

void show(tsWorld& w, const uint8_t* record, size_t size) {
    meter_view::show_record(*w.bench, record, size);
    QPainter painter(&w.surface);
    w.bench->paint(painter, w.surface.rect());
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
        show(w, record, sizeof record);
    }
    if (road & 2) show(w, body.get(), len);
    return 0;
}
