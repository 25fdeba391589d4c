/*
 * Collects small writes in memory so the file sees few large ones; call flush() after the last
 * write.
 */
#include "io/buffered_file_writer.h"

namespace vesk {

void BufferedFileWriter::write(std::span<const uint8_t> bytes) {
    _accumulator.insert(_accumulator.end(), bytes.begin(), bytes.end());
    if (_accumulator.size() >= kThreshold) {
        flush();
    }
}

void BufferedFileWriter::flush() {
    _file.write(_accumulator);
    _accumulator.clear();
}

}  // namespace vesk
