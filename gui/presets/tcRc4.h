// The RC4 stream cipher (256-byte state, key scheduling, one keystream
// applied by exclusive-or). Preset file bodies are enciphered with it. It
// hides the body; it does not authenticate it.
#pragma once

#include <cstddef>
#include <cstdint>

class tcRc4 {
public:
    tcRc4(const uint8_t* key, size_t key_len);

    // Enciphers or deciphers (the same operation) `size` bytes in place,
    // continuing the keystream.
    void apply(uint8_t* bytes, size_t size);

private:
    uint8_t m_s[256];
    uint8_t m_i = 0;
    uint8_t m_j = 0;
};

// The application key of preset file bodies.
extern const uint8_t PRESET_FILE_KEY[7];
