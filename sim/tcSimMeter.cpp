#include "sim/tcSimMeter.h"

#include "link/tcLeField.h"
#include "sim/tcSimState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zp90sim {

namespace {

uint8_t to_byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// Meter bytes count quarter decibels down from the top of the scale: 255
// is full scale (0 dBFS, or no gain reduction), 255 - 4 x d is d dB below.
float db_to_meter(float db) { return 255.0f + 4.0f * std::clamp(db, -63.75f, 0.0f); }
float gr_to_meter(float gr_db) { return db_to_meter(-gr_db); }

} // namespace

tsMeterInputs meter_inputs(const tcSimState& s) {
    tsMeterInputs in;
    in.input_digital = s.live_int(VALUE_ID_INPUT_SRC) != 0;
    in.input_gain = in.input_digital ? s.live_float(VALUE_ID_INPUT_DIG_GAIN) : s.live_float(VALUE_ID_INPUT_ANA_GAIN);
    in.comp_drive = s.live_float(VALUE_ID_COMP_DRV);
    for (uint16_t b = 0; b < 5; ++b) {
        in.comp_thr[b] = s.live_float(static_cast<uint16_t>(VALUE_ID_COMP00_THR + b));
        in.comp_ratio[b] = s.live_float(static_cast<uint16_t>(VALUE_ID_COMP00_RAT + b));
    }
    in.agc_in = s.live_int(VALUE_ID_AGC_IN) != 0;
    in.comp_in = s.live_int(VALUE_ID_COMP_IN) != 0;
    in.mb_in = s.live_int(VALUE_ID_MB_IN) != 0;
    in.mb_drive = s.live_float(VALUE_ID_MB_DRV);
    in.limiter_in = s.live_int(VALUE_ID_OUT_LIM_ENABLE) != 0;
    in.clip_drive = s.live_float(VALUE_ID_OUT_LIM_DRV);
    in.bs412_in = s.live_int(VALUE_ID_FM_BS412_I) != 0;
    in.bs412_level = s.live_float(VALUE_ID_FM_BS412_L);
    in.net_enabled = s.global_int(GLOBAL_ID_TLNK_ENABLE) != 0;
    in.map_stream = static_cast<int>(s.global_int(GLOBAL_ID_MAP_STREAM));
    return in;
}

float tcMeterGen::noise() {
    // xorshift32
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    return static_cast<float>(m_rng & 0xFFFF) / 32767.5f - 1.0f;
}

