/*
 * Builds each parameter set from a table of definition rows: one typed descriptor per row, kept in
 * three arrays (floats, ints, bools), plus a per-scope layout that maps ids to rows and rows to
 * array slots. The layout is built once for each distinct row table and shared by every set built
 * from it, so lookups take no lock. Values are read and written under the scope's recursive mutex.
 * A writer calls the descriptor and then, if the value changed, the notification callback, both
 * inside that lock. Whole-set copies and resets walk the layout's sorted id list.
 */
#include "model/tcParamSet.h"

#include <algorithm>
#include <cstring>
#include <map>

// Indexes shared by every set of one scope: all sets of a scope are built
// from the same rows, so the id, name and slot indexes are built once.
struct tsScopeLayout {
    // Borrowed definition table that row() dereferences, so it must stay valid as long as the
    // layout is used; layout_for compares this pointer and count to find a cached layout.
    const tsParamDef* rows = nullptr;
    uint16_t count = 0;
    std::vector<uint16_t> row_of_id;   // by id: row + 1, 0 when absent
    std::vector<uint16_t> slot_of_row; // index within the array of the row's kind
    // Every defined id in ascending order without repeats, because it is filled by scanning
    // row_of_id in index order; count(), first_id(), next_id() and the whole-set loops all walk
    // it.
    std::vector<uint16_t> sorted_ids;
    // Maps an id name to its id; std::less<> lets find() take a string_view without building a
    // string, and a repeated id name keeps the later row's id.
    std::map<std::string, uint16_t, std::less<>> id_of_name;

    // Example: rows with ids 5 then 2 give row_of_id of size 6 with [5] = 1 and [2] = 2, and
    // sorted_ids {2, 5}; a float row followed by a bool row both get slot 0, each in its own
    // array.
    explicit tsScopeLayout(const tsParamDefs& defs) : rows(defs.rows), count(defs.count) {
        // One running counter per kind, indexed by kind value; kinds above PARAM_BOOL count as
        // PARAM_INT, matching the set constructor, which stores every row that is neither float
        // nor bool in its int array.
        uint16_t per_kind[4] = {0, 0, 0, 0};
        uint16_t max_id = 0;
        for (uint16_t r = 0; r < count; ++r) max_id = std::max(max_id, rows[r].id);
        // Sized to the largest id plus one, so row_of_id can be indexed directly by id.
        row_of_id.assign(static_cast<size_t>(max_id) + 1, 0);
        for (uint16_t r = 0; r < count; ++r) {
            const tsParamDef& d = rows[r];
            const uint8_t k = d.kind <= PARAM_BOOL ? d.kind : static_cast<uint8_t>(PARAM_INT);
            slot_of_row.push_back(per_kind[k]++);
            row_of_id[d.id] = static_cast<uint16_t>(r + 1); // a repeated id: the later row wins
            id_of_name[d.id_name] = d.id;
        }
        for (size_t id = 0; id < row_of_id.size(); ++id)
            if (row_of_id[id]) sorted_ids.push_back(static_cast<uint16_t>(id));
    }

    // Null for ids past the table or never defined; the stored value is one more than the row, so
    // 0 can mean absent.
    const tsParamDef* row(uint16_t id) const {
        if (id >= row_of_id.size() || !row_of_id[id]) return nullptr;
        return &rows[row_of_id[id] - 1];
    }
};

