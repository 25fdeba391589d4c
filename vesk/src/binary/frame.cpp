/*
 * Makes the shared frames that writes are built from, a deletion frame carrying an empty value,
 * and renders a frame as text.
 */
#include "vesk/binary/frame.h"

namespace vesk {
namespace {

// A negative length prints as "null"; zero and above print as the number.
std::string lengthText(int64_t length) {
    return length < 0 ? "null" : std::to_string(length);
}

}  // namespace

FramePtr makeFrame(Key key, Value value) {
    return std::make_shared<Frame>(Frame{std::move(key), std::move(value)});
}

FramePtr makeDeletionFrame(Key key) {
    return std::make_shared<Frame>(Frame{std::move(key), Value(), true});
}

std::string toString(const Frame& frame) {
    if (frame.deleted) {
        return "Frame.deleted(key: " + frame.key.toString() +
               ", length: " + lengthText(frame.length) + ")";
    }
    return "Frame(key: " + frame.key.toString() + ", value: " + toString(frame.value) +
           ", length: " + lengthText(frame.length) + ", offset: " + std::to_string(frame.offset) +
           ")";
}

}  // namespace vesk
