/*
 * Computes both checksums from lookup tables built at compile time, so calls share only constant
 * data. CRC-16 goes byte by byte, its string form chaining the single-byte one. CRC-32 folds in
 * four bytes per step, then finishes the remainder singly.
 */
#include "vantle/zmodem/crc.h"

#include <array>

namespace vantle::zmodem {
namespace {

// Entry i is byte i shifted through eight steps, top bit first: 1 starts as 0x0100, is 0x8000
// after seven, and the eighth gives 0x1021.
constexpr std::array<uint16_t, 256> makeCrc16Table() {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t value = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 0x8000) ? static_cast<uint16_t>((value << 1) ^ 0x1021)
                                     : static_cast<uint16_t>(value << 1);
        }
        table[i] = value;
    }
    return table;
}

// Four tables let CRC-32 take four bytes per step ("slicing"), which keeps the checksum
// from being the slowest part of a download.
constexpr std::array<std::array<uint32_t, 256>, 4> makeCrc32Tables() {
    std::array<std::array<uint32_t, 256>, 4> tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        }
        tables[0][i] = value;
    }
    for (uint32_t i = 0; i < 256; ++i) {
        for (int slice = 1; slice < 4; ++slice) {
            const uint32_t previous = tables[slice - 1][i];
            // Table n holds a byte's effect after n further zero bytes, so table 0 must be
            // complete first.
            tables[slice][i] = (previous >> 8) ^ tables[0][previous & 0xFF];
        }
    }
    return tables;
}

constexpr auto kCrc16Table = makeCrc16Table();
constexpr auto kCrc32Tables = makeCrc32Tables();

}  // namespace

uint16_t crc16(uint8_t byte, uint16_t running) {
    return static_cast<uint16_t>((running << 8) ^ kCrc16Table[((running >> 8) ^ byte) & 0xFF]);
}

uint16_t crc16(std::string_view bytes, uint16_t running) {
    for (const char c : bytes) {
        running = crc16(static_cast<uint8_t>(c), running);
    }
    return running;
}

uint32_t crc32(std::string_view bytes, uint32_t running) {
    // Undoes the previous call's final inversion, so chained calls equal one pass; 0 becomes
    // 0xFFFFFFFF, and empty input returns `running` unchanged.
    uint32_t value = ~running;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t left = bytes.size();
    while (left >= 4) {
        value ^= static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                 static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
        // The lowest byte came first and has three more behind it, hence table 3; the last has
        // none, hence table 0.
        value = kCrc32Tables[3][value & 0xFF] ^ kCrc32Tables[2][(value >> 8) & 0xFF] ^
                kCrc32Tables[1][(value >> 16) & 0xFF] ^ kCrc32Tables[0][value >> 24];
        p += 4;
        left -= 4;
    }
    while (left-- > 0) {
        value = (value >> 8) ^ kCrc32Tables[0][(value ^ *p++) & 0xFF];
    }
    return ~value;
}

}  // namespace vantle::zmodem