namespace {

// Returns the cached layout for this row table, building it on first use. Layouts are held through
// unique_ptr and never removed, so returned pointers stay valid for the rest of the process even
// when the vector grows; the mutex covers sets created on several threads at once.
const tsScopeLayout* layout_for(const tsParamDefs& defs) {
    static std::mutex guard;
    static std::vector<std::unique_ptr<tsScopeLayout>> layouts;
    std::lock_guard<std::mutex> lock(guard);
    for (const auto& l : layouts)
        if (l->rows == defs.rows && l->count == defs.count) return l.get();
    layouts.push_back(std::make_unique<tsScopeLayout>(defs));
    return layouts.back().get();
}

// Number of linear steps across the float range, rounded to nearest. Example: min 0, max 10 and
// step 0.5 give 20 + 0.5, cast to 20. Yields 0 when the step is zero, negative or NaN, when the
// range is reversed, or when the count would not fit in 32 bits; the negated comparisons also
// catch NaN.
uint32_t linear_steps(const tsParamDef& d) {
    if (!(d.step > 0)) return 0;
    const double steps = (static_cast<double>(d.float_max) - d.float_min) / d.step + 0.5;
    if (!(steps >= 0) || steps > 4294967295.0) return 0;
    return static_cast<uint32_t>(steps);
}

// Copies into a C buffer, truncating to size - 1 characters and always terminating; example:
// "Gain" into a buffer of 3 gives "Ga". A null buffer or size 0 writes nothing.
void copy_text(const std::string& text, char* buffer, size_t size) {
    if (!buffer || size == 0) return;
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

} // namespace

// The arrays are filled in row order, so the n-th float row lands at m_floats[n], the same slot
// the layout computed; descriptor() relies on that match.
tcParamSet::tcParamSet(const tsParamDefs& defs, std::recursive_mutex& mutex, tfParamNotify fn, uint16_t slot)
    : m_layout(layout_for(defs)), m_mutex(mutex), m_notify_fn(std::move(fn)), m_slot(slot) {
    // Sized once: a preset set is built for every stored or fetched preset.
    size_t floats = 0, bools = 0;
    // Counts rows per kind first so that each array can be reserved to its exact size.
    for (uint16_t r = 0; r < defs.count; ++r) {
        floats += defs.rows[r].kind == PARAM_FLOAT;
        bools += defs.rows[r].kind == PARAM_BOOL;
    }
    m_floats.reserve(floats);
    m_bools.reserve(bools);
    m_ints.reserve(defs.count - floats - bools);
    for (uint16_t r = 0; r < defs.count; ++r) {
        const tsParamDef& d = defs.rows[r];
        switch (d.kind) {
        case PARAM_FLOAT:
            // A value table takes precedence over log steps, and log steps over a linear step
            // size; the linear case gets its step count from linear_steps.
            if (d.table != VT_NONE) {
                m_floats.emplace_back(d.id, d.float_default, d.float_min, d.float_max, value_table(d.table), d.name);
            } else if (d.log_steps) {
                m_floats.emplace_back(d.id, d.float_default, d.float_min, d.float_max,
                                      static_cast<uint32_t>(d.log_steps), d.name);
            } else {
                m_floats.emplace_back(d.id, d.float_default, d.float_min, d.float_max, nullptr, linear_steps(d),
                                      d.name);
            }
            m_floats.back().set_format(d.format);
            break;
        case PARAM_BOOL: m_bools.emplace_back(d.id, d.bool_default, d.name); break;
        default:
            // For rows that are neither float nor bool, a choice list wins over a value table;
            // with neither, the int has only its numeric range.
            if (d.choices != CL_NONE)
                m_ints.emplace_back(d.id, d.int_default, d.int_min, d.int_max, choice_list(d.choices), d.name);
            else if (d.table != VT_NONE)
                m_ints.emplace_back(d.id, d.int_default, d.int_min, d.int_max, value_table(d.table), d.name);
            else
                m_ints.emplace_back(d.id, d.int_default, d.int_min, d.int_max, d.name);
            m_ints.back().set_format(d.format);
            break;
        }
    }
}

tcParamSet::~tcParamSet() = default;

// Swapped under the mutex, so a write running on another thread finishes with either the old or
// the new callback, never a half-assigned one.
void tcParamSet::set_notify(tfParamNotify fn, uint16_t slot) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_notify_fn = std::move(fn);
    m_slot = slot;
}

// Callers already hold the mutex; an empty callback makes this a no-op.
void tcParamSet::notify(uint16_t id, teChangeSource source) {
    if (m_notify_fn) m_notify_fn(id, m_slot, source);
}

// ------------------------------------------------------------------ lookups

const tsParamDef* tcParamSet::definition(uint16_t id) const { return m_layout->row(id); }

