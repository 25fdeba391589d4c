/*
 * Writes ZMODEM headers, data subpackets and the cancel sequence to the end of a caller's string.
 * A table gives the escaping rule for each byte value, and escape() applies it to binary headers,
 * data and check bytes. The writer also remembers the last byte sent, because one rule depends on
 * it; code that appends past escape() must therefore update _previous itself.
 */
#include "vantle/zmodem/frame_writer.h"

#include "vantle/zmodem/crc.h"

namespace vantle::zmodem {
namespace {

constexpr uint8_t kAsIs = 0;
constexpr uint8_t kEscaped = 1;
// Escaped just when the byte before it was '@'.
constexpr uint8_t kEscapedAfterAt = 2;

constexpr char kHexDigits[] = "0123456789abcdef";

void appendHex(uint8_t byte, std::string& out) {
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 0x0F]);
}

std::string_view headerBytes(const Header& header, std::array<char, 5>& storage) {
    storage[0] = static_cast<char>(header.type);
    for (int i = 0; i < 4; ++i) {
        storage[i + 1] = static_cast<char>(header.bytes[i]);
    }
    return {storage.data(), storage.size()};
}

// Low byte first, whereas appendCrc16 puts the high byte first; the reader expects the same
// orders.
void appendCrc32(uint32_t crc, std::string& bytes) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<char>(crc >> (8 * i)));
    }
}

void appendCrc16(uint16_t crc, std::string& bytes) {
    bytes.push_back(static_cast<char>(crc >> 8));
    bytes.push_back(static_cast<char>(crc));
}

}  // namespace

FrameWriter::FrameWriter() {
    setEscapeControl(false);
}

void FrameWriter::setEscapeControl(bool escapeControl) {
    for (int byte = 0; byte < 256; ++byte) {
        // The mask matches 0x00-0x1F and 0x80-0x9F, the control bytes with and without the high
        // bit.
        _kind[byte] = escapeControl && (byte & 0x60) == 0 ? kEscaped : kAsIs;
    }
    // ZDLE and the flow-control bytes need escaping in both modes, since the reader drops bare
    // flow control and takes a bare ZDLE as an escape.
    for (const uint8_t byte : {0x10, 0x11, 0x13, 0x18, 0x90, 0x91, 0x93, 0x98}) {
        _kind[byte] = kEscaped;
    }
    if (!escapeControl) {
        _kind[0x0D] = kEscapedAfterAt;
        _kind[0x8D] = kEscapedAfterAt;
    }
}

// Plain runs are copied whole. "a@\r" comes out as 'a', '@', ZDLE, 'M', since 0x0D ^ 0x40 is 0x4D,
// while "a\r" stays as it is. _previous carries over, so an '@' ending one call still affects a CR
// starting the next.
void FrameWriter::escape(std::string_view bytes, std::string& out) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const auto* run = p;
        while (p < end && _kind[*p] == kAsIs) {
            ++p;
        }
        if (p > run) {
            out.append(reinterpret_cast<const char*>(run), p - run);
            _previous = p[-1];
        }
        if (p == end) {
            break;
        }
        const uint8_t byte = *p++;
        if (_kind[byte] == kEscaped || (_previous & 0x7F) == '@') {
            out.push_back(kZdle);
            out.push_back(static_cast<char>(byte ^ 0x40));
        } else {
            out.push_back(static_cast<char>(byte));
        }
        _previous = byte;
    }
}

void FrameWriter::hexHeader(const Header& header, std::string& out) {
    std::array<char, 5> storage;
    const std::string_view bytes = headerBytes(header, storage);
    out.append({kZpad, kZpad, kZdle, static_cast<char>(HeaderForm::Hex)});
    for (const char c : bytes) {
        appendHex(static_cast<uint8_t>(c), out);
    }
    const uint16_t crc = crc16(bytes);
    appendHex(static_cast<uint8_t>(crc >> 8), out);
    appendHex(static_cast<uint8_t>(crc), out);
    out.append({'\r', static_cast<char>(0x8A)});
    if (header.type != FrameType::ZACK && header.type != FrameType::ZFIN) {
        out.push_back(kXon);
    }
    // These bytes bypassed escape(), so an '@' sent earlier must no longer count as the previous
    // byte.
    _previous = 0;
}

void FrameWriter::binaryHeader(const Header& header, bool crc32Form, std::string& out) {
    std::array<char, 5> storage;
    std::string bytes(headerBytes(header, storage));
    if (crc32Form) {
        // The CRC is taken over the raw bytes and appended before escaping, so its own bytes are
        // escaped too.
        appendCrc32(crc32(bytes), bytes);
    } else {
        appendCrc16(crc16(bytes), bytes);
    }
    out.append(
        {kZpad, kZdle, static_cast<char>(crc32Form ? HeaderForm::Binary32 : HeaderForm::Binary16)});
    _previous = 0;
    escape(bytes, out);
}

void FrameWriter::subpacket(std::string_view data, SubpacketEnd end, bool crc32Form,
                            std::string& out) {
    escape(data, out);
    const char marker = static_cast<char>(end);
    out.push_back(kZdle);
    // Goes out unescaped: ZDLE followed by this code is what marks the end of the data.
    out.push_back(marker);
    std::string check;
    if (crc32Form) {
        appendCrc32(crc32(std::string_view(&marker, 1), crc32(data)), check);
    } else {
        appendCrc16(crc16(static_cast<uint8_t>(marker), crc16(data)), check);
    }
    _previous = static_cast<uint8_t>(marker);
    escape(check, out);
    if (end == SubpacketEnd::ZCRCW) {
        out.push_back(kXon);
        _previous = 0;
    }
}

void FrameWriter::cancelSequence(std::string& out) {
    // Twice the five CANs in a row that FrameReader takes as a cancel.
    out.append(10, kZdle);
    out.append(10, kBackspace);
}

}  // namespace vantle::zmodem
