#pragma once
// A session held in memory for tests of the multiplexer alone: output the test pushes,
// input it reads back, a stream it feeds by hand, and time it moves itself.

#include "vantle/zmodem/byte_stream.h"
#include "vantle/zmodem/timer_service.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantle::testing {

class ManualTimer final : public TimerService {
public:
    Clock::time_point now() const override { return _now; }
    void start(Clock::duration delay, std::function<void()> handler) override;
    void stop() override { _pending.reset(); }
    // Moves time on, running what falls due on the way, as an event loop would.
    void advance(Clock::duration time);

private:
    struct Pending {
        Clock::time_point due;
        std::function<void()> handler;
    };
    Clock::time_point _now{};
    std::optional<Pending> _pending;
};

// A stream fed by hand: what is pushed while nobody reads, or while paused, waits until the
// test calls deliver(), as an event loop would after a resume.
class HandFedStream final : public ByteStream, public std::enable_shared_from_this<HandFedStream> {
public:
    std::unique_ptr<ByteSubscription> listen(ByteReader reader) override;
    void push(std::string_view bytes);
    void end(bool complete);
    void deliver();

    bool listened() const { return _listened; }
    bool paused() const { return _paused; }
    bool cancelled() const { return _cancelled; }

private:
    class Subscription;

    ByteReader _reader;
    bool _listened = false;
    bool _paused = false;
    bool _cancelled = false;
    std::vector<std::string> _waiting;
    std::optional<bool> _end;
};

class MemorySink final : public ByteSink {
public:
    bool write(std::string_view bytes) override {
        written.append(bytes);
        return !full;
    }
    void setDrainedHandler(std::function<void()> handler) override {
        _drained = std::move(handler);
    }
    void drain() {
        full = false;
        if (_drained) {
            _drained();
        }
    }
    // What was written since the last call.
    std::string take() { return std::exchange(written, {}); }

    std::string written;
    bool full = false;

private:
    std::function<void()> _drained;
};

}  // namespace vantle::testing
