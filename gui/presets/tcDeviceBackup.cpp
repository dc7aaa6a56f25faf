/*
 * Reads and writes device backup files: every stored preset slot with its name, lock state and
 * values, plus the global parameters, in one little-endian file. backup_add_preset and
 * backup_take_globals fill a tsDeviceBackup, and encode_backup turns it into bytes that
 * write_backup_file stores. read_backup_file loads the bytes and passes them to decode_backup,
 * which checks the whole file before handing back anything. Each preset travels as a complete
 * preset file image built and parsed by the preset file code, and its checksums are stamped again
 * from the values on both paths.
 */
#include "presets/tcDeviceBackup.h"
#include "link/tcLeField.h"

#include "model/tcParamIds.h"
#include "model/tsParamEntry.h"
#include "presets/tcPresetFile.h"
#include "util/tcReadFile.h"
#include "util/tcAtomicFile.h"
#include "util/tcCrc32.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

const char* const BACKUP_FILE_EXT = ".zp90bak";

namespace {

// Largest backup accepted: 80 presets of a few kilobytes each.
constexpr size_t BACKUP_MAX_BYTES = 4u << 20;

// Stores each byte bitwise inverted, so 0x00 becomes 0xFF; decode_backup undoes this with the same
// inversion.
void put_complemented(std::vector<uint8_t>& b, const uint8_t* p, size_t n) {
    for (size_t k = 0; k < n; ++k) b.push_back(static_cast<uint8_t>(~p[k]));
}

// Writes the 12-byte record header that decode_backup reads back field by field. The name length
// is narrowed to 16 bits and the data length to 32 bits.
void record_header(std::vector<uint8_t>& b, uint16_t mark, size_t n, size_t l, uint16_t number, uint16_t lock) {
    le_append16(b, mark);
    le_append16(b, static_cast<uint16_t>(n));
    le_append32(b, static_cast<uint32_t>(l));
    le_append16(b, number);
    le_append16(b, lock);
}

// Returns -1 so that a caller can set the reason and leave in one statement.
int fail(std::string& why, const std::string& text) {
    why = text;
    return -1;
}

} // namespace

bool backup_skips_global(uint16_t id) {
    return id == GLOBAL_ID_FP_PASSWORD || id == GLOBAL_ID_RCRC || id == GLOBAL_ID_UCRC || id == GLOBAL_ID_UFLAGS;
}

// The summary is marked in use and its checksums are recomputed from the copied values. The list
// is sorted again after each add, so presets stay in ascending slot order whatever order they
// arrive in.
void backup_add_preset(tsDeviceBackup& b, int number, const tsPresetSummary& summary, const tcSettings& set) {
    tsBackupPreset p;
    p.number = number;
    p.summary.copy_from(summary);
    p.summary.in_use = 1;
    p.settings = std::make_unique<SETTINGS>();
    p.settings->copy_from(set);
    stamp_checksums(*p.settings, p.summary);
    b.presets.push_back(std::move(p));
    std::sort(b.presets.begin(), b.presets.end(),
              [](const tsBackupPreset& x, const tsBackupPreset& y) { return x.number < y.number; });
}

void backup_take_globals(tsDeviceBackup& b, const tcGlobals& globals) {
    // Clearing first makes each call replace the earlier globals instead of adding to them.
    b.globals.clear();
    for (uint16_t id = globals.first_id(); id != PARAM_ID_END; id = globals.next_id(id))
        if (!backup_skips_global(id)) b.globals.push_back({id, globals.get_raw(id)});
}

std::vector<uint8_t> encode_backup(const tsDeviceBackup& b, uint32_t created) {
    std::vector<uint8_t> out;
    le_append32(out, BACKUP_SIGNATURE);
    le_append32(out, BACKUP_VERSION);
    le_append32(out, 0);
    // The record count includes the single globals record, so 3 presets give 4.
    le_append32(out, static_cast<uint32_t>(b.presets.size() + 1));
    le_append32(out, 0);
    for (const tsBackupPreset& p : b.presets) {
        const std::string name = p.summary.name_text();
        const std::vector<uint8_t> image = preset_file_bytes(p.summary, *p.settings, created, p.summary.map_version);
        // The preset record header carries the slot number and lock state; the name goes in front
        // of the image as the N bytes.
        record_header(out, BACKUP_MARK_PRESET, name.size(), image.size(), static_cast<uint16_t>(p.number),
                      p.summary.locked);
        put_complemented(out, reinterpret_cast<const uint8_t*>(name.data()), name.size());
        put_complemented(out, image.data(), image.size());
    }
    std::vector<uint8_t> g;
    for (const tsBackupGlobal& e : b.globals) {
        le_append16(g, e.id);
        le_append32(g, e.raw);
    }
    // The globals record has no name, number 0xFFFF and 6 bytes per entry, so 10 globals make L =
    // 60.
    record_header(out, BACKUP_MARK_GLOBALS, 0, g.size(), 0xFFFF, 0);
    put_complemented(out, g.data(), g.size());
    // The CRC covers the header and every record, and the trailer is appended after it is
    // computed.
    le_append32(out, crc32_ieee(out.data(), out.size()));
    return out;
}

