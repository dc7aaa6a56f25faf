// One parameter value ready for the wire, shared by the model's drains and
// the link's frame builders and readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Most entries one message carries: a batch of preset-scope values
// (SETTINGS_MSG, and a PSET_MSG block) and a batch of globals (GLOBALS_MSG).
constexpr size_t PRESET_BATCH_MAX = 148;
constexpr size_t GLOBAL_BATCH_MAX = 149;

// The processor's stored presets, numbered 0..79 inside the program.
constexpr size_t PRESET_COUNT = 80;

// `bits` is the IEEE single of a float's real value, the 32-bit value of an
// int, or 0/1 of a bool. `kind` is PARAM_FLOAT / PARAM_INT / PARAM_BOOL
// (1, 2, 3); the kind is not on the wire, both ends take it from their set.
struct tsParamEntry {
    uint16_t id = 0;
    uint8_t kind = 255;
    uint32_t bits = 0;

    float as_float() const {
        float f;
        std::memcpy(&f, &bits, sizeof(f));
        return f;
    }
    bool operator==(const tsParamEntry& o) const { return id == o.id && kind == o.kind && bits == o.bits; }
    bool operator!=(const tsParamEntry& o) const { return !(*this == o); }
};
