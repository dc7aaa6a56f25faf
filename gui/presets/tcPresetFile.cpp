/*
 * Reads and writes preset files. read_file_bytes reads the raw bytes whole, and
 * decode_preset_bytes picks the form from the tag before the first colon of the header line and
 * hands the rest to decode_binary or decode_text. The result is an image that apply_preset_values
 * then writes into a settings set. Every byte is decoded before anything is applied, so a refused
 * file leaves the set as it was. Writing goes the other way: preset_file_bytes builds the plain
 * header and the enciphered body from a summary and a set, and write_preset_file or
 * write_preset_stream put those bytes in a file or a buffer.
 */
#include "presets/tcPresetFile.h"

#include "os/tcCNumeric.h"
#include "link/tcLeField.h"
#include "presets/tcRc4.h"
#include "util/tcAtomicFile.h"
#include "util/tcReadFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

const char* const PRESET_FILE_EXT = ".zp90";
const char* const PRESET_TAG_SG = "KESTRAVINE ZP90 SG PRESET";
const char* const PRESET_TAG_BINARY = "KESTRAVINE ZP90 PRESET";
const char* const PRESET_TAG_TEXT = "ZP90 PRESET FILE";

namespace {

// Longest header line kept; the line feed is looked for in the first 1024 bytes.
constexpr size_t HEADER_LINE_MAX = 1023;

// Stores `text` in `why` when given and returns `code`, so each refusal is a single return
// statement.
int fail(std::string* why, int code, const std::string& text) {
    if (why) *why = text;
    return code;
}

// The name field of a header line: after the first ':', up to the next ':'
// or the end, at most 40 characters.
std::string header_name(const std::string& line, size_t colon) {
    std::string name = line.substr(colon + 1);
    // Example: for "TAG:Warm pad: " with the colon at 3, the name is "Warm pad"; the blank after
    // the second colon is dropped.
    const size_t end = name.find(':');
    if (end != std::string::npos) name.resize(end);
    if (name.size() > tsPresetSummary::NAME_LEN) name.resize(tsPresetSummary::NAME_LEN);
    return name;
}

// Removes every CR and LF wherever it stands in the string, not only at the end; NUL bytes are
// kept.
void strip_line_end(std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '\r' && c != '\n') out += c;
    s.swap(out);
}

// Deciphers and parses the body that follows the header line of the SG or binary form. The length
// checks run on the enciphered size, so a body of the wrong length is refused before any
// deciphering.
int decode_binary(const uint8_t* body, size_t size, bool sg, const tcParamSet& kinds, tsPresetFileImage& out,
                  std::string* why) {
    // 94 bytes come before the records in the SG form and 92 in the binary form, which has no map
    // version. Example: an SG body of 112 bytes holds (112 - 94) / 6 = 3 records.
    const size_t fields = sg ? PRESET_BODY_FIELDS_SG : PRESET_BODY_FIELDS_SG - 2;
    if (size < fields)
        return fail(why, PRESET_FILE_DAMAGED, "The preset file is truncated: its header fields are incomplete.");
    if ((size - fields) % PRESET_RECORD_BYTES != 0)
        return fail(why, PRESET_FILE_DAMAGED, "The preset file is truncated: its last value is incomplete.");

    // Deciphered on a copy with a fresh cipher starting at the first body byte, the same way
    // preset_file_bytes enciphers; the caller's bytes stay untouched.
    std::vector<uint8_t> plain(body, body + size);
    tcRc4 rc4(PRESET_FILE_KEY, sizeof PRESET_FILE_KEY);
    rc4.apply(plain.data(), plain.size());

    const uint8_t* p = plain.data();
    tsPresetSummary& s = out.summary;
    // p[0..3]: creation time, not used.
    s.file_word_a = le_get32(p + 4);
    s.file_word_b = le_get32(p + 8);
    // The two blocks at offsets 12 and 52 are stored complemented; ~ turns them back, matching the
    // ~ in preset_file_bytes.
    for (size_t k = 0; k < tsPresetSummary::BLOCK_LEN; ++k) {
        s.extra1[k] = static_cast<uint8_t>(~p[12 + k]);
        s.extra2[k] = static_cast<uint8_t>(~p[52 + k]);
    }
    // The binary form has no map version field and reads as the legacy version.
    s.map_version = sg ? le_get16(p + 92) : uint16_t{MAP_VERSION_LEGACY};

    size_t known = 0;
    // Each 6-byte record is a 16-bit id followed by 32 bits of value, both little-endian.
    for (size_t at = fields; at + PRESET_RECORD_BYTES <= plain.size(); at += PRESET_RECORD_BYTES) {
        tsParamEntry e;
        e.id = le_get16(p + at);
        e.bits = le_get32(p + at + 2);
        // Id 0 and ids the set has no kind for are skipped, not refused; the file counts as
        // damaged only when no record is left.
        if (e.id == 0) continue;
        e.kind = kinds.kind(e.id);
        if (e.kind == PARAM_NONE) continue;
        out.values.push_back(e);
        ++known;
    }
    if (known == 0) return fail(why, PRESET_FILE_DAMAGED, "The preset file holds no known parameter values.");
    // A file of this program's own map holds every value of the set; one
    // that ends early on a record boundary would otherwise put defaults on
    // air for the rest. Older maps keep their own counts.
    if (sg && s.map_version >= MAP_VERSION_TWEEKED) {
        // Duplicate ids count once, so a file that repeats some ids cannot make up for the ones it
        // lacks.
        std::vector<uint16_t> ids;
        for (const tsParamEntry& e : out.values) ids.push_back(e.id);
        std::sort(ids.begin(), ids.end());
        const size_t distinct = static_cast<size_t>(std::unique(ids.begin(), ids.end()) - ids.begin());
        const size_t all = kinds.count();
        if (distinct < all)
            return fail(why, PRESET_FILE_DAMAGED,
                        "The preset file is truncated: it holds " + std::to_string(distinct) + " of its " +
                            std::to_string(all) + " values.");
    }
    return PRESET_FILE_OK;
}

