/*
 * Keeps the RC4 permutation and its two indices across apply() calls, so one object produces a
 * single continuous keystream. To decipher, a new object with the same key must get the bytes in
 * the same order.
 */
#include "presets/tcRc4.h"

#include <utility>

const uint8_t PRESET_FILE_KEY[7] = {0x5A, 0x13, 0xC7, 0x88, 0x02, 0xE9, 0x4F};

tcRc4::tcRc4(const uint8_t* key, size_t key_len) {
    for (int k = 0; k < 256; ++k) m_s[k] = static_cast<uint8_t>(k);
    // With no key, the state stays the identity permutation.
    if (!key || key_len == 0) return;
    uint8_t j = 0;
    for (int k = 0; k < 256; ++k) {
        // The key repeats cyclically: a 7-byte key gives k = 9 the byte key[2].
        j = static_cast<uint8_t>(j + m_s[k] + key[static_cast<size_t>(k) % key_len]);
        std::swap(m_s[k], m_s[j]);
    }
}

void tcRc4::apply(uint8_t* bytes, size_t size) {
    for (size_t k = 0; k < size; ++k) {
        m_i = static_cast<uint8_t>(m_i + 1);
        m_j = static_cast<uint8_t>(m_j + m_s[m_i]);
        std::swap(m_s[m_i], m_s[m_j]);
        bytes[k] ^= m_s[static_cast<uint8_t>(m_s[m_i] + m_s[m_j])];
    }
}
