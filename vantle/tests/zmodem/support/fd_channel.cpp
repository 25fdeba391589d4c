/*
 * Connects file descriptors to the byte stream and sink interfaces through a PollLoop. Reading
 * starts at listen(), rests while paused, and stops for good at the end of the data or at an error
 * other than EAGAIN and EINTR. Writing goes through a buffer that is sent at once as far as the
 * descriptor takes it, and the rest when the loop finds it writable.
 */
#include "fd_channel.h"

#include <unistd.h>

#include <cerrno>

namespace vantle::testing {

class FdStream::Subscription final : public ByteSubscription {
public:
    explicit Subscription(FdStream& stream) : _stream(&stream) {}

    void pause() override {
        if (_stream) {
            _stream->_paused = true;
            _stream->_loop.unwatchRead(_stream->_fd);
        }
    }
    void resume() override {
        if (_stream) {
            _stream->_paused = false;
            _stream->watch();
        }
    }
    void cancel() override {
        if (_stream) {
            _stream->_loop.unwatchRead(_stream->_fd);
            _stream->_reader = {};
            // From here on each call on this subscription does nothing, and a second cancel()
            // cannot remove a later reader.
            _stream = nullptr;
        }
    }

private:
    FdStream* _stream;
};

std::unique_ptr<ByteSubscription> FdStream::listen(ByteReader reader) {
    _reader = std::move(reader);
    watch();
    return std::make_unique<Subscription>(*this);
}

// Does nothing after the end, so a late resume() does not bring back reads on a finished stream.
void FdStream::watch() {
    if (!_ended && !_paused && _reader.onData) {
        _loop.watchRead(_fd, [this] { readable(); });
    }
}

void FdStream::readable() {
    char buffer[64 * 1024];
    const ssize_t got = ::read(_fd, buffer, sizeof buffer);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    if (got <= 0) {
        // The end of a pipe, or EIO once a pty's other side has closed.
        _ended = true;
        _loop.unwatchRead(_fd);
        if (_reader.onEnd) {
            _reader.onEnd(true);
        }
        return;
    }
    const std::string_view bytes(buffer, static_cast<size_t>(got));
    if (_filter) {
        _reader.onData(_filter(bytes));
    } else {
        _reader.onData(bytes);
    }
}

bool FdSink::write(std::string_view bytes) {
    if (record) {
        written.append(bytes);
    }
    _buffer.append(bytes);
    writable();
    if (!_buffer.empty()) {
        _loop.watchWrite(_fd, [this] { writable(); });
    }
    // What counts is the remainder after the attempt above: of 20000 bytes with 4096 taken, 15904
    // stay, which is below 16384, and the caller may go on.
    if (_buffer.size() >= kHighWater) {
        _owesDrained = true;
        return false;
    }
    return true;
}

void FdSink::writable() {
    size_t sent = 0;
    while (sent < _buffer.size()) {
        const ssize_t put = ::write(_fd, _buffer.data() + sent, _buffer.size() - sent);
        if (put < 0 && errno != EAGAIN && errno != EINTR) {
            // The reader is gone: what it did not take is lost with it.
            sent = _buffer.size();
            break;
        }
        // The unsent tail stays in the buffer, in order, for the next call.
        if (put <= 0) {
            break;
        }
        sent += static_cast<size_t>(put);
    }
    _buffer.erase(0, sent);
    if (!_buffer.empty()) {
        return;
    }
    _loop.unwatchWrite(_fd);
    if (_owesDrained) {
        _owesDrained = false;
        // Never from within write(): the sink's contract.
        _loop.post([this] {
            if (_drained) {
                _drained();
            }
        });
    }
}

}  // namespace vantle::testing
