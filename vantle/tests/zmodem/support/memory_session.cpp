/*
 * Lets a test control time and data by hand. ManualTimer runs its one pending handler only from
 * advance(), and HandFedStream passes queued chunks on from push(), end() and deliver(). Pausing
 * and cancelling only set flags, which deliver() checks before each chunk, so a reader may pause
 * from inside onData.
 */
#include "memory_session.h"

namespace vantle::testing {

void ManualTimer::start(Clock::duration delay, std::function<void()> handler) {
    _pending = Pending{_now + delay, std::move(handler)};
}

void ManualTimer::advance(Clock::duration time) {
    const auto until = _now + time;
    while (_pending && _pending->due <= until) {
        _now = std::max(_now, _pending->due);
        auto handler = std::move(_pending->handler);
        // Cleared before the call so that the handler can start the timer again. A restart that
        // falls due by `until` runs in the same advance().
        _pending.reset();
        handler();
    }
    _now = until;
}

class HandFedStream::Subscription final : public ByteSubscription {
public:
    explicit Subscription(std::shared_ptr<HandFedStream> stream) : _stream(std::move(stream)) {}
    void pause() override { _stream->_paused = true; }
    // As the contract asks, nothing is delivered from here: the test calls deliver().
    void resume() override { _stream->_paused = false; }
    void cancel() override { _stream->_cancelled = true; }

private:
    std::shared_ptr<HandFedStream> _stream;
};

std::unique_ptr<ByteSubscription> HandFedStream::listen(ByteReader reader) {
    _reader = std::move(reader);
    _listened = true;
    return std::make_unique<Subscription>(shared_from_this());
}

void HandFedStream::push(std::string_view bytes) {
    _waiting.emplace_back(bytes);
    deliver();
}

void HandFedStream::end(bool complete) {
    _end = complete;
    deliver();
}

void HandFedStream::deliver() {
    while (_listened && !_paused && !_cancelled && !_waiting.empty()) {
        const std::string bytes = std::move(_waiting.front());
        _waiting.erase(_waiting.begin());
        _reader.onData(bytes);
    }
    // The end waits behind the queued chunks and, as _end is reset, is reported once.
    if (_listened && !_paused && !_cancelled && _waiting.empty() && _end) {
        const bool complete = *_end;
        _end.reset();
        _reader.onEnd(complete);
    }
}

}  // namespace vantle::testing
