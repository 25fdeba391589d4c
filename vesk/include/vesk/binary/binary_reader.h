#pragma once
// Decodes what `BinaryWriter` encodes (layout in frame.h). Record adapters call `readByte`
// and `read`. Every read first checks that its bytes lie within the current limit and
// otherwise fails with `RangeError` "Not enough bytes available."; strings decode strictly.
//
// `readFrame` tells apart bytes that hold no trustworthy frame (too short, a length below
// 8, a length past the end, a checksum mismatch: it returns null) from a frame whose
// checksum matches but which cannot be decoded (the decoding error propagates).

#include "vesk/binary/frame.h"
#include "vesk/binary/value.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vesk {

class TypeRegistryImpl;
class VeskImpl;
class VeskListImpl;

class BinaryReader {
public:
    // Object-reference lists read here resolve their box in `database`.
    BinaryReader(std::span<const uint8_t> bytes, const TypeRegistryImpl& registry,
                 VeskImpl* database = nullptr);

    size_t availableBytes() const { return _limit - _offset; }
    size_t usedBytes() const { return _offset; }
    void skip(size_t count);

    uint8_t readByte();
    uint32_t readUint32();
    // The float64 truncated toward zero; saturates beyond the 64-bit range and fails with
    // `VeskError` for infinity and NaN.
    int64_t readInt();
    double readDouble();
    bool readBool();
    // Without a count, reads the uint32 byte count first.
    std::string readString(std::optional<uint32_t> byteCount = std::nullopt);

    // Payloads of ids 5 to 12, without the id byte.
    ByteList readByteList();
    IntList readIntList();
    DoubleList readDoubleList();
    BoolList readBoolList();
    StringList readStringList();
    List readList();
    Map readMap();
    std::shared_ptr<VeskListImpl> readVeskList();

    Value read();
    Key readKey();
    // The frame at the current position, which is `frameOffset` in the file; null when no
    // trustworthy frame starts there.
    FramePtr readFrame(int64_t frameOffset);

    // Limits reading to the next `count` bytes; `resetLimit` lifts the limit again.
    void limitAvailableBytes(size_t count);
    void resetLimit() { _limit = _bytes.size(); }

private:
    void require(size_t count) const;
    // Fails at once when `count` elements of at least `minimumSize` bytes cannot fit.
    void requireElements(uint64_t count, size_t minimumSize) const;
    uint32_t peekUint32(size_t position) const;
    double takeDouble();

    std::span<const uint8_t> _bytes;
    const TypeRegistryImpl& _registry;
    VeskImpl* _database;
    size_t _limit;
    size_t _offset = 0;
    int _nesting = 0;
};

}  // namespace vesk
