#pragma once
// The texts a terminal sends to its host on its own: replies to device queries and the
// brackets around a paste. Stateless.

#include <initializer_list>
#include <string>
#include <string_view>

namespace vantle {

struct EscapeEmitter {
    static constexpr std::u32string_view primaryDeviceAttributes = U"\033[?1;2c";
    static constexpr std::u32string_view secondaryDeviceAttributes = U"\033[>0;0;0c";
    static constexpr std::u32string_view tertiaryDeviceAttributes = U"\033P!|00000000\033\\";
    static constexpr std::u32string_view operatingStatus = U"\033[0n";

    // "\033[200~" text "\033[201~"
    static std::u32string bracketedPaste(std::u32string_view text);
    // "\033[" y ";" x "R": row first, both counted from 1 by the caller.
    static std::u32string cursorPosition(int x, int y);
    // "\033[8;" rows ";" cols "t"
    static std::u32string size(int rows, int cols);
};

// The introducer, the numbers in decimal separated by ";", then the final: the shape of
// every numeric reply.
std::u32string numericSequence(std::u32string_view introducer, std::initializer_list<int> numbers,
                               char32_t final);

}  // namespace vantle
