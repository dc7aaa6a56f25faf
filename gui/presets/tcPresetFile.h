// Preset files ("*.zp90"). Three forms are read, the first is written:
//   SG form      "KESTRAVINE ZP90 SG PRESET:<name>: \n" + enciphered body
//                with a map version;
//   binary form  "KESTRAVINE ZP90 PRESET:<name>...\n" + the same body
//                without the map version (reads as map version 0);
//   text form    "ZP90 PRESET FILE:<name>" then one "id:value" line per
//                parameter.
// The body is enciphered, not authenticated, so everything decoded is
// treated as untrusted: unknown ids are ignored, values are clamped by the
// descriptors, and a damaged or truncated file is refused as a whole before
// anything is applied.
#pragma once

#include "model/tcSettings.h"
#include "model/tsParamEntry.h"
#include "model/tsPresetSummary.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Results of the readers and writers.
enum : int {
    PRESET_FILE_OK = 0,
    PRESET_FILE_NOT_PRESET = 1,    // no form's header matched
    PRESET_FILE_DAMAGED = -1,      // a preset header, but the rest cannot be trusted
    PRESET_FILE_UNREADABLE = -2,   // the file could not be opened or read
    PRESET_FILE_WRITE_FAILED = -3, // the file could not be written (the old one stays)
};

enum tePresetForm : int { PRESET_FORM_NONE = 0, PRESET_FORM_SG, PRESET_FORM_BINARY, PRESET_FORM_TEXT };

extern const char* const PRESET_FILE_EXT;   // ".zp90"
extern const char* const PRESET_TAG_SG;     // "KESTRAVINE ZP90 SG PRESET"
extern const char* const PRESET_TAG_BINARY; // "KESTRAVINE ZP90 PRESET"
extern const char* const PRESET_TAG_TEXT;   // "ZP90 PRESET FILE"

// Largest file the readers accept; a preset file is a few kilobytes.
constexpr size_t PRESET_FILE_MAX_BYTES = 1u << 20;
// Bytes of the body before the parameter records (SG form; the binary form
// lacks the 2-byte map version).
constexpr size_t PRESET_BODY_FIELDS_SG = 4 + 4 + 4 + 40 + 40 + 2;
constexpr size_t PRESET_RECORD_BYTES = 6;

// A decoded preset file, nothing applied yet: the form, the summary fields
// the file carries (name, file words, extra blocks, map version; the rest
// zero) and the values of the parameters `kinds` knows, in file order, ids
// the set does not know already left out.
struct tsPresetFileImage {
    int form = PRESET_FORM_NONE;
    tsPresetSummary summary{};
    std::vector<tsParamEntry> values;
};

// Decodes a whole file image. PRESET_FILE_OK, PRESET_FILE_NOT_PRESET or
// PRESET_FILE_DAMAGED (with the reason in `why` when given). Reads nothing
// outside [data, data + size).
int decode_preset_bytes(const uint8_t* data, size_t size, const tcParamSet& kinds, tsPresetFileImage& out,
                        std::string* why = nullptr);

// Writes every value of `image` into `set` with source 4: floats by real
// value, ints clamped (a negative int reads as the minimum), bools by
// non-zero. Returns the number of values written.
size_t apply_preset_values(const tsPresetFileImage& image, tcSettings& set);

// Fills the three checksums and row counts of `summary` from `set`.
void stamp_checksums(const tcSettings& set, tsPresetSummary& summary);

// Reads the header and summary fields of a file into `summary` (name, file
// words, blocks, map version; other fields untouched). PRESET_FILE_OK,
// NOT_PRESET, DAMAGED or UNREADABLE (summary unchanged unless OK).
int read_summary(const std::string& path, tsPresetSummary& summary, std::string* why = nullptr);
// Applies the file's values to `set` (source 4) and stamps the summary's
// checksums from the set. Nothing is applied unless the whole file decoded.
int read_values(const std::string& path, tsPresetSummary& summary, tcSettings& set, std::string* why = nullptr);
// Clears `summary`, reads summary fields and values; in use = 1 on success.
// A missing or unreadable file is PRESET_FILE_UNREADABLE (the set untouched).
int load_preset_file(const std::string& path, tsPresetSummary& summary, tcSettings& set, std::string* why = nullptr);

// The SG form of a preset: header line with the summary's name, then the
// body (creation time `created`, zero file words, complemented blocks,
// `map_version`, one record per parameter in ascending id order).
std::vector<uint8_t> preset_file_bytes(const tsPresetSummary& summary, const tcSettings& set, uint32_t created,
                                       uint16_t map_version);
// Writes the SG form with the summary's map version, replacing `path`
// atomically. PRESET_FILE_OK or PRESET_FILE_WRITE_FAILED.
int write_preset_file(const std::string& path, const tsPresetSummary& summary, const tcSettings& set,
                      std::string* why = nullptr);
// Appends the same bytes to `out` with the map version forced to 0xFFFF
// (for preset packages).
int write_preset_stream(std::vector<uint8_t>& out, const tsPresetSummary& summary, const tcSettings& set);
// Loads `path`, gives it the name `name` (at most 40 characters) and writes
// it again in the SG form. The file is unchanged on any failure.
int rename_preset_file(const std::string& path, const std::string& name, std::string* why = nullptr);

// Reads a whole file of at most PRESET_FILE_MAX_BYTES. PRESET_FILE_OK,
// UNREADABLE or DAMAGED (too large).
int read_file_bytes(const std::string& path, std::vector<uint8_t>& out, std::string* why = nullptr);
