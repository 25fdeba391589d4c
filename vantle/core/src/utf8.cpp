#include "vantle/utf8.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantle {

namespace {

// The range of the second byte after each lead byte of a three- or four-byte sequence: the
// bounds that rule out overlong forms, surrogates and values above U+10FFFF.
constexpr uint8_t secondLower(uint8_t lead) {
    return lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
}
constexpr uint8_t secondUpper(uint8_t lead) {
    return lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
}

constexpr bool isContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

// The common cases, ASCII runs and whole well-formed sequences inside the chunk, are
// decoded straight into the output; a cut or ill-formed sequence goes through the state
// that carries it across chunks.
void Utf8Decoder::decode(std::string_view chunk, std::u32string& out) {
    const size_t start = out.size();
    // At most one character per byte, and one more for a sequence held from the last chunk.
    out.resize(start + chunk.size() + 1);
    char32_t* w = out.data() + start;
    const auto* p = reinterpret_cast<const uint8_t*>(chunk.data());
    const auto* end = p + chunk.size();
    while (p < end) {
        if (_needed == 0) {
#if defined(__SSE2__)
            // Sixteen ASCII bytes widened to code points with four stores.
            while (end - p >= 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                if (_mm_movemask_epi8(bytes) != 0) {
                    break;
                }
                const __m128i zero = _mm_setzero_si128();
                const __m128i low = _mm_unpacklo_epi8(bytes, zero);
                const __m128i high = _mm_unpackhi_epi8(bytes, zero);
                auto* const words = reinterpret_cast<__m128i*>(w);
                _mm_storeu_si128(words, _mm_unpacklo_epi16(low, zero));
                _mm_storeu_si128(words + 1, _mm_unpackhi_epi16(low, zero));
                _mm_storeu_si128(words + 2, _mm_unpacklo_epi16(high, zero));
                _mm_storeu_si128(words + 3, _mm_unpackhi_epi16(high, zero));
                w += 16;
                p += 16;
            }
#else
            // Eight at a time, read as one word.
            constexpr uint64_t kHighBits = 0x8080808080808080;
            while (end - p >= 8) {
                uint64_t eight;
                std::memcpy(&eight, p, 8);
                if (eight & kHighBits) {
                    break;
                }
                for (int i = 0; i < 8; ++i) {
                    w[i] = p[i];
                }
                w += 8;
                p += 8;
            }
#endif
            while (p < end && *p < 0x80) {
                *w++ = *p++;
            }
            if (p == end) {
                break;
            }
            const uint8_t byte = *p;
            if (byte >= 0xC2 && byte <= 0xDF && end - p >= 2 && isContinuation(p[1])) {
                *w++ = char32_t(byte & 0x1F) << 6 | (p[1] & 0x3F);
                p += 2;
                continue;
            }
            if (byte >= 0xE0 && byte <= 0xEF && end - p >= 3 && p[1] >= secondLower(byte) &&
                p[1] <= secondUpper(byte) && isContinuation(p[2])) {
                *w++ = char32_t(byte & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
                p += 3;
                continue;
            }
            ++p;
            _lower = 0x80;
            _upper = 0xBF;
            if (byte >= 0xC2 && byte <= 0xDF) {
                _needed = 1;
                _codePoint = byte & 0x1F;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                _lower = secondLower(byte);
                _upper = secondUpper(byte);
                _needed = 2;
                _codePoint = byte & 0x0F;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                _lower = secondLower(byte);
                _upper = secondUpper(byte);
                _needed = 3;
                _codePoint = byte & 0x07;
            } else {
                *w++ = kReplacementCharacter;
            }
            continue;
        }
        const uint8_t byte = *p;
        if (byte < _lower || byte > _upper) {
            // The sequence so far is one maximal subpart; the byte itself is looked at
            // again as a possible start.
            _needed = 0;
            *w++ = kReplacementCharacter;
            continue;
        }
        ++p;
        _lower = 0x80;
        _upper = 0xBF;
        _codePoint = (_codePoint << 6) | (byte & 0x3F);
        if (--_needed == 0) {
            *w++ = _codePoint;
        }
    }
    out.resize(static_cast<size_t>(w - out.data()));
}

void Utf8Decoder::flush(std::u32string& out) {
    if (_needed != 0) {
        _needed = 0;
        out.push_back(kReplacementCharacter);
    }
}

void appendUtf8(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        c = kReplacementCharacter;
    }
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string toUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace vantle
