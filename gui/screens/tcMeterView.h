// Shows one meter record of the processor's stream on a loaded skin: the
// input and output meters with their peaks, the gain-reduction meter and
// the spectrum of the main graph. Objects the skin lacks are skipped.
#pragma once

#include <cstddef>
#include <cstdint>

class tcBench;

namespace meter_view {

// `size` must be the whole record; a shorter one is ignored (-1).
int show_record(tcBench& bench, const uint8_t* record, size_t size);

} // namespace meter_view
