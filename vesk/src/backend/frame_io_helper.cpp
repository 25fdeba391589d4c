#include "backend/frame_io_helper.h"

#include "vesk/binary/binary_reader.h"

namespace vesk {

int64_t FrameIoHelper::framesFromFile(const FileHandle& file, Keystore& keystore,
                                      const TypeRegistryImpl& registry, VeskImpl* database) {
    const FileContents contents = file.readAll();
    return framesFromBytes(contents.view(), keystore, registry, database);
}

int64_t FrameIoHelper::framesFromBytes(std::span<const uint8_t> bytes, Keystore& keystore,
                                       const TypeRegistryImpl& registry, VeskImpl* database) {
    BinaryReader reader(bytes, registry, database);
    while (reader.availableBytes() > 0) {
        const auto offset = static_cast<int64_t>(reader.usedBytes());
        FramePtr frame = reader.readFrame(offset);
        if (!frame) {
            return offset;
        }
        keystore.insert(std::move(frame));
    }
    return -1;
}

}  // namespace vesk
