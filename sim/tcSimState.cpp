/*
 * Holds the simulated processor's memory (live settings with their summary, globals and the preset
 * slots) behind the single mutex m_lock, and turns parameter values into wire entries and back.
 * The constructor builds the factory state. Readers take the lock and return copies. Each change
 * takes the lock, updates the data and sets m_dirty. save_text() writes the state as tagged text
 * lines; save() writes that text to disk and only then clears m_dirty. load_text() parses into
 * local lists first and replaces the state in a single locked step, and only once the closing END
 * line was seen.
 */
#include "sim/tcSimState.h"

#include "link/tcLeField.h"
#include "util/tcAtomicFile.h"
#include "util/tcReadFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zp90sim {

using tsEntry = tcIddApGui::tsParamEntry;

namespace {

// load_text() rejects any text whose first line is not exactly this string.
const char* const STATE_HEADER = "ZP90SIM STATE 1";

// Writes two lowercase digits per byte, high nibble first, so a byte 0x3C becomes "3c"; summaries
// are saved this way as raw struct bytes.
std::string to_hex(const void* data, size_t n) {
    static const char* digits = "0123456789abcdef";
    const auto* p = static_cast<const uint8_t*>(data);
    std::string s;
    s.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// Accepts either case and returns -1 for any other character, which from_hex treats as failure.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The string must be exactly 2n characters long. Bytes already decoded stay written if a later
// pair is bad, so callers decode into a local and drop it on false.
bool from_hex(const std::string& s, void* data, size_t n) {
    if (s.size() != n * 2) return false;
    auto* p = static_cast<uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) {
        const int hi = hex_digit(s[2 * i]), lo = hex_digit(s[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        p[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return true;
}

// Writes one line per id that set.list_ids() yields, holding the raw value. With n >= 0 the slot
// number comes before the id, e.g. "P 3 17 42"; otherwise the line is "G 17 42".
void write_raws(std::ostringstream& out, const char* tag, const tcParamSet& set, int n = -1) {
    std::vector<uint16_t> ids;
    set.list_ids(ids);
    std::string text;
    char line[64];
    for (const uint16_t id : ids) {
        const int len = n >= 0 ? std::snprintf(line, sizeof line, "%s %d %u %u\n", tag, n, id, set.get_raw(id))
                               : std::snprintf(line, sizeof line, "%s %u %u\n", tag, id, set.get_raw(id));
        if (len > 0) text.append(line, static_cast<size_t>(len));
    }
    out << text;
}

} // namespace

// Going through reset_factory() leaves a fresh state dirty, so the first save() writes it.
tcSimState::tcSimState() { reset_factory(); }

void tcSimState::reset_factory() {
    std::lock_guard<std::mutex> g(m_lock);
    build_factory_locked();
    m_dirty = true;
}

// The caller holds m_lock. Every slot is emptied first, so slots missing from the factory table
// stay empty, and table rows naming a slot at or past SLOT_COUNT are ignored. The live set is
// copied from slot 0 and always starts unlocked, with its map version.
void tcSimState::build_factory_locked() {
    for (auto& slot : m_slots) {
        slot.summary.clear();
        slot.values.reset();
    }
    for (const auto& f : factory_presets()) {
        if (f.slot >= SLOT_COUNT) continue;
        tsSlot& slot = m_slots[f.slot];
        slot.values = std::make_unique<SETTINGS>();
        apply_factory_style(*slot.values, f.slot);
        slot.summary.make_fresh();
        slot.summary.set_name(f.name);
        slot.summary.locked = f.locked;
        slot.summary.map_version = f.map_version;
        stamp_checksums(*slot.values, slot.summary);
    }
    m_globals.reset_defaults(0);
    apply_factory_globals(m_globals);
    m_live.copy_from(*m_slots[0].values);
    m_live_summary = m_slots[0].summary;
    m_live_summary.locked = PRESET_UNLOCKED;
    m_sgmap = m_live_summary.map_version;
}

// Fills three checksum and count pairs, one for each parameter group of the set.
void tcSimState::stamp_checksums(const SETTINGS& set, tsPresetSummary& s) {
    set.checksum_main(s.main_crc, s.main_count);
    set.checksum_follow(s.follow_crc, s.follow_count);
    set.checksum_secret(s.secret_crc, s.secret_count);
}

// The kind comes from the set. A float travels as its bit pattern and a bool as 0 or 1. An unknown
// kind leaves out.kind as ENTRY_KIND_NONE and returns false, so callers skip that id.
bool tcSimState::entry_of(const tcParamSet& set, uint16_t id, tsEntry& out) {
    const uint8_t kind = set.kind(id);
    out.id = id;
    out.kind = kind;
    switch (kind) {
    case PARAM_FLOAT: out.bits = float_bits(set.get_float(id)); return true;
    case PARAM_INT: out.bits = set.get_int(id); return true;
    case PARAM_BOOL: out.bits = set.get_bool(id) ? 1 : 0; return true;
    default: out.kind = tcIddApGui::ENTRY_KIND_NONE; return false;
    }
}

// The kind stored in the entry is ignored and the set's own kind decides the conversion. The
// return value is the setter's report, so an entry equal to the stored value gives false.
bool tcSimState::apply_entry(tcParamSet& set, const tsEntry& e) {
    switch (set.kind(e.id)) {
    case PARAM_FLOAT: {
        const float f = bits_float(e.bits);
        if (!std::isfinite(f)) return false; // NaN or infinity from the wire: ignored
        return set.set_float(e.id, f, teChangeSource::PROCESSOR);
    }
    case PARAM_INT: return set.set_int(e.id, e.bits, teChangeSource::PROCESSOR);
    case PARAM_BOOL: return set.set_bool(e.id, e.bits != 0, teChangeSource::PROCESSOR);
    default: return false;
    }
}

uint8_t tcSimState::live_kind(uint16_t id) const { return m_live.kind(id); }
uint8_t tcSimState::global_kind(uint16_t id) const { return m_globals.kind(id); }

// The caller holds m_lock. The walk follows next_id() until PARAM_ID_END and skips ids whose kind
// entry_of rejects.
tcEntries tcSimState::entries_locked(const tcParamSet& set) const {
    tcEntries out;
    for (uint16_t id = set.first_id(); id != PARAM_ID_END; id = set.next_id(id)) {
        tsEntry e;
        if (entry_of(set, id, e)) out.push_back(e);
    }
    return out;
}

tcEntries tcSimState::live_entries() const {
    std::lock_guard<std::mutex> g(m_lock);
    return entries_locked(m_live);
}

tcEntries tcSimState::global_entries() const {
    std::lock_guard<std::mutex> g(m_lock);
    return entries_locked(m_globals);
}

tsPresetSummary tcSimState::live_summary() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_live_summary;
}

// An out-of-range n gives a cleared summary rather than an error, so login dumps can ask for any
// number.
tsPresetSummary tcSimState::summary(unsigned n) const {
    std::lock_guard<std::mutex> g(m_lock);
    if (n >= SLOT_COUNT) {
        tsPresetSummary s;
        s.clear();
        return s;
    }
    return m_slots[n].summary;
}

uint16_t tcSimState::sgmap_version() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_sgmap;
}

bool tcSimState::live_entry(uint16_t id, tsEntry& out) const {
    std::lock_guard<std::mutex> g(m_lock);
    return entry_of(m_live, id, out);
}

bool tcSimState::global_entry(uint16_t id, tsEntry& out) const {
    std::lock_guard<std::mutex> g(m_lock);
    return entry_of(m_globals, id, out);
}

// An empty slot or a slot without values yields false, just like an unknown id.
bool tcSimState::preset_entry(unsigned n, uint16_t id, tsEntry& out) const {
    std::lock_guard<std::mutex> g(m_lock);
    if (n >= SLOT_COUNT || !m_slots[n].values || !m_slots[n].summary.in_use) return false;
    return entry_of(*m_slots[n].values, id, out);
}

float tcSimState::live_float(uint16_t id) const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_live.get_float(id);
}
uint32_t tcSimState::live_int(uint16_t id) const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_live.get_int(id);
}
float tcSimState::global_float(uint16_t id) const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_globals.get_float(id);
}
uint32_t tcSimState::global_int(uint16_t id) const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_globals.get_int(id);
}

