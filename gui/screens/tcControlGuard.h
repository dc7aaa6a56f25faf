// Guards: small predicates over the parameter model that decide whether a
// screen object is shown, dimmed, or whether a whole skin container is
// shown. Guards are static objects shared by every screen; each tells which
// preset and global parameters it reads so that a screen re-evaluates only
// the guards a change can affect.
#pragma once

#include <cstdint>
#include <vector>

class tcParamSet;

class tcControlGuard {
public:
    virtual ~tcControlGuard() = default;
    // `live` is the live preset set, `globals` the device-global set.
    virtual bool evaluate(const tcParamSet& live, const tcParamSet& globals) const = 0;
    virtual std::vector<uint16_t> setting_dependencies() const { return {}; }
    virtual std::vector<uint16_t> global_dependencies() const { return {}; }
};

// True when the preset parameter's boolean value equals `expected`.
class tcControlGuardSettingBool : public tcControlGuard {
public:
    tcControlGuardSettingBool(uint16_t preset_id, uint8_t expected) : m_id(preset_id), m_expected(expected) {}
    bool evaluate(const tcParamSet& live, const tcParamSet& globals) const override;
    std::vector<uint16_t> setting_dependencies() const override { return {m_id}; }

private:
    uint16_t m_id;
    uint8_t m_expected;
};

// The negation of another guard; reads what the inner guard reads.
class tcControlGuardLogicalNot : public tcControlGuard {
public:
    explicit tcControlGuardLogicalNot(const tcControlGuard* inner) : m_inner(inner) {}
    bool evaluate(const tcParamSet& live, const tcParamSet& globals) const override;
    std::vector<uint16_t> setting_dependencies() const override;
    std::vector<uint16_t> global_dependencies() const override;

private:
    const tcControlGuard* m_inner;
};

// One row of a screen's guard table; a table ends with local_id -1.
struct tsGuardRow {
    int32_t local_id;
    const tcControlGuard* guard;
};
