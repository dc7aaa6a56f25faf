// Parameter descriptors: one object per mirrored processor parameter. A
// descriptor holds a raw value (an unsigned integer); for float parameters
// the raw value is a position (a step or table index) and the real value is
// derived on demand. Descriptors have no lock: the owning parameter set
// serialises every access.
#pragma once

#include <cstdint>
#include <string>

#include "model/tcValueTables.h"

// Kind codes shared with the parameter sets, preset views and reports.
enum : uint8_t { PARAM_FLOAT = 1, PARAM_INT = 2, PARAM_BOOL = 3, PARAM_NONE = 255 };

// Abstract descriptor: id, display name, optional printf format.
class MAP_TYPE {
public:
    virtual ~MAP_TYPE() = default;

    virtual uint8_t kind() const = 0;
    // Clamps (or, for bools, normalises) and stores; true when the stored
    // raw value changed.
    virtual bool set_raw(uint32_t value) = 0;
    virtual uint32_t get_raw() const = 0;
    virtual uint32_t min_raw() const = 0;
    virtual uint32_t max_raw() const = 0;
    // Back to the default; true when the stored raw value changed.
    virtual bool reset_default() = 0;
    // Display text of a raw value (clamped first).
    virtual std::string raw_text(uint32_t value) const = 0;
    std::string current_text() const { return raw_text(get_raw()); }
    // Replaces the printf format (null or empty clears it). A format that
    // does not hold exactly one conversion suited to the kind is refused
    // (returns false, the format is unchanged).
    bool set_format(const char* text);

    uint16_t id() const { return m_id; }
    const std::string& name() const { return m_name; }
    const std::string& format() const { return m_format; }

protected:
    MAP_TYPE(uint16_t id, const char* name) : m_id(id), m_name(name ? name : "") {}
    MAP_TYPE(const MAP_TYPE&) = default;
    MAP_TYPE& operator=(const MAP_TYPE&) = default;
    MAP_TYPE(MAP_TYPE&&) = default;
    MAP_TYPE& operator=(MAP_TYPE&&) = default;

    // Conversion characters the format may use.
    virtual const char* format_conversions() const = 0;

    uint16_t m_id;
    std::string m_name;
    std::string m_format;
};

// Float parameter in one of three modes: table (positions index a
// value/text table), linear (positions are steps between min and max) or
// logarithmic (positions are steps of a logarithmic scale).
class MAP_FLOAT final : public MAP_TYPE {
public:
    // Table mode when `table` is given (`size_or_steps` = table size),
    // linear mode otherwise (`size_or_steps` = number of steps).
    MAP_FLOAT(uint16_t id, float def, float min, float max, const tsValueText* table, uint32_t size_or_steps,
              const char* name);
    MAP_FLOAT(uint16_t id, float def, float min, float max, const tsValueTable& table, const char* name)
        : MAP_FLOAT(id, def, min, max, table.entries, table.size, name) {}
    // Logarithmic mode with `log_steps` steps; max equal to min becomes 1.0.
    MAP_FLOAT(uint16_t id, float def, float min, float max, uint32_t log_steps, const char* name);

    uint8_t kind() const override { return PARAM_FLOAT; }
    bool set_raw(uint32_t value) override;
    uint32_t get_raw() const override { return m_position; }
    uint32_t min_raw() const override { return m_min_pos; }
    uint32_t max_raw() const override { return m_max_pos; }
    bool reset_default() override { return set_raw(value_to_position(m_default)); }
    std::string raw_text(uint32_t value) const override;

    float position_to_value(uint32_t position) const;
    // Nearest position of a real value (clamped into [min, max]; NaN reads as min).
    uint32_t value_to_position(float value) const;
    float value() const { return position_to_value(m_position); }
    bool set_value(float value) { return set_raw(value_to_position(value)); }

    float default_value() const { return m_default; }
    float min_value() const { return m_min; }
    float max_value() const { return m_max; }
    const tsValueText* table() const { return m_table; }
    uint32_t table_size() const { return m_table_size; }
    uint8_t table_order() const { return m_table_order; }
    bool logarithmic() const { return m_logarithmic; }

    // Index of the table entry nearest to `value` (ties go to the lower
    // index) in an ascending table of `size` entries; `order` is log2 of the
    // size for power-of-two sizes 4..4096, else 0.
    static uint32_t nearest_entry(const tsValueText* table, uint32_t size, uint8_t order, float value);
    static uint8_t order_of(uint32_t size);

protected:
    const char* format_conversions() const override { return "fFeEgG"; }

private:
    uint32_t m_position = 0;
    uint32_t m_min_pos = 0;
    uint32_t m_max_pos = 0;
    float m_default;
    float m_min;
    float m_max;
    const tsValueText* m_table = nullptr;
    uint32_t m_table_size = 0;
    uint8_t m_table_order = 0;
    bool m_logarithmic = false;
    uint32_t m_log_steps = 0;
};

// Integer parameter; every comparison is unsigned.
class MAP_INT final : public MAP_TYPE {
public:
    MAP_INT(uint16_t id, uint32_t def, uint32_t min, uint32_t max, const char* name);
    MAP_INT(uint16_t id, uint32_t def, uint32_t min, uint32_t max, const tsChoiceList& choices, const char* name);
    MAP_INT(uint16_t id, uint32_t def, uint32_t min, uint32_t max, const tsValueTable& table, const char* name);

    uint8_t kind() const override { return PARAM_INT; }
    bool set_raw(uint32_t value) override;
    uint32_t get_raw() const override { return m_current; }
    uint32_t min_raw() const override { return m_min; }
    uint32_t max_raw() const override { return m_max; }
    bool reset_default() override { return set_raw(m_default); }
    // Choice text, table text or the formatted value ("%d" without a
    // format). A value beyond a short choice list shows as a number.
    std::string raw_text(uint32_t value) const override;

    uint32_t default_value() const { return m_default; }

protected:
    const char* format_conversions() const override { return "diuxXo"; }

private:
    uint32_t clamp(uint32_t value) const;

    uint32_t m_current;
    uint32_t m_default;
    uint32_t m_min;
    uint32_t m_max;
    tsChoiceList m_choices{nullptr, 0};
    tsValueTable m_table{nullptr, 0};
};

// Boolean parameter shown as "Out" / "In".
class MAP_BOOL final : public MAP_TYPE {
public:
    MAP_BOOL(uint16_t id, uint8_t def, const char* name)
        : MAP_TYPE(id, name), m_current(def ? 1 : 0), m_default(def ? 1 : 0) {}

    uint8_t kind() const override { return PARAM_BOOL; }
    bool set_raw(uint32_t value) override;
    uint32_t get_raw() const override { return m_current; }
    uint32_t min_raw() const override { return 0; }
    uint32_t max_raw() const override { return 1; }
    bool reset_default() override { return set_raw(m_default); }
    std::string raw_text(uint32_t value) const override;

    uint8_t default_value() const { return m_default; }

protected:
    const char* format_conversions() const override { return ""; }

private:
    uint8_t m_current;
    uint8_t m_default;
};
