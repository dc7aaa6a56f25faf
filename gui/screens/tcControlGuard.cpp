/*
 * Implements the boolean-setting guard and the negation guard; the negation forwards both
 * evaluation and its dependency lists to the inner guard.
 */
#include "screens/tcControlGuard.h"

#include "model/tcParamSet.h"

bool tcControlGuardSettingBool::evaluate(const tcParamSet& live, const tcParamSet&) const {
    // Any non-zero raw value counts as "on", whatever the parameter's kind.
    const uint8_t value = live.get_raw(m_id) != 0 ? 1 : 0;
    // Both sides are reduced to 0 or 1, so an expected value of 2 matches a raw value of 5.
    return value == (m_expected != 0 ? 1 : 0);
}

bool tcControlGuardLogicalNot::evaluate(const tcParamSet& live, const tcParamSet& globals) const {
    // A null inner guard evaluates to true and reports no dependencies.
    return m_inner ? !m_inner->evaluate(live, globals) : true;
}

std::vector<uint16_t> tcControlGuardLogicalNot::setting_dependencies() const {
    return m_inner ? m_inner->setting_dependencies() : std::vector<uint16_t>{};
}

std::vector<uint16_t> tcControlGuardLogicalNot::global_dependencies() const {
    return m_inner ? m_inner->global_dependencies() : std::vector<uint16_t>{};
}
