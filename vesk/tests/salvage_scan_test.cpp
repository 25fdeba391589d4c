// The search for frames after damage: it checksums each byte a bounded number of times
// however the damaged bytes are made, it never takes a frame image kept inside the value of
// a damaged frame for a frame of the box, and the checksums it works from agree with zlib's.

#include "backend/frame_io_helper.h"
#include "crypto/prefix_checksums.h"
#include "support/database_fixture.h"
#include "support/hex.h"
#include "support/sample_frames.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace vesk {
namespace {

using test::bytes;

// Every offset of the filler reads as a length field: 65,536 and 256 fit the file, so a
// search that checksums each candidate from its start reads tens of thousands of bytes at
// every other offset.
TEST(SalvageScanTest, CraftedLengthsCostWorkLinearInTheFileSize) {
    std::vector<uint8_t> file = bytes(test::kPut7);
    for (int i = 0; i < 32 * 1024; ++i) {
        file.insert(file.end(), {0x00, 0x00, 0x01, 0x00});
    }
    const std::vector<uint8_t> last = bytes(test::kPutA);
    file.insert(file.end(), last.begin(), last.end());
    TypeRegistryImpl registry;
    Keystore keystore;
    const FrameScan scan = FrameIoHelper::framesFromBytes(file, keystore, registry, nullptr);
    EXPECT_EQ(keystore.length(), 2u);
    EXPECT_EQ(scan.keptBytes(), bytes(test::kPut7).size() + last.size());
    EXPECT_LE(scan.checksummedBytes, 4 * file.size());
}

TEST(SalvageScanTest, ChecksumsOfRunsAgreeWithZlib) {
    std::vector<uint8_t> data(4096);
    std::mt19937 random(53);
    for (uint8_t& byte : data) {
        byte = static_cast<uint8_t>(random());
    }
    const size_t origin = 17;
    const PrefixChecksums checksums(data, origin);
    EXPECT_EQ(checksums.coveredBytes(), data.size() - origin);
    const std::pair<size_t, size_t> runs[] = {
        {origin, 0},      {origin, 1},  {origin, data.size() - origin},
        {100, 7},         {1000, 3000}, {data.size() - 1, 1},
        {data.size(), 0}, {2048, 1024}};
    for (const auto& [start, length] : runs) {
        SCOPED_TRACE(std::to_string(start) + "+" + std::to_string(length));
        EXPECT_EQ(checksums.of(start, length),
                  static_cast<uint32_t>(crc32(0L, data.data() + start, static_cast<uInt>(length))));
    }
}

class FrameImageTest : public test::DatabaseFixture {
protected:
    std::vector<uint8_t> image(const Frame& frame) const {
        BinaryWriter writer(*database);
        writer.writeFrame(frame);
        const auto written = writer.toBytes();
        return {written.begin(), written.end()};
    }

    size_t fileSize(const std::string& name) const {
        return std::filesystem::file_size(path(name + ".vesk"));
    }

    // Flips the last checksum bit of the frame that ends at `end`, leaving its length whole.
    void damageFrameEndingAt(const std::string& name, size_t end) const {
        std::vector<uint8_t> file = fileBytes(name + ".vesk");
        file[end - 1] ^= 0x01;
        std::ofstream out(path(name + ".vesk"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()),
                  static_cast<std::streamsize>(file.size()));
    }
};

// A byte array holding the images of a put and of a deletion: when its frame is damaged,
// neither the record never written nor the deletion never made comes back.
TEST_F(FrameImageTest, ImagesInADamagedByteArrayAreNotRestored) {
    std::vector<uint8_t> images = image(*makeFrame("ghost", 1));
    const std::vector<uint8_t> deletion = image(*makeDeletionFrame("a"));
    images.insert(images.end(), deletion.begin(), deletion.end());
    size_t damagedEnd = 0;
    {
        auto box = database->openBox<Value>("images");
        box->put("a", 1);
        box->put("v", ByteList{images});
        damagedEnd = fileSize("images");
        box->put("c", 3);
        box->close();
    }
    damageFrameEndingAt("images", damagedEnd);
    ::testing::internal::CaptureStdout();
    auto box = database->openBox<Value>("images");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Recovering corrupted box.\n");
    EXPECT_FALSE(box->containsKey("ghost"));
    EXPECT_FALSE(box->containsKey("v"));
    EXPECT_EQ(box->get("a"), Value(1));
    EXPECT_EQ(box->get("c"), Value(3));
    EXPECT_EQ(box->length(), 2u);
}

// A text can hold a frame image after a NUL when every byte of the image is ASCII: the
// deletion of a key is looked for whose checksum bytes are all below 0x80.
TEST_F(FrameImageTest, ADeletionImageInADamagedTextIsNotApplied) {
    std::string key;
    std::vector<uint8_t> deletion;
    for (int i = 0; key.empty(); ++i) {
        const std::string candidate = "d" + std::to_string(i);
        deletion = image(*makeDeletionFrame(candidate));
        if (std::all_of(deletion.begin(), deletion.end(), [](uint8_t b) { return b < 0x80; })) {
            key = candidate;
        }
    }
    const std::string text =
        std::string("note") + '\0' + std::string(deletion.begin(), deletion.end());
    size_t damagedEnd = 0;
    {
        auto box = database->openBox<Value>("text");
        box->put(key, "kept");
        box->put("t", text);
        damagedEnd = fileSize("text");
        box->close();
    }
    damageFrameEndingAt("text", damagedEnd);
    ::testing::internal::CaptureStdout();
    auto box = database->openBox<Value>("text");
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(box->get(key), Value("kept"));
    EXPECT_EQ(box->length(), 1u);
}

}  // namespace
}  // namespace vesk
