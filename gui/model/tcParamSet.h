// Common storage and accessors of the two parameter scopes (preset and
// global). A set owns one descriptor per definition row and is the only way
// the rest of the program reads or writes a parameter. Every accessor holds
// the scope's process-wide recursive mutex for its whole duration, the change
// notification included, so a notification handler may call back into the
// set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/tcMapType.h"
#include "model/tcParamDefs.h"

// Change sources passed with every write and to every notification.
enum class teChangeSource : int {
    FETCH = 0,     // a preset being taken from the processor
    GUI = 2,       // an edit by the user
    PROCESSOR = 3, // a change reported by the processor
    PRESET = 4,    // values loaded from a preset file or package
};

// Ends every id enumeration.
constexpr uint16_t PARAM_ID_END = 0xFFFF;

// Filter bits of assign_from() and reset_defaults().
enum : int { FILTER_REFUSE = 1, FILTER_KEEP_FOLLOW_IO = 2 };

// Change notification: called with the set's mutex held, after an effective
// change, as notify(id, slot, source). Global sets pass slot 0.
using tfParamNotify = std::function<void(uint16_t id, uint16_t slot, teChangeSource source)>;

struct tsScopeLayout;

class tcParamSet {
public:
    virtual ~tcParamSet();
    tcParamSet(const tcParamSet&) = delete;
    tcParamSet& operator=(const tcParamSet&) = delete;

    // The scope's process-wide recursive mutex; hold it while using a
    // descriptor pointer obtained from descriptor() and friends.
    std::recursive_mutex& mutex() const { return m_mutex; }

    // --- lookups (definitions are fixed; no lock needed)
    const tsParamDef* definition(uint16_t id) const;
    uint8_t kind(uint16_t id) const; // PARAM_FLOAT/INT/BOOL or PARAM_NONE
    uint16_t count() const;
    uint16_t first_id() const;           // PARAM_ID_END when empty
    uint16_t next_id(uint16_t id) const; // smallest id above `id`, or PARAM_ID_END
    void list_ids(std::vector<uint16_t>& out) const;
    const char* name(uint16_t id) const;         // "???" when absent
    const char* id_name(uint16_t id) const;      // "" when absent
    uint16_t id_of_name(const char* text) const; // 0 when absent
    void name_c(uint16_t id, char* buffer, size_t size) const;
    bool follow_io(uint16_t id) const;
    bool is_secret(uint16_t id) const;
    // False when `filter` has FILTER_KEEP_FOLLOW_IO and the row is Follow I/O.
    bool passes(uint16_t id, int filter) const;

    // --- texts ("????????" for an id not in the set)
    virtual std::string raw_text(uint16_t id, uint32_t raw) const;
    virtual std::string current_text(uint16_t id) const;
    void current_text_c(uint16_t id, char* buffer, size_t size) const;

    // --- descriptors (null when absent or of another kind)
    MAP_TYPE* descriptor(uint16_t id);
    MAP_FLOAT* float_descriptor(uint16_t id);
    MAP_INT* int_descriptor(uint16_t id);
    MAP_BOOL* bool_descriptor(uint16_t id);
    const MAP_TYPE* descriptor(uint16_t id) const;
    const MAP_FLOAT* float_descriptor(uint16_t id) const;
    const MAP_INT* int_descriptor(uint16_t id) const;
    const MAP_BOOL* bool_descriptor(uint16_t id) const;

    // --- accessors. Writers return true and notify when the value changed.
    // A write to an id of another kind does nothing (set_int also serves
    // bools).
    bool set_raw(uint16_t id, uint32_t raw, teChangeSource source);
    uint32_t get_raw(uint16_t id) const; // 0 when absent
    uint32_t min_raw(uint16_t id) const; // 0 for bools and absent ids
    uint32_t max_raw(uint16_t id) const; // 1 for bools, 255 when absent
    bool set_float(uint16_t id, float value, teChangeSource source);
    float get_float(uint16_t id) const;
    float default_float(uint16_t id) const;
    float min_float(uint16_t id) const;
    float max_float(uint16_t id) const;
    bool set_int(uint16_t id, uint32_t value, teChangeSource source);
    uint32_t get_int(uint16_t id) const;
    uint32_t default_int(uint16_t id) const;
    uint32_t min_int(uint16_t id) const;
    uint32_t max_int(uint16_t id) const;
    bool set_bool(uint16_t id, bool value, teChangeSource source);
    bool get_bool(uint16_t id) const;
    bool default_bool(uint16_t id) const;
    uint32_t value_to_position(uint16_t id, float value) const;
    float position_to_value(uint16_t id, uint32_t position) const;

    // Resets every row that passes `filter` to its default; no notification.
    void reset_defaults(int filter);

    // Replaces the notification (empty function: none).
    void set_notify(tfParamNotify fn, uint16_t slot);
    uint16_t slot() const { return m_slot; }

protected:
    tcParamSet(const tsParamDefs& defs, std::recursive_mutex& mutex, tfParamNotify fn, uint16_t slot);

    // Copies every value of `other` (same scope) without notifying.
    void copy_values_from(const tcParamSet& other);
    // Writes every value of `other` that passes `filter` with the preset source.
    int assign_values_from(const tcParamSet* other, int filter);
    void notify(uint16_t id, teChangeSource source);
    // Notifies when `changed`; returns `changed`.
    bool notify_if(bool changed, uint16_t id, teChangeSource source);
    const tsScopeLayout& layout() const { return *m_layout; }
    // Raw value of definition row `row` (rows are in definition order).
    uint32_t row_raw(uint16_t row) const;

private:
    const tsScopeLayout* m_layout;
    std::recursive_mutex& m_mutex;
    std::vector<MAP_FLOAT> m_floats;
    std::vector<MAP_INT> m_ints;
    std::vector<MAP_BOOL> m_bools;
    tfParamNotify m_notify_fn;
    uint16_t m_slot;
};
