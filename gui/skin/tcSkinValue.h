// The value syntaxes of skin attributes: integers, flags, offset
// expressions, colours, gradient stops, alignment and direction. Pure
// functions; the loader supplies the table lookups.
#pragma once

#include <QColor>
#include <QGradientStops>

#include <functional>
#include <string>

namespace skin_value {

// Leading decimal digits (optional sign) of the text; non-numeric gives 0.
int to_int(const char* text);

// Positions, sizes and other pixel values are kept within +-2^20 so that
// sums of them never overflow; no sensible skin comes near it.
constexpr int GEOMETRY_LIMIT = 1 << 20;
inline int geometry(int v) { return v > GEOMETRY_LIMIT ? GEOMETRY_LIMIT : (v < -GEOMETRY_LIMIT ? -GEOMETRY_LIMIT : v); }

// "0" is false, any other text true.
bool to_flag(const char* text);

// Looks an offset name up; returns false when the table has no such name.
using tfOffsetLookup = std::function<bool(const std::string& name, int& value)>;
// Reports a name that the lookup did not know.
using tfOffsetMissing = std::function<void(const std::string& name)>;

// Sum of the terms of an offset expression ("LEFT_EDGE + 12 - GAP",
// "-5", "10 20"). Unknown names count 0 and are reported.
int offset_expression(const char* text, const tfOffsetLookup& lookup, const tfOffsetMissing& missing);

// Hexadecimal colour literal: shorter than 7 characters RRGGBB (opaque),
// else RRGGBBAA; an optional 0x prefix; empty or unreadable text gives
// opaque black / 0.
QColor colour_literal(const char* text);

// A stops text "pos,RRGGBB;pos,RRGGBB..." (colours always literals);
// stops that do not have exactly two parts are skipped.
QGradientStops gradient_stops(const std::string& stops);

// Two letters, vertical then horizontal ("br" bottom right); Qt flags.
int alignment(const char* text);

// "vert" -> 1, "horz" -> 0, anything else -> -1 (unchanged).
int direction(const char* text);

} // namespace skin_value
