// The 164-byte wire record of a preset summary and its conversion to and
// from the 200-byte in-memory tsPresetSummary. On the wire the record starts
// with the preset number (so name, in-use and locked sit one byte further
// on) and both extra blocks travel complemented.
#pragma once

#include "link/tcIddApGui.h"
#include "model/tsPresetSummary.h"

#include <cstdint>

namespace tcIddApGui {

// Writes the record for summary s as preset number preset.
void summary_to_wire(const tsPresetSummary& s, uint8_t preset, uint8_t (&record)[SUMMARY_RECORD_SIZE]);
// Fills s from a record (fields the record lacks are zero) and returns the
// record's preset number. record must hold 164 bytes.
uint8_t summary_from_wire(const uint8_t* record, tsPresetSummary& s);

} // namespace tcIddApGui
