#pragma once
// Builds the bytes of headers and data subpackets (see protocol.h), escaping what the link or
// the other side cannot take.

#include "vantle/zmodem/protocol.h"

#include <array>
#include <string>
#include <string_view>

namespace vantle::zmodem {

class FrameWriter {
public:
    FrameWriter();

    // Escape every control character from now on (the other side asked for ESCCTL).
    void setEscapeControl(bool escapeControl);

    void hexHeader(const Header& header, std::string& out);
    void binaryHeader(const Header& header, bool crc32, std::string& out);
    // ZCRCW is followed by XON, as the other side may have stopped its flow.
    void subpacket(std::string_view data, SubpacketEnd end, bool crc32, std::string& out);

    // What both sides send to abandon a session: CAN bytes, then backspaces that erase them
    // on a terminal that shows them.
    static void cancelSequence(std::string& out);

private:
    void escape(std::string_view bytes, std::string& out);

    // 0: as is, 1: escaped, 2: escaped after '@' (CR, so that no "@\r" reaches a telnet
    // escape on the way).
    std::array<uint8_t, 256> _kind{};
    uint8_t _previous = 0;
};

}  // namespace vantle::zmodem
