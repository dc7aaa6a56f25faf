// Typed values for the displays bound to a parameter: a number with or
// without its unit, with a decimal point or a decimal comma, read in the
// unit the display shows. Pure text handling, no widgets.
#pragma once

#include <QString>

struct tsTypedValue {
    enum { OK = 0, NOT_A_NUMBER, WRONG_UNIT };
    int status = NOT_A_NUMBER;
    double value = 0.0; // in the display's unit
};

// Reads `text` for a display whose unit is `unit` (may be empty). Besides
// the unit itself, "kHz" is taken where the unit is "Hz" and "S" (seconds)
// where it is "mS"; units compare without regard to case.
tsTypedValue read_typed_value(const QString& text, const QString& unit);

// The accepted range as the refusal shows it: "-15.0 .. +15.0 dB".
QString typed_range_text(double lo, double hi, const QString& unit);