// A whole decimal number (leading and trailing blanks allowed).
bool parse_long(const std::string& text, long long& v) {
    const char* s = text.c_str();
    char* end = nullptr;
    // errno is cleared so that ERANGE can only come from this strtoll call; strtoll itself skips
    // leading blanks, and an empty or blank text leaves end at s and fails.
    errno = 0;
    v = std::strtoll(s, &end, 10);
    if (end == s || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0';
}

bool parse_float(const std::string& text, float& v) {
    const char* s = text.c_str();
    char* end = nullptr;
    // A text with no number leaves end at s; anything other than blanks after the number is
    // refused.
    const double d = c_strtod(s, &end);
    if (end == s) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return false;
    // "nan", "inf" and values beyond a float are no setting: clamping them
    // would put an extreme on air.
    v = static_cast<float>(d);
    return std::isfinite(v);
}

int decode_text(const uint8_t* data, size_t size, size_t first_line_end, const tcParamSet& kinds,
                tsPresetFileImage& out, std::string* why) {
    size_t known = 0;
    int line_no = 1;
    size_t at = first_line_end;
    while (at < size) {
        const uint8_t* nl = static_cast<const uint8_t*>(std::memchr(data + at, '\n', size - at));
        const size_t end = nl ? static_cast<size_t>(nl - data) : size;
        std::string line(reinterpret_cast<const char*>(data + at), end - at);
        at = end + 1;
        ++line_no;
        strip_line_end(line);
        const size_t colon = line.find(':');
        // Lines without a colon, with an id that is no number or lies outside 1 to PARAM_ID_END -
        // 1, or with an id the set does not know, are skipped silently. Only a known id with a bad
        // value refuses the file.
        if (colon == std::string::npos) continue;
        long long id = 0;
        if (!parse_long(line.substr(0, colon), id) || id <= 0 || id >= PARAM_ID_END) continue;
        // The value ends at a second colon, so "12:0.5:note" reads 0.5.
        std::string value = line.substr(colon + 1);
        const size_t more = value.find(':');
        if (more != std::string::npos) value.resize(more);

        tsParamEntry e;
        e.id = static_cast<uint16_t>(id);
        e.kind = kinds.kind(e.id);
        if (e.kind == PARAM_NONE) continue;
        bool ok = false;
        if (e.kind == PARAM_FLOAT) {
            float f = 0;
            ok = parse_float(value, f);
            e.bits = float_bits(f);
        } else {
            long long v = 0;
            ok = parse_long(value, v);
            // Ints are clamped to the 32-bit unsigned range: "7:-5" stores 0 and "7:5000000000"
            // stores 0xFFFFFFFF. A bool takes any non-zero number as 1.
            if (e.kind == PARAM_BOOL)
                e.bits = v != 0 ? 1u : 0u;
            else
                e.bits = v < 0 ? 0u : (v > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(v));
        }
        if (!ok)
            return fail(why, PRESET_FILE_DAMAGED,
                        "The preset file is damaged: line " + std::to_string(line_no) +
                            " holds no valid value for parameter " + std::to_string(id) + ".");
        out.values.push_back(e);
        ++known;
    }
    if (known == 0) return fail(why, PRESET_FILE_DAMAGED, "The preset file holds no known parameter values.");
    return PRESET_FILE_OK;
}

} // namespace

