#pragma once
// The whole numbers the settings page's number dialog takes: blanks around the number, an
// optional sign, then decimal digits or "0x" (or "0X") and hexadecimal digits. Leading zeros
// stay decimal ("010" is ten; toLongLong with base 0 would read octal). A number outside the
// signed 64-bit range does not parse.

#include <QString>

#include <cstdint>
#include <optional>

std::optional<int64_t> parseConfigNumber(const QString& text);
