#include "backend/frame_io_helper.h"

#include "vesk/binary/binary_reader.h"

namespace vesk {

size_t FrameScan::keptBytes() const {
    size_t total = 0;
    for (const Range& range : kept) {
        total += range.end - range.start;
    }
    return total;
}

bool FrameScan::onlyTailDamaged() const {
    return kept.empty() || (kept.size() == 1 && kept.front().start == 0);
}

FrameScan FrameIoHelper::framesFromBytes(std::span<const uint8_t> bytes, Keystore& keystore,
                                         const TypeRegistryImpl& registry, VeskImpl* database) {
    FrameScan scan;
    scan.fileSize = bytes.size();
    BinaryReader reader(bytes, registry, database);
    size_t keptBytes = 0;
    while (reader.availableBytes() > 0) {
        const size_t start = reader.usedBytes();
        FramePtr frame = reader.readFrame(static_cast<int64_t>(keptBytes));
        if (!frame) {
            reader.skip(1);
            continue;
        }
        const size_t end = reader.usedBytes();
        if (!scan.kept.empty() && scan.kept.back().end == start) {
            scan.kept.back().end = end;
        } else {
            scan.kept.push_back({start, end});
        }
        keptBytes += end - start;
        keystore.insert(std::move(frame));
    }
    return scan;
}

}  // namespace vesk
