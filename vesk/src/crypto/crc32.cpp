/*
 * Computes a CRC-32 with zlib in chunks, because zlib takes the length as `uInt`, which can be
 * narrower than `size_t`.
 */
#include "crypto/crc32.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace vesk {

uint32_t Crc32::compute(const uint8_t* bytes, size_t start, size_t length) {
    // This call returns the starting value, which is also the result for zero bytes.
    uLong crc = crc32(0L, Z_NULL, 0);
    const uint8_t* data = bytes + start;
    while (length > 0) {
        const auto chunk =
            static_cast<uInt>(std::min<size_t>(length, std::numeric_limits<uInt>::max()));
        crc = crc32(crc, data, chunk);
        data += chunk;
        length -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

}  // namespace vesk
