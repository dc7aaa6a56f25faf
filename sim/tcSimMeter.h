// The meter record generator: 612-byte records that look like programme
// audio passing through the processor's current settings. Pure code; the
// server decides where records go.
#pragma once

#include "link/tcIddApRx.h"

#include <cstdint>

namespace zp90sim {

class tcSimState;

constexpr char METER_SIGNATURE[] = "ZP90___METERMSG_";
constexpr uint8_t METER_RECORD_TYPE = 1;

// Byte offsets inside a meter record.
enum : unsigned {
    MOFS_SIGNATURE = 0,
    MOFS_TYPE = 16,
    MOFS_COUNTER = 17,
    MOFS_TEMPERATURE = 40,  // float, degrees Celsius
    MOFS_IN_LEVEL = 44,     // left, right
    MOFS_IN_PEAK = 46,
    MOFS_OUT_LEVEL = 54,
    MOFS_OUT_PEAK = 56,
    MOFS_BANDS1 = 58,       // five per-band values each
    MOFS_BANDS2 = 63,
    MOFS_BANDS3 = 68,
    MOFS_GR1 = 73,
    MOFS_GR2 = 75,
    MOFS_GRAPH2_BYTE = 77,
    MOFS_GRAPH2_WORD = 78,
    MOFS_GRAPH2_BYTE2 = 82,
    MOFS_BAND_EXTRA = 85,
    MOFS_ANA_STATUS = 86,
    MOFS_DIG_STATUS = 87,
    MOFS_AES_LEVEL = 88,
    MOFS_AES_PEAK = 90,
    MOFS_AES_RATE = 96,
    MOFS_NET_HOST = 100,
    MOFS_NET_RATE = 104,
    MOFS_BS412_GR = 105,
    MOFS_BS412_LEVEL = 106,
    MOFS_SPECTRUM = 111,
    SPECTRUM_SIZE = 500,
};

// The settings a record depends on, read from the processor state.
struct tsMeterInputs {
    bool input_digital = false;
    float input_gain = 0;    // dB
    float comp_drive = 0;    // dB
    float comp_thr[5] = {};  // dB
    float comp_ratio[5] = {4, 4, 4, 4, 4};
    bool agc_in = true, comp_in = true, mb_in = true;
    float mb_drive = 60;     // %
    bool limiter_in = true;
    float clip_drive = 0;    // dB
    bool bs412_in = false;
    float bs412_level = 0;   // dB
    bool net_enabled = false;
};

tsMeterInputs meter_inputs(const tcSimState& state);

// Produces successive records. Deterministic for a given seed and time
// sequence.
class tcMeterGen {
public:
    explicit tcMeterGen(uint32_t seed = 0x5EED1234u) : m_rng(seed ? seed : 1) {}

    // One record for time t (seconds since the stream began).
    void next(const tsMeterInputs& in, double t, uint8_t counter,
              uint8_t (&rec)[tcIddApGui::METER_RECORD_SIZE]);

private:
    float noise();  // -1 .. 1
    uint32_t m_rng;
    float m_in_peak[2] = {};
    float m_out_peak[2] = {};
    float m_spectrum[SPECTRUM_SIZE] = {};
};

} // namespace zp90sim
