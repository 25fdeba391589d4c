/*
 * Drives one ZMODEM session by joining the frame reader to the side that answers it. Bytes given
 * to receive() run through the reader, whose callbacks go to a Receiver or a Sender, chosen by the
 * first header that fits one; both work on the shared Link. The caller collects events from
 * receive() and the peer's bytes from takeOutput(). Once the Link is finished, input passes
 * through the trailer and what is left becomes plain text, while the file commands do nothing.
 */
#include "vantle/zmodem/engine.h"

#include "receiver.h"
#include "sender.h"

#include <utility>

namespace vantle::zmodem {

// Returns how many leading bytes belong to the trailer. Progress stays in the fields, so a trailer
// split over two reads is still recognised. With Closing and two letters, "\r\nOO$" gives 4: two
// line ends, then two letters that bring _letters to 0, which ends the trailer before '$'.
size_t Trailer::consume(std::string_view bytes) {
    size_t taken = 0;
    while (taken < bytes.size() && _kind != Kind::None) {
        const auto byte = static_cast<uint8_t>(bytes[taken]);
        const uint8_t plain = byte & 0x7F;
        const bool lineEnd = plain == '\r' || plain == '\n' || plain == kXon;
        if (_kind == Kind::Closing && !_sawLetter && lineEnd) {
            ++taken;
        } else if (_kind == Kind::Closing && byte == 'O' && _letters > 0) {
            _sawLetter = true;
            --_letters;
            ++taken;
        } else if (_kind == Kind::Cancel &&
                   (byte == static_cast<uint8_t>(kZdle) || byte == kBackspace)) {
            ++taken;
        } else {
            _kind = Kind::None;
        }
        if (_kind == Kind::Closing && _sawLetter && _letters == 0) {
            _kind = Kind::None;
        }
    }
    return taken;
}

void Link::text(std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    // Text directly after text joins the last event; any other event in between keeps the two
    // apart and in order.
    auto* last = events.empty() ? nullptr : std::get_if<PlainText>(&events.back());
    if (last != nullptr) {
        last->bytes.append(bytes);
    } else {
        events.emplace_back(PlainText{std::string(bytes)});
    }
}

Engine::Engine() : _link(std::make_unique<Link>()), _reader(*this) {
    _link->reader = &_reader;
}

Engine::~Engine() = default;

std::vector<Event> Engine::receive(std::string_view bytes) {
    if (!_link->finished) {
        // The reader stops early when the session ends inside these bytes, so the remainder must
        // reach the trailer below in the same call.
        bytes.remove_prefix(_reader.feed(bytes));
    }
    if (_link->finished && !bytes.empty()) {
        bytes.remove_prefix(_link->trailer.consume(bytes));
        _link->text(bytes);
    }
    return std::exchange(_link->events, {});
}

std::string Engine::takeOutput() {
    return std::exchange(_link->output, {});
}

void Engine::onHeader(const Header& header, HeaderForm) {
    // The peer's opening header decides the side: ZRQINIT comes from a sender, so this end
    // receives, and ZRINIT the reverse. Other headers are dropped until then.
    if (_role == nullptr) {
        if (header.type == FrameType::ZRQINIT) {
            _receiver = std::make_unique<Receiver>(*_link);
            _role = _receiver.get();
        } else if (header.type == FrameType::ZRINIT) {
            _sender = std::make_unique<Sender>(*_link);
            _role = _sender.get();
        } else {
            return;
        }
    }
    _role->onHeader(header);
}

void Engine::onSubpacket(std::string_view data, SubpacketEnd end) {
    if (_role != nullptr) {
        _role->onSubpacket(data, end);
    }
}

void Engine::onBadFrame() {
    if (_role != nullptr) {
        _role->onBadFrame();
    }
}

void Engine::onText(std::string_view bytes) {
    if (_role != nullptr) {
        _role->onText(bytes);
    } else {
        _link->text(bytes);
    }
}

void Engine::onCancel() {
    // The reader reports a cancel at the fifth CAN. Of ten CANs and ten backspaces, the trailer
    // drops the remaining fifteen.
    _link->finish(false, Trailer::Kind::Cancel);
}

void Engine::acceptFile(uint64_t offset) {
    if (_receiver && !_link->finished) {
        _receiver->acceptFile(offset);
    }
}

void Engine::skipFile() {
    if (_receiver && !_link->finished) {
        _receiver->skipFile();
    }
}

void Engine::offerFile(const ZmodemFileInfo& info) {
    if (_sender && !_link->finished) {
        _sender->offerFile(info);
    }
}

void Engine::sendFileData(std::string_view bytes) {
    if (_sender && !_link->finished) {
        _sender->sendFileData(bytes);
    }
}

void Engine::finishSending(uint64_t offset) {
    if (_sender && !_link->finished) {
        _sender->finishSending(offset);
    }
}

void Engine::finishTransfer() {
    if (_sender && !_link->finished) {
        _sender->finishTransfer();
    }
}

bool Engine::canSendData() const {
    return _sender && !_link->finished && _sender->canSendData();
}

void Engine::cancel() {
    if (_link->finished) {
        return;
    }
    FrameWriter::cancelSequence(_link->output);
    // Set directly rather than through Link::finish(), so a local cancel adds no TransferFinished
    // event.
    _link->finished = true;
}

void Engine::onTimeout() {
    if (_role != nullptr && !_link->finished) {
        _role->onTimeout();
    }
}

bool Engine::finished() const {
    return _link->finished;
}

size_t Engine::consumeTrailer(std::string_view bytes) {
    return _link->trailer.consume(bytes);
}

}  // namespace vantle::zmodem
