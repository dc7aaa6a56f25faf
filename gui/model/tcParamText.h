// Parameters by name and values from text, for scripts and command lines:
// an id name matched without regard to case, with or without its scope
// prefix, and a value text read the way the parameter's kind reads it.
#pragma once

#include "model/tcParamSet.h"

#include <cstdint>
#include <string>

// "VALUE_ID_" and "GLOBAL_ID_".
extern const char* const PARAM_PREFIX_PRESET;
extern const char* const PARAM_PREFIX_GLOBAL;

// The id of `set` whose id name equals `name` without regard to case,
// either whole or after the scope prefix `prefix`; 0 when none does.
uint16_t find_param_id(const tcParamSet& set, const std::string& name, const char* prefix);

// Reads `text` as a value of parameter `id` of `set` into the raw value the
// set stores (a float's position, an int's value, 0 or 1):
//   floats  a real value inside the range (snapped to the nearest step or
//           table entry), or one of the parameter's display texts;
//   ints    a decimal or 0x-hexadecimal integer inside the range, or one of
//           the parameter's choice or table texts;
//   bools   In, Out, On, Off, 1, 0, True, False.
// Texts are compared without regard to case or surrounding blanks. False
// with the reason in `why` when the text is no value of the parameter.
bool parse_param_value(const tcParamSet& set, uint16_t id, const std::string& text, uint32_t& raw, std::string& why);

// Writes a raw value read by parse_param_value with `source`; true when the
// stored value changed.
bool write_param_raw(tcParamSet& set, uint16_t id, uint32_t raw, teChangeSource source);

// The display text with surrounding blanks removed.
std::string trimmed_text(const std::string& text);
