#pragma once
// Reads a file forward through one buffer, for the raw copy that compaction makes. The
// buffer starts at 64,000 bytes and grows to the size of the largest single load.

#include "io/file_handle.h"

#include <cstdint>
#include <memory>
#include <span>

namespace vesk {

class BufferedFileReader {
public:
    static constexpr size_t kDefaultBufferSize = 64000;

    explicit BufferedFileReader(FileHandle& file, size_t bufferSize = kDefaultBufferSize);

    // Position in the file of the next byte held.
    int64_t offset() const { return _bytesReadFromFile - static_cast<int64_t>(remaining()); }
    size_t remaining() const { return _held - _position; }

    // Makes at least `count` bytes held when the file has them; returns the count held.
    size_t loadBytes(size_t count);
    void skip(size_t count) { _position += count; }
    std::span<const uint8_t> view(size_t count) const { return {_buffer.get() + _position, count}; }

private:
    FileHandle& _file;
    std::unique_ptr<uint8_t[]> _buffer;
    size_t _size;
    size_t _held = 0;
    size_t _position = 0;
    int64_t _bytesReadFromFile = 0;
};

}  // namespace vesk
