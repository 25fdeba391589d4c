#pragma once
// The box file format. A box file is a sequence of frames appended from byte 0: no header,
// no index, no gap. A frame records one change of one key; when the file is read back the
// newest frame of a key wins. All numbers are little-endian.
//
// Frame (L = the first field):
//
//   offset  size   meaning
//   0       4      L, uint32: size of the whole frame, this field and the checksum included
//   4       1      key type: 0 integer key, 1 string key
//   5       4      integer key, uint32                        (key type 0)
//   5       1+n    n as uint8, then n bytes of UTF-8          (key type 1, n <= 255)
//   ...     var    the typed value; absent in a deletion frame
//   L-4     4      CRC-32 of bytes 0 .. L-5 (length, key and value), uint32
//
// A deletion is a frame with no bytes between key and checksum; a stored null is a value
// (one byte, id 0). The smallest frames are 10 bytes (deletion of "") and 13 bytes (deletion
// of an integer key).
//
// Typed value = one type id byte, then its payload:
//
//   id      kind                      payload
//   0       null                      none
//   1       integer                   8: the integer as the nearest float64; read back
//                                        truncated toward zero
//   2       float                     8: float64
//   3       boolean                   1: 1 true, 0 false; any non-zero byte reads as true
//   4       string                    uint32 byte count, UTF-8
//   5       byte array                uint32 count, the bytes
//   6       integer list              uint32 count, count x 8 as id 1
//   7       float list                uint32 count, count x float64
//   8       boolean list              uint32 count, count x 1 byte (1 or 0)
//   9       string list               uint32 count, per element uint32 byte count and UTF-8
//   10      list                      uint32 count, count typed values
//   11      map                       uint32 count, per entry key and value as typed values
//   12      object-reference list     uint32 count, uint8 m, m bytes of box name (low 8
//                                        bits of each character), count keys as in a frame
//   13-15   not assigned
//   16      date-time, no time zone   8: milliseconds since the epoch as id 1
//   17      arbitrary-precision int   uint8 n, n bytes of decimal text ("-" first if negative)
//   18      date-time                 8: milliseconds as id 1, then 1 byte: 1 UTC, 0 local
//   19-31   not assigned
//   32-255  application record        written by the record's adapter (declared id + 32)
//
// Ids 16 to 18 are the built-in adapters of the type registry.

#include "vesk/binary/key.h"
#include "vesk/binary/value.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vesk {

namespace type_ids {
inline constexpr uint8_t kNull = 0;
inline constexpr uint8_t kInt = 1;
inline constexpr uint8_t kDouble = 2;
inline constexpr uint8_t kBool = 3;
inline constexpr uint8_t kString = 4;
inline constexpr uint8_t kByteList = 5;
inline constexpr uint8_t kIntList = 6;
inline constexpr uint8_t kDoubleList = 7;
inline constexpr uint8_t kBoolList = 8;
inline constexpr uint8_t kStringList = 9;
inline constexpr uint8_t kList = 10;
inline constexpr uint8_t kMap = 11;
inline constexpr uint8_t kVeskList = 12;
inline constexpr uint8_t kDateTime = 16;
inline constexpr uint8_t kBigInt = 17;
inline constexpr uint8_t kDateTimeWithTimezone = 18;
// Application records are stored under their declared id plus this.
inline constexpr int kReserved = 32;
}  // namespace type_ids

namespace key_types {
inline constexpr uint8_t kInt = 0;
inline constexpr uint8_t kString = 1;
}  // namespace key_types

// One change of one key, in memory. Frames are shared: the index, pending transactions and
// the file backend hold the same frame, and the backend sets its offset once it is on disk.
struct Frame {
    Key key;
    Value value;
    bool deleted = false;
    // Size in the file; -1 until written or read.
    int64_t length = -1;
    // Position of the first byte in the box file; -1 while the frame is not in the file.
    int64_t offset = -1;

    bool operator==(const Frame& other) const {
        return key == other.key && value == other.value && length == other.length &&
               deleted == other.deleted;
    }
};

using FramePtr = std::shared_ptr<Frame>;

FramePtr makeFrame(Key key, Value value);
FramePtr makeDeletionFrame(Key key);

// "Frame(key: k, value: v, length: l, offset: o)", "Frame.deleted(key: k, length: l)".
std::string toString(const Frame& frame);

}  // namespace vesk
