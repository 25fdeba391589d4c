#pragma once
// Counts the bytes of a stream as they pass: the bound stream yields the same chunks in the
// same order, and before each one goes on, `count` grows by its length and `onProgress` is
// called with the new count. Pausing, resuming, cancelling and the end pass through.

#include "vantle/zmodem/byte_stream.h"

#include <cstdint>
#include <functional>
#include <memory>

class WithProgress : public std::enable_shared_from_this<WithProgress> {
public:
    explicit WithProgress(std::function<void(int64_t count)> onProgress)
        : onProgress(std::move(onProgress)) {}

    // The counting stream over `input`; it keeps this object alive.
    std::shared_ptr<vantle::ByteStream> bind(std::shared_ptr<vantle::ByteStream> input);

    std::function<void(int64_t count)> onProgress;
    int64_t count = 0;
};
