// Checksums, the bytes of headers and subpackets, and finding them again in a stream. The
// expected bytes are either the published check values of the CRCs or what lrzsz 0.12.21
// was seen to send.

#include "frame_recorder.h"
#include "vantle/zmodem/crc.h"
#include "vantle/zmodem/frame_reader.h"
#include "vantle/zmodem/frame_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <variant>
#include <vector>

namespace vantle::zmodem {
namespace {

using namespace std::string_literals;
using testing::binaryHeader;
using testing::readFrames;
using testing::subpacket;

TEST(ZmodemCrc, MatchesCheckValuesAndPeerHeaders) {
    EXPECT_EQ(crc16("123456789"), 0x31C3);
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    // Running values: the same as one pass over the whole.
    EXPECT_EQ(crc16("6789", crc16("12345")), 0x31C3);
    EXPECT_EQ(crc32("6789", crc32("12345")), 0xCBF43926u);
    // rz's ZRINIT and sz's ZFILE header carry these.
    EXPECT_EQ(crc16("\x01\x00\x00\x00\x23"s), 0xBE50);
    EXPECT_EQ(crc32("\x04\x00\x00\x00\x00"s), 0x33A251DDu);
}

struct WrittenCase {
    const char* name;
    std::string expected;
    std::string written;
};

TEST(ZmodemFrameWriter, WritesWhatLrzszSends) {
    FrameWriter writer;
    std::string offer;
    // Header and subpacket are appended to the same string, which then holds the whole offer as
    // one run of bytes.
    writer.binaryHeader(Header{FrameType::ZFILE, {}}, true, offer);
    writer.subpacket(
        "h.txt\0"
        "5 15310324154 100644 0 1 5\0"s,
        SubpacketEnd::ZCRCW, true, offer);
    std::string init;
    // A second writer keeps the escaping of controls, which is a setting of the writer, away from
    // the offer.
    FrameWriter escaping;
    escaping.setEscapeControl(true);
    // The NUL goes out as ZDLE and "@", but the CRC covers the plain bytes: the CRC-16 of 00 and
    // the end marker 6b is 0xddcd, sent high byte first. The XON at the end belongs to ZCRCW.
    escaping.subpacket("\0"s, SubpacketEnd::ZCRCW, false, init);

    // Literals are split where a hex digit follows a \x escape, since "\x18B01" would be read as
    // one long escape. A CRC-32 travels low byte first: 0x33A251DD becomes dd 51 a2 33, seen here
    // as \xdd, Q, \xa2 and 3.
    const WrittenCase cases[] = {
        {"rz's ZRINIT",
         "**\x18"
         "B0100000023be50\r\x8a\x11",
         testing::hexHeader(Header::withFlags(FrameType::ZRINIT, 0x23))},
        {"sz's ZRQINIT",
         "**\x18"
         "B00000000000000\r\x8a\x11",
         testing::hexHeader(Header{})},
        {"sz -e's ZSINIT",
         "**\x18"
         "B02000000400c47\r\x8a\x11",
         testing::hexHeader(Header::withFlags(FrameType::ZSINIT, 0x40))},
        {"sz -e's attention subpacket", "\x18@\x18k\xdd\xcd\x11"s, init},
        {"sz's ZFILE with its subpacket",
         "*\x18"
         "C\x04\x00\x00\x00\x00\xddQ\xa2"
         "3h.txt\x00"
         "5 15310324154 100644 0 1 5\x00\x18kk\xa1\x0bK\x11"s,
         offer},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.written, c.expected) << c.name;
    }
}

TEST(ZmodemFrameWriter, EndsZackAndZfinWithoutXon) {
    for (const FrameType type : {FrameType::ZACK, FrameType::ZFIN}) {
        const std::string written = testing::hexHeader(Header{type, {}});
        // The other hex headers in these tests have 0x11 behind these two bytes, so finding CR and
        // 0x8a last shows that no XON was added.
        EXPECT_EQ(written.substr(written.size() - 2), "\r\x8a");
    }
}

struct EscapeCase {
    const char* name;
    std::string data;
    bool escapeControl;
    std::string expected;  // the escaped data, before the end marker
};

TEST(ZmodemFrameWriter, EscapesWhatTheLinkCannotCarry) {
    // An escaped byte is ZDLE followed by the byte XOR 0x40: 0x11 becomes Q (0x51) and 0x91
    // becomes 0xd1. Without escapeControl a CR is escaped only after "@", so in "a\r@\r" the first
    // stays and the second becomes ZDLE M. With it, a CR is escaped wherever it stands.
    const EscapeCase cases[] = {
        {"ZDLE", "\x18"s, false, "\x18X"s},
        {"flow control, both parities", "\x11\x13\x91\x93"s, false, "\x18Q\x18S\x18\xd1\x18\xd3"s},
        {"DLE, both parities", "\x10\x90"s, false, "\x18P\x18\xd0"s},
        {"CR after @ only", "a\r@\r"s, false, "a\r@\x18M"s},
        {"other controls as they are", "\x00\x01\x1b\x7f\xff"s, false, "\x00\x01\x1b\x7f\xff"s},
        {"every control when asked", "\x00\x1b\x80\r"s, true, "\x18@\x18[\x18\xc0\x18M"s},
    };
    for (const auto& c : cases) {
        FrameWriter writer;
        writer.setEscapeControl(c.escapeControl);
        std::string out;
        writer.subpacket(c.data, SubpacketEnd::ZCRCG, false, out);
        EXPECT_EQ(out.substr(0, c.expected.size()), c.expected) << c.name;
        // The end marker must follow at once, which shows that the data produced no bytes beyond
        // the expected ones. The CRC behind it is not compared here.
        EXPECT_EQ(out.substr(c.expected.size(), 2), "\x18i") << c.name;
    }
}

TEST(ZmodemFrameReader, FindsFramesAcrossEveryPieceSize) {
    // What sz sent for a 5-byte file, the text around it included.
    const std::string stream =
        "rz\r**\x18"
        "B00000000000000\r\x8a\x11"
        "*\x18"
        "C\x04\x00\x00\x00\x00\xddQ\xa2"
        "3h.txt\x00"
        "5 15310324154 100644 0 1 5\x00\x18kk\xa1\x0bK\x11"s +
        binaryHeader(Header::withPosition(FrameType::ZDATA, 0), true) +
        subpacket("hel", SubpacketEnd::ZCRCG, true) + subpacket("lo", SubpacketEnd::ZCRCE, true) +
        binaryHeader(Header::withPosition(FrameType::ZEOF, 5), false) + "after";
    // The line end and XON behind the hex header, and the XON behind the ZCRCW subpacket, belong
    // to their frames and must not show up as text. Only "rz\r" and "after" lie outside the
    // frames.
    const std::vector<std::string> expected = {
        "text rz\r",
        "header 0 B 0",
        "header 4 C 0",
        "data h.txt\0"s
        "5 15310324154 100644 0 1 5\0"s
        " k",
        "header 10 C 0",
        "data hel i",
        "data lo h",
        "header 11 A 5",
        "text after",
    };
    // Piece 0 feeds the stream whole. Size 1 splits every escape pair, header and CRC, so the
    // reader has to keep its state between calls to feed.
    for (size_t piece = 0; piece <= 7; ++piece) {
        EXPECT_EQ(readFrames(stream, piece), expected) << "pieces of " << piece;
    }
}

TEST(ZmodemFrameReader, CarriesEveryByteValueThroughEscaping) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    // Adds what single values in rising order do not cover: a CR after "@" in both parities, and
    // two ZDLE bytes in a row.
    all += "@\r@\x8d\x18\x18";
    for (const bool escapeControl : {false, true}) {
        for (const bool crc32 : {false, true}) {
            FrameWriter writer;
            writer.setEscapeControl(escapeControl);
            std::string stream;
            // The position is made of ZDLE, XON, DLE-range control 0x13 and 0x93, so the header's
            // own bytes need escaping as well as the data.
            writer.binaryHeader(Header::withPosition(FrameType::ZDATA, 0x18111393), crc32, stream);
            writer.subpacket(all, SubpacketEnd::ZCRCE, crc32, stream);
            const std::vector<std::string> expected = {
                std::string("header 10 ") + (crc32 ? 'C' : 'A') + " " + std::to_string(0x18111393),
                "data " + all + " h"};
            EXPECT_EQ(readFrames(stream), expected) << escapeControl << crc32;
        }
    }
}

