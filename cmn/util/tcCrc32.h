// CRC-32 of IEEE 802.3 (reflected, initial value and final complement
// 0xFFFFFFFF), the checksum of preset values, passwords and access codes.
// zlib computes it; this header keeps zlib's types out of the callers.
#pragma once

#include <cstddef>
#include <cstdint>

// CRC of `size` bytes at `data`, continuing from `crc` (0 starts afresh).
uint32_t crc32_ieee(const void* data, size_t size, uint32_t crc = 0);
