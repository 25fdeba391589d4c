#pragma once
// A box key: a non-negative integer or a string. Frames can carry integers from 0 to
// 4,294,967,295 and strings of at most 255 bytes of UTF-8; a key outside those limits can
// be built here, but writing it fails (and nothing reaches the box).

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace vesk {

class Key {
public:
    template <std::integral Integer>
    requires(!std::same_as<Integer, bool>) Key(Integer value)
        : _value(static_cast<int64_t>(value)) {}
    Key(const char* value) : _value(std::string(value)) {}
    Key(std::string value) : _value(std::move(value)) {}
    Key(std::string_view value) : _value(std::string(value)) {}

    bool isInt() const { return std::holds_alternative<int64_t>(_value); }
    bool isString() const { return !isInt(); }
    int64_t intValue() const { return std::get<int64_t>(_value); }
    const std::string& stringValue() const { return std::get<std::string>(_value); }

    // The key as text: the decimal integer or the string itself.
    std::string toString() const;

    bool operator==(const Key& other) const = default;

private:
    std::variant<int64_t, std::string> _value;
};

inline constexpr int64_t kMaxIntKey = 0xFFFFFFFF;
inline constexpr size_t kMaxStringKeyBytes = 255;

// The order of keys in a box: integers numerically, then every string, strings by their
// UTF-16 code units (a proper prefix first). Negative, zero or positive like strcmp.
int defaultKeyComparator(const Key& a, const Key& b);

struct KeyLess {
    bool operator()(const Key& a, const Key& b) const { return defaultKeyComparator(a, b) < 0; }
};

}  // namespace vesk
