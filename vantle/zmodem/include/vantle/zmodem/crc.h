#pragma once
// The two checksums of ZMODEM frames. CRC-16 is the XMODEM variant (polynomial 0x1021, start
// 0, no reflection) and is sent high byte first; CRC-32 is the IEEE one (reflected
// 0xEDB88320, start and final inversion) and is sent low byte first. Both take a running
// value so that a subpacket and its end marker can be checked in one pass.

#include <cstdint>
#include <string_view>

namespace vantle::zmodem {

uint16_t crc16(std::string_view bytes, uint16_t running = 0);
uint16_t crc16(uint8_t byte, uint16_t running);

// `running` is the finished CRC of the bytes before; pass 0 to start.
uint32_t crc32(std::string_view bytes, uint32_t running = 0);

}  // namespace vantle::zmodem