// PARAM_NONE for an id not in the set, so callers such as get_int treat unknown ids like a kind
// mismatch.
uint8_t tcParamSet::kind(uint16_t id) const {
    const tsParamDef* d = definition(id);
    return d ? d->kind : static_cast<uint8_t>(PARAM_NONE);
}

// Counts distinct ids, so a repeated id counts once.
uint16_t tcParamSet::count() const { return static_cast<uint16_t>(m_layout->sorted_ids.size()); }

uint16_t tcParamSet::first_id() const {
    return m_layout->sorted_ids.empty() ? PARAM_ID_END : m_layout->sorted_ids.front();
}

// upper_bound means `id` need not be in the set. Example: with ids {2, 5}, next_id(3) is 5 and
// next_id(5) is PARAM_ID_END.
uint16_t tcParamSet::next_id(uint16_t id) const {
    const auto& ids = m_layout->sorted_ids;
    const auto it = std::upper_bound(ids.begin(), ids.end(), id);
    return it == ids.end() ? PARAM_ID_END : *it;
}

void tcParamSet::list_ids(std::vector<uint16_t>& out) const { out = m_layout->sorted_ids; }

const char* tcParamSet::name(uint16_t id) const {
    const tsParamDef* d = definition(id);
    return d ? d->name : "???";
}

const char* tcParamSet::id_name(uint16_t id) const {
    const tsParamDef* d = definition(id);
    return d ? d->id_name : "";
}

// Returns 0 for a null pointer as well as for an unknown name.
uint16_t tcParamSet::id_of_name(const char* text) const {
    if (!text) return 0;
    const auto it = m_layout->id_of_name.find(std::string_view(text));
    return it == m_layout->id_of_name.end() ? 0 : it->second;
}

void tcParamSet::name_c(uint16_t id, char* buffer, size_t size) const { copy_text(name(id), buffer, size); }

bool tcParamSet::follow_io(uint16_t id) const {
    const tsParamDef* d = definition(id);
    return d && d->follow_io();
}

bool tcParamSet::is_secret(uint16_t id) const {
    const tsParamDef* d = definition(id);
    return d && d->secret();
}

bool tcParamSet::passes(uint16_t id, int filter) const { return !((filter & FILTER_KEEP_FOLLOW_IO) && follow_io(id)); }

// -------------------------------------------------------------------- texts

std::string tcParamSet::raw_text(uint16_t id, uint32_t raw) const {
    // Locked like the other readers of descriptor contents; the recursive mutex lets a caller that
    // already holds it, such as current_text, lock again.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const MAP_TYPE* d = descriptor(id);
    return d ? d->raw_text(raw) : "????????";
}

std::string tcParamSet::current_text(uint16_t id) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Calls the virtual raw_text, so an override in a derived class also decides the text of the
    // current value.
    return raw_text(id, get_raw(id));
}

void tcParamSet::current_text_c(uint16_t id, char* buffer, size_t size) const {
    copy_text(current_text(id), buffer, size);
}

// -------------------------------------------------------------- descriptors

const MAP_TYPE* tcParamSet::descriptor(uint16_t id) const {
    // Turns the row pointer back into a row index by pointer difference, then takes the layout's
    // slot. Example: if row 3 is the second float row, slot_of_row[3] is 1 and the result is
    // &m_floats[1].
    const tsParamDef* d = definition(id);
    if (!d) return nullptr;
    const uint16_t slot = m_layout->slot_of_row[static_cast<size_t>(d - m_layout->rows)];
    switch (d->kind) {
    case PARAM_FLOAT: return &m_floats[slot];
    case PARAM_BOOL: return &m_bools[slot];
    default: return &m_ints[slot];
    }
}

// Checks the kind before casting, so the static_cast only ever applies to a pointer into the
// matching array.
const MAP_FLOAT* tcParamSet::float_descriptor(uint16_t id) const {
    return kind(id) == PARAM_FLOAT ? static_cast<const MAP_FLOAT*>(descriptor(id)) : nullptr;
}

const MAP_INT* tcParamSet::int_descriptor(uint16_t id) const {
    return kind(id) == PARAM_INT ? static_cast<const MAP_INT*>(descriptor(id)) : nullptr;
}

