/*
 * Turns a key into its printable name. A key's numeric value must be its position in the
 * VANTLE_TERMINAL_KEYS list, which indexes the array.
 */
#include "vantle/terminal_key.h"

#include <array>
#include <string_view>

namespace vantle {
namespace {

#define VANTLE_TERMINAL_KEY_NAME(name) #name,
constexpr std::array<std::string_view, kTerminalKeyCount> kKeyNamesByKey = {
    VANTLE_TERMINAL_KEYS(VANTLE_TERMINAL_KEY_NAME)};
#undef VANTLE_TERMINAL_KEY_NAME

}  // namespace

std::string toString(TerminalKey key) {
    return "TerminalKey." + std::string(kKeyNamesByKey[static_cast<std::size_t>(key)]);
}

}  // namespace vantle
