// Factory preset packages ("*.fpp"): presets with the processor slot each
// belongs in. Installing one stores the presets and factory-locks them.
//
// Layout (little-endian): a 20-byte header (u32 0xAABBCCDD, u32 0, u32 0,
// u32 record count, u32 0), then records until the end of the file, each:
// u16 mark 0xACEF, u16 name length N, u32 image length L, u16 slot number
// (0-79), u16 0, then N + L complemented bytes: the name and a whole SG
// preset file image.
#pragma once

#include "model/tcSettings.h"
#include "model/tsPresetSummary.h"
#include "presets/tcPresetOps.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern const char* const FACTORY_PACKAGE_EXT; // ".fpp"

constexpr uint32_t FACTORY_PACKAGE_SIGNATURE = 0xAABBCCDDu;
constexpr uint16_t FACTORY_RECORD_MARK = 0xACEF;
constexpr size_t FACTORY_PACKAGE_HEADER = 20;
constexpr size_t FACTORY_RECORD_HEADER = 12;
constexpr size_t FACTORY_PACKAGE_MAX_BYTES = 64u << 20;

// Results of the factory package reader.
enum : int {
    FACTORY_OK = 0,
    FACTORY_TOO_SHORT = -1,     // fewer than 20 header bytes
    FACTORY_BAD_SIGNATURE = -2, // another first word
    FACTORY_NOT_PRESET = -3,    // a record image that is no SG or binary preset
    FACTORY_CORRUPT = -4,       // a record that cannot be trusted
    FACTORY_UNREADABLE = -5,    // the file could not be opened or read
};

// A record to write: slot number, name and the SG image.
struct tsFactoryRecord {
    int number = 0;
    std::string name;
    std::vector<uint8_t> image;
};

// A decoded record: the slot, the summary (name from the record, map
// version from the image, checksums computed from the values) and the
// values (source 4 applied to a fresh set).
struct tsFactoryPreset {
    int number = 0;
    tsPresetSummary summary{};
    std::unique_ptr<SETTINGS> settings;
};

// The record name of slot `number` (0-79): `preset_name` when the slot is
// in use, else "Factory Reserved %03d" counted from 1.
std::string factory_record_name(int number, bool in_use, const std::string& preset_name);

// The package bytes of `records`, header with the record count. Names
// longer than 0xFFFF characters are cut.
std::vector<uint8_t> factory_package_bytes(const std::vector<tsFactoryRecord>& records);
// Writes them to `path` atomically: 0 or -1.
int write_factory_package(const std::string& path, const std::vector<tsFactoryRecord>& records);

// Decodes a whole package: FACTORY_OK with every record decoded, or an
// error (reason in `why`); `out` is empty unless OK. A record header whose
// mark is not 0xACEF (or fewer than 12 bytes left) ends the records. A
// slot number above 79, a name or image cut short, or a damaged image is
// FACTORY_CORRUPT. Reads nothing outside [data, data + size).
int parse_factory_package(const uint8_t* data, size_t size, std::vector<tsFactoryPreset>& out,
                          std::string* why = nullptr);
// Reads and decodes the file `path`.
int read_factory_package(const std::string& path, std::vector<tsFactoryPreset>& out, std::string* why = nullptr);
// The message box text of a reader result ("ZP90" filled in).
std::string factory_error_text(int code);

// Slot list text of preset numbers (0-79, any order, repeats allowed):
// counted from 1, ascending; "%d" alone, "%d,%d" for a pair, "%d-%d" for
// a longer run, runs separated by ",".
std::string slot_list_text(std::vector<int> numbers);
// The installer's question for the slots about to lose non-factory
// presets (none: the plain question).
std::string factory_install_question(const std::vector<int>& overwritten);

// Builds and installs factory packages against the processor.
class tcFactoryPackageOps {
public:
    explicit tcFactoryPackageOps(const tsPresetContext& context) : m_ctx(context) {}

    // Fetches every slot of `numbers` (defaults under "Factory Reserved
    // %03d" for an empty slot or a failed fetch) and writes the package.
    tsPresetResult build_factory_package(const std::vector<int>& numbers, const std::string& path);
    // Checks the package whole, asks, then stores and factory-locks each
    // record. Nothing is sent when the package is refused.
    tsPresetResult install_factory_package(const std::string& path);

private:
    tcApIface* iface() const;
    bool is_online() const;

    tsPresetContext m_ctx;
};