const MAP_BOOL* tcParamSet::bool_descriptor(uint16_t id) const {
    return kind(id) == PARAM_BOOL ? static_cast<const MAP_BOOL*>(descriptor(id)) : nullptr;
}

// Non-const overloads reuse the const lookup and cast the result back, since the object itself is
// non-const.
MAP_TYPE* tcParamSet::descriptor(uint16_t id) {
    return const_cast<MAP_TYPE*>(static_cast<const tcParamSet*>(this)->descriptor(id));
}

MAP_FLOAT* tcParamSet::float_descriptor(uint16_t id) {
    return const_cast<MAP_FLOAT*>(static_cast<const tcParamSet*>(this)->float_descriptor(id));
}

MAP_INT* tcParamSet::int_descriptor(uint16_t id) {
    return const_cast<MAP_INT*>(static_cast<const tcParamSet*>(this)->int_descriptor(id));
}

MAP_BOOL* tcParamSet::bool_descriptor(uint16_t id) {
    return const_cast<MAP_BOOL*>(static_cast<const tcParamSet*>(this)->bool_descriptor(id));
}

// Reads by row index rather than by id, so a caller can walk rows in definition order. It takes no
// lock itself, so the caller holds the mutex, and `row` must be below the definition count.
uint32_t tcParamSet::row_raw(uint16_t row) const {
    const tsParamDef& d = m_layout->rows[row];
    const uint16_t slot = m_layout->slot_of_row[row];
    switch (d.kind) {
    case PARAM_FLOAT: return m_floats[slot].get_raw();
    case PARAM_BOOL: return m_bools[slot].get_raw();
    default: return m_ints[slot].get_raw();
    }
}

// ---------------------------------------------------------------- accessors

bool tcParamSet::notify_if(bool changed, uint16_t id, teChangeSource source) {
    if (changed) notify(id, source);
    return changed;
}

// Works for every kind; the callback runs after the descriptor reports a change, while the lock is
// still held.
bool tcParamSet::set_raw(uint16_t id, uint32_t raw, teChangeSource source) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    MAP_TYPE* d = descriptor(id);
    return notify_if(d && d->set_raw(raw), id, source);
}

uint32_t tcParamSet::get_raw(uint16_t id) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const MAP_TYPE* d = descriptor(id);
    return d ? d->get_raw() : 0;
}

// Ranges are fixed after definition: no lock needed.
uint32_t tcParamSet::min_raw(uint16_t id) const {
    const MAP_TYPE* d = descriptor(id);
    return d ? d->min_raw() : 0;
}

uint32_t tcParamSet::max_raw(uint16_t id) const {
    const MAP_TYPE* d = descriptor(id);
    return d ? d->max_raw() : 255;
}

bool tcParamSet::set_float(uint16_t id, float value, teChangeSource source) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    MAP_FLOAT* d = float_descriptor(id);
    return notify_if(d && d->set_value(value), id, source);
}

float tcParamSet::get_float(uint16_t id) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const MAP_FLOAT* d = float_descriptor(id);
    return d ? d->value() : 0.0f;
}

float tcParamSet::default_float(uint16_t id) const {
    const MAP_FLOAT* d = float_descriptor(id); // fixed after definition
    return d ? d->default_value() : 0.0f;
}

float tcParamSet::min_float(uint16_t id) const {
    const MAP_FLOAT* d = float_descriptor(id);
    return d ? d->min_value() : 0.0f;
}

float tcParamSet::max_float(uint16_t id) const {
    const MAP_FLOAT* d = float_descriptor(id);
    return d ? d->max_value() : 0.0f;
}

// Ints store the value as given, while a bool takes any nonzero value as true, so set_int(id, 7,
// ...) on a bool stores 1. Ids of other kinds leave `changed` false and notify nothing.
bool tcParamSet::set_int(uint16_t id, uint32_t value, teChangeSource source) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    bool changed = false;
    if (MAP_INT* i = int_descriptor(id))
        changed = i->set_raw(value);
    else if (MAP_BOOL* b = bool_descriptor(id))
        changed = b->set_raw(value != 0);
    return notify_if(changed, id, source);
}

