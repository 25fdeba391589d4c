#include "vantle/unicode_width.h"

#include <array>
#include <cstdint>
#include <span>

namespace vantle {
namespace {

struct WidthRange {
    int first;
    int last;
};

#include "unicode_width_tables.inc"

// One byte per code point of the Basic Multilingual Plane, computed by the compiler. A
// wide range overrides a zero-width one where they overlap (U+302A, U+3099 ...).
constexpr std::array<uint8_t, 0x10000> buildBmpWidths() {
    std::array<uint8_t, 0x10000> widths{};
    widths.fill(1);
    for (int c = 0; c < 0x20; ++c) {
        widths[c] = 0;
    }
    for (int c = 0x7F; c <= 0x9F; ++c) {
        widths[c] = 0;
    }
    for (const auto& range : kZeroWidthBmp) {
        for (int c = range.first; c <= range.last; ++c) {
            widths[c] = 0;
        }
    }
    for (const auto& range : kWideBmp) {
        for (int c = range.first; c <= range.last; ++c) {
            widths[c] = 2;
        }
    }
    return widths;
}

bool bisearch(int codePoint, std::span<const WidthRange> ranges) {
    if (codePoint < ranges.front().first || codePoint > ranges.back().last) {
        return false;
    }
    size_t low = 0;
    size_t high = ranges.size() - 1;
    while (low <= high) {
        const size_t middle = low + (high - low) / 2;
        if (ranges[middle].last < codePoint) {
            low = middle + 1;
        } else if (codePoint >= ranges[middle].first) {
            return true;
        } else if (middle == 0) {
            return false;
        } else {
            high = middle - 1;
        }
    }
    return false;
}

}  // namespace

// Computed by the compiler: the table lands in read-only data with no start-up cost.
constexpr std::array<uint8_t, 0x10000> kBmpWidths = buildBmpWidths();

int UnicodeWidth11::astralWidth(int codePoint) {
    if (bisearch(codePoint, kZeroWidthAstral)) {
        return 0;
    }
    return bisearch(codePoint, kWideAstral) ? 2 : 1;
}

}  // namespace vantle
