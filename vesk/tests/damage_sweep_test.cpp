// Exhaustive damage of a small box file holding every kind of value: each single-bit flip
// and each truncation opens to the frames before the damage, cut back to the last good
// frame; and flips behind a recomputed checksum reach the value decoders, which either
// decode something or fail with the codec's errors, never crash, and never cut the file.

#include "support/database_fixture.h"
#include "support/hex.h"
#include "testing/small_tmpfs.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace vesk {
namespace {

using test::hex;

class DamageSweepTest : public test::DatabaseFixture {
protected:
    // Thousands of opens run much faster in memory; where mounting is refused they run in
    // the plain folder.
    testing_support::SmallTmpfs memory{folder, 4 * 1024 * 1024};

    // The frames of the fixture in file order: where each ends, and what it leaves under its
    // key (the value's encoding, or none for a deletion).
    struct WrittenFrame {
        std::string key;
        std::optional<std::string> encodedValue;
        size_t end;
    };

    DamageSweepTest() {
        auto box = database->openBox<Value>("sweep");
        const auto write = [&](const Key& key, const Value& value) {
            box->put(key, value);
            frames.push_back({key.toString(), encoded(value), fileSize()});
        };
        write("a", true);
        write(7, 42);
        write("n", std::make_shared<test::NoteRecord>("t\xc3\xa9", 1));
        write("l", List{1, "x", Map{{"k", 2.5}}, IntList{{1, 2}}, StringList{{"s"}},
                        BoolList{{true}}, DoubleList{{0.5}}, ByteList{{9}}});
        write("d", DateTime::fromMillisecondsSinceEpoch(1000, true));
        write("e", DateTime::localDateTime(-5));
        write("b", BigInt::parse("-123"));
        const auto list =
            std::make_shared<VeskListImpl>(database.get(), "sweep", std::vector<Key>{"n"});
        write("r", list);
        box->deleteKey("a");
        frames.push_back({"a", std::nullopt, fileSize()});
        write("z", Value());
        box->close();
        original = fileBytes("sweep.vesk");
    }

    size_t fileSize() const { return std::filesystem::file_size(path("sweep.vesk")); }

    std::string encoded(const Value& value) const {
        BinaryWriter writer(*database);
        writer.write(value);
        return hex(writer.toBytes());
    }

    // The box after the first `count` frames, as "key=encoding" lines in key-text order.
    std::string expectedAfter(size_t count) const {
        std::map<std::string, std::string> entries;
        for (size_t i = 0; i < count; ++i) {
            if (frames[i].encodedValue) {
                entries[frames[i].key] = *frames[i].encodedValue;
            } else {
                entries.erase(frames[i].key);
            }
        }
        return joined(entries);
    }

    static std::string joined(const std::map<std::string, std::string>& entries) {
        std::string text;
        for (const auto& [key, value] : entries) {
            text += key + "=" + value + "\n";
        }
        return text;
    }

    std::string contents(BoxBaseImpl& box) const {
        std::map<std::string, std::string> entries;
        for (const Key& key : {Key("a"), Key(7), Key("n"), Key("l"), Key("d"), Key("e"), Key("b"),
                               Key("r"), Key("z")}) {
            if (box.containsKey(key)) {
                entries[key.toString()] = encoded(box.getValue(key));
            }
        }
        return joined(entries);
    }

    // The index of the frame that holds byte `offset`.
    size_t frameAt(size_t offset) const {
        size_t index = 0;
        while (frames[index].end <= offset) {
            ++index;
        }
        return index;
    }

    size_t frameStart(size_t index) const { return index == 0 ? 0 : frames[index - 1].end; }

    void writeBox(const std::vector<uint8_t>& content) const {
        std::ofstream out(path("sweep.vesk"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(content.data()),
                  static_cast<std::streamsize>(content.size()));
    }

    // Opens the damaged file and checks what survived.
    void openAndCheck(const std::vector<uint8_t>& content, size_t survivingFrames) {
        writeBox(content);
        try {
            auto box = database->openBox<Value>("sweep");
            EXPECT_EQ(contents(*box), expectedAfter(survivingFrames));
            EXPECT_EQ(fileSize(), frameStart(survivingFrames));
            box->close();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the open failed: " << error.what();
        }
    }

    static constexpr const char* kRecovering = "Recovering corrupted box.\n";

    std::vector<WrittenFrame> frames;
    std::vector<uint8_t> original;
};

// What the opens print is collected over the whole sweep: one recovery message for each
// damaged file, none for a file of whole frames.
TEST_F(DamageSweepTest, EveryTruncationOpensToTheWholeFramesBeforeIt) {
    ASSERT_EQ(frames.back().end, original.size());
    std::string expectedOutput;
    ::testing::internal::CaptureStdout();
    for (size_t length = 0; length < original.size(); ++length) {
        SCOPED_TRACE("cut to " + std::to_string(length) + " bytes");
        const size_t whole = frameAt(length);
        openAndCheck({original.begin(), original.begin() + length}, whole);
        if (length != frameStart(whole)) {
            expectedOutput += kRecovering;
        }
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), expectedOutput);
}

TEST_F(DamageSweepTest, EveryBitFlipOpensToTheFramesBeforeTheDamagedOne) {
    std::string expectedOutput;
    ::testing::internal::CaptureStdout();
    for (size_t offset = 0; offset < original.size(); ++offset) {
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE("byte " + std::to_string(offset) + ", bit " + std::to_string(bit));
            std::vector<uint8_t> damaged = original;
            damaged[offset] ^= static_cast<uint8_t>(1 << bit);
            openAndCheck(damaged, frameAt(offset));
            expectedOutput += kRecovering;
        }
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), expectedOutput);
}

TEST_F(DamageSweepTest, FlipsBehindAGoodChecksumReachTheDecodersSafely) {
    int opened = 0;
    int failed = 0;
    for (size_t index = 0; index < frames.size(); ++index) {
        const size_t start = frameStart(index);
        const size_t end = frames[index].end;
        for (size_t offset = start + 4; offset < end - 4; ++offset) {
            for (int bit = 0; bit < 8; ++bit) {
                SCOPED_TRACE("byte " + std::to_string(offset) + ", bit " + std::to_string(bit));
                std::vector<uint8_t> damaged = original;
                damaged[offset] ^= static_cast<uint8_t>(1 << bit);
                const uLong crc =
                    crc32(0L, damaged.data() + start, static_cast<uInt>(end - start - 4));
                for (int i = 0; i < 4; ++i) {
                    damaged[end - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
                }
                writeBox(damaged);
                bool opens = true;
                try {
                    auto box = database->openBox<Value>("sweep");
                    // Every frame still holds together, so nothing is cut, and the box works.
                    EXPECT_EQ(fileSize(), original.size());
                    box->put("probe", 1);
                    box->close();
                } catch (const VeskError&) {
                    opens = false;
                } catch (const RangeError&) {
                    opens = false;
                } catch (const test::RecordTypeError&) {
                    opens = false;
                }
                if (opens) {
                    ++opened;
                } else {
                    ++failed;
                    EXPECT_EQ(fileBytes("sweep.vesk"), damaged);
                    EXPECT_FALSE(database->isBoxOpen("sweep"));
                    EXPECT_FALSE(exists("sweep.lock"));
                }
            }
        }
    }
    EXPECT_GT(opened, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace vesk
