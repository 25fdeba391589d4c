/*
 * Stores the checksum of every prefix in one pass and derives that of any run from two of them.
 */
#include "crypto/prefix_checksums.h"

#include <zlib.h>

namespace vesk {

PrefixChecksums::PrefixChecksums(std::span<const uint8_t> bytes, size_t origin) : _origin(origin) {
    // One extra entry holds the empty prefix; `origin` must not exceed the buffer's size.
    _prefixes.reserve(bytes.size() - origin + 1);
    uLong crc = crc32(0L, Z_NULL, 0);
    _prefixes.push_back(static_cast<uint32_t>(crc));
    for (size_t at = origin; at < bytes.size(); ++at) {
        crc = crc32(crc, bytes.data() + at, 1);
        _prefixes.push_back(static_cast<uint32_t>(crc));
    }
}

uint32_t PrefixChecksums::of(size_t start, size_t length) const {
    const size_t from = start - _origin;
    // Combining the prefix with the checksum of nothing moves it past `length` bytes.
    const uLong moved = crc32_combine(_prefixes[from], 0, static_cast<z_off_t>(length));
    // With origin 10, start 14 and length 3, this combines prefix 7 with prefix 4 moved on by 3
    // bytes.
    return _prefixes[from + length] ^ static_cast<uint32_t>(moved);
}

}  // namespace vesk
