/*
 * Builds, reads and installs factory preset packages, which are files of preset slot records, each
 * holding a name and a whole preset file image. build_factory_package fetches each chosen slot
 * from the processor, turns it into a record and writes the package through factory_package_bytes.
 * install_factory_package reads and checks the whole package with read_factory_package and
 * parse_factory_package. It then asks the user about overwritten slots, and finally pushes each
 * preset and factory-locks its slot. The text helpers build the slot lists, questions and error
 * messages the installer shows.
 */
#include "presets/tcFactoryPackage.h"
#include "link/tcLeField.h"

#include "link/tcApIface.h"
#include "link/tcApStores.h"
#include "presets/tcPresetFile.h"
#include "util/tcReadFile.h"
#include "util/tcAtomicFile.h"

#include <algorithm>
#include <cstdio>

const char* const FACTORY_PACKAGE_EXT = ".fpp";

namespace {

constexpr const char* INSTALL_TITLE = "Install Factory Preset";
constexpr const char* INSTALL_ASK_TITLE = "Install Factory Preset Package";

// Writes the reason only when the caller gave a string for it.
void say(std::string* why, const std::string& text) {
    if (why) *why = text;
}

// A result with code -1 and one titled message for the user.
tsPresetResult failed(const std::string& title, const std::string& text) {
    tsPresetResult r;
    r.code = -1;
    r.messages.push_back({title, text});
    return r;
}

} // namespace

// An unused slot gets a generated name counted from 1, so slot 4 gives "Factory Reserved 005".
std::string factory_record_name(int number, bool in_use, const std::string& preset_name) {
    if (in_use) return preset_name;
    char text[40];
    std::snprintf(text, sizeof text, "Factory Reserved %03d", number + 1);
    return text;
}

// The header's second and third words are 0, unlike a device backup, and there is no trailing
// checksum.
std::vector<uint8_t> factory_package_bytes(const std::vector<tsFactoryRecord>& records) {
    std::vector<uint8_t> out;
    le_append32(out, FACTORY_PACKAGE_SIGNATURE);
    le_append32(out, 0);
    le_append32(out, 0);
    le_append32(out, static_cast<uint32_t>(records.size()));
    le_append32(out, 0);
    for (const tsFactoryRecord& r : records) {
        // The name is cut to 0xFFFF bytes so that its length fits the 16-bit field; the same count
        // is written and stored.
        const size_t n = std::min<size_t>(r.name.size(), 0xFFFF);
        le_append16(out, FACTORY_RECORD_MARK);
        le_append16(out, static_cast<uint16_t>(n));
        le_append32(out, static_cast<uint32_t>(r.image.size()));
        le_append16(out, static_cast<uint16_t>(r.number));
        le_append16(out, 0);
        for (size_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(~static_cast<uint8_t>(r.name[i])));
        for (uint8_t b : r.image) out.push_back(static_cast<uint8_t>(~b));
    }
    return out;
}

int write_factory_package(const std::string& path, const std::vector<tsFactoryRecord>& records) {
    const std::vector<uint8_t> bytes = factory_package_bytes(records);
    // Any nonzero result from the atomic writer becomes -1.
    return atomic_write_file(path, bytes.data(), bytes.size()) == 0 ? 0 : -1;
}

