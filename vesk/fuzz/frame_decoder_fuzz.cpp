// Feeds arbitrary bytes to the decoders: once as a whole box file, and once as the body of a
// frame with a correct length and checksum, so that the value decoders and a record adapter
// see them. Decoding either succeeds or fails with the codec's errors; a decoded value
// encodes to bytes that decode and encode to the same bytes again.

#include "backend/frame_io_helper.h"
#include "crypto/crc32.h"
#include "support/test_records.h"
#include "vesk/vesk.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

vesk::VeskImpl& database() {
    static vesk::VeskImpl* instance = [] {
        auto* created = new vesk::VeskImpl;
        created->registerAdapter(std::make_shared<vesk::test::NoteRecordAdapter>());
        return created;
    }();
    return *instance;
}

std::vector<uint8_t> asFrame(const uint8_t* body, size_t size) {
    const auto length = static_cast<uint32_t>(size + 8);
    std::vector<uint8_t> frame = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                  static_cast<uint8_t>(length >> 16),
                                  static_cast<uint8_t>(length >> 24)};
    frame.insert(frame.end(), body, body + size);
    const uint32_t crc = vesk::Crc32::compute(frame.data(), 0, frame.size());
    for (int i = 0; i < 4; ++i) {
        frame.push_back(static_cast<uint8_t>(crc >> (8 * i)));
    }
    return frame;
}

void decodeBox(std::span<const uint8_t> bytes) {
    vesk::Keystore keystore;
    try {
        vesk::FrameIoHelper::framesFromBytes(bytes, keystore, database(), &database());
    } catch (const vesk::VeskError&) {
    } catch (const vesk::RangeError&) {
    } catch (const vesk::test::RecordTypeError&) {
    }
}

std::vector<uint8_t> encode(const vesk::Value& value) {
    vesk::BinaryWriter writer(database());
    writer.write(value);
    const auto bytes = writer.toBytes();
    return {bytes.begin(), bytes.end()};
}

void checkRoundTrip(std::span<const uint8_t> bytes) {
    vesk::Value value;
    try {
        vesk::BinaryReader reader(bytes, database(), &database());
        value = reader.read();
    } catch (const vesk::VeskError&) {
        return;
    } catch (const vesk::RangeError&) {
        return;
    } catch (const vesk::test::RecordTypeError&) {
        return;
    }
    std::vector<uint8_t> first;
    try {
        first = encode(value);
    } catch (const vesk::VeskError&) {
        // An object-reference list cannot be written while its box is not open.
        return;
    }
    vesk::BinaryReader again(first, database(), &database());
    if (encode(again.read()) != first) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decodeBox({data, size});
    decodeBox(asFrame(data, size));
    checkRoundTrip({data, size});
    return 0;
}
