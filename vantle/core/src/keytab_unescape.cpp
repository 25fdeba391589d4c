/*
 * Decodes UTF-8 text into code points and then resolves its backslash escapes, first the fixed
 * ones in table order and last the hexadecimal ones, each pass working on the output of the
 * previous one.
 */
#include "vantle/keytab.h"
#include "vantle/utf8.h"

#include <utility>

namespace vantle {
namespace {

// The order matters: each pass runs over the result of the one before.
constexpr std::pair<std::u32string_view, std::u32string_view> kEscapes[] = {
    {U"\\E", U"\x1b"}, {U"\\\\", U"\\"}, {U"\\\"", U"\""}, {U"\\t", U"\t"},
    {U"\\r", U"\r"},   {U"\\n", U"\n"},  {U"\\b", U"\b"},
};

void replaceAll(std::u32string& text, std::u32string_view from, std::u32string_view to) {
    for (size_t at = text.find(from); at != std::u32string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

int hexDigit(char32_t c) {
    if (c >= '0' && c <= '9') {
        return static_cast<int>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<int>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<int>(c - 'A' + 10);
    }
    return -1;
}

// \x followed by exactly two hex digits, matches taken left to right without overlap.
std::u32string replaceHexEscapes(const std::u32string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // The length test covers the whole escape, so a shortened one such as \x1 at the end is
        // copied unchanged.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
            hexDigit(text[i + 2]) >= 0 && hexDigit(text[i + 3]) >= 0) {
            // The value is a code point and not a UTF-8 byte: \x1b gives 1 * 16 + 11 = 27, and
            // \xe9 gives U+00E9.
            out.push_back(
                static_cast<char32_t>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3])));
            i += 4;
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

}  // namespace

std::u32string keytabUnescape(std::string_view text) {
    Utf8Decoder decoder;
    std::u32string result;
    decoder.decode(text, result);
    decoder.flush(result);
    for (const auto& [from, to] : kEscapes) {
        replaceAll(result, from, to);
    }
    return replaceHexEscapes(result);
}

}  // namespace vantle
