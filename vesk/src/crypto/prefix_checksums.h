#pragma once
// The CRC-32 of any run of a buffer's bytes in constant time, after one pass over them. The
// checksum is linear over GF(2): the checksum of bytes [a, b) is that of [0, b) XOR that of
// [0, a) carried on over b - a more bytes, so the checksums of the prefixes are all it keeps
// (four bytes for every byte of the buffer).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vesk {

class PrefixChecksums {
public:
    // Covers the bytes from `origin` to the end of `bytes`.
    PrefixChecksums(std::span<const uint8_t> bytes, size_t origin);

    // The CRC-32 of `length` bytes from `start` (a position in `bytes`, at or after the
    // origin; the run must end within the buffer).
    uint32_t of(size_t start, size_t length) const;
    // The bytes the one pass ran through the checksum.
    size_t coveredBytes() const { return _prefixes.size() - 1; }

private:
    size_t _origin;
    // _prefixes[i]: the checksum of the i bytes from the origin.
    std::vector<uint32_t> _prefixes;
};

}  // namespace vesk