int decode_preset_bytes(const uint8_t* data, size_t size, const tcParamSet& kinds, tsPresetFileImage& out,
                        std::string* why) {
    // The image is reset first, so nothing from an earlier decode survives any return.
    out = tsPresetFileImage();
    // A null pointer is read as an empty file, which fails as not a preset.
    if (!data) size = 0;
    // The header line: at most 1023 characters before its line feed.
    const size_t scan = size < HEADER_LINE_MAX + 1 ? size : HEADER_LINE_MAX + 1;
    const uint8_t* nl = scan ? static_cast<const uint8_t*>(std::memchr(data, '\n', scan)) : nullptr;
    // Without a line feed in the first 1024 bytes, the header is the first 1023 bytes, or the
    // whole file if it is shorter. body_at then starts right after it rather than after a line
    // feed.
    const size_t line_len = nl ? static_cast<size_t>(nl - data) : (scan > HEADER_LINE_MAX ? HEADER_LINE_MAX : scan);
    std::string line(reinterpret_cast<const char*>(data), line_len);
    const size_t body_at = nl ? line_len + 1 : line_len;
    strip_line_end(line);

    const size_t colon = line.find(':');
    // The tag is everything before the first colon and must match one of the three tags exactly,
    // case included.
    if (colon == std::string::npos) return fail(why, PRESET_FILE_NOT_PRESET, "The file is not a preset file.");
    const std::string tag = line.substr(0, colon);
    const bool sg = tag == PRESET_TAG_SG;
    const bool binary = tag == PRESET_TAG_BINARY;
    if (!sg && !binary && tag != PRESET_TAG_TEXT)
        return fail(why, PRESET_FILE_NOT_PRESET, "The file is not a preset file.");
    // strip_line_end keeps NUL bytes, and a NUL in the header would cut the name short when it
    // goes through c_str() below.
    if (line.find('\0') != std::string::npos)
        return fail(why, PRESET_FILE_DAMAGED, "The preset file's header line is damaged.");
    out.summary.set_name(header_name(line, colon).c_str());

    int rc;
    if (sg || binary) {
        // Only the enciphered forms need the line feed, because without it the body position is
        // unknown. A text file may hold the header line alone; it then fails as holding no values.
        if (!nl) return fail(why, PRESET_FILE_DAMAGED, "The preset file's header line is damaged.");
        out.form = sg ? PRESET_FORM_SG : PRESET_FORM_BINARY;
        rc = decode_binary(data + body_at, size - body_at, sg, kinds, out, why);
    } else {
        out.form = PRESET_FORM_TEXT;
        rc = decode_text(data, size, body_at, kinds, out, why);
    }
    // On failure the values and summary are dropped but the form stays, so a caller can tell which
    // form was recognised.
    if (rc != PRESET_FILE_OK) {
        const int form = out.form;
        out = tsPresetFileImage();
        out.form = form;
    }
    return rc;
}

