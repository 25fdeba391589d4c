#pragma once
// Reads a box file into a box's index: every frame in file order. Bytes that hold no
// trustworthy frame are stepped over one at a time until a whole frame with a matching
// checksum reads again, so that damage loses only the damaged bytes and never the frames
// after them.

#include "box/keystore.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vesk {

class TypeRegistryImpl;
class VeskImpl;

// What reading the frames found: the byte ranges of the frames read, in file order, with
// neighbouring frames joined into one range.
struct FrameScan {
    struct Range {
        size_t start = 0;
        size_t end = 0;
    };
    std::vector<Range> kept;
    size_t fileSize = 0;

    size_t keptBytes() const;
    bool damaged() const { return keptBytes() != fileSize; }
    // The damage is one run of bytes at the end of the file with no frame after it: what a
    // write cut short leaves, which cutting the file back repairs.
    bool onlyTailDamaged() const;
};

class FrameIoHelper {
public:
    // Each frame gets the offset it has once the unreadable bytes are gone (its offset in the
    // file when nothing is damaged). A frame whose checksum holds but which cannot be decoded
    // fails with its error.
    static FrameScan framesFromBytes(std::span<const uint8_t> bytes, Keystore& keystore,
                                     const TypeRegistryImpl& registry, VeskImpl* database);
};

}  // namespace vesk
