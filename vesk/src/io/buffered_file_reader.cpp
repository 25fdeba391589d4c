/*
 * Keeps a window of the file in memory, moving unread bytes to the front before reading more
 * behind them.
 */
#include "io/buffered_file_reader.h"

#include <cstring>

namespace vesk {

BufferedFileReader::BufferedFileReader(FileHandle& file, size_t bufferSize)
    : _file(file), _buffer(new uint8_t[bufferSize]), _size(bufferSize) {}

// Loading can move or replace the buffer, so earlier views must not be used afterwards.
size_t BufferedFileReader::loadBytes(size_t count) {
    const size_t left = remaining();
    if (left >= count) {
        return left;
    }
    if (_size < count) {
        std::unique_ptr<uint8_t[]> grown(new uint8_t[count]);
        std::memcpy(grown.get(), _buffer.get() + _position, left);
        _buffer = std::move(grown);
        _size = count;
    } else {
        // The two ranges can overlap, which `memcpy` does not allow.
        std::memmove(_buffer.get(), _buffer.get() + _position, left);
    }
    _position = 0;
    _held = left;
    // Fills all free space, not just `count`; near the file's end the result can be less than
    // `count`.
    const size_t got = _file.read(_buffer.get() + _held, _size - _held);
    _held += got;
    _bytesReadFromFile += static_cast<int64_t>(got);
    return _held;
}

}  // namespace vesk