void tcMeterGen::next(const tsMeterInputs& in, double t, uint8_t counter, uint8_t (&rec)[METER_RECORD_BYTES]) {
    std::memset(rec, 0, sizeof rec);
    std::memcpy(rec + MOFS_SIGNATURE, METER_SIGNATURE, METER_SIGNATURE_SIZE);
    rec[MOFS_TYPE] = METER_RECORD_TYPE;
    rec[MOFS_COUNTER] = counter;

    const float tf = static_cast<float>(t);
    le_put32(rec + MOFS_TEMPERATURE, float_bits(43.5f + 1.5f * std::sin(tf * 0.01f) + 0.1f * noise()));

    // Programme loudness: phrases of a few seconds, a beat, and jitter.
    const float phrase = 6.0f * std::sin(tf * 0.9f) + 3.0f * std::sin(tf * 2.3f + 1.0f);
    const float beat = 4.0f * std::pow(std::max(0.0f, std::sin(tf * 2.0f * 3.14159f * 2.0f)), 8.0f);
    float in_db[2];
    for (int ch = 0; ch < 2; ++ch)
        in_db[ch] = -18.0f + in.input_gain + phrase + beat + 1.5f * noise() + (ch ? -0.7f : 0.0f);

    // Gain reduction: how far the driven level sits above each band's
    // threshold, scaled by the ratio.
    const float driven = (in_db[0] + in_db[1]) / 2 + 18.0f + in.comp_drive + 10.0f;
    float band_gr[5];
    for (int b = 0; b < 5; ++b) {
        const float over = driven - in.comp_thr[b] + 2.0f * std::sin(tf * (1.1f + 0.3f * b));
        const float ratio = std::max(in.comp_ratio[b], 1.0f);
        band_gr[b] = in.comp_in ? std::max(0.0f, over * (1.0f - 1.0f / ratio)) : 0.0f;
    }
    const float agc_gr = in.agc_in ? std::clamp(driven * 0.5f + 4.0f, 0.0f, 20.0f) : 0.0f;
    const float lim_gr = in.mb_in ? std::clamp((in.mb_drive - 40.0f) / 8.0f + beat + in.clip_drive, 0.0f, 15.0f) : 0.0f;
    const float out_base = in.limiter_in ? -3.0f + in.clip_drive * 0.3f : -8.0f + phrase * 0.5f;

    for (int ch = 0; ch < 2; ++ch) {
        const float in_lv = db_to_meter(in_db[ch]);
        m_in_peak[ch] = std::max(in_lv, m_in_peak[ch] - 6.0f);
        rec[MOFS_IN_LEVEL + ch] = to_byte(in_lv);
        rec[MOFS_IN_PEAK + ch] = to_byte(m_in_peak[ch]);

        const float out_lv = db_to_meter(out_base + 0.8f * noise() + beat * 0.2f);
        m_out_peak[ch] = std::max(out_lv, m_out_peak[ch] - 4.0f);
        rec[MOFS_OUT_LEVEL + ch] = to_byte(out_lv);
        rec[MOFS_OUT_PEAK + ch] = to_byte(m_out_peak[ch]);
        // The digital output sits 3 dB below the transmitter output.
        rec[MOFS_AES_LEVEL + ch] = to_byte(out_lv - 12.0f);
        rec[MOFS_AES_PEAK + ch] = to_byte(m_out_peak[ch] - 12.0f);
    }

    // Three sets of five band values: compressor gain reduction, AGC gain
    // reduction and limiter activity (in 0.25 dB steps).
    for (int b = 0; b < 5; ++b) {
        rec[MOFS_BANDS1 + b] = to_byte(band_gr[b] * 4.0f);
        rec[MOFS_BANDS2 + b] = to_byte((agc_gr + b * 0.5f) * 4.0f);
        rec[MOFS_BANDS3 + b] = to_byte(lim_gr * (b == 0 || b == 4 ? 5.0f : 3.0f));
    }
    float gr_sum = 0;
    for (float g : band_gr) gr_sum += g;
    // The two gain-reduction meter bytes (compressor, limiter) use the level
    // scale: the bar ends at the reduction.
    rec[MOFS_GR1] = to_byte(gr_to_meter(gr_sum / 5));
    rec[MOFS_GR2] = to_byte(gr_to_meter(lim_gr));
    rec[MOFS_GRAPH2_BYTE] = to_byte(agc_gr * 8.0f);
    le_put32(rec + MOFS_GRAPH2_WORD, static_cast<uint32_t>(t * 1000.0) & 0xFFFFFFFFu);
    rec[MOFS_GRAPH2_BYTE2] = to_byte(lim_gr * 4.0f);
    rec[MOFS_BAND_EXTRA] = in.mb_in ? 1 : 0;

    // Input status: 0 the active input with signal, 1 present but idle.
    rec[MOFS_ANA_STATUS] = in.input_digital ? 1 : 0;
    rec[MOFS_DIG_STATUS] = in.input_digital ? 0 : 1;
    rec[MOFS_AES_RATE] = 2; // locked at 48 kHz
    if (in.net_enabled) {
        const uint8_t host[4] = {10, 20, 0, 42};
        std::memcpy(rec + MOFS_NET_HOST, host, 4);
        rec[MOFS_NET_RATE] = 48;
    }
    if (in.bs412_in) {
        rec[MOFS_BS412_GR] = to_byte(gr_to_meter(2.0f + std::sin(tf * 0.2f) + std::max(0.0f, in.bs412_level)));
        rec[MOFS_BS412_LEVEL] = to_byte(180.0f + 20.0f * std::sin(tf * 0.15f) + 3.0f * noise());
    }

    // Spectrum shaped like music: a bass hump, a falling slope to the top,
    // moving with the programme level and a little per-bin shimmer.
    // The output has been levelled and limited: a flatter, denser spectrum
    // held below full scale.
    const bool output = in.map_stream == 2 || in.map_stream == 3;
    const float level = ((in.map_stream & 1) ? in_db[0] : (in_db[0] + in_db[1]) / 2) + 18.0f;
    for (unsigned i = 0; i < METER_SPECTRUM_SIZE; ++i) {
        const float x = static_cast<float>(i) / METER_SPECTRUM_SIZE; // log-frequency axis
        const float hump = 6.0f * std::exp(-(x - 0.15f) * (x - 0.15f) / 0.01f);
        const float slope = -28.0f * x * x - 6.0f * x;
        float db = -12.0f + hump + slope + level * 0.8f + 2.0f * noise() + 3.0f * std::sin(tf * 3.0f + x * 17.0f);
        if (output) db = std::min(-6.0f + 0.5f * hump + 0.4f * slope + level * 0.2f + noise(), -2.0f);
        const float target = db_to_meter(db);
        m_spectrum[i] = m_spectrum[i] * 0.5f + target * 0.5f;
        rec[MOFS_SPECTRUM + i] = to_byte(m_spectrum[i]);
    }
}

} // namespace zp90sim
