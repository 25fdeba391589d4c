// The byte format: frames, keys and every kind of typed value, written by hand.

#include "adapters/built_in_adapters.h"
#include "crypto/crc32.h"
#include "support/hex.h"
#include "vesk/binary/binary_reader.h"
#include "vesk/binary/binary_writer.h"
#include "vesk/registry/type_registry_impl.h"
#include "vesk/vesk_error.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <limits>
#include <string>

namespace vesk {
namespace {

using test::bytes;
using test::hex;

// Gives each test a fresh registry with the built-in adapters, and helpers that turn values into
// hex text and bytes back into values.
class BinaryFormatTest : public ::testing::Test {
protected:
    BinaryFormatTest() { registerBuiltInAdapters(registry); }

    std::string encoded(const Value& value) {
        BinaryWriter writer(registry);
        writer.write(value);
        return hex(writer.toBytes());
    }

    std::string encodedFrame(const Frame& frame) {
        BinaryWriter writer(registry);
        writer.writeFrame(frame);
        return hex(writer.toBytes());
    }

    Value decoded(const std::vector<uint8_t>& input) {
        BinaryReader reader(input, registry);
        Value value = reader.read();
        // Leftover bytes mean the reader took a value for shorter than it is, which the value
        // alone might not show.
        EXPECT_EQ(reader.availableBytes(), 0u);
        return value;
    }

    TypeRegistryImpl registry;
};

// Returns the text of what `action` throws. VeskError is caught first, so its message comes
// without the "VeskError: " prefix that what() adds, even when Error is std::exception. Exceptions
// of other types pass through and fail the test.
template <class Error>
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const VeskError& error) {
        return error.message();
    } catch (const Error& error) {
        return error.what();
    }
    // Matches none of the expected messages, so a missing exception shows up as a failed
    // comparison.
    return "no error";
}

TEST_F(BinaryFormatTest, FramesHaveTheirDocumentedBytes) {
    // The length counts itself and the checksum: 4 length bytes, 3 for the key (type 01, size 01,
    // "a"), 2 for the value and 4 for the checksum make 13, or 0d.
    EXPECT_EQ(encodedFrame(Frame{"a", true}), "0d 00 00 00 01 01 61 03 01 6e 7f a5 87");
    // A deleted frame has no value bytes at all, which gives 4 + 3 + 4 = 11, or 0b; a stored null
    // would take one byte, 00.
    EXPECT_EQ(encodedFrame(Frame{"a", Value(), true}), "0b 00 00 00 01 01 61 3c 81 07 bd");
    // An integer key takes its type 00 and four bytes, lowest first, and 42 takes its id and a
    // float64: 4 + 5 + 9 + 4 = 22, or 16 in hex.
    EXPECT_EQ(encodedFrame(Frame{7, 42}),
              "16 00 00 00 00 07 00 00 00 01 00 00 00 00 00 00 45 40 1b c7 1e d6");
}

TEST(Crc32Test, MatchesTheStandardCheckValue) {
    const std::string check = "123456789";
    EXPECT_EQ(Crc32::compute(reinterpret_cast<const uint8_t*>(check.data()), 0, 9), 0xCBF43926u);
    // An empty range gives 0, even when it starts at the very end of the data.
    EXPECT_EQ(Crc32::compute(reinterpret_cast<const uint8_t*>(check.data()), 9, 0), 0u);
}

// One row of the round trip: a label for failures, the value, and its encoding as hex text.
struct ValueCase {
    const char* name;
    Value value;
    const char* bytes;
};

