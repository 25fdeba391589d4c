/*
 * Passes one file's bytes from the multiplexer to a single reader. push() and end() record what
 * arrived, and deliver() hands it on while the reader is listening and not paused. Whenever that
 * balance changes, updateHold() tells the owner whether to hold further output.
 */
#include "received_data.h"

#include <utility>

namespace vantle {

class ReceivedData::Subscription final : public ByteSubscription {
public:
    explicit Subscription(std::shared_ptr<ReceivedData> stream) : _stream(std::move(stream)) {}
    // Dropping the subscription cancels it. The pointer is emptied before the call, so a second
    // cancel does nothing.
    ~Subscription() override { cancel(); }

    void pause() override {
        if (_stream) {
            _stream->pause();
        }
    }
    void resume() override {
        if (_stream) {
            _stream->resume();
        }
    }
    void cancel() override {
        if (_stream) {
            std::exchange(_stream, nullptr)->cancel();
        }
    }

private:
    std::shared_ptr<ReceivedData> _stream;
};

std::unique_ptr<ByteSubscription> ReceivedData::listen(ByteReader reader) {
    // A stream takes one reader in its lifetime; a later or cancelled listen yields null.
    if (_listening || _cancelled) {
        return nullptr;
    }
    _reader = std::move(reader);
    _listening = true;
    deliverLater();
    return std::make_unique<Subscription>(shared_from_this());
}

void ReceivedData::push(std::string bytes) {
    if (_cancelled || _end) {
        return;
    }
    _buffer.push_back(std::move(bytes));
    deliver();
}

void ReceivedData::end(bool complete) {
    if (_end) {
        return;
    }
    _end = complete;
    deliver();
}

void ReceivedData::pause() {
    _paused = true;
    updateHold();
}

void ReceivedData::resume() {
    _paused = false;
    deliverLater();
}

void ReceivedData::cancel() {
    if (_cancelled) {
        return;
    }
    // The reader's callbacks stay: this may run inside one of them.
    _cancelled = true;
    _buffer.clear();
    updateHold();
    if (!_endDelivered && _owner.readerLeft) {
        _owner.readerLeft();
    }
}

void ReceivedData::deliverLater() {
    updateHold();
    if (_owner.post) {
        // The posted task shares ownership, so the stream outlives its subscription until the task
        // has run.
        _owner.post([self = shared_from_this()] { self->deliver(); });
    }
}

void ReceivedData::deliver() {
    // A push() or end() made inside a callback just records its data; the outer call picks it up.
    if (_delivering) {
        return;
    }
    _delivering = true;
    while (_listening && !_paused && !_cancelled && !_buffer.empty()) {
        // Moved out first, because onData may cancel and clear the buffer.
        const std::string chunk = std::move(_buffer.front());
        _buffer.pop_front();
        _reader.onData(chunk);
    }
    if (_listening && !_paused && !_cancelled && _buffer.empty() && _end && !_endDelivered) {
        _endDelivered = true;
        const auto onEnd = _reader.onEnd;
        onEnd(*_end);
    }
    _delivering = false;
    updateHold();
}

void ReceivedData::updateHold() {
    // Once the end is known nothing more is held, even with chunks still waiting.
    const bool hold = !_cancelled && !_end && (!_listening || _paused || !_buffer.empty());
    if (hold != _holding) {
        _holding = hold;
        if (_owner.holdOutput) {
            _owner.holdOutput(hold);
        }
    }
}

}  // namespace vantle
