#pragma once
// Writes a file through an accumulator that goes to the file whenever it holds 64,000
// bytes or more.

#include "io/file_handle.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vesk {

class BufferedFileWriter {
public:
    static constexpr size_t kThreshold = 64000;

    explicit BufferedFileWriter(FileHandle& file) : _file(file) {}

    void write(std::span<const uint8_t> bytes);
    void flush();

private:
    FileHandle& _file;
    std::vector<uint8_t> _accumulator;
};

}  // namespace vesk
