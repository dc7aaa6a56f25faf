// Shows one meter record of the processor's stream on a loaded skin: the
// input and output meters with their peaks, the gain-reduction meter and
// the spectrum of the main graph. Objects the skin lacks are skipped.
#pragma once

#include <cstddef>
#include <cstdint>

class tcBench;

namespace meter_view {

constexpr size_t RECORD_BYTES = 612;
// Offsets of the fields shown, within the record.
constexpr size_t INPUT_LEVELS = 44, INPUT_PEAKS = 46;
constexpr size_t OUTPUT_LEVELS = 54, OUTPUT_PEAKS = 56;
constexpr size_t GR_FIRST = 73, GR_SECOND = 75;
constexpr size_t SPECTRUM = 111, SPECTRUM_BYTES = 500;

// `size` must be the whole record; a shorter one is ignored (-1).
int show_record(tcBench& bench, const uint8_t* record, size_t size);

} // namespace meter_view
