#pragma once
// An arbitrary-precision integer, kept as its canonical decimal text (no leading zeros,
// "-" first when negative). Boxes can hold one whose text has at most 255 characters.

#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

class BigInt {
public:
    static constexpr size_t kMaxStoredDigits = 255;

    explicit BigInt(int64_t value);
    // Decimal digits with an optional "+" or "-" first; anything else fails with `VeskError`.
    static BigInt parse(std::string_view text);

    const std::string& toString() const { return _text; }

    bool operator==(const BigInt& other) const = default;

private:
    explicit BigInt(std::string canonical) : _text(std::move(canonical)) {}

    std::string _text;
};

}  // namespace vesk
