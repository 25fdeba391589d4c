#pragma once
// The bytes of a local file from an offset on, as a stream for an upload: read a chunk at a
// time from the event loop, only while the reader is not paused, so a file is never held
// whole. A file that cannot be opened or read ends the stream cut short, after `onError`
// with the reason.

#include "vantle/zmodem/byte_stream.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class FileReadStream final : public vantle::ByteStream {
public:
    FileReadStream(QString path, uint64_t offset, std::function<void(const QString&)> onError);
    ~FileReadStream() override;

    std::unique_ptr<vantle::ByteSubscription> listen(vantle::ByteReader reader) override;

private:
    struct Reading;
    class Subscription;

    const QString _path;
    const uint64_t _offset;
    const std::function<void(const QString&)> _onError;
};