// Counts only the values the set has a kind for; an entry whose id the set does not know is
// skipped and not counted. The set's kind, not the entry's, decides how the bits are written.
size_t apply_preset_values(const tsPresetFileImage& image, tcSettings& set) {
    size_t n = 0;
    for (const tsParamEntry& e : image.values) {
        switch (set.kind(e.id)) {
        case PARAM_FLOAT: set.set_float(e.id, bits_float(e.bits), teChangeSource::PRESET); break;
        case PARAM_INT: {
            // The file holds a signed value; the descriptors compare unsigned.
            const int32_t v = static_cast<int32_t>(e.bits);
            // A negative value becomes 0 only when the entry was also decoded as an int. Example:
            // bits 0xFFFFFFFF from an int entry read as -1 and are written as 0.
            set.set_int(e.id, e.kind == PARAM_INT && v < 0 ? 0u : e.bits, teChangeSource::PRESET);
            break;
        }
        case PARAM_BOOL: set.set_bool(e.id, e.bits != 0, teChangeSource::PRESET); break;
        default: continue;
        }
        ++n;
    }
    return n;
}

void stamp_checksums(const tcSettings& set, tsPresetSummary& s) {
    set.checksum_main(s.main_crc, s.main_count);
    set.checksum_follow(s.follow_crc, s.follow_count);
    set.checksum_secret(s.secret_crc, s.secret_count);
}

int read_file_bytes(const std::string& path, std::vector<uint8_t>& out, std::string* why) {
    out.clear();
    std::string reason;
    // The reason from open_regular_file is not passed on; the message depends only on whether the
    // path is a regular file or exists at all.
    FILE* f = open_regular_file(path, &reason);
    if (!f)
        return fail(why, PRESET_FILE_UNREADABLE,
                    is_regular_file(path) || access(path.c_str(), F_OK) != 0 ? "The file could not be opened."
                                                                             : "The file is not a regular file.");
    uint8_t buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // The limit is checked before each append, so at most PRESET_FILE_MAX_BYTES are ever held;
        // at the limit the partial bytes are dropped.
        if (out.size() + n > PRESET_FILE_MAX_BYTES) {
            std::fclose(f);
            out.clear();
            return fail(why, PRESET_FILE_DAMAGED, "The file is too large to be a preset file.");
        }
        out.insert(out.end(), buf, buf + n);
    }
    // fread returning 0 ends the loop both at the end of the file and on an error; ferror tells
    // the two apart.
    const bool error = std::ferror(f) != 0;
    std::fclose(f);
    if (error) {
        out.clear();
        return fail(why, PRESET_FILE_UNREADABLE, "The file could not be read.");
    }
    return PRESET_FILE_OK;
}

namespace {

// The file is read whole and then decoded, so read failures and decode failures come out through
// the same `why`.
int decode_file(const std::string& path, const tcParamSet& kinds, tsPresetFileImage& image, std::string* why) {
    std::vector<uint8_t> bytes;
    const int rc = read_file_bytes(path, bytes, why);
    if (rc != PRESET_FILE_OK) return rc;
    return decode_preset_bytes(bytes.data(), bytes.size(), kinds, image, why);
}

// Copies only the fields a file carries; checksums, counts and fields such as in_use and locked in
// `to` are left as they were.
void take_file_fields(const tsPresetSummary& from, tsPresetSummary& to) {
    std::memcpy(to.name, from.name, sizeof to.name);
    to.file_word_a = from.file_word_a;
    to.file_word_b = from.file_word_b;
    std::memcpy(to.extra1, from.extra1, sizeof to.extra1);
    std::memcpy(to.extra2, from.extra2, sizeof to.extra2);
    to.map_version = from.map_version;
}

} // namespace

int read_summary(const std::string& path, tsPresetSummary& summary, std::string* why) {
    // A default set serves only for the kinds, so the file must also pass the completeness check
    // against that set's count.
    SETTINGS kinds;
    tsPresetFileImage image;
    const int rc = decode_file(path, kinds, image, why);
    if (rc == PRESET_FILE_OK) take_file_fields(image.summary, summary);
    return rc;
}

int read_values(const std::string& path, tsPresetSummary& summary, tcSettings& set, std::string* why) {
    tsPresetFileImage image;
    // Unlike load_preset_file, this leaves the summary's name and file fields untouched and fills
    // only its checksums.
    const int rc = decode_file(path, set, image, why);
    if (rc != PRESET_FILE_OK) return rc;
    apply_preset_values(image, set);
    stamp_checksums(set, summary);
    return PRESET_FILE_OK;
}

