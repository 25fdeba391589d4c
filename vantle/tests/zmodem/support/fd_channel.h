#pragma once
// A process's output as a ByteStream and its input as a ByteSink, on a PollLoop: what the
// application's session adapters are to an SSH channel. The stream can pass what it reads
// through a filter first, such as a relay that damages bytes on their way.

#include "poll_loop.h"

#include "vantle/zmodem/byte_stream.h"

#include <functional>
#include <memory>
#include <string>

namespace vantle::testing {

class FdStream final : public ByteStream {
public:
    using Filter = std::function<std::string(std::string_view)>;

    FdStream(PollLoop& loop, int fd, Filter filter = {})
        : _loop(loop), _fd(fd), _filter(std::move(filter)) {}

    std::unique_ptr<ByteSubscription> listen(ByteReader reader) override;
    bool ended() const { return _ended; }
    bool paused() const { return _paused; }

private:
    class Subscription;

    void watch();
    void readable();

    PollLoop& _loop;
    int _fd;
    Filter _filter;
    ByteReader _reader;
    bool _paused = false;
    bool _ended = false;
};

class FdSink final : public ByteSink {
public:
    static constexpr size_t kHighWater = 16 * 1024;

    FdSink(PollLoop& loop, int fd) : _loop(loop), _fd(fd) {}

    bool write(std::string_view bytes) override;
    void setDrainedHandler(std::function<void()> handler) override {
        _drained = std::move(handler);
    }
    // Everything written so far, kept when `record` is set.
    bool record = false;
    std::string written;

private:
    void writable();

    PollLoop& _loop;
    int _fd;
    std::string _buffer;
    bool _owesDrained = false;
    std::function<void()> _drained;
};

}  // namespace vantle::testing