// Each changed entry is read back after it is applied, so the list holds the value as stored, not
// as sent. m_dirty is set only when at least one entry changed.
tcEntries tcSimState::apply_to(tcParamSet& set, const tcEntries& in) {
    std::lock_guard<std::mutex> g(m_lock);
    tcEntries changed;
    for (const auto& e : in) {
        tsEntry now;
        if (apply_entry(set, e) && entry_of(set, e.id, now)) changed.push_back(now);
    }
    if (!changed.empty()) m_dirty = true;
    return changed;
}

tcEntries tcSimState::apply_live(const tcEntries& in) { return apply_to(m_live, in); }
tcEntries tcSimState::apply_globals(const tcEntries& in) { return apply_to(m_globals, in); }

// The live summary always becomes unlocked, whatever the preset's lock, and the map version
// follows the recalled preset.
int tcSimState::take(unsigned n, uint16_t mode) {
    std::lock_guard<std::mutex> g(m_lock);
    if (n >= SLOT_COUNT || !m_slots[n].summary.in_use || !m_slots[n].values) return -1;
    const tsSlot& slot = m_slots[n];
    if (mode == 2) {
        // Same effect as assign_from with the Follow I/O filter, without
        // the notifications.
        for (uint16_t id = m_live.first_id(); id != PARAM_ID_END; id = m_live.next_id(id))
            if (!m_live.follow_io(id)) m_live.set_raw(id, slot.values->get_raw(id), teChangeSource::PROCESSOR);
    } else {
        // Any mode other than 2 replaces every live value.
        m_live.copy_from(*slot.values);
    }
    m_live_summary = slot.summary;
    m_live_summary.locked = PRESET_UNLOCKED;
    m_sgmap = m_live_summary.map_version;
    m_dirty = true;
    return 0;
}

