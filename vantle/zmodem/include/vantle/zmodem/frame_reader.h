#pragma once
// Finds the headers and data subpackets (see protocol.h) in bytes that arrive in arbitrary
// pieces. What fails its check or breaks the framing is reported as one bad frame and the
// search starts again; bytes that belong to no frame are reported as text, except flow control
// and CAN, which the protocol owns. A header that
// turned out false is searched again from its second byte, so that a real header hidden in
// it is not lost. Nothing is ever held beyond one subpacket (kMaxSubpacket bytes).

#include "vantle/zmodem/protocol.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vantle::zmodem {

class FrameReader {
public:
    class Handler {
    public:
        virtual void onHeader(const Header& header, HeaderForm form) = 0;
        virtual void onSubpacket(std::string_view data, SubpacketEnd end) = 0;
        // A header or subpacket that failed its CRC, was malformed or too long.
        virtual void onBadFrame() = 0;
        virtual void onText(std::string_view bytes) = 0;
        // Five CAN bytes in a row: the other side abandoned the session.
        virtual void onCancel() = 0;

    protected:
        ~Handler() = default;
    };

    // The longest subpacket taken (the 8 KiB blocks of ZMODEM-8k).
    static constexpr size_t kMaxSubpacket = 8192;

    explicit FrameReader(Handler& handler) : _handler(handler) {}

    // Answers how many bytes were taken: all of them, unless a handler called stop().
    size_t feed(std::string_view bytes);

    // Ends the current feed after the event being reported; the rest is not looked at.
    void stop() { _stopped = true; }

private:
    enum class State {
        Seek,          // between frames
        Pad,           // after one or more ZPAD
        PadZdle,       // ZPAD... ZDLE, waiting for the header form
        HexHeader,     // hex digits
        LineEnd,       // the CR and LF after a header
        BinaryHeader,  // escaped header bytes and CRC
        Data,          // escaped subpacket bytes
        DataCheck,     // escaped CRC after the end marker
    };

    void step(uint8_t byte);
    void seek(uint8_t byte);
    void startHeader(HeaderForm form);
    void hexDigit(uint8_t byte);
    void lineEnd(uint8_t byte);
    // One byte of an escaped header or CRC: the value it completes, none yet, or invalid.
    int escapedByte(uint8_t byte);
    void binaryByte(uint8_t byte);
    void dataByte(uint8_t byte);
    void checkByte(uint8_t byte);
    void headerDone();
    void subpacketDone();
    void falseHeader();
    void textByte(uint8_t byte);
    void flushText();
    size_t dataRun(const uint8_t* p, const uint8_t* end);
    size_t textRun(const uint8_t* p, const uint8_t* end);

    Handler& _handler;
    State _state = State::Seek;
    bool _stopped = false;
    int _cancelRun = 0;
    bool _escaped = false;

    HeaderForm _form = HeaderForm::Hex;
    std::string _attempt;  // raw bytes of the header being read, from its first ZPAD
    size_t _formAt = 0;    // where its form byte is in _attempt
    std::string _fields;   // unescaped header bytes (5 + CRC)
    bool _sawCarriageReturn = false;
    Header _header;

    bool _crc32 = false;  // checksum of the subpackets after the last header
    std::string _data;
    char _end = 0;
    std::string _check;

    std::string _text;  // text gathered during one feed
};

}  // namespace vantle::zmodem
