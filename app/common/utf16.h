#pragma once
// Text in the program is UTF-16 (QString): keys order by UTF-16 code units (QString's own
// comparison), and several lengths and offsets count code units. These two conversions
// fill the gaps of QString's own: toUtf8() writes a lone surrogate as "?", and fromUtf8()
// accepts malformed input silently.

#include <QString>
#include <QStringView>

#include <stdexcept>
#include <string>
#include <string_view>

class Utf8Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// UTF-8 of the text; each lone surrogate becomes U+FFFD (EF BF BD).
std::string toUtf8Lossy(QStringView text);

// The text of well-formed UTF-8; malformed input fails with Utf8Error.
QString fromUtf8Strict(std::string_view bytes);
