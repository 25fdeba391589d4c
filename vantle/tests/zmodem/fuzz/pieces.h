#pragma once
// How the fuzz targets read their input: the first byte sets a piece size from 1 to 64, and the
// rest arrives in pieces of that size, as a session's chunks would.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vantle::zmodem::fuzzing {

template <typename Each>
void forEachPiece(const uint8_t* data, size_t size, Each each) {
    if (size == 0) {
        return;
    }
    const size_t piece = 1 + data[0] % 64;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    while (!bytes.empty()) {
        const auto chunk = bytes.substr(0, piece);
        bytes.remove_prefix(chunk.size());
        each(chunk);
    }
}

}  // namespace vantle::zmodem::fuzzing
