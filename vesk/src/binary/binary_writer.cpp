/*
 * Encodes keys, values and whole frames into one growing buffer, where _offset is both the write
 * position and the number of bytes in use. putUint32 and putDouble write straight at that position
 * and rely on room reserved beforehand. write puts a type byte before a value and comes back to
 * itself for the items of lists and maps; types without a built-in encoding go to the adapter that
 * the registry finds. writeFrame encloses a key and a value between a length and a checksum, in
 * the layout that BinaryReader::readFrame checks.
 */
#include "vesk/binary/binary_writer.h"

#include "binary/nesting_guard.h"
#include "crypto/crc32.h"
#include "util/type_name.h"
#include "util/utf8.h"
#include "vesk/object/vesk_list_impl.h"
#include "vesk/registry/type_registry_impl.h"
#include "vesk/vesk_error.h"

#include <bit>
#include <cstring>
#include <string>

namespace vesk {
namespace {

constexpr size_t kInitialCapacity = 4096;
constexpr uint64_t kMaxUint32 = 0xFFFFFFFF;

void checkUtf8(std::string_view text) {
    if (!isValidUtf8(text)) {
        throw VeskError("Cannot write a string that is not valid UTF-8.");
    }
}

}  // namespace

BinaryWriter::BinaryWriter(const TypeRegistryImpl& registry)
    : _registry(registry), _buffer(new uint8_t[kInitialCapacity]), _capacity(kInitialCapacity) {}

// Grows to a power of two at least twice the size needed, so that many small writes seldom copy
// the buffer. With 4000 of 4096 bytes used, a request for 200 finds 96 free and gets
// bit_ceil(8400) = 16384. Growing moves the buffer, so pointers taken into it earlier no longer
// hold.
void BinaryWriter::reserve(size_t count) {
    if (_capacity - _offset >= count) {
        return;
    }
    const size_t capacity = std::bit_ceil(2 * (_offset + count));
    std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity]);
    std::memcpy(grown.get(), _buffer.get(), _offset);
    _buffer = std::move(grown);
    _capacity = capacity;
}

void BinaryWriter::putBytes(const void* bytes, size_t count) {
    // An empty vector's data() may be null, and memcpy from null is undefined even for zero bytes.
    if (count == 0) {
        return;
    }
    reserve(count);
    std::memcpy(_buffer.get() + _offset, bytes, count);
    _offset += count;
}

// Stores the lowest byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
// The caller must have reserved the four bytes.
void BinaryWriter::putUint32(uint32_t value) {
    uint8_t* out = _buffer.get() + _offset;
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value >> 16);
    out[3] = static_cast<uint8_t>(value >> 24);
    _offset += 4;
}

void BinaryWriter::putDouble(double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    uint8_t* out = _buffer.get() + _offset;
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    _offset += 8;
}

// Keeps only the low 8 bits, so a caller has to hold its value within 0 to 255.
void BinaryWriter::writeByte(int byte) {
    reserve(1);
    _buffer[_offset++] = static_cast<uint8_t>(byte);
}

void BinaryWriter::writeUint32(uint32_t value) {
    reserve(4);
    putUint32(value);
}

// Integers are stored as float64, exact up to 2^53 in magnitude. Beyond that the nearest float64
// is stored: 9007199254740993 becomes 9007199254740992.
void BinaryWriter::writeInt(int64_t value) {
    writeDouble(static_cast<double>(value));
}

void BinaryWriter::writeDouble(double value) {
    reserve(8);
    putDouble(value);
}

void BinaryWriter::writeBool(bool value) {
    writeByte(value ? 1 : 0);
}

void BinaryWriter::writeCount(size_t count) {
    // A larger count makes the frame larger than its length field can say; writeFrame fails.
    writeUint32(static_cast<uint32_t>(count));
}

// Validates first, so a rejected string leaves the buffer as it was. The count is in bytes, not
// characters, and is left out when the caller has written its own length, as writeKey does.
void BinaryWriter::writeString(std::string_view value, bool writeByteCount) {
    checkUtf8(value);
    if (writeByteCount) {
        writeCount(value.size());
    }
    putBytes(value.data(), value.size());
}

void BinaryWriter::writeByteList(const ByteList& value) {
    writeCount(value.bytes.size());
    putBytes(value.bytes.data(), value.bytes.size());
}

void BinaryWriter::writeIntList(const IntList& value) {
    writeCount(value.items.size());
    // One reservation covers the whole loop, since putDouble does not check for room. Items have
    // no type byte, so three of them take 4 + 24 = 28 bytes with the count.
    reserve(8 * value.items.size());
    for (const int64_t item : value.items) {
        putDouble(static_cast<double>(item));
    }
}

void BinaryWriter::writeDoubleList(const DoubleList& value) {
    writeCount(value.items.size());
    reserve(8 * value.items.size());
    for (const double item : value.items) {
        putDouble(item);
    }
}

void BinaryWriter::writeBoolList(const BoolList& value) {
    writeCount(value.items.size());
    reserve(value.items.size());
    for (const bool item : value.items) {
        _buffer[_offset++] = item ? 1 : 0;
    }
}

void BinaryWriter::writeStringList(const StringList& value) {
    writeCount(value.items.size());
    for (const std::string& item : value.items) {
        writeString(item);
    }
}

// Unlike the typed lists, each item goes through write and carries its own type byte, so one list
// can mix types.
void BinaryWriter::writeList(const List& value) {
    writeCount(value.size());
    for (const Value& item : value) {
        write(item);
    }
}

