/*
 * Reads a typed number with an optional unit into the display's unit, and formats an accepted
 * range for the refusal text.
 */
#include "screens/tcValueEntry.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

tsTypedValue read_typed_value(const QString& text, const QString& unit) {
    tsTypedValue out;
    // Takes an optional sign, spaces after it, and digits with an optional point or comma and
    // fraction, or a leading point or comma; the unit is the following run of non-spaces. "- 1,5
    // kHz" gives digits "-1.5" and unit "kHz", so -1500 for a Hz display.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([-+]?\\s*(?:\\d+(?:[.,]\\d*)?|[.,]\\d+))\\s*(\\S*)\\s*$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return out;
    QString digits = m.captured(1);
    digits.remove(QLatin1Char(' '));
    digits.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    // Read in the C locale whatever the user's locale is.
    const double v = QLocale::c().toDouble(digits, &ok);
    // An unreadable number, NaN or infinity leaves status NOT_A_NUMBER.
    if (!ok || !std::isfinite(v)) return out;
    const QString typed = m.captured(2);
    double scale = 1.0;
    // No typed unit means the display's unit, with scale 1.
    if (!typed.isEmpty() && typed.compare(unit, Qt::CaseInsensitive) != 0) {
        if (unit.compare(QLatin1String("Hz"), Qt::CaseInsensitive) == 0 &&
            typed.compare(QLatin1String("kHz"), Qt::CaseInsensitive) == 0)
            scale = 1000.0;
        else if (unit.compare(QLatin1String("mS"), Qt::CaseInsensitive) == 0 &&
                 typed.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
            scale = 1000.0;
        else {
            out.status = tsTypedValue::WRONG_UNIT;
            return out;
        }
    }
    out.status = tsTypedValue::OK;
    out.value = v * scale;
    return out;
}

QString typed_range_text(double lo, double hi, const QString& unit) {
    auto one = [](double v) {
        // Whole values print with no decimals, others with two, then trailing zeros and a bare
        // point are dropped and positive values get a plus: 15 gives "+15", -2.5 gives "-2.5".
        QString t = QString::number(v, 'f', std::fabs(v - std::round(v)) < 1e-6 ? 0 : 2);
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0'))) t.chop(1);
            if (t.endsWith(QLatin1Char('.'))) t.chop(1);
        }
        return v > 0 ? QLatin1Char('+') + t : t;
    };
    QString range = one(lo) + QStringLiteral(" .. ") + one(hi);
    if (!unit.isEmpty()) range += QLatin1Char(' ') + unit;
    return range;
}
