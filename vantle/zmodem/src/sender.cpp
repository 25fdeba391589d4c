/*
 * Drives the sending side as a state machine: peer headers and application calls move _state, and
 * bytes go out through _link. File data goes from sendFileData to writeData, which cuts it into
 * subpackets and stops when the window is full; the rest waits in _held until a ZACK releases it.
 * A ZRPOS discards that progress and reports FileAccepted, after which the application must supply
 * the data from the given offset. finishSending may come while data is held, and the ZEOF then
 * waits for it.
 */
#include "sender.h"

#include <algorithm>
#include <utility>

namespace vantle::zmodem {

void Sender::learn(const Header& ready) {
    const uint8_t flags = ready.zf0();
    _crc32 = (flags & kCanCrc32) != 0;
    _link.writer.setEscapeControl((flags & kEscapeControl) != 0);
    // The low byte comes first: bytes 0x00 and 0x08 give a window of 2048. With no size named, a
    // peer that cannot overlap its I/O gets a window of one subpacket.
    _window = static_cast<size_t>(ready.bytes[0]) | static_cast<size_t>(ready.bytes[1]) << 8;
    if (_window == 0 && (flags & kCanOverlapIo) == 0) {
        _window = kSubpacketSize;
    }
}

void Sender::onHeader(const Header& header) {
    switch (header.type) {
        case FrameType::ZRINIT:
            // Elsewhere a ZRINIT is one the receiver sent before it read our last header
            // (it repeats it while it waits); answering it again would make it see that
            // header twice. A header really lost is repeated on the timeout.
            if (_state == State::Waiting || _state == State::EndOfFile) {
                learn(header);
                _state = State::Ready;
                _link.events.emplace_back(ReadyToSend{});
            }
            return;
        case FrameType::ZRPOS:
            if (_state == State::Offered || _state == State::Sending ||
                _state == State::EndOfFile) {
                startData(header.position());
            }
            return;
        case FrameType::ZSKIP:
            if (_state == State::Offered || _state == State::Sending ||
                _state == State::EndOfFile) {
                _state = State::Ready;
                _held.clear();
                _link.events.emplace_back(FileSkipped{});
            }
            return;
        case FrameType::ZACK:
            if (_state == State::Sending && _awaitingAcknowledge) {
                _awaitingAcknowledge = false;
                _sinceAcknowledged = 0;
                // _held is swapped out first because writeData puts back what does not fit: of
                // 5000 bytes with a window of 2048, 2952 return to _held.
                writeData(std::exchange(_held, {}));
                // If the released bytes filled the window again, the ZEOF waits for the next ZACK.
                if (_finishRequested && canSendData()) {
                    sendEndOfFile();
                }
            }
            return;
        case FrameType::ZNAK:
            repeatLast();
            return;
        case FrameType::ZFIN:
            _link.output.append("OO");
            // A ZFIN that comes before this side asked to close ends the session as failed.
            _link.finish(_state == State::Closing, Trailer::Kind::Closing);
            return;
        case FrameType::ZABORT:
        case FrameType::ZFERR:
        case FrameType::ZCAN:
            _link.finish(false, Trailer::Kind::Cancel);
            return;
        default:
            return;
    }
}

void Sender::onTimeout() {
    repeatLast();
}

// Repeats nothing while sending: there the receiver names the offset to restart from with a ZRPOS.
void Sender::repeatLast() {
    if (_state == State::Offered) {
        sendOffer();
    } else if (_state == State::EndOfFile) {
        sendEndOfFile();
    } else if (_state == State::Closing) {
        _link.hexHeader(Header{FrameType::ZFIN, {}});
    }
}

void Sender::offerFile(const ZmodemFileInfo& info) {
    if (_state != State::Ready) {
        return;
    }
    _offer = encodeFileInfo(info);
    _state = State::Offered;
    sendOffer();
}

void Sender::sendOffer() {
    _link.binaryHeader(Header{FrameType::ZFILE, {}}, _crc32);
    _link.writer.subpacket(_offer, SubpacketEnd::ZCRCW, _crc32, _link.output);
}

void Sender::startData(uint32_t position) {
    // A receiver still inside the open frame then sees it end before the new header.
    closeFrame();
    _state = State::Sending;
    _position = position;
    _frameOpen = false;
    _sinceAcknowledged = 0;
    _awaitingAcknowledge = false;
    // Held bytes and a pending finish belong to the old position; if kept, they would go out after
    // the new header at the wrong offset.
    _held.clear();
    _finishRequested = false;
    _link.events.emplace_back(FileAccepted{position});
}

bool Sender::canSendData() const {
    return _state == State::Sending && !_awaitingAcknowledge && _held.empty();
}

void Sender::sendFileData(std::string_view bytes) {
    if (_state != State::Sending) {
        return;
    }
    if (!canSendData()) {
        _held.append(bytes);
        return;
    }
    writeData(bytes);
}

void Sender::writeData(std::string_view bytes) {
    while (!bytes.empty()) {
        if (_awaitingAcknowledge) {
            _held.append(bytes);
            return;
        }
        if (!_frameOpen) {
            _link.binaryHeader(Header::withPosition(FrameType::ZDATA, wirePosition(_position)),
                               _crc32);
            _frameOpen = true;
        }
        size_t size = std::min(kSubpacketSize, bytes.size());
        SubpacketEnd end = SubpacketEnd::ZCRCG;
        if (_window > 0) {
            // _sinceAcknowledged is below _window here, so size is at least 1. With a window of
            // 1500 the pieces are 1024 bytes with ZCRCG, then 476 with ZCRCW.
            size = std::min(size, _window - _sinceAcknowledged);
            if (_sinceAcknowledged + size == _window) {
                end = SubpacketEnd::ZCRCW;
            }
        }
        _link.writer.subpacket(bytes.substr(0, size), end, _crc32, _link.output);
        _position += size;
        _sinceAcknowledged += size;
        bytes.remove_prefix(size);
        if (end == SubpacketEnd::ZCRCW) {
            _frameOpen = false;
            _awaitingAcknowledge = true;
        }
    }
}

void Sender::finishSending(uint64_t offset) {
    if (_state != State::Sending) {
        return;
    }
    // Stored because the ZEOF may go out later, and again on a repeat.
    _endOffset = offset;
    if (!canSendData()) {
        _finishRequested = true;
        return;
    }
    sendEndOfFile();
}

void Sender::closeFrame() {
    if (_frameOpen) {
        _link.writer.subpacket({}, SubpacketEnd::ZCRCE, _crc32, _link.output);
        _frameOpen = false;
    }
}

// On a repeat the frame is already closed, so just the ZEOF header goes out again.
void Sender::sendEndOfFile() {
    closeFrame();
    _finishRequested = false;
    _state = State::EndOfFile;
    _link.binaryHeader(Header::withPosition(FrameType::ZEOF, wirePosition(_endOffset)), _crc32);
}

void Sender::finishTransfer() {
    if (_state == State::Closing) {
        return;
    }
    _state = State::Closing;
    _link.hexHeader(Header{FrameType::ZFIN, {}});
}

}  // namespace vantle::zmodem
