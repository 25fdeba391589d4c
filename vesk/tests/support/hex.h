#pragma once
// Byte strings written by hand in tests: "0d 00 00 00" and back.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::test {

std::vector<uint8_t> bytes(std::string_view hex);
std::string hex(std::span<const uint8_t> bytes);

}  // namespace vesk::test