// An empty slot first gets fresh default values, which a null `values` then leaves in place.
int tcSimState::store(unsigned n, const SETTINGS* values, const tsPresetSummary& s) {
    std::lock_guard<std::mutex> g(m_lock);
    if (n >= SLOT_COUNT) return -1;
    tsSlot& slot = m_slots[n];
    if (!slot.values || !slot.summary.in_use) {
        slot.values = std::make_unique<SETTINGS>();
    }
    if (values) slot.values->copy_from(*values);
    slot.summary.copy_from(s);
    slot.summary.in_use = 1;
    // Lock values above PRESET_FACTORY_LOCKED are stored as PRESET_LOCKED.
    if (slot.summary.locked > PRESET_FACTORY_LOCKED) slot.summary.locked = PRESET_LOCKED;
    // Checksums are recomputed from the stored values and replace any carried in s.
    stamp_checksums(*slot.values, slot.summary);
    m_dirty = true;
    return 0;
}

// Takes no lock and does no range check: callers hold m_lock and pass a valid n.
bool tcSimState::slot_locked(unsigned n) const {
    return m_slots[n].summary.in_use && m_slots[n].summary.locked != PRESET_UNLOCKED;
}

int tcSimState::rename(unsigned n, const char* name) {
    std::lock_guard<std::mutex> g(m_lock);
    if (n >= SLOT_COUNT || !m_slots[n].summary.in_use || slot_locked(n)) return -1;
    m_slots[n].summary.set_name(name);
    m_dirty = true;
    return 0;
}

