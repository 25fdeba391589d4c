/*
 * Converts between byte vectors and spaced hex text, rejecting malformed input so that a typing
 * mistake in a test cannot pass as data.
 */
#include "support/hex.h"

#include <cstdio>
#include <stdexcept>

namespace vesk::test {

std::vector<uint8_t> bytes(std::string_view hex) {
    std::vector<uint8_t> out;
    // Holds the first digit of a pair, or -1 between pairs. For "1e" it becomes 1, then 1 * 16 +
    // 14 = 30 is stored.
    int high = -1;
    for (const char ch : hex) {
        int nibble;
        if (ch >= '0' && ch <= '9') {
            nibble = ch - '0';
        } else if (ch >= 'a' && ch <= 'f') {
            nibble = ch - 'a' + 10;
        } else if (ch >= 'A' && ch <= 'F') {
            nibble = ch - 'A' + 10;
        } else if (ch == ' ' || ch == ';' || ch == '\n') {
            // Separators are skipped without touching `high`, so they may even stand between the
            // two digits of a byte.
            continue;
        } else {
            throw std::invalid_argument("not a hex digit in a test byte string");
        }
        if (high < 0) {
            high = nibble;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + nibble));
            high = -1;
        }
    }
    if (high >= 0) {
        throw std::invalid_argument("odd number of hex digits in a test byte string");
    }
    return out;
}

std::string hex(std::span<const uint8_t> bytes) {
    std::string out;
    char digits[4];
    for (const uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        if (!out.empty()) {
            out += ' ';
        }
        out += digits;
    }
    return out;
}

}  // namespace vesk::test
