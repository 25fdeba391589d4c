#pragma once
// The stream of one downloaded file, from the multiplexer to the application's reader. It
// holds what arrives while the reader is not there yet or paused, and asks the multiplexer to
// hold the session's output meanwhile, which keeps the held part to what was already read.
// Data reaches the reader from push() or from the event loop, never from within listen() or
// resume().

#include "vantle/zmodem/byte_stream.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vantle {

class ReceivedData final : public ByteStream, public std::enable_shared_from_this<ReceivedData> {
public:
    struct Owner {
        std::function<void(std::function<void()>)> post;
        std::function<void(bool hold)> holdOutput;
        std::function<void()> readerLeft;  // the reader cancelled before the end
    };

    explicit ReceivedData(Owner owner) : _owner(std::move(owner)) {}

    std::unique_ptr<ByteSubscription> listen(ByteReader reader) override;

    void push(std::string bytes);
    void end(bool complete);
    // The multiplexer is done with this file: the session's output is no longer held for it.
    void detach() {
        _owner.holdOutput = nullptr;
        _owner.readerLeft = nullptr;
    }

private:
    class Subscription;
    friend class Subscription;

    void pause();
    void resume();
    void cancel();
    void deliver();
    void deliverLater();
    void updateHold();

    Owner _owner;
    ByteReader _reader;
    bool _listening = false;
    bool _paused = false;
    bool _cancelled = false;
    bool _delivering = false;
    bool _holding = false;
    std::deque<std::string> _buffer;
    std::optional<bool> _end;
    bool _endDelivered = false;
};

}  // namespace vantle
