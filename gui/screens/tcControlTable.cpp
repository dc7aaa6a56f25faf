/*
 * Sorts a flat row array into lists: every row adds a name entry, switch, value and knob rows also
 * join their kind's list, and each list ends with a sentinel.
 */
#include "screens/tcControlTable.h"

tcControlTable::tcControlTable(const tsControlRow* rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const tsControlRow& r = rows[i];
        m_names.push_back({r.local_id, r.name});
        switch (r.kind) {
        case teControlKind::NAME: break;
        case teControlKind::SWITCH: m_switches.push_back({r.local_id, r.preset_id, r.global_id}); break;
        case teControlKind::VALUE: m_values.push_back({r.local_id, r.preset_id, r.global_id, r.mode, r.unit}); break;
        case teControlKind::KNOB:
            if (r.display_name) m_names.push_back({r.display_id, r.display_name});
            // Without a display name, the knob's display id is -1 and no name entry is added for
            // it.
            m_knobs.push_back({r.local_id, r.display_name ? r.display_id : -1, r.param_id, r.unit});
            break;
        }
    }
    m_names.push_back({0, nullptr});
    m_switches.push_back({-1, 0, 0});
    m_values.push_back({-1, 0, 0, teValueMode::LIST, nullptr});
    m_knobs.push_back({-1, -1, 0, nullptr});
}