int parse_factory_package(const uint8_t* data, size_t size, std::vector<tsFactoryPreset>& out, std::string* why) {
    // Cleared first, so `out` is empty on every error return.
    out.clear();
    if (size < FACTORY_PACKAGE_HEADER) {
        say(why, "fewer than 20 header bytes");
        return FACTORY_TOO_SHORT;
    }
    if (le_get32(data) != FACTORY_PACKAGE_SIGNATURE) {
        say(why, "bad signature");
        return FACTORY_BAD_SIGNATURE;
    }
    // A default settings set handed to the decoder; it is built once and reused by every call.
    static const SETTINGS kinds;
    std::vector<tsFactoryPreset> records;
    size_t at = FACTORY_PACKAGE_HEADER;
    // Records are read while a full header with the record mark remains. The first header with any
    // other mark ends the loop, and the bytes after it are not looked at; the header's record
    // count is not consulted.
    while (size - at >= FACTORY_RECORD_HEADER && le_get16(data + at) == FACTORY_RECORD_MARK) {
        const size_t nlen = le_get16(data + at + 2);
        const size_t ilen = le_get32(data + at + 4);
        const int number = le_get16(data + at + 8);
        at += FACTORY_RECORD_HEADER;
        // Slot numbers run from 0 to 79, shown to the user as 1 to 80.
        if (number > 79) {
            say(why, "a record's preset number is outside 1 to 80");
            return FACTORY_CORRUPT;
        }
        // The lengths are compared with the bytes left one at a time, so their sum cannot
        // overflow.
        if (nlen > size - at || ilen > size - at - nlen) {
            say(why, "a record is cut short");
            return FACTORY_CORRUPT;
        }
        // Only 80 slots exist; more records than that is no package we made.
        if (records.size() >= 80) {
            say(why, "more records than preset slots");
            return FACTORY_CORRUPT;
        }
        std::string name(nlen, '\0');
        for (size_t i = 0; i < nlen; ++i) name[i] = static_cast<char>(~data[at + i]);
        std::vector<uint8_t> image(ilen);
        for (size_t i = 0; i < ilen; ++i) image[i] = static_cast<uint8_t>(~data[at + nlen + i]);
        at += nlen + ilen;

        tsPresetFileImage decoded;
        std::string reason;
        const int rc = decode_preset_bytes(image.data(), image.size(), kinds, decoded, &reason);
        // An image in the text form counts as no preset, the same as an image the decoder does not
        // recognise.
        if (rc == PRESET_FILE_NOT_PRESET || (rc == PRESET_FILE_OK && decoded.form == PRESET_FORM_TEXT)) {
            say(why, "a record holds no preset");
            return FACTORY_NOT_PRESET;
        }
        if (rc != PRESET_FILE_OK) {
            say(why, "a record's preset is damaged: " + reason);
            return FACTORY_CORRUPT;
        }
        tsFactoryPreset p;
        p.number = number;
        p.settings = std::make_unique<SETTINGS>();
        apply_preset_values(decoded, *p.settings);
        // The map version and other summary fields come from the image, and the name from the
        // record. Every record is read as unlocked; the installer sets the factory lock after
        // storing it.
        p.summary.copy_from(decoded.summary);
        p.summary.set_name(name.c_str());
        p.summary.in_use = 1;
        p.summary.locked = PRESET_UNLOCKED;
        stamp_checksums(*p.settings, p.summary);
        records.push_back(std::move(p));
    }
    // The records reach `out` only when every one has decoded.
    out = std::move(records);
    return FACTORY_OK;
}

int read_factory_package(const std::string& path, std::vector<tsFactoryPreset>& out, std::string* why) {
    out.clear();
    std::string reason;
    FILE* f = open_regular_file(path, &reason);
    if (!f) {
        say(why, reason);
        return FACTORY_UNREADABLE;
    }
    std::vector<uint8_t> bytes;
    uint8_t buf[4096];
    size_t n;
    bool too_big = false;
    // Stops before appending the chunk that would pass 64 MiB. A read error is reported ahead of
    // the size limit.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (bytes.size() + n > FACTORY_PACKAGE_MAX_BYTES) {
            too_big = true;
            break;
        }
        bytes.insert(bytes.end(), buf, buf + n);
    }
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        say(why, "cannot read " + path);
        return FACTORY_UNREADABLE;
    }
    if (too_big) {
        say(why, "the file is too large");
        return FACTORY_CORRUPT;
    }
    return parse_factory_package(bytes.data(), bytes.size(), out, why);
}

// Unknown codes, FACTORY_CORRUPT among them, get the corrupt-file text.
std::string factory_error_text(int code) {
    switch (code) {
    case FACTORY_OK: return {};
    case FACTORY_TOO_SHORT: return "File is too short to be a factory preset package file.";
    case FACTORY_BAD_SIGNATURE: return "This is not an ZP90 factory preset package. (bad signature)";
    case FACTORY_NOT_PRESET: return "This is not an ZP90 factory preset.";
    case FACTORY_UNREADABLE: return "Unable to open the specified package file";
    default: return "The specified factory preset package file appears to be corrupt.";
    }
}

// Sorts and removes repeats first. For example {4,0,1,2,6,7} becomes 0,1,2,4,6,7 and gives
// "1-3,5,7,8": a run of three or more takes a dash, and a pair is written with a comma.
std::string slot_list_text(std::vector<int> numbers) {
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::string out;
    size_t i = 0;
    while (i < numbers.size()) {
        size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (!out.empty()) out += ',';
        const std::string first = std::to_string(numbers[i] + 1);
        const std::string last = std::to_string(numbers[j] + 1);
        if (j == i)
            out += first;
        else if (j == i + 1)
            out += first + "," + last;
        else
            out += first + "-" + last;
        i = j + 1;
    }
    return out;
}

// With one slot, for example 4, this gives "The new factory presets will overwrite a non-factory
// preset in slot 5.", then a line break and the plain question.
std::string factory_install_question(const std::vector<int>& overwritten) {
    static const std::string ask = "Are you sure you want to install new factory presets?";
    std::vector<int> unique = overwritten;
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    if (unique.empty()) return ask;
    const bool one = unique.size() == 1;
    return std::string("The new factory presets will overwrite ") + (one ? "a " : "") + "non-factory preset" +
           (one ? "" : "s") + " in slot" + (one ? "" : "s") + " " + slot_list_text(unique) + ".\n" + ask;
}

