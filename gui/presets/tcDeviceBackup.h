// Device backup files ("*.zp90bak"): every used preset slot of a processor
// with its number, name and lock state, and the global parameters other
// than passwords and access codes, in one file. The layout follows the
// factory preset package (little-endian fields, every payload byte stored
// complemented), with the preset images in the SG preset file form:
//
//   header, 20 bytes: u32 signature 0xAABBCCEE, u32 format version 2,
//                     u32 0, u32 record count, u32 0
//   records up to the trailer, each a 12-byte record header
//     u16 mark, u16 name length N, u32 data length L, u16 number, u16 lock
//   followed by N + L complemented bytes:
//     mark 0xACEF  a preset: number 0..79, lock 0/1/2, the preset name
//                  (N bytes), then a complete SG preset file image (L bytes)
//                  carrying the preset's map version and opaque blocks;
//     mark 0xAC61  the globals: number 0xFFFF, lock 0, N = 0, then L / 6
//                  entries of u16 id and u32 raw value;
//   trailer, 4 bytes: u32 CRC-32 of every byte before it.
// Format version 1 files (no trailer, records to the end of the file) are
// still read.
//
// Readers refuse the whole file when any part is damaged: a bad signature
// or version, a check sum that does not match, a record count that does not match, a record running past the
// end, a slot out of range or given twice, an image that is not a preset.
// Unknown global ids and the secret globals are ignored on reading.
#pragma once

#include "model/tcGlobals.h"
#include "model/tcSettings.h"
#include "model/tsPresetSummary.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr uint32_t BACKUP_SIGNATURE = 0xAABBCCEEu;
constexpr uint32_t BACKUP_VERSION = 2;   // written
constexpr uint32_t BACKUP_VERSION_1 = 1; // read: no trailer
constexpr size_t BACKUP_TRAILER_BYTES = 4;
constexpr uint16_t BACKUP_MARK_PRESET = 0xACEF;
constexpr uint16_t BACKUP_MARK_GLOBALS = 0xAC61;
constexpr size_t BACKUP_HEADER_BYTES = 20;
constexpr size_t BACKUP_RECORD_HEADER_BYTES = 12;
extern const char* const BACKUP_FILE_EXT; // ".zp90bak"

// Globals a backup never carries: the front-panel password, the login
// password's check value and the access code with its permissions.
bool backup_skips_global(uint16_t id);

struct tsBackupPreset {
    int number = 0;            // 0..79
    tsPresetSummary summary{}; // name, lock, map version, blocks, checksums
    std::unique_ptr<SETTINGS> settings;
};

struct tsBackupGlobal {
    uint16_t id;
    uint32_t raw;
};

struct tsDeviceBackup {
    std::vector<tsBackupPreset> presets; // ascending numbers
    std::vector<tsBackupGlobal> globals; // ascending ids, secrets left out
};

// Adds a preset (the summary is copied, its checksums stamped from `set`).
void backup_add_preset(tsDeviceBackup& b, int number, const tsPresetSummary& summary, const tcSettings& set);
// Takes every global that backup_skips_global() lets through.
void backup_take_globals(tsDeviceBackup& b, const tcGlobals& globals);

std::vector<uint8_t> encode_backup(const tsDeviceBackup& b, uint32_t created);
// 0, or -1 with the reason in `why` (nothing is filled then). Reads nothing
// outside [data, data + size).
int decode_backup(const uint8_t* data, size_t size, tsDeviceBackup& out, std::string& why);

// Replaces `path` atomically. 0 or -1 (with the reason).
int write_backup_file(const std::string& path, const tsDeviceBackup& b, std::string& why);
int read_backup_file(const std::string& path, tsDeviceBackup& out, std::string& why);
