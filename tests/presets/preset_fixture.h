// Test helpers for preset files: a temporary folder, whole-file read and
// write, and a hand-made preset file builder with its own RC4, written from
// the file format and independent of the library's writer.
#pragma once

#include "model/tcSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace preset_test {

using tcBytes = std::vector<uint8_t>;

class tcTempDir {
public:
    tcTempDir() {
        char tmpl[] = "/tmp/zp90_presets_XXXXXX";
        const char* d = mkdtemp(tmpl);
        m_path = d ? d : "";
    }
    ~tcTempDir() {
        if (!m_path.empty()) std::system(("rm -rf '" + m_path + "'").c_str());
    }
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline tcBytes slurp(const std::string& path) {
    tcBytes out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return out;
}

inline void spit(const std::string& path, const tcBytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline void spit(const std::string& path, const std::string& text) { spit(path, tcBytes(text.begin(), text.end())); }

// The stream cipher as published, written out plainly.
inline void test_rc4(tcBytes& data, size_t from = 0) {
    const int key[7] = {0x5A, 0x13, 0xC7, 0x88, 0x02, 0xE9, 0x4F};
    int s[256];
    for (int i = 0; i < 256; ++i) s[i] = i;
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 7]) % 256;
        const int t = s[i];
        s[i] = s[j];
        s[j] = t;
    }
    int i = 0, j = 0;
    for (size_t k = from; k < data.size(); ++k) {
        i = (i + 1) % 256;
        j = (j + s[i]) % 256;
        const int t = s[i];
        s[i] = s[j];
        s[j] = t;
        data[k] = static_cast<uint8_t>(data[k] ^ s[(s[i] + s[j]) % 256]);
    }
}

inline void put16(tcBytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
inline void put32(tcBytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline uint32_t fbits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

struct tsRecord {
    uint16_t id;
    uint32_t bits;
};

// A binary preset file by hand: header line, then the enciphered body.
// sg: with the map version field.
inline tcBytes hand_binary(const std::string& header, bool sg, uint32_t word_a, uint32_t word_b, uint8_t block1_fill,
                           uint8_t block2_fill, uint16_t map_version, const std::vector<tsRecord>& records) {
    tcBytes out(header.begin(), header.end());
    const size_t body = out.size();
    put32(out, 0x5F000000u); // creation time
    put32(out, word_a);
    put32(out, word_b);
    for (int k = 0; k < 40; ++k) out.push_back(static_cast<uint8_t>(~(block1_fill + k)));
    for (int k = 0; k < 40; ++k) out.push_back(static_cast<uint8_t>(~(block2_fill + k)));
    if (sg) put16(out, map_version);
    for (const tsRecord& r : records) {
        put16(out, r.id);
        put32(out, r.bits);
    }
    test_rc4(out, body);
    return out;
}

// First id of a kind in the preset scope (skip: how many to pass over),
// optionally only Follow I/O rows.
inline uint16_t id_of_kind(uint8_t kind, int skip = 0, bool follow_only = false) {
    SETTINGS s;
    for (uint16_t id = s.first_id(); id != PARAM_ID_END; id = s.next_id(id))
        if (s.kind(id) == kind && (!follow_only || s.follow_io(id)) && skip-- == 0) return id;
    return 0;
}

// A value of a float id other than its default and inside its range.
inline float other_float(const SETTINGS& s, uint16_t id) {
    const float lo = s.min_float(id), hi = s.max_float(id);
    const float v = lo + (hi - lo) * 0.75f;
    return s.position_to_value(id, s.value_to_position(id, v));
}

} // namespace preset_test