// Each value, its bytes, and reading those bytes gives the same kind and value back.
TEST_F(BinaryFormatTest, EveryKindRoundTripsThroughItsBytes) {
    // Each encoding starts with the id of its kind, and sizes and counts are four bytes, lowest
    // first. A string's size counts bytes, so "h\xc3\xa9" has 3 for two characters. Typed lists
    // store bare elements after the count, while general lists and maps put an id before each
    // element. The last byte of a date-time with id 12 is 01 for UTC and 00 for local time.
    const ValueCase cases[] = {
        {"null", Value(), "00"},
        {"integer", 42, "01 00 00 00 00 00 00 45 40"},
        {"negative integer", -2, "01 00 00 00 00 00 00 00 c0"},
        {"float", 1.5, "02 00 00 00 00 00 00 f8 3f"},
        {"true", true, "03 01"},
        {"false", false, "03 00"},
        {"string", "h\xc3\xa9", "04 03 00 00 00 68 c3 a9"},
        {"empty string", "", "04 00 00 00 00"},
        {"byte array", ByteList{{1, 2, 255}}, "05 03 00 00 00 01 02 ff"},
        {"integer list", IntList{{1, -2}},
         "06 02 00 00 00 00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 c0"},
        {"float list", DoubleList{{0.5}}, "07 01 00 00 00 00 00 00 00 00 00 e0 3f"},
        {"boolean list", BoolList{{true, false}}, "08 02 00 00 00 01 00"},
        {"string list", StringList{{"a", ""}}, "09 02 00 00 00 01 00 00 00 61 00 00 00 00"},
        {"general list of integers", List{1, "a"},
         "0a 02 00 00 00 01 00 00 00 00 00 00 f0 3f 04 01 00 00 00 61"},
        {"list holding a null", List{Value(), "x"}, "0a 02 00 00 00 00 04 01 00 00 00 78"},
        {"map", Map{{"k", true}, {1, Value()}},
         "0b 02 00 00 00 04 01 00 00 00 6b 03 01 01 00 00 00 00 00 00 f0 3f 00"},
        {"utc date-time", DateTime::fromMillisecondsSinceEpoch(1000, true),
         "12 00 00 00 00 00 40 8f 40 01"},
        {"local date-time", DateTime::fromMillisecondsSinceEpoch(-1, false),
         "12 00 00 00 00 00 00 f0 bf 00"},
        {"date-time without time zone", DateTime::localDateTime(0), "10 00 00 00 00 00 00 00 00"},
        {"big integer", BigInt::parse("-12"), "11 03 2d 31 32"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encoded(c.value), hex(bytes(c.bytes)));
        const Value back = decoded(bytes(c.bytes));
        // The index tells the kinds apart, so an integer that came back as a float would fail here
        // whatever == says about the two.
        EXPECT_EQ(back.storage().index(), c.value.storage().index());
        EXPECT_EQ(back, c.value);
    }
}

TEST_F(BinaryFormatTest, IntegersTravelAsTheNearestFloat) {
    // 2^53 + 1 has no float64; the nearest is 2^53.
    EXPECT_EQ(encoded(int64_t{9007199254740993}), "01 00 00 00 00 00 00 40 43");
    // One less than what was written: the bytes no longer tell the two integers apart.
    EXPECT_EQ(decoded(bytes("01 00 00 00 00 00 00 40 43")), Value(int64_t{9007199254740992}));
    // Fractions are dropped toward zero.
    EXPECT_EQ(decoded(bytes("01 00 00 00 00 00 00 04 c0")), Value(-2));  // -2.5
    // The largest integer becomes 2^63, which reads back as the largest integer again.
    const int64_t largest = std::numeric_limits<int64_t>::max();
    // 2^63 is one above the int64_t range, so the reader has to clamp it; a plain cast would be
    // undefined.
    EXPECT_EQ(encoded(largest), "01 00 00 00 00 00 00 e0 43");
    EXPECT_EQ(decoded(bytes("01 00 00 00 00 00 00 e0 43")), Value(largest));
}

TEST_F(BinaryFormatTest, ReadingIsLenientWhereTheFormatSaysSo) {
    // A byte other than 0 reads as true, here 02 and in the list below 07, although the writer
    // puts 01.
    EXPECT_EQ(decoded(bytes("03 02")), Value(true));
    EXPECT_EQ(decoded(bytes("08 02 00 00 00 07 00")), Value(BoolList{{true, false}}));
    // A date-time written before the epoch with a fraction of a millisecond rounds down.
    EXPECT_EQ(encoded(DateTime::fromMicrosecondsSinceEpoch(-1500, true)),
              "12 00 00 00 00 00 00 00 c0 01");
}

TEST_F(BinaryFormatTest, KeysAtTheirLimitsAreWritten) {
    BinaryWriter writer(registry);
    // The largest integer key, 2^32 - 1, fills all four bytes after the type 00.
    writer.writeKey(Key(int64_t{4294967295}));
    // An empty string key is valid: type 01 and size 00.
    writer.writeKey(Key(""));
    EXPECT_EQ(hex(writer.toBytes()), "00 ff ff ff ff 01 00");

    BinaryWriter longKey(registry);
    // The size of a string key is one byte, so 255 is the longest it can state; the 2 below counts
    // the type and that byte.
    longKey.writeKey(Key(std::string(255, 'k')));
    EXPECT_EQ(longKey.toBytes().size(), 2u + 255u);
    EXPECT_EQ(longKey.toBytes()[1], 0xff);
}

