/*
 * Turns the headers, subpackets and errors that the link delivers into replies, events and one
 * tracked file offset. A header sets _subpacketOf, which decides where the subpackets after it go:
 * file data reaches onData, and what no header claimed is dropped. _offset is the measure of
 * progress: a ZRPOS names it, and ZDATA and ZEOF must match it. acceptFile and skipFile act only
 * once a ZFILE subpacket has moved the state to Deciding.
 */
#include "receiver.h"

namespace vantle::zmodem {
namespace {

// ZCOMPL carries the command's exit status; a refused command reports failure.
constexpr uint32_t kRefusedCommandStatus = 1;

}  // namespace

void Receiver::sendReady() {
    // Full duplex, overlapped I/O and CRC-32, with no buffer limit: the peer may stream.
    _link.hexHeader(
        Header::withFlags(FrameType::ZRINIT, kCanFullDuplex | kCanOverlapIo | kCanCrc32));
}

// Callers set _offset first, as it goes straight into the ZRPOS. Until a ZDATA header matches it,
// _resyncing keeps most later errors quiet and onData drops what still arrives.
void Receiver::askFrom() {
    _link.hexHeader(Header::withPosition(FrameType::ZRPOS, wirePosition(_offset)));
    _resyncing = true;
    _inFrame = false;
}

void Receiver::onHeader(const Header& header) {
    // Each header ends the claim of the one before, so subpackets after a header that is not
    // handled in this state are dropped.
    _subpacketOf = FrameType::ZRQINIT;
    switch (header.type) {
        case FrameType::ZRQINIT:
            if (_state == State::WaitingForFile) {
                sendReady();
            }
            return;
        case FrameType::ZSINIT:
            if (header.zf0() & kSenderEscapeControl) {
                _link.writer.setEscapeControl(true);
            }
            _subpacketOf = FrameType::ZSINIT;
            return;
        case FrameType::ZFILE:
            // A ZFILE repeated while the application is still deciding matches neither branch: its
            // subpacket is dropped and the file is not offered twice.
            if (_state == State::WaitingForFile) {
                _subpacketOf = FrameType::ZFILE;
            } else if (_state == State::Receiving) {
                // The peer did not hear our ZRPOS.
                askFrom();
            }
            return;
        case FrameType::ZCOMMAND:
            _subpacketOf = FrameType::ZCOMMAND;
            return;
        case FrameType::ZDATA:
            if (_state != State::Receiving) {
                return;
            }
            // After a match at, say, 4096, the frame's data is appended from there. At another
            // offset _subpacketOf stays ZRQINIT, so the data is dropped and not counted.
            if (header.position() == wirePosition(_offset)) {
                _resyncing = false;
                _inFrame = true;
                _subpacketOf = FrameType::ZDATA;
            } else if (!_resyncing) {
                askFrom();
            }
            return;
        case FrameType::ZEOF:
            if (_state != State::Receiving) {
                return;
            }
            if (header.position() == wirePosition(_offset)) {
                _state = State::WaitingForFile;
                _resyncing = false;
                _inFrame = false;
                _link.events.emplace_back(FileEnd{});
                sendReady();
            } else {
                // The peer waits after ZEOF: asking again costs at most one restart when
                // it had not yet read our last ZRPOS, while silence would stall.
                askFrom();
            }
            return;
        case FrameType::ZFIN:
            _link.hexHeader(Header{FrameType::ZFIN, {}});
            // A ZFIN in the middle of a file counts as failure; before, between or after files it
            // counts as success.
            _link.finish(_state != State::Receiving, Trailer::Kind::Closing, 2);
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

void Receiver::onSubpacket(std::string_view data, SubpacketEnd end) {
    const FrameType owner = _subpacketOf;
    switch (owner) {
        case FrameType::ZDATA:
            onData(data, end);
            return;
        case FrameType::ZFILE:
            _subpacketOf = FrameType::ZRQINIT;
            _state = State::Deciding;
            _link.events.emplace_back(FileOffered{decodeFileInfo(data)});
            return;
        case FrameType::ZSINIT:
            // The attention string is for interrupting a sender that cannot read while it
            // sends; this side never needs it.
            _subpacketOf = FrameType::ZRQINIT;
            _link.hexHeader(Header::withPosition(FrameType::ZACK, 1));
            return;
        case FrameType::ZCOMMAND:
            _subpacketOf = FrameType::ZRQINIT;
            _link.hexHeader(Header::withPosition(FrameType::ZCOMPL, kRefusedCommandStatus));
            return;
        default:
            return;
    }
}

void Receiver::onData(std::string_view data, SubpacketEnd end) {
    // A timeout inside an open frame clears _inFrame but leaves _subpacketOf at ZDATA. The rest of
    // that frame must not be added, as the peer has been asked to send it again from _offset.
    if (!_inFrame) {
        return;
    }
    if (!data.empty()) {
        // One event per receive is enough: consecutive pieces join.
        auto* last = _link.events.empty() ? nullptr : std::get_if<FileData>(&_link.events.back());
        if (last != nullptr) {
            last->bytes.append(data);
        } else {
            _link.events.emplace_back(FileData{std::string(data)});
        }
        _offset += data.size();
    }
    // _offset already includes this piece: 512 bytes at 1024 ended with ZCRCW give a ZACK for
    // 1536, and more data then needs a new ZDATA header at 1536.
    if (end == SubpacketEnd::ZCRCQ || end == SubpacketEnd::ZCRCW) {
        _link.hexHeader(Header::withPosition(FrameType::ZACK, wirePosition(_offset)));
    }
    if (end == SubpacketEnd::ZCRCE || end == SubpacketEnd::ZCRCW) {
        _inFrame = false;
        _subpacketOf = FrameType::ZRQINIT;
    }
}

void Receiver::onBadFrame() {
    const FrameType owner = _subpacketOf;
    _subpacketOf = FrameType::ZRQINIT;
    if (_state == State::Receiving) {
        if (!_resyncing) {
            askFrom();
        }
        _inFrame = false;
    } else if (_state == State::WaitingForFile && owner != FrameType::ZCOMMAND) {
        // Most likely a damaged ZFILE: the peer sends it again.
        _link.hexHeader(Header{FrameType::ZNAK, {}});
    }
}

void Receiver::onText(std::string_view bytes) {
    if (_state != State::Receiving) {
        _link.text(bytes);
    }
}

void Receiver::onTimeout() {
    if (_state == State::WaitingForFile) {
        sendReady();
    } else if (_state == State::Receiving) {
        // Asks even when _resyncing is set, since the silence may mean that the earlier ZRPOS was
        // lost.
        askFrom();
    }
}

void Receiver::acceptFile(uint64_t offset) {
    if (_state != State::Deciding) {
        return;
    }
    _state = State::Receiving;
    // The ZRPOS from askFrom is itself the acceptance, so _offset has to be set before it.
    _offset = offset;
    askFrom();
}

void Receiver::skipFile() {
    if (_state != State::Deciding) {
        return;
    }
    _state = State::WaitingForFile;
    _link.hexHeader(Header{FrameType::ZSKIP, {}});
}

}  // namespace vantle::zmodem
