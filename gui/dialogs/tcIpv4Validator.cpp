/*
 * Checks dotted IPv4 text field by field as it is typed; is_address and normalised run the same
 * validate on a copy of finished text.
 */
#include "dialogs/tcIpv4Validator.h"

#include <QStringList>

QValidator::State tcIpv4Validator::validate(QString& input, int&) const {
    const QStringList fields = input.split(QLatin1Char('.'));
    if (fields.size() > 4) return Invalid;
    // Only four non-empty fields can be Acceptable; "1.2." has an empty field and stays
    // Intermediate.
    bool complete = fields.size() == 4;
    for (const QString& f : fields) {
        if (f.isEmpty()) {
            complete = false;
            continue;
        }
        if (f.size() > 3) return Invalid;
        for (const QChar c : f)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Invalid;
        if (f.toInt() > 255) return Invalid;
    }
    return complete ? Acceptable : Intermediate;
}

bool tcIpv4Validator::is_address(const QString& text) {
    QString copy = text;
    int pos = 0;
    return tcIpv4Validator().validate(copy, pos) == Acceptable;
}

QString tcIpv4Validator::normalised(const QString& text) {
    if (!is_address(text)) return QString();
    QStringList out;
    // toInt drops leading zeros, so "010" becomes 10.
    for (const QString& f : text.split(QLatin1Char('.'))) out << QString::number(f.toInt());
    return out.join(QLatin1Char('.'));
}