// A write that has to fail, and the exact message expected. It runs on a writer of its own, so
// bytes left by one case cannot affect the next.
struct RefusedWrite {
    const char* name;
    std::function<void(BinaryWriter&)> write;
    const char* message;
};

// Nothing that would read back as something else, or not at all, is encoded.
TEST_F(BinaryFormatTest, WritesThatCouldNotBeReadBackFail) {
    const RefusedWrite cases[] = {
        {"negative integer key",
         [](BinaryWriter& w) {
             w.writeFrame(Frame{-1, true});
         },
         "Integer keys need to be in the range 0 - 4294967295."},
        {"integer key above 32 bits",
         [](BinaryWriter& w) {
             // 2^32 is the first integer that four bytes cannot hold; cut to 32 bits it would read
             // back as key 0.
             w.writeFrame(Frame{int64_t{4294967296}, true});
         },
         "Integer keys need to be in the range 0 - 4294967295."},
        {"string key of 256 bytes",
         [](BinaryWriter& w) {
             // In one byte, a size of 256 would wrap to 0 and read back as an empty key.
             w.writeFrame(Frame{std::string(256, 'k'), true});
         },
         "String keys need to be valid UTF-8 of at most 255 bytes."},
        {"string key that is not UTF-8",
         [](BinaryWriter& w) {
             // The byte ff occurs nowhere in well-formed UTF-8.
             w.writeFrame(Frame{"\xff", true});
         },
         "String keys need to be valid UTF-8 of at most 255 bytes."},
        {"string value that is not UTF-8",
         [](BinaryWriter& w) {
             // c3 announces a second byte that is not there. The string sits behind a good one in
             // a list, so elements have to be checked too.
             w.write(List{"ok", "\xc3"});
         },
         "Cannot write a string that is not valid UTF-8."},
        {"big integer of 256 digits",
         [](BinaryWriter& w) { w.write(BigInt::parse(std::string(256, '7'))); },
         "Cannot write a BigInt whose decimal text is longer than 255 characters."},
        {"record without adapter",
         [](BinaryWriter& w) {
             // A local type has a long qualified name; the message is expected to show only its
             // last part.
             struct Unregistered : VeskObject {};
             w.write(List{std::make_shared<Unregistered>()});
         },
         "Cannot write, unknown type: Unregistered. No adapter is registered for it."},
        {"values nested too deep",
         [](BinaryWriter& w) {
             Value nested = 1;
             // kMaxNesting lists around one integer make kMaxNesting + 1 levels, one more than the
             // limit.
             for (int i = 0; i < kMaxNesting; ++i) {
                 nested = List{nested};
             }
             w.write(nested);
         },
         "Cannot write, values are nested more than 512 levels deep."},
    };
    for (const RefusedWrite& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryWriter writer(registry);
        EXPECT_EQ(errorOf<std::exception>([&] { c.write(writer); }), c.message);
    }
    BinaryWriter writer(registry);
    // The sign counts as a character: "-" and 254 digits are exactly the 255 allowed.
    EXPECT_NO_THROW(writer.write(BigInt::parse("-" + std::string(254, '7'))));
}

