#pragma once
// UTF-8 as the box format needs it: strings are written and read strictly (malformed
// bytes never reach a file and fail a read), and string keys sort by UTF-16 code units.

#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

bool isValidUtf8(std::string_view bytes);

// Order of two well-formed UTF-8 strings by their UTF-16 code units.
int compareUtf16(std::string_view a, std::string_view b);

// The UTF-16 code units of well-formed UTF-8 text.
std::u16string toUtf16(std::string_view utf8);

// UTF-8 of text whose characters are the given code units (each below 256).
std::string fromLatin1(std::string_view latin1);

std::string toLowerAscii(std::string_view text);

}  // namespace vesk
