/*
 * Decodes values, keys and whole frames from a run of bytes, with one cursor, _offset, that the
 * reads move forward and one bound, _limit, that the checks measure against. readFrame verifies a
 * frame's checksum, narrows the bound to the frame's content and then calls readKey and read. read
 * chooses by a type byte, comes back to itself for the items of lists and maps, and hands the
 * reader to a registered adapter for other types. List counts are checked against the bytes left
 * before memory is reserved, so a damaged count ends in RangeError and not in a huge allocation.
 */
#include "vesk/binary/binary_reader.h"

#include "binary/nesting_guard.h"
#include "crypto/crc32.h"
#include "util/utf8.h"
#include "vesk/object/vesk_list_impl.h"
#include "vesk/registry/type_registry_impl.h"
#include "vesk/vesk_error.h"

#include <bit>
#include <cmath>
#include <limits>

namespace vesk {
namespace {

// 2^63, the first float64 beyond the 64-bit integers.
constexpr double kTwoToThe63 = 9223372036854775808.0;

}  // namespace

BinaryReader::BinaryReader(std::span<const uint8_t> bytes, const TypeRegistryImpl& registry,
                           VeskImpl* database)
    : _bytes(bytes), _registry(registry), _database(database), _limit(bytes.size()) {}

// Compares with the bytes left instead of adding count to the offset, since that sum could wrap
// round for a huge count. This relies on _offset not being past _limit.
void BinaryReader::require(size_t count) const {
    if (count > _limit - _offset) {
        throw RangeError();
    }
}

// Divides so that count times minimumSize cannot overflow. With 20 bytes left and 8-byte items, 20
// / 8 gives 2, so a count of 3 throws.
void BinaryReader::requireElements(uint64_t count, size_t minimumSize) const {
    if (count > (_limit - _offset) / minimumSize) {
        throw RangeError();
    }
}

void BinaryReader::skip(size_t count) {
    require(count);
    _offset += count;
}

// The bound can only move inwards here, because a count beyond the present bound throws.
void BinaryReader::limitAvailableBytes(size_t count) {
    require(count);
    _limit = _offset + count;
}

// The position counts from the start of the bytes, not from the cursor, and is not checked: the
// caller must know that four bytes are there.
uint32_t BinaryReader::peekUint32(size_t position) const {
    const uint8_t* in = _bytes.data() + position;
    return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
           (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
}

uint8_t BinaryReader::readByte() {
    require(1);
    return _bytes[_offset++];
}

uint32_t BinaryReader::readUint32() {
    require(4);
    const uint32_t value = peekUint32(_offset);
    _offset += 4;
    return value;
}

// Does no check of its own. readDouble checks for each value, the list readers once for the whole
// list.
double BinaryReader::takeDouble() {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
        bits |= static_cast<uint64_t>(_bytes[_offset + i]) << (8 * i);
    }
    _offset += 8;
    return std::bit_cast<double>(bits);
}

double BinaryReader::readDouble() {
    require(8);
    return takeDouble();
}

namespace {

// Fractions are cut off towards zero. Values outside the int64 range are clamped, because casting
// such a double is undefined behaviour.
int64_t toInteger(double value) {
    if (!std::isfinite(value)) {
        throw VeskError("Cannot read an integer from an infinite or NaN float.");
    }
    // The largest int64, 2^63 - 1, has no exact float64 and is written as 2^63, so clamping here
    // gives it back unchanged.
    if (value >= kTwoToThe63) {
        return std::numeric_limits<int64_t>::max();
    }
    // -2^63 is itself a valid int64 and an exact float64, so only values strictly below it are
    // clamped.
    if (value < -kTwoToThe63) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(value);
}

}  // namespace

int64_t BinaryReader::readInt() {
    return toInteger(readDouble());
}

bool BinaryReader::readBool() {
    return readByte() != 0;
}

// When byteCount is given, no length is read from the bytes; readKey needs this because its length
// is a single byte.
std::string BinaryReader::readString(std::optional<uint32_t> byteCount) {
    const uint32_t count = byteCount ? *byteCount : readUint32();
    require(count);
    std::string text(reinterpret_cast<const char*>(_bytes.data() + _offset), count);
    if (!isValidUtf8(text)) {
        throw VeskError("Cannot read a string that is not valid UTF-8.");
    }
    _offset += count;
    return text;
}

ByteList BinaryReader::readByteList() {
    const uint32_t count = readUint32();
    require(count);
    ByteList list{{_bytes.begin() + _offset, _bytes.begin() + _offset + count}};
    _offset += count;
    return list;
}

IntList BinaryReader::readIntList() {
    const uint32_t count = readUint32();
    requireElements(count, 8);
    IntList list;
    list.items.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        list.items.push_back(toInteger(takeDouble()));
    }
    return list;
}

DoubleList BinaryReader::readDoubleList() {
    const uint32_t count = readUint32();
    requireElements(count, 8);
    DoubleList list;
    list.items.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        list.items.push_back(takeDouble());
    }
    return list;
}

