// Exhaustive damage of a small box file holding every kind of value: each truncation opens
// to the frames before it, cut back to the last good frame; each single-bit flip loses only
// the frame it hit, and the whole file is copied aside before it is rewritten without that
// frame, unless the flip made the last frame's length ask for more bytes than the file
// holds, which is what an append cut short leaves; flips behind a recomputed checksum reach the
// value decoders, which either decode something or fail with the codec's errors, never crash, and
// never cut the file. A large box with random damage keeps every record whose frame is intact.

#include "support/database_fixture.h"
#include "support/hex.h"
#include "testing/small_tmpfs.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>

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

    // The box after the first `count` frames, leaving out the frame `missing`, as
    // "key=encoding" lines in key-text order.
    std::string expectedAfter(size_t count, std::optional<size_t> missing = std::nullopt) const {
        std::map<std::string, std::string> entries;
        for (size_t i = 0; i < count; ++i) {
            if (i == missing) {
                continue;
            }
            if (frames[i].encodedValue) {
                entries[frames[i].key] = *frames[i].encodedValue;
            } else {
                entries.erase(frames[i].key);
            }
        }
        // The reference list "r" holds "n"; it reads back without the keys its box lacks.
        if (entries.contains("r") && !entries.contains("n")) {
            entries["r"] = "0c 00 00 00 00 05 73 77 65 65 70";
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

    static uint32_t lengthFieldAt(const std::vector<uint8_t>& content, size_t at) {
        return static_cast<uint32_t>(content[at]) | (static_cast<uint32_t>(content[at + 1]) << 8) |
               (static_cast<uint32_t>(content[at + 2]) << 16) |
               (static_cast<uint32_t>(content[at + 3]) << 24);
    }

    void writeBox(const std::vector<uint8_t>& content) const {
        std::ofstream out(path("sweep.vesk"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(content.data()),
                  static_cast<std::streamsize>(content.size()));
    }

    // Opens the damaged file and checks what survived and the bytes the file holds after.
    void openAndCheck(const std::vector<uint8_t>& content, const std::string& expected,
                      const std::vector<uint8_t>& fileAfter) {
        writeBox(content);
        try {
            auto box = database->openBox<Value>("sweep");
            EXPECT_EQ(contents(*box), expected);
            EXPECT_EQ(fileBytes("sweep.vesk"), fileAfter);
            box->close();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the open failed: " << error.what();
        }
    }

    // The copies of damaged files in the folder; each is deleted once read.
    std::vector<std::vector<uint8_t>> takeDamagedCopies() const {
        std::vector<std::vector<uint8_t>> copies;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".vesk.damaged-") != std::string::npos) {
                copies.push_back(fileBytes(name));
                std::filesystem::remove(entry.path());
            }
        }
        return copies;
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
        openAndCheck({original.begin(), original.begin() + length}, expectedAfter(whole),
                     {original.begin(), original.begin() + frameStart(whole)});
        // A torn tail is what a write cut short leaves: nothing to keep a copy of.
        EXPECT_TRUE(takeDamagedCopies().empty());
        if (length != frameStart(whole)) {
            expectedOutput += kRecovering;
        }
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), expectedOutput);
}

TEST_F(DamageSweepTest, EveryBitFlipLosesOnlyTheFrameItHit) {
    std::string expectedOutput;
    ::testing::internal::CaptureStdout();
    for (size_t offset = 0; offset < original.size(); ++offset) {
        const size_t hit = frameAt(offset);
        const bool last = hit + 1 == frames.size();
        std::vector<uint8_t> without(original.begin(), original.begin() + frameStart(hit));
        without.insert(without.end(), original.begin() + frames[hit].end, original.end());
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE("byte " + std::to_string(offset) + ", bit " + std::to_string(bit));
            std::vector<uint8_t> damaged = original;
            damaged[offset] ^= static_cast<uint8_t>(1 << bit);
            openAndCheck(damaged, expectedAfter(frames.size(), hit), without);
            const size_t left = original.size() - frameStart(hit);
            const bool looksTorn = last && lengthFieldAt(damaged, frameStart(hit)) > left;
            EXPECT_EQ(takeDamagedCopies(), looksTorn ? std::vector<std::vector<uint8_t>>{}
                                                     : std::vector<std::vector<uint8_t>>{damaged});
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
                    EXPECT_TRUE(takeDamagedCopies().empty());
                    EXPECT_FALSE(database->isBoxOpen("sweep"));
                    EXPECT_FALSE(exists("sweep.lock"));
                }
            }
        }
    }
    EXPECT_GT(opened, 0);
    EXPECT_GT(failed, 0);
}

class RandomDamageTest : public test::DatabaseFixture {};

TEST_F(RandomDamageTest, ALargeBoxKeepsEveryRecordWhoseFrameIsIntact) {
    constexpr int kRecords = 1000;
    constexpr int kFlips = 50;
    const auto recordValue = [](int i) { return "record " + std::to_string(i * 7919); };
    std::vector<size_t> frameEnds;
    {
        auto box = database->openBox<Value>("large");
        for (int i = 0; i < kRecords; ++i) {
            box->put(i, recordValue(i));
            frameEnds.push_back(std::filesystem::file_size(path("large.vesk")));
        }
        box->close();
    }
    std::vector<uint8_t> file = fileBytes("large.vesk");
    std::mt19937 random(20261217);
    std::uniform_int_distribution<size_t> position(0, file.size() - 1);
    std::uniform_int_distribution<int> mask(1, 255);
    std::set<int> hit;
    for (int i = 0; i < kFlips; ++i) {
        const size_t at = position(random);
        file[at] ^= static_cast<uint8_t>(mask(random));
        const auto frame = std::upper_bound(frameEnds.begin(), frameEnds.end(), at);
        hit.insert(static_cast<int>(frame - frameEnds.begin()));
    }
    {
        std::ofstream out(path("large.vesk"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()),
                  static_cast<std::streamsize>(file.size()));
    }
    ::testing::internal::CaptureStdout();
    auto box = database->openBox<Value>("large");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Recovering corrupted box.\n");
    for (int i = 0; i < kRecords; ++i) {
        if (!hit.contains(i)) {
            ASSERT_TRUE(box->containsKey(i)) << "record " << i;
            EXPECT_EQ(box->get(i), Value(recordValue(i)));
        }
    }
    EXPECT_EQ(box->length(), static_cast<size_t>(kRecords) - hit.size());
}

}  // namespace
}  // namespace vesk
