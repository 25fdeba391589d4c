#pragma once
// Byte chunks with flow control, the shape in which the multiplexer meets the session and the
// application: a stream that one reader listens to and may pause, and a sink that says when it
// holds enough. The application adapts them to its channels and files; nothing here blocks.

#include <functional>
#include <memory>
#include <string_view>

namespace vantle {

// The reader's hold on a stream.
class ByteSubscription {
public:
    virtual ~ByteSubscription() = default;
    // No data after this returns until resume().
    virtual void pause() = 0;
    // Data may be delivered from within this call.
    virtual void resume() = 0;
    // The reader leaves: no callback runs after this returns.
    virtual void cancel() = 0;
};

struct ByteReader {
    std::function<void(std::string_view bytes)> onData;
    // `complete` is false when the stream was cut short (a cancelled transfer, a read error).
    std::function<void(bool complete)> onEnd;
};

class ByteStream {
public:
    virtual ~ByteStream() = default;
    // One reader per stream; data may be delivered from within this call. The subscription
    // keeps the stream alive.
    virtual std::unique_ptr<ByteSubscription> listen(ByteReader reader) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Takes all of `bytes`. False: the sink now holds as much as it wants, and calls the
    // drained handler once it wants more.
    virtual bool write(std::string_view bytes) = 0;
    virtual void setDrainedHandler(std::function<void()> handler) = 0;
};

}  // namespace vantle