int load_preset_file(const std::string& path, tsPresetSummary& summary, tcSettings& set, std::string* why) {
    // Cleared before decoding, so the summary ends up cleared even when the file is refused; the
    // set changes only after a whole decode.
    summary.clear();
    tsPresetFileImage image;
    const int rc = decode_file(path, set, image, why);
    if (rc != PRESET_FILE_OK) return rc;
    take_file_fields(image.summary, summary);
    apply_preset_values(image, set);
    stamp_checksums(set, summary);
    summary.in_use = 1;
    return PRESET_FILE_OK;
}

std::vector<uint8_t> preset_file_bytes(const tsPresetSummary& summary, const tcSettings& set, uint32_t created,
                                       uint16_t map_version) {
    // A line break or a colon in the name would end the header early and
    // make the file unreadable; they cannot come from a checked name.
    std::string name = summary.name_text();
    for (char& c : name)
        if (c == ':' || c == '\n' || c == '\r' || c == '\0') c = ' ';
    // Example: the name "Warm pad" gives the tag, ":Warm pad: " and a line feed, and header_name
    // reads it back as "Warm pad".
    const std::string header = std::string(PRESET_TAG_SG) + ":" + name + ": \n";

    // The 94 fixed bytes start as zero: the creation time at 0, the blocks at 12 and 52 and the
    // map version at 92, with the records after them.
    std::vector<uint8_t> body(PRESET_BODY_FIELDS_SG, 0);
    le_put32(body.data(), created);
    // File words A and B are written as 0.
    for (size_t k = 0; k < tsPresetSummary::BLOCK_LEN; ++k) {
        body[12 + k] = static_cast<uint8_t>(~summary.extra1[k]);
        body[52 + k] = static_cast<uint8_t>(~summary.extra2[k]);
    }
    le_put16(body.data() + 92, map_version);
    // Ids come in the set's own order from first_id up to PARAM_ID_END, and ids without a float,
    // int or bool kind get no record, so the body is 94 bytes plus 6 per value.
    for (uint16_t id = set.first_id(); id != PARAM_ID_END; id = set.next_id(id)) {
        uint32_t bits = 0;
        switch (set.kind(id)) {
        case PARAM_FLOAT: bits = float_bits(set.get_float(id)); break;
        case PARAM_INT: bits = set.get_int(id); break;
        case PARAM_BOOL: bits = set.get_bool(id) ? 1u : 0u; break;
        default: continue;
        }
        uint8_t rec[PRESET_RECORD_BYTES];
        le_put16(rec, id);
        le_put32(rec + 2, bits);
        body.insert(body.end(), rec, rec + sizeof rec);
    }
    // Only the body is enciphered, in one pass from its first byte; the header line stays plain so
    // decode_preset_bytes can pick the form.
    tcRc4 rc4(PRESET_FILE_KEY, sizeof PRESET_FILE_KEY);
    rc4.apply(body.data(), body.size());

    std::vector<uint8_t> out(header.begin(), header.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

int write_preset_file(const std::string& path, const tsPresetSummary& summary, const tcSettings& set,
                      std::string* why) {
    const std::vector<uint8_t> bytes =
        preset_file_bytes(summary, set, static_cast<uint32_t>(std::time(nullptr)), summary.map_version);
    if (atomic_write_file(path, bytes.data(), bytes.size()) != 0)
        return fail(why, PRESET_FILE_WRITE_FAILED,
                    std::string("The preset file could not be written: ") + std::strerror(errno));
    return PRESET_FILE_OK;
}

int write_preset_stream(std::vector<uint8_t>& out, const tsPresetSummary& summary, const tcSettings& set) {
    const std::vector<uint8_t> bytes =
        preset_file_bytes(summary, set, static_cast<uint32_t>(std::time(nullptr)), MAP_VERSION_FACTORY);
    out.insert(out.end(), bytes.begin(), bytes.end());
    return PRESET_FILE_OK;
}

int rename_preset_file(const std::string& path, const std::string& name, std::string* why) {
    // A fresh set takes the file's values, so no live settings are touched; the name is not
    // checked here.
    SETTINGS set;
    tsPresetSummary summary;
    const int rc = load_preset_file(path, summary, set, why);
    if (rc != PRESET_FILE_OK) return rc;
    summary.set_name(name.c_str());
    // The file is written back in the SG form whatever form it was read in, keeping the map
    // version it carried.
    return write_preset_file(path, summary, set, why);
}
