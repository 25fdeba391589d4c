#pragma once
// A file on its way in either direction. Offers for a download are made by the multiplexer
// and handed to the application; offers for an upload are made by the application, one per
// file, and handed to the multiplexer.
//
// Mind the case: ZModemOffer (capital M) is the interface both sides hold and call;
// ZmodemOffer (small m) is its one implementation, an offer built from two callbacks.

#include "vantle/zmodem/byte_stream.h"
#include "vantle/zmodem/file_info.h"

#include <functional>
#include <memory>

namespace vantle {

class ZModemOffer {
public:
    virtual ~ZModemOffer() = default;
    virtual const ZmodemFileInfo& info() const = 0;
    // The file's data from `offset` on: for a download, what arrives from the host (read it to
    // its end; pausing it pauses the session's output); for an upload, the data to send.
    virtual std::shared_ptr<ByteStream> accept(uint64_t offset) = 0;
    virtual void skip() = 0;
};

class ZmodemOffer final : public ZModemOffer {
public:
    using Accept = std::function<std::shared_ptr<ByteStream>(uint64_t offset)>;
    using Skip = std::function<void()>;

    ZmodemOffer(ZmodemFileInfo info, Accept accept, Skip skip)
        : _info(std::move(info)), _accept(std::move(accept)), _skip(std::move(skip)) {}

    const ZmodemFileInfo& info() const override { return _info; }
    std::shared_ptr<ByteStream> accept(uint64_t offset) override { return _accept(offset); }
    void skip() override { _skip(); }

private:
    ZmodemFileInfo _info;
    Accept _accept;
    Skip _skip;
};

}  // namespace vantle
