/*
 * Reads single bytes at the MOFS offsets of a meter record into tsMeterLevels, and turns a level
 * index into dB.
 */
#include "link/tcMeterLevels.h"

#include <cstring>

tsMeterLevels decode_meter_levels(const uint8_t* record) {
    tsMeterLevels m;
    m.counter = record[MOFS_COUNTER];
    // The temperature is copied raw, so its four bytes are read in the host's float layout.
    std::memcpy(&m.temperature, record + MOFS_TEMPERATURE, sizeof m.temperature);
    for (int c = 0; c < 2; ++c) {
        m.in[c] = record[MOFS_IN_LEVEL + c];
        m.in_peak[c] = record[MOFS_IN_PEAK + c];
        m.out[c] = record[MOFS_OUT_LEVEL + c];
        m.out_peak[c] = record[MOFS_OUT_PEAK + c];
    }
    m.gr[0] = record[MOFS_GR1];
    m.gr[1] = record[MOFS_GR2];
    m.bs412_gr = record[MOFS_BS412_GR];
    m.bs412_level = record[MOFS_BS412_LEVEL];
    return m;
}

// For example, index 255 gives 0 dB, 215 gives -10 dB and 0 gives -63.75 dB.
float meter_level_db(uint8_t index) { return -static_cast<float>(255 - index) / 4.0f; }
