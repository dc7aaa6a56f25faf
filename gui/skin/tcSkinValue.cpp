/*
 * Parses the text forms of skin attributes into integers, flags, summed offsets, Qt colours,
 * gradient stops, alignment flags and a direction code. Each function stands alone and keeps no
 * state. offset_expression reaches outside only through the two callbacks the caller passes in,
 * and gradient_stops uses colour_literal for each stop's colour.
 */
#include "skin/tcSkinValue.h"

#include <QStringList>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace skin_value {

// Reads into a long long so the clamp can be tested before narrowing. "  -42px" gives -42, and a
// digit run past INT_MAX stops at INT_MAX, or at -INT_MAX after a minus.
int to_int(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    long long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        value = value * 10 + (*p++ - '0');
        if (value > INT_MAX) {
            value = INT_MAX;
            break;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

// A null pointer counts as true; only the exact text "0" is false, so "00" or " 0" is true.
bool to_flag(const char* text) { return !(text && std::strcmp(text, "0") == 0); }

// Each '+' or '-' sets the sign of the next term only, and a term with no sign of its own reuses
// the last one, so "10 20" is 30 and "5 - 3 2" is 0. With LEFT_EDGE 100 and GAP 4, "LEFT_EDGE + 12
// - GAP" gives 108. The total is clamped to the int range after every term.
int offset_expression(const char* text, const tfOffsetLookup& lookup, const tfOffsetMissing& missing) {
    if (!text) return 0;
    long long total = 0;
    bool subtract = false;
    const char* p = text;
    auto add = [&](long long term) {
        total += subtract ? -term : term;
        if (total > INT_MAX) total = INT_MAX;
        if (total < INT_MIN) total = INT_MIN;
    };
    while (*p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '+') {
            subtract = false;
            ++p;
        } else if (c == '-') {
            subtract = true;
            ++p;
        } else if (std::isdigit(c)) {
            long long term = 0;
            while (std::isdigit(static_cast<unsigned char>(*p))) {
                // The term stops growing once it reaches INT_MAX, but the loop still consumes the
                // remaining digits so they are not read as a new term.
                if (term < INT_MAX) term = term * 10 + (*p - '0');
                ++p;
            }
            add(term);
        } else if (std::isalpha(c)) {
            const char* start = p;
            while (*p && *p != ' ' && *p != '\t' && *p != '+' && *p != '-') ++p;
            const std::string name(start, static_cast<size_t>(p - start));
            int value = 0;
            if (lookup && lookup(name, value))
                add(value);
            else if (missing)
                missing(name);
        } else {
            ++p; // blanks keep the operator; other characters only end a number
        }
    }
    return static_cast<int>(total);
}

QColor colour_literal(const char* text) {
    if (!text || !*text) return QColor(0, 0, 0, 255);
    const size_t len = std::strlen(text);
    const char* digits = text;
    if (len >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) digits = text + 2;
    unsigned long long v = 0;
    // Reading stops at the first non-hex character, and the 32-bit mask keeps only the last eight
    // digits read.
    for (const char* p = digits; *p && std::isxdigit(static_cast<unsigned char>(*p)); ++p) {
        const char c = *p;
        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
        v = ((v << 4) | static_cast<unsigned>(d)) & 0xFFFFFFFFull;
    }
    // The 0x prefix does not count towards the length that picks the form.
    if (std::strlen(digits) < 7)
        return QColor(static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF),
                      255);
    // Reached with seven or more characters after the prefix, trailing non-hex ones included:
    // "FF800080" gives red 255, green 128, blue 0 and alpha 128.
    return QColor(static_cast<int>((v >> 24) & 0xFF), static_cast<int>((v >> 16) & 0xFF),
                  static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
}

QGradientStops gradient_stops(const std::string& stops) {
    QGradientStops out;
    // Stops keep the order of the text; empty parts between semicolons are dropped and duplicate
    // positions are not merged. "0,FF0000;1.5,0000FF" gives stops at 0 and 1, with the second
    // position clamped.
    const QStringList parts = QString::fromStdString(stops).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QStringList fields = part.split(QLatin1Char(','));
        if (fields.size() != 2) continue;
        bool ok = false;
        double pos = fields[0].trimmed().toDouble(&ok);
        if (!ok) continue;
        pos = pos < 0.0 ? 0.0 : (pos > 1.0 ? 1.0 : pos);
        out.append({pos, colour_literal(fields[1].trimmed().toLatin1().constData())});
    }
    return out;
}

// Only the first two characters are read, and an unknown letter falls back to top or left. In a
// one-letter text the second character is the terminator, so "c" is centred vertically and aligned
// left.
int alignment(const char* text) {
    int flags = Qt::AlignTop | Qt::AlignLeft;
    if (!text || !*text) return flags;
    int v = Qt::AlignTop;
    if (text[0] == 'b')
        v = Qt::AlignBottom;
    else if (text[0] == 'c')
        v = Qt::AlignVCenter;
    int h = Qt::AlignLeft;
    if (text[1] == 'c')
        h = Qt::AlignHCenter;
    else if (text[1] == 'r')
        h = Qt::AlignRight;
    return v | h;
}

// Only an exact, case-sensitive match is recognised.
int direction(const char* text) {
    if (!text) return -1;
    if (std::strcmp(text, "vert") == 0) return 1;
    if (std::strcmp(text, "horz") == 0) return 0;
    return -1;
}

} // namespace skin_value
