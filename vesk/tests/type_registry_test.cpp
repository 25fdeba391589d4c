// Record adapters: their stored ids, the checks of registration and which adapter a value
// is written with.

#include "adapters/built_in_adapters.h"
#include "support/hex.h"
#include "support/test_records.h"
#include "vesk/binary/binary_reader.h"
#include "vesk/binary/binary_writer.h"
#include "vesk/registry/type_registry_impl.h"
#include "vesk/vesk_error.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using test::bytes;
using test::hex;

// These records have no data, so only their dynamic type can decide which adapter writes them.
class Shape : public VeskObject {};
class Circle : public Shape {};
class Square : public Shape {};

// Writes one marker byte, so a test sees which adapter served a value.
template <class Record>
class MarkerAdapter : public TypedAdapter<Record> {
public:
    MarkerAdapter(int typeId, uint8_t marker) : TypedAdapter<Record>(typeId), _marker(marker) {}

    std::shared_ptr<Record> read(BinaryReader& reader) override {
        // The marker must be consumed although its value is unused, or the reader would stand on
        // it for the next value.
        reader.readByte();
        return std::make_shared<Record>();
    }
    void write(BinaryWriter& writer, const Record&) override { writer.writeByte(_marker); }

private:
    uint8_t _marker;
};

class TypeRegistryTest : public ::testing::Test {
protected:
    // The built-in adapters come first, as in the other fixtures, so records are registered beside
    // them.
    TypeRegistryTest() { registerBuiltInAdapters(registry); }

    std::string encoded(const Value& value) {
        BinaryWriter writer(registry);
        writer.write(value);
        return hex(writer.toBytes());
    }

    // Returns the message of a refused registration, or "registered" when it went through, so an
    // unexpected success shows up in the comparison.
    std::string registrationError(std::shared_ptr<TypeAdapter> adapter) {
        try {
            registry.registerAdapter(std::move(adapter));
        } catch (const VeskError& error) {
            return error.message();
        }
        return "registered";
    }

    TypeRegistryImpl registry;
};

// Ids 0 and 223 are the ends of the allowed range: 0 + 32 = 32 is written as 20, and 223 + 32 =
// 255 as ff, the largest value one byte holds.
TEST_F(TypeRegistryTest, DeclaredIdsAreStoredThirtyTwoHigher) {
    registry.registerAdapter(std::make_shared<MarkerAdapter<Circle>>(0, 0xc0));
    registry.registerAdapter(std::make_shared<MarkerAdapter<Square>>(223, 0x5a));
    EXPECT_EQ(encoded(std::make_shared<Circle>()), "20 c0");
    EXPECT_EQ(encoded(std::make_shared<Square>()), "ff 5a");
    ASSERT_NE(registry.findAdapterForTypeId(255), nullptr);
    EXPECT_EQ(registry.findAdapterForTypeId(255)->typeId, 255);
    // The lookup takes stored ids, so the declared id 223 finds nothing; its adapter is under 255.
    EXPECT_EQ(registry.findAdapterForTypeId(223), nullptr);
}

TEST_F(TypeRegistryTest, RefusedRegistrationsLeaveTheRegistryAsItWas) {
    registry.registerAdapter(std::make_shared<MarkerAdapter<Circle>>(0, 0xc0));
    // 224 + 32 = 256 would no longer fit the single id byte.
    EXPECT_EQ(registrationError(std::make_shared<MarkerAdapter<Square>>(224, 1)),
              "TypeId 224 not allowed.");
    EXPECT_EQ(registrationError(std::make_shared<MarkerAdapter<Square>>(-1, 1)),
              "TypeId -1 not allowed.");
    // The message names the declared id 0, not the stored 32.
    EXPECT_EQ(registrationError(std::make_shared<MarkerAdapter<Square>>(0, 1)),
              "There is already a TypeAdapter for typeId 0.");
    // "Circle" still gets its first adapter, and "Square", used in all three refused attempts, has
    // none.
    EXPECT_EQ(encoded(std::make_shared<Circle>()), "20 c0");
    EXPECT_EQ(registry.findAdapterForValue(std::make_shared<Square>()), nullptr);
}

