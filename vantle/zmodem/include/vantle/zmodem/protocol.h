#pragma once
// ZMODEM on the wire.
//
// Headers carry a frame type and four bytes, either a file position (little endian, ZP0
// first) or four flag bytes (ZF3 first, so ZF0 is the last byte):
//
//   form      bytes                                                  checksum
//   hex       '*' '*' ZDLE 'B' 14 hex digits CR LF|0x80 [XON]        CRC-16 over 5 bytes
//   binary16  '*' ZDLE 'A' 5 bytes + 2 CRC bytes, ZDLE-escaped        CRC-16, high byte first
//   binary32  '*' ZDLE 'C' 5 bytes + 4 CRC bytes, ZDLE-escaped        CRC-32, low byte first
//
//   byte  0      1          2          3          4
//   use   type   ZP0 | ZF3  ZP1 | ZF2  ZP2 | ZF1  ZP3 | ZF0
//
// The hex form ends with XON except after ZACK and ZFIN. ZFILE, ZDATA, ZSINIT and ZCOMMAND are
// followed by data subpackets: ZDLE-escaped bytes, ZDLE and an end marker, then the CRC of
// the bytes and the marker, escaped too; the CRC is 32-bit after a binary32 header, else
// 16-bit. The end marker says what follows:
//
//   marker  frame goes on   receiver answers ZACK
//   ZCRCE   no (header)     no
//   ZCRCG   yes             no
//   ZCRCQ   yes             yes
//   ZCRCW   no              yes
//
// Escaping: ZDLE x stands for x ^ 0x40, ZRUB0 for 0x7F, ZRUB1 for 0xFF. A sender escapes
// ZDLE, DLE, XON, XOFF (each also with the high bit), CR after '@', and every control
// character when the other side asks for it (ESCCTL); a receiver drops unescaped XON and
// XOFF. Five CAN (ZDLE) bytes in a row cancel the session; a sender ends it with "OO".

#include <array>
#include <cstdint>

namespace vantle::zmodem {

inline constexpr char kZpad = '*';
inline constexpr char kZdle = 0x18;  // also CAN
inline constexpr char kXon = 0x11;
inline constexpr char kBackspace = 0x08;

enum class HeaderForm : char { Binary16 = 'A', Hex = 'B', Binary32 = 'C' };

enum class FrameType : uint8_t {
    ZRQINIT = 0,
    ZRINIT = 1,
    ZSINIT = 2,
    ZACK = 3,
    ZFILE = 4,
    ZSKIP = 5,
    ZNAK = 6,
    ZABORT = 7,
    ZFIN = 8,
    ZRPOS = 9,
    ZDATA = 10,
    ZEOF = 11,
    ZFERR = 12,
    ZCRC = 13,
    ZCHALLENGE = 14,
    ZCOMPL = 15,
    ZCAN = 16,
    ZFREECNT = 17,
    ZCOMMAND = 18,
    ZSTDERR = 19,
};

enum class SubpacketEnd : char { ZCRCE = 'h', ZCRCG = 'i', ZCRCQ = 'j', ZCRCW = 'k' };

inline constexpr char kZrub0 = 'l';
inline constexpr char kZrub1 = 'm';

// ZRINIT ZF0: what the receiver can do.
inline constexpr uint8_t kCanFullDuplex = 0x01;  // CANFDX
inline constexpr uint8_t kCanOverlapIo = 0x02;   // CANOVIO
inline constexpr uint8_t kCanCrc32 = 0x20;       // CANFC32
inline constexpr uint8_t kEscapeControl = 0x40;  // ESCCTL
// ZSINIT ZF0: the sender asks the receiver to escape every control character (TESCCTL).
inline constexpr uint8_t kSenderEscapeControl = 0x40;

struct Header {
    FrameType type = FrameType::ZRQINIT;
    std::array<uint8_t, 4> bytes{};

    static Header withPosition(FrameType type, uint32_t position) {
        return {type,
                {static_cast<uint8_t>(position), static_cast<uint8_t>(position >> 8),
                 static_cast<uint8_t>(position >> 16), static_cast<uint8_t>(position >> 24)}};
    }
    // zf0 is the last byte on the wire.
    static Header withFlags(FrameType type, uint8_t zf0, uint8_t zf1 = 0) {
        return {type, {0, 0, zf1, zf0}};
    }

    uint32_t position() const {
        return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
               static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    }
    uint8_t zf0() const { return bytes[3]; }

    bool operator==(const Header&) const = default;
};

// Positions travel as 32 bits; longer files wrap, and both sides compare modulo 2^32.
inline uint32_t wirePosition(uint64_t offset) {
    return static_cast<uint32_t>(offset);
}

// Frame types whose header is followed by data subpackets.
inline bool carriesSubpackets(FrameType type) {
    return type == FrameType::ZFILE || type == FrameType::ZDATA || type == FrameType::ZSINIT ||
           type == FrameType::ZCOMMAND;
}

}  // namespace vantle::zmodem