TEST_F(BinaryFormatTest, ReadFrameFindsNoFrameInUntrustworthyBytes) {
    // The 13-byte frame for key "a" and value true; the damaged cases below are cut or altered
    // copies of it.
    const std::string good = "0d 00 00 00 01 01 61 03 01 6e 7f a5 87";
    // Each case breaks one condition. A frame needs 8 bytes for its length and checksum alone, so
    // 7 is impossible; 0e asks for 14 bytes where 13 exist; the last two differ from the good
    // frame in a single bit.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty buffer", ""},
        {"three bytes", "0d 00 00"},
        {"length below 8", "07 00 00 00 01 01 61 03 01 6e 7f a5 87"},
        {"length past the end", "0e 00 00 00 01 01 61 03 01 6e 7f a5 87"},
        {"checksum off by one bit", "0d 00 00 00 01 01 61 03 01 6e 7f a5 86"},
        {"value off by one bit", "0d 00 00 00 01 01 61 03 00 6e 7f a5 87"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto input = bytes(c.bytes);
        BinaryReader reader(input, registry);
        // Damage gives a null pointer and no exception, so a caller can tell the end of the usable
        // bytes from contents that fail to decode.
        EXPECT_EQ(reader.readFrame(0), nullptr);
    }
    // Two frames back to back, 13 and 11 bytes long, so the second starts at offset 13 and nothing
    // remains after it.
    const auto input = bytes(good + " 0b 00 00 00 01 01 61 3c 81 07 bd");
    BinaryReader reader(input, registry);
    const FramePtr first = reader.readFrame(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(toString(*first), "Frame(key: a, value: true, length: 13, offset: 0)");
    const FramePtr second = reader.readFrame(13);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(toString(*second), "Frame.deleted(key: a, length: 11)");
    EXPECT_EQ(reader.availableBytes(), 0u);
}

// Builds a frame around `body` (key and value bytes) with a correct checksum.
std::vector<uint8_t> checksummedFrame(const std::string& body) {
    // The body comes without length and checksum, which are put around it here. For "02 01 61" the
    // length is 3 + 8 = 11.
    std::vector<uint8_t> frame = bytes(body);
    const auto length = static_cast<uint32_t>(frame.size() + 8);
    // Only the lowest length byte is filled in, so a body may have at most 247 bytes.
    frame.insert(frame.begin(), {static_cast<uint8_t>(length), 0, 0, 0});
    // The checksum covers the length bytes, so it is computed after they are in front. It comes
    // from zlib and not from Crc32, which keeps the expected value independent of the code under
    // test.
    const uLong crc = crc32(0L, frame.data(), static_cast<uInt>(frame.size()));
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first, as for the length.
        frame.push_back(static_cast<uint8_t>(crc >> (8 * i)));
    }
    return frame;
}

// A frame whose checksum holds but whose contents cannot be decoded is an error, not the
// end of the trustworthy bytes.
TEST_F(BinaryFormatTest, UndecodableFramesWithGoodChecksumsFail) {
    // Most bodies start with 01 01 61, the key "a", and go wrong in the value. Sizes promise more
    // than is there: the string states 5 bytes and has 1, and the list states 4294967295 elements
    // with one byte following. The id 20 in hex is the 32 of its message. The date-time holds a
    // float far beyond int64_t, and its message shows the largest int64_t.
    const struct {
        const char* name;
        const char* body;
        const char* message;
    } cases[] = {
        {"key type 2", "02 01 61", "Unsupported key type. Frame might be corrupted."},
        {"unregistered record id", "01 01 61 20",
         "Cannot read, unknown typeId: 32. No adapter is registered for it."},
        {"unassigned id", "01 01 61 0d",
         "Cannot read, unknown typeId: 13. No adapter is registered for it."},
        {"string past the frame", "01 01 61 04 05 00 00 00 61", RangeError::kMessage},
        {"key past the frame", "01 05 61", RangeError::kMessage},
        {"malformed UTF-8 value", "01 01 61 04 01 00 00 00 ff",
         "Cannot read a string that is not valid UTF-8."},
        {"malformed UTF-8 key", "01 01 c0 03 01", "Cannot read a string that is not valid UTF-8."},
        {"integer from NaN", "01 01 61 01 00 00 00 00 00 00 f8 7f",
         "Cannot read an integer from an infinite or NaN float."},
        {"list of four billion", "01 01 61 0a ff ff ff ff 00", RangeError::kMessage},
        {"map of four billion", "01 01 61 0b ff ff ff ff 00 00", RangeError::kMessage},
        {"big integer that is no number", "01 01 61 11 02 31 2e", "Could not parse BigInt: \"1.\""},
        {"date-time out of range", "01 01 61 12 00 00 00 00 00 00 f0 7e 01",
         "DateTime is outside valid range: 9223372036854775807"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frame = checksummedFrame(c.body);
        BinaryReader reader(frame, registry);
        // RangeError derives from std::out_of_range and is not a VeskError, so errorOf() needs it
        // named to catch both kinds.
        EXPECT_EQ(errorOf<RangeError>([&] { reader.readFrame(0); }), c.message);
    }
}

TEST_F(BinaryFormatTest, DeeplyNestedValuesFailInsteadOfExhaustingTheStack) {
    std::string nested;
    for (int i = 0; i < 100000; ++i) {
        // One list holding one element, which is the next list; the 00 added after the loop is a
        // null in the innermost.
        nested += "0a 01 00 00 00 ";
    }
    const auto input = bytes(nested + "00");
    BinaryReader reader(input, registry);
    // With 100000 levels, a reader that recursed without a limit could run out of stack, which no
    // catch could turn into a message.
    EXPECT_EQ(errorOf<std::exception>([&] { reader.read(); }),
              "Cannot read, values are nested more than 512 levels deep.");
}

}  // namespace
}  // namespace vesk