// The loop stops at SLOT_COUNT or after count slots, so first=78, count=5 visits only 78 and 79.
// Locked slots are skipped. Empty unlocked slots are still reported as cleared.
std::vector<unsigned> tcSimState::remove(unsigned first, unsigned count) {
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<unsigned> cleared;
    for (unsigned n = first; n < SLOT_COUNT && n - first < count; ++n) {
        if (slot_locked(n)) continue;
        m_slots[n].summary.clear();
        m_slots[n].values.reset();
        cleared.push_back(n);
    }
    if (!cleared.empty()) m_dirty = true;
    return cleared;
}

// Accepts only the values 0 through PRESET_FACTORY_LOCKED.
int tcSimState::set_lock(unsigned n, uint8_t locked) {
    std::lock_guard<std::mutex> g(m_lock);
    if (n >= SLOT_COUNT || !m_slots[n].summary.in_use || locked > PRESET_FACTORY_LOCKED) return -1;
    m_slots[n].summary.locked = locked;
    m_dirty = true;
    return 0;
}

void tcSimState::set_live_summary(const tsPresetSummary& s) {
    std::lock_guard<std::mutex> g(m_lock);
    m_live_summary.copy_from(s);
    m_dirty = true;
}

// Keeps m_sgmap and the live summary's map version equal.
void tcSimState::set_sgmap_version(uint16_t v) {
    std::lock_guard<std::mutex> g(m_lock);
    m_sgmap = v;
    m_live_summary.map_version = v;
    m_dirty = true;
}

int tcSimState::preset_values(unsigned n, SETTINGS& out) const {
    std::lock_guard<std::mutex> g(m_lock);
    if (n >= SLOT_COUNT || !m_slots[n].summary.in_use || !m_slots[n].values) return -1;
    out.copy_from(*m_slots[n].values);
    return 0;
}

unsigned tcSimState::used_slots() const {
    std::lock_guard<std::mutex> g(m_lock);
    unsigned n = 0;
    for (const auto& s : m_slots) n += s.summary.in_use ? 1 : 0;
    return n;
}

bool tcSimState::dirty() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_dirty;
}

// The text is built under the lock, the file is written without it, and the lock is taken again
// only to clear m_dirty. A failed write leaves the state dirty.
int tcSimState::save(const std::string& path) const {
    const std::string text = save_text();
    if (atomic_write_file(path, text.data(), text.size()) != 0) return -1;
    std::lock_guard<std::mutex> g(m_lock);
    const_cast<tcSimState*>(this)->m_dirty = false;
    return 0;
}

// Line order: header, G lines, L lines, LS, M, then an S line followed by its P lines for each
// in-use slot, then END. load_text() depends on S coming before its P lines.
std::string tcSimState::save_text() const {
    std::ostringstream out;
    {
        std::lock_guard<std::mutex> g(m_lock);
        out << STATE_HEADER << '\n';
        write_raws(out, "G", m_globals);
        write_raws(out, "L", m_live);
        out << "LS " << to_hex(&m_live_summary, sizeof m_live_summary) << '\n';
        out << "M " << m_sgmap << '\n';
        for (unsigned n = 0; n < SLOT_COUNT; ++n) {
            const tsSlot& slot = m_slots[n];
            if (!slot.summary.in_use || !slot.values) continue;
            out << "S " << n << ' ' << to_hex(&slot.summary, sizeof slot.summary) << '\n';
            write_raws(out, "P", *slot.values, static_cast<int>(n));
        }
        out << "END\n";
    }
    return out.str();
}

// Reads at most STATE_FILE_MAX_BYTES from a regular file; a read failure returns -1 and leaves the
// state as it was.
int tcSimState::load(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (read_regular_file(path, STATE_FILE_MAX_BYTES, bytes) != 0) return -1;
    return load_text(std::string(bytes.begin(), bytes.end()));
}

