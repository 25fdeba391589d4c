/*
 * Wraps a byte stream so that a WithProgress object sees each chunk's size before the reader gets
 * the chunk.
 */
#include "core/common/util/with_progress.h"

namespace {

class CountingStream final : public vantle::ByteStream {
public:
    CountingStream(std::shared_ptr<WithProgress> progress,
                   std::shared_ptr<vantle::ByteStream> input)
        : _progress(std::move(progress)), _input(std::move(input)) {}

    std::unique_ptr<vantle::ByteSubscription> listen(vantle::ByteReader reader) override {
        // The handler owns a share of the counter, so counting works even if the CountingStream is
        // gone. Each listen() adds to the same count.
        auto onData = [progress = _progress,
                       next = std::move(reader.onData)](std::string_view bytes) {
            progress->count += int64_t(bytes.size());
            if (progress->onProgress) {
                progress->onProgress(progress->count);
            }
            next(bytes);
        };
        return _input->listen({std::move(onData), std::move(reader.onEnd)});
    }

private:
    const std::shared_ptr<WithProgress> _progress;
    const std::shared_ptr<vantle::ByteStream> _input;
};

}  // namespace

// shared_from_this() needs this object to be owned by a shared_ptr already; otherwise it throws.
std::shared_ptr<vantle::ByteStream> WithProgress::bind(std::shared_ptr<vantle::ByteStream> input) {
    return std::make_shared<CountingStream>(shared_from_this(), std::move(input));
}
