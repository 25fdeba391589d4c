/*
 * Parses a signed 64-bit number by hand: sign and prefix first, then digits gathered in an
 * unsigned magnitude that is checked before each step.
 */
#include "core/configs/config_number.h"

#include <limits>

namespace {

int digitValue(QChar character, int base) {
    const char16_t c = character.unicode();
    // Starting at base makes a character that is no digit fail the final test, as "a" does in base
    // 10.
    int value = base;
    if (c >= u'0' && c <= u'9') {
        value = c - u'0';
    } else if (c >= u'a' && c <= u'f') {
        value = c - u'a' + 10;
    } else if (c >= u'A' && c <= u'F') {
        value = c - u'A' + 10;
    }
    return value < base ? value : -1;
}

}  // namespace

std::optional<int64_t> parseConfigNumber(const QString& text) {
    const QString number = text.trimmed();
    qsizetype at = 0;
    const bool negative = number.startsWith(u'-');
    if (negative || number.startsWith(u'+')) {
        at = 1;
    }
    int base = 10;
    if (number.mid(at, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
        base = 16;
        at += 2;
    }
    // Catches empty text, a lone sign and a bare "0x".
    if (at == number.size()) {
        return std::nullopt;
    }
    // The magnitude may reach 2^63, the size of the most negative number.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;
    for (; at < number.size(); ++at) {
        const int digit = digitValue(number.at(at), base);
        // Tests before multiplying, so nothing wraps: at 922337203685477580 a positive number may
        // still take 7, but not 8.
        if (digit < 0 || magnitude > (limit - uint64_t(digit)) / uint64_t(base)) {
            return std::nullopt;
        }
        magnitude = magnitude * uint64_t(base) + uint64_t(digit);
    }
    if (negative) {
        // 2^63 has no positive int64_t to negate, so the minimum is returned directly.
        return magnitude == limit ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude);
    }
    return int64_t(magnitude);
}
