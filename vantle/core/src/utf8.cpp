#include "vantle/utf8.h"

namespace vantle {

void Utf8Decoder::decode(std::string_view chunk, std::u32string& out) {
    out.reserve(out.size() + chunk.size());
    const auto* p = reinterpret_cast<const uint8_t*>(chunk.data());
    const auto* end = p + chunk.size();
    while (p < end) {
        if (_needed == 0) {
            // Most host output is ASCII: copy runs of it without touching the state.
            while (p < end && *p < 0x80) {
                out.push_back(*p++);
            }
            if (p == end) {
                break;
            }
            const uint8_t byte = *p++;
            _lower = 0x80;
            _upper = 0xBF;
            if (byte >= 0xC2 && byte <= 0xDF) {
                _needed = 1;
                _codePoint = byte & 0x1F;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                _lower = byte == 0xE0 ? 0xA0 : 0x80;
                _upper = byte == 0xED ? 0x9F : 0xBF;
                _needed = 2;
                _codePoint = byte & 0x0F;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                _lower = byte == 0xF0 ? 0x90 : 0x80;
                _upper = byte == 0xF4 ? 0x8F : 0xBF;
                _needed = 3;
                _codePoint = byte & 0x07;
            } else {
                out.push_back(kReplacementCharacter);
            }
            continue;
        }
        const uint8_t byte = *p;
        if (byte < _lower || byte > _upper) {
            // The sequence so far is one maximal subpart; the byte itself is looked at
            // again as a possible start.
            _needed = 0;
            out.push_back(kReplacementCharacter);
            continue;
        }
        ++p;
        _lower = 0x80;
        _upper = 0xBF;
        _codePoint = (_codePoint << 6) | (byte & 0x3F);
        if (--_needed == 0) {
            out.push_back(_codePoint);
        }
    }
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
