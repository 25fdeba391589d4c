#pragma once
// The checksum of every frame: standard CRC-32 (reflected polynomial 0xEDB88320, preset
// 0xFFFFFFFF, result inverted), zlib's crc32 with no prior value.

#include <cstddef>
#include <cstdint>

namespace vesk {

class Crc32 {
public:
    static uint32_t compute(const uint8_t* bytes, size_t start, size_t length);
};

}  // namespace vesk
