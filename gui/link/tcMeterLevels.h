// The readings of one meter record as numbers: the level bytes of the
// input, output and gain-reduction meters and what they stand for on the
// meters' dB scales (a level index i is (255 - i) / 4 dB below the top of
// the scale).
#pragma once

#include "link/tcMeterRecord.h"

#include <cstdint>

struct tsMeterLevels {
    uint8_t counter = 0;
    float temperature = 0; // degrees Celsius
    uint8_t in[2] = {}, in_peak[2] = {};
    uint8_t out[2] = {}, out_peak[2] = {};
    uint8_t gr[2] = {}; // the two gain-reduction values
    uint8_t bs412_gr = 0, bs412_level = 0;
};

// Decodes a record of METER_RECORD_BYTES bytes (checked by the caller).
tsMeterLevels decode_meter_levels(const uint8_t* record);

// dB below the top of the scale of level index i: -(255 - i) / 4.
float meter_level_db(uint8_t index);
