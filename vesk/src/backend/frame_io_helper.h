#pragma once
// Reads a box file into a box's index: every frame in file order. Where the bytes hold no
// trustworthy frame, the read looks for the next one: first where the damaged frame's own
// length says it ends, so that a frame image kept inside its value is never taken for a
// frame of the box, and byte by byte when no frame starts there, or when a frame that
// starts inside the damaged one ends there too (then its length field was the damage and
// the frames inside are the box's own). The search checks a candidate's checksum from the
// checksums of the file's prefixes, in constant time whatever length the candidate claims,
// so crafted lengths cannot make it checksum the same bytes over and over; those checksums
// take four bytes of memory for every byte from the damage on.

#include "box/keystore.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vesk {

class TypeRegistryImpl;
class VeskImpl;

// What reading the frames found.
struct FrameScan {
    struct Range {
        size_t start = 0;
        size_t end = 0;
    };
    // A run of bytes that held no frame.
    struct Damage {
        size_t start = 0;
        size_t end = 0;
        // The run begins as an append cut short leaves it: fewer bytes than a length field,
        // or a length field that asks for more bytes than are left.
        bool torn = false;
    };
    // The frames read, in file order, with neighbouring frames joined into one range.
    std::vector<Range> kept;
    std::vector<Damage> damage;
    size_t fileSize = 0;
    // The bytes that the read ran through a checksum, the search included.
    size_t checksummedBytes = 0;

    size_t keptBytes() const;
    bool damaged() const { return !damage.empty(); }
    // The one damage is what a write cut short leaves at the end of the file: cutting the
    // file back to the last good frame repairs it and loses nothing that was ever whole.
    bool onlyTornTail() const;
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