struct DamageCase {
    const char* name;
    std::string stream;
    std::vector<std::string> expected;
};

TEST(ZmodemFrameReader, ReportsDamageOnceAndFindsTheNextFrame) {
    const std::string data = binaryHeader(Header::withPosition(FrameType::ZDATA, 0), true);
    std::string flipped = subpacket("abcdef", SubpacketEnd::ZCRCG, true);
    // Nothing before index 2 is escaped, so this turns the "c" of "abcdef" into "b" while the CRC
    // stays that of the original data.
    flipped[2] ^= 0x01;
    // Intact headers placed after the damage; reading them with position 6 shows that the reader
    // has found its way back.
    const std::string eof = binaryHeader(Header::withPosition(FrameType::ZEOF, 6), true);
    const std::string hexEof = testing::hexHeader(Header::withPosition(FrameType::ZEOF, 6));
    std::string badHex = hexEof;
    // Index 8 is the first digit of the second position byte: "**", ZDLE and "B" take 0 to 3, the
    // type 4 and 5, the first position byte 6 and 7. It stays a valid hex digit, so only the CRC
    // can reveal the change.
    badHex[8] = 'f';
    // After a bad header, reading resumes behind its four-byte hex or three-byte binary prefix, so
    // that a real header inside the false one is not lost. For the bad CRC, substr(4, 16) is the
    // 14 digits plus CR and 0x8a; the XON after them is dropped as flow control. Damaged subpacket
    // data, in contrast, does not come back as text.
    const DamageCase cases[] = {
        {"flipped data byte", data + flipped + eof, {"header 10 C 0", "bad", "header 11 C 6"}},
        {"bad escape in data",
         data + "ab\x18\x01"s + eof,
         {"header 10 C 0", "bad", "header 11 C 6"}},
        // What a broken header leaves behind is text; the next header is found whole.
        {"hex header with a bad CRC",
         badHex + hexEof,
         {"bad", "text " + badHex.substr(4, 16), "header 11 B 6"}},
        {"hex header cut short by a new one",
         hexEof.substr(0, 10) + hexEof,
         {"bad", "text " + hexEof.substr(4, 6), "header 11 B 6"}},
        {"binary header hidden in a false one",
         "*\x18"
         "Cxy"s +
             eof,
         {"bad", "text xy", "header 11 C 6"}},
        {"pads and ZDLE that start nothing", "a**\x18zb"s, {"text a**zb"}},
        {"lone flow control dropped",
         "a\x11"
         "b\x93"s,
         {"text ab"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readFrames(c.stream), c.expected) << c.name;
    }
}

TEST(ZmodemFrameReader, RefusesAnOverlongSubpacketAndRecovers) {
    // The x run has no end marker, so only the length limit can stop it. The byte after the first
    // kMaxSubpacket triggers "bad" and is used up, which leaves 100 - 1 = 99 as text.
    const std::string stream = binaryHeader(Header::withPosition(FrameType::ZDATA, 0), true) +
                               std::string(FrameReader::kMaxSubpacket + 100, 'x') +
                               binaryHeader(Header::withPosition(FrameType::ZEOF, 0), true);
    const auto items = readFrames(stream);
    // An ASSERT, because the lines below index items and must not run with fewer than four.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0], "header 10 C 0");
    EXPECT_EQ(items[1], "bad");
    EXPECT_EQ(items[2], "text " + std::string(99, 'x'));
    EXPECT_EQ(items[3], "header 11 C 0");
}

TEST(ZmodemFrameReader, CancelsOnFiveCanInARow) {
    const std::string data = binaryHeader(Header::withPosition(FrameType::ZDATA, 0), true);
    EXPECT_EQ(readFrames("ab" + std::string(5, '\x18')),
              (std::vector<std::string>{"text ab", "cancel"}));
    // Inside a subpacket CAN is the same byte as ZDLE, yet five in a row still cancel. The
    // unfinished "xy" is reported neither as data nor as "bad".
    EXPECT_EQ(readFrames(data + "xy" + std::string(5, '\x18')),
              (std::vector<std::string>{"header 10 C 0", "cancel"}));
    // Four are not enough, and another byte starts a new count; CAN is never text.
    EXPECT_EQ(readFrames(std::string(4, '\x18') + "a" + std::string(4, '\x18')),
              (std::vector<std::string>{"text a"}));
}

}  // namespace
}  // namespace vantle::zmodem