void BinaryWriter::writeMap(const Map& value) {
    writeCount(value.size());
    for (const auto& [key, item] : value) {
        write(key);
        write(item);
    }
}

// Writes the count, the name's length, the name and then the objects' keys, the order in which
// readVeskList takes them. The objects' own contents are not written.
void BinaryWriter::writeVeskList(VeskListImpl& list) {
    const VeskListImpl::Objects& objects = list.delegate();
    const std::u16string name = toUtf16(list.boxName());
    // The length has to fit the single byte written below. It counts UTF-16 units, so "é" counts
    // as one although it is two bytes in UTF-8.
    if (name.size() > 255) {
        throw VeskError("Cannot write a VeskList whose box name is longer than 255 characters.");
    }
    writeCount(objects.size());
    writeByte(static_cast<int>(name.size()));
    for (const char16_t unit : name) {
        writeByte(unit & 0xFF);
    }
    for (const auto& object : objects) {
        writeKey(*object->key());
    }
}

// The typeName serves only the error message. The type id is written here and not by the adapter,
// because BinaryReader::read consumes it before it calls readValue.
void BinaryWriter::writeRecord(const Value& value, const std::string& typeName) {
    const ResolvedAdapter* resolved = _registry.findAdapterForValue(value);
    if (resolved == nullptr) {
        throw VeskError("Cannot write, unknown type: " + typeName +
                        ". No adapter is registered for it.");
    }
    writeByte(resolved->typeId);
    resolved->adapter->writeValue(*this, value);
}

void BinaryWriter::write(const Value& value) {
    // Lists and maps come back here for each item, so every level of nesting passes this guard.
    const NestingGuard nesting(_nesting, "Cannot write");
    visit(Overloaded{
              [&](std::monostate) { writeByte(type_ids::kNull); },
              [&](const int64_t& integer) {
                  writeByte(type_ids::kInt);
                  writeInt(integer);
              },
              [&](const double& real) {
                  writeByte(type_ids::kDouble);
                  writeDouble(real);
              },
              [&](const bool& boolean) {
                  writeByte(type_ids::kBool);
                  writeBool(boolean);
              },
              [&](const std::string& text) {
                  writeByte(type_ids::kString);
                  writeString(text);
              },
              [&](const ByteList& bytes) {
                  writeByte(type_ids::kByteList);
                  writeByteList(bytes);
              },
              [&](const IntList& ints) {
                  writeByte(type_ids::kIntList);
                  writeIntList(ints);
              },
              [&](const DoubleList& doubles) {
                  writeByte(type_ids::kDoubleList);
                  writeDoubleList(doubles);
              },
              [&](const BoolList& bools) {
                  writeByte(type_ids::kBoolList);
                  writeBoolList(bools);
              },
              [&](const StringList& strings) {
                  writeByte(type_ids::kStringList);
                  writeStringList(strings);
              },
              [&](const List& list) {
                  writeByte(type_ids::kList);
                  writeList(list);
              },
              [&](const Map& map) {
                  writeByte(type_ids::kMap);
                  writeMap(map);
              },
              [&](const std::shared_ptr<VeskListImpl>& veskList) {
                  writeByte(type_ids::kVeskList);
                  writeVeskList(*veskList);
              },
              [&](const DateTime&) { writeRecord(value, "DateTime"); },
              [&](const BigInt&) { writeRecord(value, "BigInt"); },
              [&](const std::shared_ptr<VeskObject>& record) {
                  const VeskObject& object = *record;
                  writeRecord(value, typeName(typeid(object)));
              },
          },
          value);
}

// An integer key takes 5 bytes; a string key takes 2 bytes and its text.
void BinaryWriter::writeKey(const Key& key) {
    if (key.isInt()) {
        if (key.intValue() < 0 || key.intValue() > kMaxIntKey) {
            throw VeskError("Integer keys need to be in the range 0 - 4294967295.");
        }
        writeByte(key_types::kInt);
        writeUint32(static_cast<uint32_t>(key.intValue()));
        return;
    }
    const std::string& text = key.stringValue();
    // The limit is in bytes because the length is stored in one byte. Both conditions are tested
    // before anything of the key is written.
    if (text.size() > kMaxStringKeyBytes || !isValidUtf8(text)) {
        throw VeskError("String keys need to be valid UTF-8 of at most 255 bytes.");
    }
    writeByte(key_types::kString);
    writeByte(static_cast<int>(text.size()));
    writeString(text, false);
}

// The length is known only after the key and value are written, so four bytes are left free in
// front and filled in later. The result counts the whole frame: a deletion with an integer key
// takes 4 + 5 + 4 = 13 bytes.
uint32_t BinaryWriter::writeFrame(const Frame& frame) {
    // Held as an offset and not as a pointer, because writing the key or value can move the
    // buffer.
    const size_t start = _offset;
    reserve(4);
    _offset += 4;
    writeKey(frame.key);
    if (!frame.deleted) {
        write(frame.value);
    }
    // The 4 added is for the checksum, which is not written yet.
    const uint64_t length = _offset - start + 4;
    if (length > kMaxUint32) {
        throw VeskError("Cannot write a frame larger than 4294967295 bytes.");
    }
    const size_t end = _offset;
    // Steps back to fill in the length; those four bytes are already reserved, so putUint32 may
    // write them directly.
    _offset = start;
    putUint32(static_cast<uint32_t>(length));
    _offset = end;
    // Has to follow the filling in of the length, which the checksum covers: in a 13-byte frame it
    // runs over the first 9 bytes.
    writeUint32(Crc32::compute(_buffer.get(), start, length - 4));
    return static_cast<uint32_t>(length);
}

}  // namespace vesk