int decode_backup(const uint8_t* data, size_t size, tsDeviceBackup& out, std::string& why) {
    if (size < BACKUP_HEADER_BYTES) return fail(why, "too short to be a device backup");
    if (le_get32(data) != BACKUP_SIGNATURE) return fail(why, "not a device backup (bad signature)");
    const uint32_t version = le_get32(data + 4);
    if (version != BACKUP_VERSION && version != BACKUP_VERSION_1)
        return fail(why, "device backup of an unknown format version");
    if (version >= 2) {
        // The trailer: the CRC-32 of every byte before it.
        if (size < BACKUP_HEADER_BYTES + BACKUP_TRAILER_BYTES) return fail(why, "the check sum is missing");
        // From here on `size` stops at the trailer, so the record loop never reads the CRC as a
        // record. Version 1 files keep their full size and records run to the end.
        size -= BACKUP_TRAILER_BYTES;
        if (crc32_ieee(data, size) != le_get32(data + size))
            return fail(why, "the file is damaged: its check sum does not match");
    }
    // The declared record count is checked only after every record has been read.
    const uint32_t declared = le_get32(data + 12);

    tsDeviceBackup b;
    bool have_globals = false;
    bool used[PRESET_COUNT] = {};
    // A default globals set, used only to ask whether an id is known.
    const tcGlobals kinds;
    uint32_t records = 0;
    size_t pos = BACKUP_HEADER_BYTES;
    std::vector<uint8_t> body;
    while (pos < size) {
        if (size - pos < BACKUP_RECORD_HEADER_BYTES) return fail(why, "record header cut short");
        const uint8_t* h = data + pos;
        const uint16_t mark = le_get16(h);
        const size_t n = le_get16(h + 2);
        const size_t l = le_get32(h + 4);
        const uint16_t number = le_get16(h + 8);
        const uint16_t lock = le_get16(h + 10);
        pos += BACKUP_RECORD_HEADER_BYTES;
        // Each length is compared against what remains before anything is added, so a huge L
        // cannot wrap the sum. For example, with 100 bytes left, L = 90 and N = 20 fails the
        // second test.
        if (l > size - pos || n > size - pos - l) return fail(why, "record runs past the end of the file");
        // The body holds the name followed by the image, both uninverted.
        body.assign(data + pos, data + pos + n + l);
        for (uint8_t& c : body) c = static_cast<uint8_t>(~c);
        pos += n + l;
        ++records;

        if (mark == BACKUP_MARK_GLOBALS) {
            if (have_globals) return fail(why, "two globals records");
            if (n != 0 || l % 6 != 0) return fail(why, "damaged globals record");
            have_globals = true;
            for (size_t k = 0; k < l; k += 6) {
                const uint16_t id = le_get16(&body[k]);
                // Unknown ids and the ids backup_skips_global names are dropped without failing
                // the file.
                if (kinds.kind(id) == PARAM_NONE || backup_skips_global(id)) continue;
                b.globals.push_back({id, le_get32(&body[k + 2])});
            }
            continue;
        }
        if (mark != BACKUP_MARK_PRESET) return fail(why, "unknown record mark");
        if (number >= PRESET_COUNT) return fail(why, "preset number out of range");
        // Messages count slots from 1, so slot 0 is reported as preset 1.
        if (used[number]) return fail(why, "preset " + std::to_string(number + 1) + " given twice");
        if (lock > PRESET_FACTORY_LOCKED) return fail(why, "unknown lock state");
        used[number] = true;

        tsPresetFileImage image;
        std::string reason;
        SETTINGS scratch;
        const int rc = decode_preset_bytes(body.data() + n, l, scratch, image, &reason);
        if (rc != PRESET_FILE_OK)
            return fail(why, "preset " + std::to_string(number + 1) + ": " +
                                 (rc == PRESET_FILE_NOT_PRESET ? std::string("not a preset image") : reason));
        tsBackupPreset p;
        p.number = number;
        p.summary.copy_from(image.summary);
        // The name in the record replaces the one inside the image, and the lock comes from the
        // record header, not from the image.
        p.summary.set_name(std::string(reinterpret_cast<const char*>(body.data()), n).c_str());
        p.summary.in_use = 1;
        p.summary.locked = static_cast<uint8_t>(lock);
        p.settings = std::make_unique<SETTINGS>();
        apply_preset_values(image, *p.settings);
        stamp_checksums(*p.settings, p.summary);
        b.presets.push_back(std::move(p));
    }
    if (!have_globals) return fail(why, "the globals record is missing");
    if (records != declared) return fail(why, "record count does not match the header");
    // Output is sorted whatever the record order was. It is moved into `out` only here, so on any
    // failure `out` stays untouched.
    std::sort(b.presets.begin(), b.presets.end(),
              [](const tsBackupPreset& x, const tsBackupPreset& y) { return x.number < y.number; });
    std::sort(b.globals.begin(), b.globals.end(),
              [](const tsBackupGlobal& x, const tsBackupGlobal& y) { return x.id < y.id; });
    out = std::move(b);
    return 0;
}

int write_backup_file(const std::string& path, const tsDeviceBackup& b, std::string& why) {
    // The creation time passed to each preset image is always 0 here.
    const std::vector<uint8_t> bytes = encode_backup(b, 0);
    if (atomic_write_file(path, bytes.data(), bytes.size()) != 0)
        return fail(why, "cannot write " + path + ": " + std::strerror(errno));
    return 0;
}

int read_backup_file(const std::string& path, tsDeviceBackup& out, std::string& why) {
    std::vector<uint8_t> bytes;
    std::string reason;
    FILE* f = open_regular_file(path, &reason);
    if (!f) return fail(why, reason);
    uint8_t chunk[65536];
    size_t got;
    // Reads in 64 KiB chunks and stops once the total passes 4 MiB, checking after each chunk is
    // appended.
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > BACKUP_MAX_BYTES) {
            std::fclose(f);
            return fail(why, path + ": too large to be a device backup");
        }
    }
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) return fail(why, "cannot read " + path);
    // The decoder's reason is prefixed with the path.
    if (decode_backup(bytes.data(), bytes.size(), out, reason) != 0) return fail(why, path + ": " + reason);
    return 0;
}
