/*
 * Splits a byte stream into ZMODEM headers, data subpackets, cancels and the plain text around
 * them, and reports each to a handler. feed() copies runs of ordinary bytes in bulk and hands the
 * others to step(), which acts on the current state: searching for pads, reading a header, its
 * line end, subpacket data, then the check bytes. State lives in fields, so a frame may be split
 * across feeds at any byte. Pending text is flushed before other callbacks, which keeps events in
 * stream order. A handler may stop the feed from inside a callback.
 */
#include "vantle/zmodem/frame_reader.h"

#include "vantle/zmodem/crc.h"

#include <array>

namespace vantle::zmodem {
namespace {

// ZDLE and CAN are the same byte: one starts an escape, five in a row cancel the session.
constexpr uint8_t kCanByte = static_cast<uint8_t>(kZdle);

// Flow-control bytes that a link may insert; a sender always escapes them.
bool isFlowControl(uint8_t byte) {
    return (byte & 0x7F) == 0x11 || (byte & 0x7F) == 0x13;
}

// Bytes that end a run of plain subpacket data or of text.
constexpr std::array<bool, 256> makeTable(bool pad) {
    std::array<bool, 256> table{};
    for (const uint8_t byte : {0x11, 0x13, 0x91, 0x93, 0x18}) {
        table[byte] = true;
    }
    // A pad may start a header within text, but is an ordinary byte within subpacket data.
    table[static_cast<uint8_t>(kZpad)] = pad;
    return table;
}
constexpr auto kEndsDataRun = makeTable(false);
constexpr auto kEndsTextRun = makeTable(true);

int hexValue(uint8_t byte) {
    if (byte >= '0' && byte <= '9') {
        return byte - '0';
    }
    if (byte >= 'a' && byte <= 'f') {
        return byte - 'a' + 10;
    }
    if (byte >= 'A' && byte <= 'F') {
        return byte - 'A' + 10;
    }
    return -1;
}

// Both are negative, so they can't be mistaken for a decoded byte from 0 to 255.
constexpr int kIgnore = -1;
constexpr int kInvalid = -2;

// The byte that ZDLE `byte` stands for inside a header or CRC, where end markers are invalid.
int unescaped(uint8_t byte) {
    if (byte == kZrub0) {
        return 0x7F;
    }
    if (byte == kZrub1) {
        return 0xFF;
    }
    if (isFlowControl(byte) || byte == kCanByte) {
        return kIgnore;
    }
    // An escaped byte travels with bit 6 flipped: 0x18 is sent as 0x58, and 0x58 ^ 0x40 gives 0x18
    // back. Bytes outside 0x40-0x5F and 0xC0-0xDF are not valid here.
    if ((byte & 0x60) == 0x40) {
        return byte ^ 0x40;
    }
    return kInvalid;
}

// Relies on the four markers having consecutive codes, from ZCRCE to ZCRCW.
bool isEndMarker(uint8_t byte) {
    return byte >= static_cast<uint8_t>(SubpacketEnd::ZCRCE) &&
           byte <= static_cast<uint8_t>(SubpacketEnd::ZCRCW);
}

}  // namespace

// Returns the number of bytes taken, which is less than given if a callback stopped the feed; the
// caller handles the rest. The stop applies to one feed, so it is reset here.
size_t FrameReader::feed(std::string_view bytes) {
    _stopped = false;
    const auto* begin = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto* p = begin;
    const auto* end = begin + bytes.size();
    while (p < end && !_stopped) {
        size_t run = 0;
        // After a ZDLE the next byte needs decoding, so the bulk copy must wait until the escape
        // is resolved.
        if (_state == State::Data && !_escaped) {
            run = dataRun(p, end);
        } else if (_state == State::Seek) {
            run = textRun(p, end);
        }
        if (run > 0) {
            p += run;
            _cancelRun = 0;
            continue;
        }
        const uint8_t byte = *p++;
        if (byte == kCanByte) {
            // The count survives from one feed to the next and is not broken by flow-control
            // bytes, which a link may insert between CANs.
            if (++_cancelRun >= 5) {
                _cancelRun = 0;
                flushText();
                // The earlier CANs of the run may have left an escape or half a header behind, so
                // that state is dropped before the handler hears of the cancel.
                _state = State::Seek;
                _escaped = false;
                _attempt.clear();
                _handler.onCancel();
                continue;
            }
        } else if (!isFlowControl(byte)) {
            _cancelRun = 0;
        }
        step(byte);
    }
    // Text does not wait for the next feed, so a prompt shows up at once.
    flushText();
    return static_cast<size_t>(p - begin);
}

size_t FrameReader::dataRun(const uint8_t* p, const uint8_t* end) {
    const auto* run = p;
    // Leaves room for one byte beyond the maximum, which is enough to detect an oversized
    // subpacket. With 10 bytes still allowed, room is 11, and taking the 11th makes the frame bad.
    const size_t room = kMaxSubpacket + 1 - _data.size();
    const auto* limit = static_cast<size_t>(end - p) > room ? p + room : end;
    while (p < limit && !kEndsDataRun[*p]) {
        ++p;
    }
    _data.append(reinterpret_cast<const char*>(run), p - run);
    if (_data.size() > kMaxSubpacket) {
        _state = State::Seek;
        flushText();
        _handler.onBadFrame();
    }
    return static_cast<size_t>(p - run);
}

size_t FrameReader::textRun(const uint8_t* p, const uint8_t* end) {
    const auto* run = p;
    while (p < end && !kEndsTextRun[*p]) {
        ++p;
    }
    _text.append(reinterpret_cast<const char*>(run), p - run);
    return static_cast<size_t>(p - run);
}

void FrameReader::step(uint8_t byte) {
    switch (_state) {
        case State::Seek:
            seek(byte);
            return;
        case State::Pad:
            // Header bytes are kept in _attempt as they arrive, so that falseHeader() can read
            // them again if this turns out not to be a header.
            _attempt.push_back(static_cast<char>(byte));
            if (byte == static_cast<uint8_t>(kZpad) || isFlowControl(byte)) {
                return;
            }
            if (byte == kCanByte) {
                _state = State::PadZdle;
                return;
            }
            falseHeader();
            return;
        case State::PadZdle:
            _attempt.push_back(static_cast<char>(byte));
            if (byte == static_cast<uint8_t>(HeaderForm::Binary16) ||
                byte == static_cast<uint8_t>(HeaderForm::Hex) ||
                byte == static_cast<uint8_t>(HeaderForm::Binary32)) {
                startHeader(static_cast<HeaderForm>(byte));
                return;
            }
            falseHeader();
            return;
        case State::HexHeader:
            _attempt.push_back(static_cast<char>(byte));
            hexDigit(byte);
            return;
        case State::LineEnd:
            lineEnd(byte);
            return;
        case State::BinaryHeader:
            _attempt.push_back(static_cast<char>(byte));
            binaryByte(byte);
            return;
        case State::Data:
            dataByte(byte);
            return;
        case State::DataCheck:
            checkByte(byte);
            return;
    }
}

void FrameReader::seek(uint8_t byte) {
    if (byte == static_cast<uint8_t>(kZpad)) {
        _state = State::Pad;
        _attempt.assign(1, kZpad);
    } else if (!isFlowControl(byte) && byte != kCanByte) {
        textByte(byte);
    }
}

void FrameReader::startHeader(HeaderForm form) {
    _form = form;
    // Remembers where the form byte sits: hexDigit() counts its digits from here and falseHeader()
    // resumes after it.
    _formAt = _attempt.size() - 1;
    _fields.clear();
    _escaped = false;
    _state = form == HeaderForm::Hex ? State::HexHeader : State::BinaryHeader;
}

void FrameReader::hexDigit(uint8_t byte) {
    const int value = hexValue(byte);
    if (value < 0) {
        // Report first, replay second: the replay may find a new header, whose callback must come
        // after the bad frame.
        flushText();
        _handler.onBadFrame();
        falseHeader();
        return;
    }
    // step() has already stored this digit, so the first one counts as 1. Odd digits set the high
    // half of a new byte and even ones fill the low half: '0' then 'a' gives 0x0A. Fourteen digits
    // make seven bytes: the type, four header bytes and a CRC with its high byte first.
    const size_t digits = _attempt.size() - _formAt - 1;
    if (digits % 2 == 1) {
        _fields.push_back(static_cast<char>(value << 4));
    } else {
        _fields.back() = static_cast<char>(_fields.back() | value);
    }
    if (digits < 14) {
        return;
    }
    const uint16_t expected = static_cast<uint16_t>(static_cast<uint8_t>(_fields[5]) << 8 |
                                                    static_cast<uint8_t>(_fields[6]));
    if (crc16(std::string_view(_fields).substr(0, 5)) != expected) {
        flushText();
        _handler.onBadFrame();
        falseHeader();
        return;
    }
    headerDone();
}

void FrameReader::lineEnd(uint8_t byte) {
    const uint8_t plain = byte & 0x7F;
    if (!_sawCarriageReturn && plain == '\r') {
        _sawCarriageReturn = true;
        return;
    }
    // The next state must be set before the byte is handed on, or step() would come straight back
    // here. After "\r*", the '*' is no line feed and goes to the search, where it starts the next
    // header.
    _state = carriesSubpackets(_header.type) ? State::Data : State::Seek;
    if (plain != '\n') {
        step(byte);
    }
}

int FrameReader::escapedByte(uint8_t byte) {
    if (!_escaped) {
        if (byte == kCanByte) {
            _escaped = true;
            return kIgnore;
        }
        return isFlowControl(byte) ? kIgnore : byte;
    }
    const int value = unescaped(byte);
    // An ignored byte leaves the escape pending, so 0x18 0x11 0x58 still decodes to 0x18.
    if (value != kIgnore) {
        _escaped = false;
    }
    return value;
}

void FrameReader::binaryByte(uint8_t byte) {
    const int value = escapedByte(byte);
    if (value == kIgnore) {
        return;
    }
    if (value == kInvalid) {
        flushText();
        _handler.onBadFrame();
        falseHeader();
        return;
    }
    _fields.push_back(static_cast<char>(value));
    // Counts decoded bytes, not those on the wire: five of header plus two or four of CRC.
    const size_t checkSize = _form == HeaderForm::Binary32 ? 4 : 2;
    if (_fields.size() < 5 + checkSize) {
        return;
    }
    const std::string_view fields(_fields);
    bool good = false;
    if (_form == HeaderForm::Binary32) {
        uint32_t expected = 0;
        for (int i = 0; i < 4; ++i) {
            // CRC-32 arrives low byte first, unlike CRC-16 below, which has its high byte first.
            expected |= static_cast<uint32_t>(static_cast<uint8_t>(fields[5 + i])) << (8 * i);
        }
        good = crc32(fields.substr(0, 5)) == expected;
    } else {
        good = crc16(fields.substr(0, 5)) ==
               (static_cast<uint8_t>(fields[5]) << 8 | static_cast<uint8_t>(fields[6]));
    }
    if (!good) {
        flushText();
        _handler.onBadFrame();
        falseHeader();
        return;
    }
    headerDone();
}

void FrameReader::headerDone() {
    _header.type = static_cast<FrameType>(static_cast<uint8_t>(_fields[0]));
    for (int i = 0; i < 4; ++i) {
        _header.bytes[i] = static_cast<uint8_t>(_fields[1 + i]);
    }
    _attempt.clear();
    // The header's form also fixes the CRC size of the subpackets that follow it.
    _crc32 = _form == HeaderForm::Binary32;
    _data.clear();
    _escaped = false;
    _sawCarriageReturn = false;
    // A line end after a header belongs to it: hex headers end with one, and some senders
    // put a CR after binary ones too. Only a binary header's data follows at once. The state
    // must be right before the handler runs, as it may stop the feed here.
    const bool dataAtOnce = carriesSubpackets(_header.type) && _form != HeaderForm::Hex;
    _state = dataAtOnce ? State::Data : State::LineEnd;
    flushText();
    _handler.onHeader(_header, _form);
}

// Handles what dataRun() stops at, namely escapes and flow control. Ordinary bytes arrive here
// when lineEnd() or falseHeader() passes them through step().
void FrameReader::dataByte(uint8_t byte) {
    if (!_escaped) {
        if (byte == kCanByte) {
            _escaped = true;
        } else if (!isFlowControl(byte)) {
            _data.push_back(static_cast<char>(byte));
        }
        return;
    }
    // Must come before unescaped(), which treats end markers as invalid. The marker is kept
    // because the CRC covers it too.
    if (isEndMarker(byte)) {
        _escaped = false;
        _end = static_cast<char>(byte);
        _check.clear();
        _state = State::DataCheck;
        return;
    }
    const int value = unescaped(byte);
    if (value == kIgnore) {
        return;
    }
    _escaped = false;
    if (value == kInvalid) {
        _state = State::Seek;
        flushText();
        _handler.onBadFrame();
        return;
    }
    _data.push_back(static_cast<char>(value));
    if (_data.size() > kMaxSubpacket) {
        _state = State::Seek;
        flushText();
        _handler.onBadFrame();
    }
}

void FrameReader::checkByte(uint8_t byte) {
    // Check bytes are escaped like data, so they are decoded before being counted.
    const int value = escapedByte(byte);
    if (value == kIgnore) {
        return;
    }
    if (value == kInvalid) {
        _state = State::Seek;
        flushText();
        _handler.onBadFrame();
        return;
    }
    _check.push_back(static_cast<char>(value));
    if (_check.size() < (_crc32 ? 4u : 2u)) {
        return;
    }
    subpacketDone();
}

void FrameReader::subpacketDone() {
    const std::string_view marker(&_end, 1);
    bool good = false;
    if (_crc32) {
        uint32_t expected = 0;
        for (int i = 0; i < 4; ++i) {
            expected |= static_cast<uint32_t>(static_cast<uint8_t>(_check[i])) << (8 * i);
        }
        // The CRC runs over the decoded data and then the marker, continuing from the first
        // result.
        good = crc32(marker, crc32(_data)) == expected;
    } else {
        const uint16_t expected = static_cast<uint16_t>(static_cast<uint8_t>(_check[0]) << 8 |
                                                        static_cast<uint8_t>(_check[1]));
        good = crc16(static_cast<uint8_t>(_end), crc16(_data)) == expected;
    }
    flushText();
    if (!good) {
        _state = State::Seek;
        _handler.onBadFrame();
        return;
    }
    const auto end = static_cast<SubpacketEnd>(_end);
    const bool frameGoesOn = end == SubpacketEnd::ZCRCG || end == SubpacketEnd::ZCRCQ;
    // After ZCRCG or ZCRCQ another subpacket of the same frame follows; after the other two
    // markers the search for a header resumes. Set before the callback, which may stop the feed.
    _state = frameGoesOn ? State::Data : State::Seek;
    _handler.onSubpacket(_data, end);
    // The handler's view points into this buffer, so it holds just for the duration of the
    // callback.
    _data.clear();
}

void FrameReader::falseHeader() {
    // Before the form byte the pads were text; after it the bytes were a broken header,
    // already reported. The search resumes after the pads or after the form byte: a real
    // header cannot start earlier than that.
    const std::string attempt = std::move(_attempt);
    size_t from = _formAt + 1;
    if (_state == State::Pad || _state == State::PadZdle) {
        // Finds a byte in both states, as each attempt ends with or contains one that is no pad.
        // For "***x" it is 3: the pads become text and 'x' is searched again.
        from = attempt.find_first_not_of(kZpad);
        _text.append(attempt, 0, from);
    }
    _attempt.clear();
    _state = State::Seek;
    _escaped = false;
    for (size_t i = from; i < attempt.size() && !_stopped; ++i) {
        // Calls step() rather than feed(), so CANs already counted are not counted twice.
        step(static_cast<uint8_t>(attempt[i]));
    }
}

void FrameReader::textByte(uint8_t byte) {
    _text.push_back(static_cast<char>(byte));
}

void FrameReader::flushText() {
    if (!_text.empty()) {
        _handler.onText(_text);
        _text.clear();
    }
}

}  // namespace vantle::zmodem
