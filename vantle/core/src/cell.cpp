/*
 * Hashes cells and formats cells and offsets as readable text.
 */
#include "vantle/cell.h"
#include "vantle/cell_offset.h"

namespace vantle {

// Mixes the four words in the Jenkins one-at-a-time manner, held to 29 bits. Masking before each
// left shift drops the bits that would not fit: 19 bits shifted by 10 fill exactly 29.
uint32_t CellData::getHash() const {
    constexpr uint32_t kMask = 0x1FFFFFFF;
    uint32_t hash = 0;
    for (const uint32_t word : {foreground, background, flags, content}) {
        hash = (hash + word) & kMask;
        hash = (hash + ((hash & 0x7FFFF) << 10)) & kMask;
        hash ^= hash >> 6;
    }
    hash = (hash + ((hash & 0x3FFFFFF) << 3)) & kMask;
    hash ^= hash >> 11;
    return (hash + ((hash & 0x3FFF) << 15)) & kMask;
}

std::string CellData::toString() const {
    return "CellData{foreground: " + std::to_string(foreground) +
           ", background: " + std::to_string(background) + ", flags: " + std::to_string(flags) +
           ", content: " + std::to_string(content) + "}";
}

std::string CellOffset::toString() const {
    return "CellOffset(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

}  // namespace vantle
