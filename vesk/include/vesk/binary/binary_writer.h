#pragma once
// Encodes keys, typed values and whole frames (layout in frame.h). Record adapters call
// `writeByte` and `write`; the box encodes every frame of one call into one writer and
// appends the block with one file write.
//
// A write that could not be read back fails with `VeskError` before anything reaches the
// buffer's user: a key outside its limits, a string that is not UTF-8, an arbitrary-precision
// integer with more than 255 digits, a value of a type without adapter, values nested
// deeper than `kMaxNesting`, a box name of more than 255 characters in an object-reference
// list.

#include "vesk/binary/frame.h"
#include "vesk/binary/value.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace vesk {

class TypeRegistryImpl;

// How deep lists, maps and records may nest inside one value, so that reading a value
// never exhausts the stack.
inline constexpr int kMaxNesting = 512;

class BinaryWriter {
public:
    explicit BinaryWriter(const TypeRegistryImpl& registry);

    // The low 8 bits.
    void writeByte(int byte);
    void writeUint32(uint32_t value);
    // As the nearest float64.
    void writeInt(int64_t value);
    void writeDouble(double value);
    void writeBool(bool value);
    void writeString(std::string_view value, bool writeByteCount = true);

    // Payloads of ids 5 to 12, without the id byte.
    void writeByteList(const ByteList& value);
    void writeIntList(const IntList& value);
    void writeDoubleList(const DoubleList& value);
    void writeBoolList(const BoolList& value);
    void writeStringList(const StringList& value);
    void writeList(const List& value);
    void writeMap(const Map& value);
    // Resolves the list and writes the keys of what it holds.
    void writeVeskList(VeskListImpl& list);

    // One typed value, id byte first.
    void write(const Value& value);
    void writeKey(const Key& key);
    // Appends the frame and returns its length L.
    uint32_t writeFrame(const Frame& frame);

    std::span<const uint8_t> toBytes() const { return {_buffer.get(), _offset}; }
    // Empties the writer and keeps its buffer for the next block.
    void clear() { _offset = 0; }

private:
    void reserve(size_t count);
    void putBytes(const void* bytes, size_t count);
    void writeCount(size_t count);
    void putUint32(uint32_t value);
    void putDouble(double value);
    void writeRecord(const Value& value, const std::string& typeName);

    const TypeRegistryImpl& _registry;
    std::unique_ptr<uint8_t[]> _buffer;
    size_t _capacity;
    size_t _offset = 0;
    int _nesting = 0;
};

}  // namespace vesk
