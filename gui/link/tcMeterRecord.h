// The 612-byte meter record, as it arrives in a meter datagram or inside a
// TCP_METER_MSG frame: signature, type, request counter, then the levels.
// Byte offsets from the start of the record. Levels are one byte each.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t METER_RECORD_BYTES = 612;
constexpr uint8_t METER_RECORD_TYPE = 1;
constexpr size_t METER_SIGNATURE_SIZE = 16;
// "ZP90___METERMSG_", no terminator on the wire.
extern const char METER_SIGNATURE[METER_SIGNATURE_SIZE];

enum : size_t {
    MOFS_SIGNATURE = 0,
    MOFS_TYPE = 16,
    MOFS_COUNTER = 17,
    MOFS_TEMPERATURE = 40, // float, degrees Celsius
    MOFS_IN_LEVEL = 44,    // left, right
    MOFS_IN_PEAK = 46,
    MOFS_OUT_LEVEL = 54,
    MOFS_OUT_PEAK = 56,
    MOFS_BANDS1 = 58, // five per-band values each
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
    METER_SPECTRUM_SIZE = 500,
};

static_assert(MOFS_SIGNATURE + METER_SIGNATURE_SIZE == MOFS_TYPE, "type follows the signature");
static_assert(MOFS_SPECTRUM + METER_SPECTRUM_SIZE <= METER_RECORD_BYTES, "spectrum inside the record");
