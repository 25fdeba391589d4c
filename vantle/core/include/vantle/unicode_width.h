#pragma once
// Display width of a code point as Unicode 11 terminal hosts compute it (0, 1 or 2), so
// that the cursor lands where the host's own width function expects it.

#include <array>
#include <cstdint>

namespace vantle {

// One byte for each code point of the Basic Multilingual Plane: a single load on the path
// of every character written.
extern const std::array<uint8_t, 0x10000> kBmpWidths;

class UnicodeWidth11 {
public:
    // Negative values and C0 controls are 0 wide; printable ASCII is decided without a
    // lookup; values beyond U+10FFFF are 1 wide.
    int wcwidth(int codePoint) const {
        if (codePoint < 32) {
            return 0;
        }
        if (codePoint < 127) {
            return 1;
        }
        if (codePoint < 0x10000) {
            return kBmpWidths[codePoint];
        }
        return astralWidth(codePoint);
    }

private:
    static int astralWidth(int codePoint);
};

inline constexpr UnicodeWidth11 unicodeWidth11{};

}  // namespace vantle