uint32_t tcParamSet::get_int(uint16_t id) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const uint8_t k = kind(id);
    // Only int and bool ids reach descriptor(), so the dereference never sees null; floats and
    // unknown ids read 0.
    return (k == PARAM_INT || k == PARAM_BOOL) ? descriptor(id)->get_raw() : 0;
}

uint32_t tcParamSet::default_int(uint16_t id) const {
    if (const MAP_INT* i = int_descriptor(id)) return i->default_value();
    if (const MAP_BOOL* b = bool_descriptor(id)) return b->default_value();
    return 0;
}

uint32_t tcParamSet::min_int(uint16_t id) const {
    const MAP_INT* i = int_descriptor(id);
    return i ? i->min_raw() : 0;
}

// Bools report 1 so they read as a 0..1 integer; floats and unknown ids give 0.
uint32_t tcParamSet::max_int(uint16_t id) const {
    if (const MAP_INT* i = int_descriptor(id)) return i->max_raw();
    return kind(id) == PARAM_BOOL ? 1 : 0;
}

bool tcParamSet::set_bool(uint16_t id, bool value, teChangeSource source) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    MAP_BOOL* b = bool_descriptor(id);
    return notify_if(b && b->set_raw(value), id, source);
}

bool tcParamSet::get_bool(uint16_t id) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const MAP_BOOL* b = bool_descriptor(id);
    return b && b->get_raw();
}

bool tcParamSet::default_bool(uint16_t id) const {
    const MAP_BOOL* b = bool_descriptor(id);
    return b && b->default_value();
}

uint32_t tcParamSet::value_to_position(uint16_t id, float value) const {
    const MAP_FLOAT* d = float_descriptor(id);
    return d ? d->value_to_position(value) : 0;
}

float tcParamSet::position_to_value(uint16_t id, uint32_t position) const {
    const MAP_FLOAT* d = float_descriptor(id);
    return d ? d->position_to_value(position) : 0.0f;
}

// ------------------------------------------------------------- whole-set ops

void tcParamSet::reset_defaults(int filter) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Writes straight to the descriptors, so no callback fires.
    for (uint16_t id : m_layout->sorted_ids)
        if (passes(id, filter)) descriptor(id)->reset_default();
}

void tcParamSet::copy_values_from(const tcParamSet& other) {
    // A self copy returns early; both locks may be the same scope mutex, which the recursive mutex
    // allows.
    if (&other == this) return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::lock_guard<std::recursive_mutex> lock_other(other.m_mutex);
    // Walks this set's ids and writes descriptors directly, without notifying; the getters on
    // `other` lock its mutex again, which the recursive mutex permits.
    for (uint16_t id : m_layout->sorted_ids) {
        switch (kind(id)) {
        case PARAM_FLOAT: float_descriptor(id)->set_value(other.get_float(id)); break;
        case PARAM_INT: int_descriptor(id)->set_raw(other.get_int(id)); break;
        case PARAM_BOOL: bool_descriptor(id)->set_raw(other.get_bool(id)); break;
        default: break;
        }
    }
}

int tcParamSet::assign_values_from(const tcParamSet* other, int filter) {
    // Returns -1 when there is no source or the filter carries FILTER_REFUSE, and 0 after the
    // copy.
    if (!other || (filter & FILTER_REFUSE)) return -1;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::lock_guard<std::recursive_mutex> lock_other(other->m_mutex);
    // Unlike copy_values_from, each write goes through the public setters, so every changed value
    // fires the callback with the PRESET source while both locks are held.
    for (uint16_t id : m_layout->sorted_ids) {
        if (!passes(id, filter)) continue;
        switch (kind(id)) {
        case PARAM_FLOAT: set_float(id, other->get_float(id), teChangeSource::PRESET); break;
        case PARAM_INT: set_int(id, other->get_int(id), teChangeSource::PRESET); break;
        case PARAM_BOOL: set_bool(id, other->get_bool(id), teChangeSource::PRESET); break;
        default: break;
        }
    }
    return 0;
}
