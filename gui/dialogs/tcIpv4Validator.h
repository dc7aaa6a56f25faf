// tcIpv4Validator: accepts a dotted IPv4 address as it is typed, four
// fields of 0 to 255. A field or a dot still missing is intermediate, so
// the user can type on; letters, a fifth field or a field above 255 are
// refused.
#pragma once

#include <QValidator>

class tcIpv4Validator : public QValidator {
    Q_OBJECT
public:
    explicit tcIpv4Validator(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;

    // The same rule on a finished text: true for a complete address.
    static bool is_address(const QString& text);
    // The address in plain form ("010.001.2.3" gives "10.1.2.3"); empty
    // when the text is not a complete address.
    static QString normalised(const QString& text);
};
