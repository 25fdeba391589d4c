#pragma once
// Reads a box file into a box's index: every frame in file order, up to the first bytes
// that hold no trustworthy frame.

#include "box/keystore.h"
#include "io/file_handle.h"

#include <cstdint>
#include <span>

namespace vesk {

class TypeRegistryImpl;
class VeskImpl;

class FrameIoHelper {
public:
    // The offset at which the trustworthy frames end, or -1 when every byte was consumed.
    // A frame whose checksum holds but which cannot be decoded fails with its error.
    static int64_t framesFromFile(const FileHandle& file, Keystore& keystore,
                                  const TypeRegistryImpl& registry, VeskImpl* database);
    static int64_t framesFromBytes(std::span<const uint8_t> bytes, Keystore& keystore,
                                   const TypeRegistryImpl& registry, VeskImpl* database);
};

}  // namespace vesk
