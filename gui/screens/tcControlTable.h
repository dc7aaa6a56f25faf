// tcControlTable: a screen's controls described one per row. Each row names
// a control's skin object (a knob row also its display) with its local id
// and the parameter it is bound to, so a reader finds a control in one
// place. The table is expanded once into the name table and the switch,
// value and knob rows the binding engine registers, the names keeping the
// order of the rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// (local id, skin object name); a table ends with (0, nullptr).
struct tsNameRow {
    int local_id;
    const char* name;
};
// Tables below end with a row whose first field is -1.
struct tsSwitchRow {
    int32_t local_id;
    uint16_t preset_id; // 0: none
    uint16_t global_id; // 0: none
};
// How a value row's control shows its parameter.
enum class teValueMode : int32_t {
    LIST = 0, // a list whose item index is the value minus the minimum
    TEXT = 1, // the parameter's display text, stepped relative to the value
};
struct tsValueRow {
    int32_t local_id;
    uint16_t preset_id;
    uint16_t global_id;
    teValueMode mode;
    const char* unit;
};
struct tsKnobRow {
    int32_t knob_id;
    int32_t display_id; // -1: none
    int32_t param_id;   // a global id when the globals know it, else a preset id
    const char* unit;
};

// What a control row binds its object to.
enum class teControlKind : uint8_t {
    NAME,   // attached only: the screen's own code drives it
    SWITCH, // a switch row
    VALUE,  // a value row
    KNOB,   // a knob row, with its display when it has one
};

// One control. Build rows with the ctl_* helpers below.
struct tsControlRow {
    teControlKind kind;
    int32_t local_id;
    const char* name;
    uint16_t preset_id;       // SWITCH, VALUE: 0 for none
    uint16_t global_id;       // SWITCH, VALUE: 0 for none (at most one of the two is set)
    int32_t param_id;         // KNOB: one id space, as in tsKnobRow
    teValueMode mode;         // VALUE
    const char* unit;         // VALUE, KNOB; may be null
    int32_t display_id;       // KNOB: -1 for none
    const char* display_name; // KNOB: null for none
};

// An object the screen attaches and drives itself.
constexpr tsControlRow ctl_name(int32_t id, const char* name) {
    return {teControlKind::NAME, id, name, 0, 0, 0, teValueMode::LIST, nullptr, -1, nullptr};
}
// A check box or button bound to a preset parameter (0: the screen's own
// code handles it).
constexpr tsControlRow ctl_switch(int32_t id, const char* name, uint16_t preset_id) {
    return {teControlKind::SWITCH, id, name, preset_id, 0, 0, teValueMode::LIST, nullptr, -1, nullptr};
}
// A check box or button bound to a global parameter.
constexpr tsControlRow ctl_global_switch(int32_t id, const char* name, uint16_t global_id) {
    return {teControlKind::SWITCH, id, name, 0, global_id, 0, teValueMode::LIST, nullptr, -1, nullptr};
}
// A list or stepped display bound to a preset parameter.
constexpr tsControlRow ctl_value(int32_t id, const char* name, uint16_t preset_id, teValueMode mode, const char* unit) {
    return {teControlKind::VALUE, id, name, preset_id, 0, 0, mode, unit, -1, nullptr};
}
// A list or stepped display bound to a global parameter.
constexpr tsControlRow ctl_global_value(int32_t id, const char* name, uint16_t global_id, teValueMode mode,
                                        const char* unit) {
    return {teControlKind::VALUE, id, name, 0, global_id, 0, mode, unit, -1, nullptr};
}
// A knob (or slider, or knombo) and the display that shows its value.
constexpr tsControlRow ctl_knob(int32_t id, const char* name, int32_t display_id, const char* display_name,
                                int32_t param_id, const char* unit) {
    return {teControlKind::KNOB, id, name, 0, 0, param_id, teValueMode::LIST, unit, display_id, display_name};
}
// A knob without a display.
constexpr tsControlRow ctl_knob(int32_t id, const char* name, int32_t param_id, const char* unit) {
    return ctl_knob(id, name, -1, nullptr, param_id, unit);
}

// The expanded form of a control table: each array ends as the binding
// engine expects. Build one per screen class, at namespace scope, from a
// constant row array.
class tcControlTable {
public:
    template <std::size_t N> explicit tcControlTable(const tsControlRow (&rows)[N]) : tcControlTable(rows, N) {}
    tcControlTable(const tsControlRow* rows, std::size_t count);

    const tsNameRow* names() const { return m_names.data(); }
    const tsSwitchRow* switches() const { return m_switches.data(); }
    const tsValueRow* values() const { return m_values.data(); }
    const tsKnobRow* knobs() const { return m_knobs.data(); }

private:
    std::vector<tsNameRow> m_names;
    std::vector<tsSwitchRow> m_switches;
    std::vector<tsValueRow> m_values;
    std::vector<tsKnobRow> m_knobs;
};