int tcSimState::load_text(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != STATE_HEADER) return -1;

    // The text is read whole into plain lists first, and the parameter sets
    // (costly to build) are made only once it proved complete; the state
    // changes only then.
    using tcRaws = std::vector<std::pair<uint16_t, uint32_t>>;
    tcRaws global_raws, live_raws;
    std::array<tcRaws, SLOT_COUNT> slot_raws;
    std::array<bool, SLOT_COUNT> used{};
    std::array<tsPresetSummary, SLOT_COUNT> summaries{};
    tsPresetSummary live_summary{};
    live_summary.make_fresh();
    uint16_t sgmap = 0;
    bool complete = false;
    // Any unknown tag, malformed line or empty line fails the whole load. Ids above 0xFFFF and
    // slot numbers at or past SLOT_COUNT count as malformed.
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "END") {
            complete = true;
            break;
        }
        unsigned long a = 0, b = 0, c = 0;
        std::string hex;
        if (tag == "G" && (ls >> a >> b) && a <= 0xFFFF) {
            global_raws.emplace_back(static_cast<uint16_t>(a), static_cast<uint32_t>(b));
        } else if (tag == "L" && (ls >> a >> b) && a <= 0xFFFF) {
            live_raws.emplace_back(static_cast<uint16_t>(a), static_cast<uint32_t>(b));
        } else if (tag == "LS" && (ls >> hex)) {
            if (!from_hex(hex, &live_summary, sizeof live_summary)) return -1;
        } else if (tag == "M" && (ls >> a)) {
            // The map version is cut to 16 bits, so 65537 becomes 1.
            sgmap = static_cast<uint16_t>(a);
        } else if (tag == "S" && (ls >> a >> hex) && a < SLOT_COUNT) {
            tsPresetSummary s{};
            if (!from_hex(hex, &s, sizeof s)) return -1;
            summaries[a] = s;
            summaries[a].in_use = 1;
            used[a] = true;
        } else if (tag == "P" && (ls >> a >> b >> c) && a < SLOT_COUNT && b <= 0xFFFF) {
            // A P line for a slot with no earlier S line fails the load.
            if (!used[a]) return -1; // values before their summary
            slot_raws[a].emplace_back(static_cast<uint16_t>(b), static_cast<uint32_t>(c));
        } else {
            return -1;
        }
    }
    // Text that ends without END is taken as truncated and rejected.
    if (!complete) return -1;

    // Globals start from the factory defaults and the file overlays them, so globals missing from
    // the file keep factory values. The live set and the slots start from SETTINGS defaults.
    GLOBALS globals;
    apply_factory_globals(globals);
    for (const auto& r : global_raws) globals.set_raw(r.first, r.second, teChangeSource::PROCESSOR);
    SETTINGS live;
    for (const auto& r : live_raws) live.set_raw(r.first, r.second, teChangeSource::PROCESSOR);
    std::array<tsSlot, SLOT_COUNT> slots;
    for (unsigned n = 0; n < SLOT_COUNT; ++n) {
        if (!used[n]) continue;
        slots[n].summary = summaries[n];
        slots[n].values = std::make_unique<SETTINGS>();
        for (const auto& r : slot_raws[n]) slots[n].values->set_raw(r.first, r.second, teChangeSource::PROCESSOR);
        // Checksums are recomputed from the loaded values and replace those in the saved summary
        // bytes.
        stamp_checksums(*slots[n].values, slots[n].summary);
    }

    // Only the swap runs under the lock. Slots absent from the file become empty, because their
    // local tsSlot has no values.
    std::lock_guard<std::mutex> g(m_lock);
    m_globals.copy_from(globals);
    m_live.copy_from(live);
    m_live_summary = live_summary;
    m_sgmap = sgmap;
    for (unsigned n = 0; n < SLOT_COUNT; ++n) {
        m_slots[n].summary = slots[n].summary;
        m_slots[n].values = std::move(slots[n].values);
    }
    // The state just loaded counts as saved, so dirty() stays false until the next change.
    m_dirty = false;
    return 0;
}

} // namespace zp90sim
