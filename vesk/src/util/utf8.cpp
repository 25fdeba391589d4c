#include "util/utf8.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vesk {
namespace {

// Lead byte of a character at or above U+10000 (a surrogate pair in UTF-16), and of one in
// U+E000..U+FFFF: the only pair of ranges whose code point order and UTF-16 order differ.
bool isSupplementaryLead(uint8_t byte) {
    return byte >= 0xF0;
}

bool isHighBmpLead(uint8_t byte) {
    return byte == 0xEE || byte == 0xEF;
}

// Length of the well-formed character at `bytes[i]`, or 0 (Unicode table 3-7).
size_t characterLength(const uint8_t* bytes, size_t size, size_t i) {
    const uint8_t lead = bytes[i];
    if (lead < 0x80) {
        return 1;
    }
    size_t length;
    uint8_t lower = 0x80;
    uint8_t upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            lower = 0xA0;
        } else if (lead == 0xED) {
            upper = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            lower = 0x90;
        } else if (lead == 0xF4) {
            upper = 0x8F;
        }
    } else {
        return 0;
    }
    if (size - i < length) {
        return 0;
    }
    if (bytes[i + 1] < lower || bytes[i + 1] > upper) {
        return 0;
    }
    for (size_t k = 2; k < length; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        // Runs of ASCII are the common case of keys and record fields.
        while (i + 8 <= size) {
            uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            if (word & 0x8080808080808080ULL) {
                break;
            }
            i += 8;
        }
        if (i >= size) {
            break;
        }
        const size_t length = characterLength(bytes, size, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

namespace {

// The first position where the two differ within their first `common` bytes, or `common`.
size_t firstDifference(const char* a, const char* b, size_t common) {
    size_t i = 0;
    // Keys are compared at every step of an index lookup: eight bytes at a time.
    for (; i + 8 <= common; i += 8) {
        uint64_t x;
        uint64_t y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little) {
                return i + static_cast<size_t>(std::countr_zero(x ^ y) / 8);
            } else {
                return i + static_cast<size_t>(std::countl_zero(x ^ y) / 8);
            }
        }
    }
    while (i < common && a[i] == b[i]) {
        ++i;
    }
    return i;
}

}  // namespace

int compareUtf16(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    const size_t i = firstDifference(a.data(), b.data(), common);
    if (i == common) {
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    }
    // The shared prefix ends on a character boundary in both strings, so the two bytes are
    // lead bytes of the first differing characters, or continuation bytes under one lead.
    const auto x = static_cast<uint8_t>(a[i]);
    const auto y = static_cast<uint8_t>(b[i]);
    if (isSupplementaryLead(x) && isHighBmpLead(y)) {
        return -1;
    }
    if (isHighBmpLead(x) && isSupplementaryLead(y)) {
        return 1;
    }
    return x < y ? -1 : 1;
}

std::u16string toUtf16(std::string_view utf8) {
    std::u16string units;
    units.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    size_t i = 0;
    while (i < utf8.size()) {
        const uint8_t lead = bytes[i];
        char32_t c;
        size_t length;
        if (lead < 0x80) {
            c = lead;
            length = 1;
        } else if (lead < 0xE0) {
            c = lead & 0x1F;
            length = 2;
        } else if (lead < 0xF0) {
            c = lead & 0x0F;
            length = 3;
        } else {
            c = lead & 0x07;
            length = 4;
        }
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            c = (c << 6) | (bytes[i + k] & 0x3F);
        }
        i += length;
        if (c >= 0x10000) {
            c -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
    }
    return units;
}

std::string fromLatin1(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size());
    for (const char ch : latin1) {
        const auto byte = static_cast<uint8_t>(ch);
        if (byte < 0x80) {
            utf8.push_back(ch);
        } else {
            utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return utf8;
}

std::string toLowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& ch : lower) {
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return lower;
}

}  // namespace vesk