BoolList BinaryReader::readBoolList() {
    const uint32_t count = readUint32();
    require(count);
    BoolList list;
    list.items.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        list.items.push_back(_bytes[_offset++] != 0);
    }
    return list;
}

StringList BinaryReader::readStringList() {
    const uint32_t count = readUint32();
    requireElements(count, 4);
    StringList list;
    list.items.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        list.items.push_back(readString());
    }
    return list;
}

List BinaryReader::readList() {
    const uint32_t count = readUint32();
    // An item takes at least its type byte, so a count above the number of bytes left cannot be
    // met.
    requireElements(count, 1);
    List list;
    list.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        list.push_back(read());
    }
    return list;
}

// Each entry is two complete values, so it takes at least two type bytes. Entries keep their
// stored order, and equal keys are not merged.
Map BinaryReader::readMap() {
    const uint32_t count = readUint32();
    requireElements(count, 2);
    Map map;
    map.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        Value key = read();
        Value value = read();
        map.emplace_back(std::move(key), std::move(value));
    }
    return map;
}

// The bytes hold only the box name, one byte per Latin-1 character, and the keys; the objects
// themselves are not stored here.
std::shared_ptr<VeskListImpl> BinaryReader::readVeskList() {
    const uint32_t count = readUint32();
    const uint8_t nameLength = readByte();
    require(nameLength);
    const std::string_view latin1(reinterpret_cast<const char*>(_bytes.data() + _offset),
                                  nameLength);
    std::string boxName = fromLatin1(latin1);
    _offset += nameLength;
    // The smallest key is a string key of no bytes: its type and its length.
    requireElements(count, 2);
    std::vector<Key> keys;
    keys.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        keys.push_back(readKey());
    }
    return std::make_shared<VeskListImpl>(_database, std::move(boxName), std::move(keys));
}

Value BinaryReader::read() {
    const NestingGuard nesting(_nesting, "Cannot read");
    const uint8_t typeId = readByte();
    switch (typeId) {
        case type_ids::kNull:
            return Value();
        case type_ids::kInt:
            return Value(readInt());
        case type_ids::kDouble:
            return Value(readDouble());
        case type_ids::kBool:
            return Value(readBool());
        case type_ids::kString:
            return Value(readString());
        case type_ids::kByteList:
            return Value(readByteList());
        case type_ids::kIntList:
            return Value(readIntList());
        case type_ids::kDoubleList:
            return Value(readDoubleList());
        case type_ids::kBoolList:
            return Value(readBoolList());
        case type_ids::kStringList:
            return Value(readStringList());
        case type_ids::kList:
            return Value(readList());
        case type_ids::kMap:
            return Value(readMap());
        case type_ids::kVeskList:
            return Value(readVeskList());
        default:
            break;
    }
    // Reached only for ids that the switch does not handle, so an adapter cannot replace a
    // built-in type. The adapter gets this same reader with the type id already consumed.
    const ResolvedAdapter* resolved = _registry.findAdapterForTypeId(typeId);
    if (resolved == nullptr) {
        throw VeskError("Cannot read, unknown typeId: " + std::to_string(typeId) +
                        ". No adapter is registered for it.");
    }
    return resolved->adapter->readValue(*this);
}

Key BinaryReader::readKey() {
    const uint8_t keyType = readByte();
    if (keyType == key_types::kInt) {
        return Key(readUint32());
    }
    if (keyType == key_types::kString) {
        const uint8_t count = readByte();
        return Key(readString(count));
    }
    throw VeskError("Unsupported key type. Frame might be corrupted.");
}

// Returns null with the cursor unmoved when the length does not fit or the checksum differs, so
// that the caller can search on from the same start. Content that fails to decode after a matching
// checksum throws instead. The frameOffset is only recorded in the frame and may differ from the
// position read from.
FramePtr BinaryReader::readFrame(int64_t frameOffset) {
    if (availableBytes() < 4) {
        return nullptr;
    }
    const size_t start = _offset;
    const uint32_t length = peekUint32(start);
    // Eight bytes are the length field and the checksum alone. This test has to come before the
    // checksum is peeked at, or that position could lie outside the bytes.
    if (length < 8 || availableBytes() - 4 < length - 4) {
        return nullptr;
    }
    // The checksum covers the length field too. For a frame at 100 with length 30 it covers bytes
    // 100 to 125 and is stored at 126; the content is the 22 bytes from 104.
    if (peekUint32(start + length - 4) != Crc32::compute(_bytes.data(), start, length - 4)) {
        return nullptr;
    }
    _offset += 4;
    limitAvailableBytes(length - 8);
    auto frame = std::make_shared<Frame>(Frame{readKey(), Value()});
    // Nothing after the key marks a deletion. A stored null still has its type byte, so the two
    // stay distinct.
    if (availableBytes() == 0) {
        frame->deleted = true;
    } else {
        frame->value = read();
    }
    frame->length = length;
    frame->offset = frameOffset;
    // Goes to the end of the content even if the value left bytes unread, then past the checksum,
    // so that the next read starts at the next frame.
    _offset = _limit;
    resetLimit();
    _offset += 4;
    return frame;
}

}  // namespace vesk
