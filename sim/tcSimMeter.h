// The meter record generator: 612-byte records that look like programme
// audio passing through the processor's current settings. Pure code; the
// server decides where records go.
#pragma once

#include "link/tcIddApRx.h"
#include "link/tcMeterRecord.h"

#include <cstdint>

namespace zp90sim {

class tcSimState;

// The settings a record depends on, read from the processor state.
struct tsMeterInputs {
    bool input_digital = false;
    float input_gain = 0;   // dB
    float comp_drive = 0;   // dB
    float comp_thr[5] = {}; // dB
    float comp_ratio[5] = {4, 4, 4, 4, 4};
    bool agc_in = true, comp_in = true, mb_in = true;
    float mb_drive = 60; // %
    bool limiter_in = true;
    float clip_drive = 0; // dB
    bool bs412_in = false;
    float bs412_level = 0; // dB
    bool net_enabled = false;
    // What the analyser asks for (GLOBAL_ID_MAP_STREAM): bit 0 the left
    // channel alone, values 2 and 3 the processed output, else the input.
    int map_stream = 0;
};

tsMeterInputs meter_inputs(const tcSimState& state);

// Produces successive records. Deterministic for a given seed and time
// sequence.
class tcMeterGen {
public:
    explicit tcMeterGen(uint32_t seed = 0x5EED1234u) : m_rng(seed ? seed : 1) {}

    // One record for time t (seconds since the stream began).
    void next(const tsMeterInputs& in, double t, uint8_t counter, uint8_t (&rec)[METER_RECORD_BYTES]);

private:
    float noise(); // -1 .. 1
    uint32_t m_rng;
    float m_in_peak[2] = {};
    float m_out_peak[2] = {};
    float m_spectrum[METER_SPECTRUM_SIZE] = {};
};

} // namespace zp90sim