// The adapter for `Shape` is registered first and also fits a `Circle`, so taking the first match
// would write 21 01. The exact match gives 2 + 32 = 34, written as 22.
TEST_F(TypeRegistryTest, TheExactTypeWinsOverAnEarlierBaseType) {
    registry.registerAdapter(std::make_shared<MarkerAdapter<Shape>>(1, 0x01));
    registry.registerAdapter(std::make_shared<MarkerAdapter<Circle>>(2, 0x02));
    EXPECT_EQ(encoded(std::make_shared<Circle>()), "22 02");
    // A derived type without an adapter of its own takes its base type's.
    EXPECT_EQ(encoded(std::make_shared<Square>()), "21 01");
    EXPECT_EQ(encoded(std::make_shared<Shape>()), "21 01");
}

TEST_F(TypeRegistryTest, AnAdapterForEveryRecordIsWarnedAbout) {
    ::testing::internal::CaptureStdout();
    // `VeskObject` is the base of all records, so this adapter would fit each one that has no
    // adapter of its own.
    registry.registerAdapter(std::make_shared<MarkerAdapter<VeskObject>>(5, 0));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Warning: a type adapter is being registered for the dynamic type; it would then "
              "handle every write to Vesk. Register each adapter for its own record type "
              "instead.\n");
    ::testing::internal::CaptureStdout();
    // An adapter for a specific record type prints nothing.
    registry.registerAdapter(std::make_shared<MarkerAdapter<Circle>>(6, 0));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(TypeRegistryTest, UnregisteredStoredIdsCannotBeRead) {
    registry.registerAdapter(std::make_shared<test::NoteRecordAdapter>());
    // The byte 25 is 37, which is 5 + 32; the only record adapter here is stored under 3 + 32 =
    // 35. The error names the stored id.
    const auto input = bytes("25 00");  // declared id 5: no adapter
    BinaryReader reader(input, registry);
    try {
        reader.read();
        FAIL() << "read an unregistered id";
    } catch (const VeskError& error) {
        EXPECT_EQ(error.message(),
                  "Cannot read, unknown typeId: 37. No adapter is registered for it.");
    }
}

TEST_F(TypeRegistryTest, DateTimesKeepTheirIdAndZoneWhenReadAndWrittenAgain) {
    // The eight bytes after the id are the double 1000.0. Id 12 adds a byte that tells UTC from
    // local time, while id 10 has none; a value read with id 10 must go back out as 10 and not
    // gain the extra byte.
    const char* stored[] = {
        "12 00 00 00 00 00 40 8f 40 01",  // UTC
        "12 00 00 00 00 00 40 8f 40 00",  // local
        "10 00 00 00 00 00 40 8f 40",     // without time zone
    };
    for (const char* input : stored) {
        SCOPED_TRACE(input);
        const auto data = bytes(input);
        BinaryReader reader(data, registry);
        EXPECT_EQ(encoded(reader.read()), hex(data));
    }
}

TEST_F(TypeRegistryTest, RecordsAreWrittenFieldByField) {
    registry.registerAdapter(std::make_shared<test::NoteRecordAdapter>());
    // The id 23 is 3 + 32 = 35, and 02 is the field count. Field 0 is a string (04) with the
    // length 2, and field 1 is an integer (01) stored as the double 3.0, whose last bytes are 08
    // 40.
    const std::string stored =
        "23 02 00 04 02 00 00 00 67 31 01 01 00 00 00 00 00 00 08 40";  // "g1", 3
    EXPECT_EQ(encoded(std::make_shared<test::NoteRecord>("g1", 3)), hex(bytes(stored)));
    const auto data = bytes(stored);
    BinaryReader reader(data, registry);
    // Reading the same bytes back checks the other direction, so a mistake shared by the adapter's
    // `read` and `write` cannot hide in a round trip.
    const auto note = reader.read().record<test::NoteRecord>();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->title, "g1");
    EXPECT_EQ(note->count, 3);
}

}  // namespace
}  // namespace vesk
