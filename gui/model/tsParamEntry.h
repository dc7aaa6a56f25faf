// One parameter value ready for the wire, shared by the model's drains and
// the link's frame builders and readers.
#pragma once

#include <cstdint>
#include <cstring>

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
    bool operator==(const tsParamEntry& o) const {
        return id == o.id && kind == o.kind && bits == o.bits;
    }
    bool operator!=(const tsParamEntry& o) const { return !(*this == o); }
};
