/*
 * Copies fields at fixed offsets of one meter record into named skin objects: the input and output
 * level meters with their peaks, the gain-reduction meter and the main graph's spectrum. Returns
 * -1 for a null or short record, else 0.
 */
#include "screens/tcMeterView.h"

#include "link/tcMeterRecord.h"
#include "skin/tcBench.h"
#include "skin/tcGuiGraph.h"
#include "skin/tcGuiMeter.h"

namespace meter_view {

int show_record(tcBench& bench, const uint8_t* record, size_t size) {
    // Every read below indexes the record by fixed offsets, so the length is checked first.
    if (!record || size < METER_RECORD_BYTES) return -1;
    static const unsigned char on[2] = {1, 1};
    static const unsigned char none[2] = {0, 0};
    const struct {
        const char* name;
        size_t levels;
        size_t peaks;
    } meters[] = {{"METER_IN", MOFS_IN_LEVEL, MOFS_IN_PEAK}, {"METER_TX", MOFS_OUT_LEVEL, MOFS_OUT_PEAK}};
    for (const auto& m : meters) {
        auto* meter = bench.find_as<tcGuiMeter>(m.name);
        // The flag arrays hold two entries, so a meter with more channels is skipped.
        if (!meter || meter->channels() > 2) continue;
        meter->set_levels(record + m.levels, on, none);
        meter->set_peaks(record + m.peaks);
    }
    if (auto* gr = bench.find_as<tcGuiMeter>("METER_GR"); gr && gr->channels() <= 2) {
        const unsigned char levels[2] = {record[MOFS_GR1], record[MOFS_GR2]};
        gr->set_levels(levels, on, none);
    }
    if (auto* graph = bench.find_as<tcGuiApGraph>("MAIN_GRAPH")) {
        // Spectrum mode and channel 0 are switched on only while the mode is off; later records
        // just replace the data.
        if (!(graph->mode() & tcGuiApGraph::MODE_SPECTRUM)) {
            graph->set_channel(0, true);
            graph->set_mode(graph->mode() | tcGuiApGraph::MODE_SPECTRUM);
        }
        graph->set_spectrum(record + MOFS_SPECTRUM, static_cast<int>(METER_SPECTRUM_SIZE));
    }
    return 0;
}

} // namespace meter_view