// ---- against the processor ----------------------------------------------------

tcApIface* tcFactoryPackageOps::iface() const { return m_ctx.iface ? m_ctx.iface() : nullptr; }

// Needs an interface that reports a connection; the context's online check is consulted only when
// one is set.
bool tcFactoryPackageOps::is_online() const {
    tcApIface* i = iface();
    if (!i || !i->connected()) return false;
    return m_ctx.online ? m_ctx.online() : true;
}

// Numbers outside 0-79 are skipped without counting towards progress, while the percentage still
// divides by the full list size.
tsPresetResult tcFactoryPackageOps::build_factory_package(const std::vector<int>& numbers, const std::string& path) {
    std::vector<tsFactoryRecord> records;
    tcPresetUi& ui = *m_ctx.ui;
    const bool online = is_online();
    ui.progress_begin();
    size_t k = 0;
    for (int n : numbers) {
        if (n < 0 || n > 79) continue;
        tsPresetSummary s{};
        // Without a summaries source, or when the lookup leaves it untouched, the slot counts as
        // not in use.
        if (m_ctx.summaries) m_ctx.summaries->get(static_cast<size_t>(n), s);
        tsFactoryRecord rec;
        rec.number = n;
        rec.name = factory_record_name(n, s.in_use != 0, s.name_text());
        ui.progress(rec.name, static_cast<int>(k++ * 100 / numbers.size()));
        SETTINGS values;
        bool fetched = false;
        // A preset is fetched only for a slot in use, while online and with a grabber; completed()
        // decides whether the fetch counts.
        if (s.in_use && online && m_ctx.grabber) {
            m_ctx.grabber->grab_preset(iface(), n, &values, ui);
            fetched = m_ctx.grabber->completed();
        }
        tsPresetSummary summary;
        if (fetched) {
            summary.copy_from(s);
        } else {
            // A failed or skipped fetch stores default values with a fresh summary. An in-use slot
            // whose fetch failed still keeps its own preset name, because rec.name was chosen from
            // in_use alone.
            values.reset_defaults(0);
            summary = tsPresetSummary::fresh();
        }
        summary.set_name(rec.name.c_str());
        stamp_checksums(values, summary);
        write_preset_stream(rec.image, summary, values);
        records.push_back(std::move(rec));
    }
    ui.progress_end();
    if (write_factory_package(path, records) != 0) return failed("Error", "Unable to create factory preset package");
    return {};
}

tsPresetResult tcFactoryPackageOps::install_factory_package(const std::string& path) {
    // The connection is checked before the file is read, so nothing is opened while offline.
    if (!is_online()) return failed(INSTALL_TITLE, "Must be connected to install a factory preset package");
    std::vector<tsFactoryPreset> presets;
    const int rc = read_factory_package(path, presets);
    if (rc != FACTORY_OK) return failed(INSTALL_TITLE, factory_error_text(rc));

    // Only slots that report a summary, are in use and are not already factory-locked are named in
    // the question; empty and factory-locked slots are overwritten without a mention.
    std::vector<int> overwritten;
    for (const tsFactoryPreset& p : presets) {
        tsPresetSummary s{};
        if (m_ctx.summaries && m_ctx.summaries->get(static_cast<size_t>(p.number), s) == 0 && s.in_use &&
            s.locked != PRESET_FACTORY_LOCKED)
            overwritten.push_back(p.number);
    }
    tcPresetUi& ui = *m_ctx.ui;
    if (!ui.ask(INSTALL_ASK_TITLE, factory_install_question(overwritten))) {
        tsPresetResult r;
        // Declining returns code 1 and sends nothing.
        r.code = 1;
        return r;
    }
    if (!m_ctx.pusher) return failed("Error", "Unable to install factory preset package");
    ui.progress_begin();
    ui.progress("Reading Presets", 0);
    tsPresetResult r;
    // Stops at the first push that does not complete or that loses the interface. Slots stored
    // before that stay stored and locked.
    for (size_t k = 0; k < presets.size(); ++k) {
        const tsFactoryPreset& p = presets[k];
        ui.progress(p.summary.name_text(), static_cast<int>(k * 100 / presets.size()));
        tcApIface* i = iface();
        m_ctx.pusher->push_preset(i, p.number, *p.settings, p.summary, ui);
        // The interface is fetched again after the push, since it can be gone by then.
        if (!m_ctx.pusher->completed() || !(i = iface())) {
            r = failed("Error", "Unable to install factory preset package");
            break;
        }
        // Each slot is factory-locked right after its own push succeeds.
        i->send_pset_lock(static_cast<uint8_t>(p.number), PRESET_FACTORY_LOCKED);
    }
    ui.progress_end();
    // On success `r` is still the default result.
    return r;
}
