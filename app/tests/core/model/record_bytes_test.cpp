// Records in the box encoding: the bytes each adapter writes, written out by hand from the
// record layouts, and reading them back.

#include "record_codec.h"
#include "sample_times.h"

#include "core/model/records/active_status_model.h"
#include "core/model/records/certificate_model.h"
#include "core/model/records/command_group_model.h"
#include "core/model/records/command_model.h"
#include "core/model/records/config_item.h"
#include "core/model/records/forward_model.h"
#include "core/model/records/group_model.h"
#include "core/model/records/highlight_model.h"
#include "core/model/records/host_model.h"
#include "core/model/records/note_group_model.h"
#include "core/model/records/note_model.h"
#include "core/model/records/user_model.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Pins the stored form of the records: a table pairs a way to build each record with its bytes
// written by hand, and one loop runs the pairs through RecordCodec in both directions. Records
// already stored depend on these layouts, so a changed index, type or starting value shows up as a
// byte difference. Several cases also fill in a field that must stay out of the box, which makes
// its absence from the bytes a real check.
struct ByteCase {
    const char* name;
    // A function and not a ready value, so the record is built inside the running test and not
    // while the table is initialised.
    std::function<vesk::Value()> record;
    // Spaces, semicolons and the case of the hex digits are only for the reader; the test
    // normalizes the text before comparing.
    const char* bytes;
};

// Integers are float64: 0 = 00*8, 1 = 00 00 00 00 00 00 f0 3f, 2 = ... 00 40, 3 = ... 08 40,
// 6 = ... 18 40, 22 = ... 36 40, 1000 = 00 00 00 00 00 40 8f 40. A date-time is id 18: the
// milliseconds as a float64 without a kind byte, then 1 for UTC or 0 for local time.
const ByteCase kByteCases[] = {
    {"the group of the worked example",
     [] { return vesk::Value(std::make_shared<GroupModel>("g1", "A", "FF000000")); },
     "21 06; 00 04 02 00 00 00 67 31; 01 04 01 00 00 00 41;"
     "02 04 08 00 00 00 46 46 30 30 30 30 30 30; 03 01 00 00 00 00 00 00 00 00;"
     "04 01 00 00 00 00 00 00 F0 3F; 05 01 00 00 00 00 00 00 00 00"},
    {"a host whose optional fields are null, its password kept out of the box",
     [] {
         // The password "pw" is given so that writing it to the box would change the bytes; a null
         // here would prove nothing.
         return vesk::Value(std::make_shared<HostModel>("h", "1", 22, "d", "u", "pw", "n",
                                                        std::nullopt, LoginKind::Password, "e"));
     },
     "20 0f; 00 04 01 00 00 00 68; 01 04 01 00 00 00 31; 02 01 00 00 00 00 00 00 36 40;"
     "03 04 01 00 00 00 64; 04 04 01 00 00 00 75; 05 00; 06 04 01 00 00 00 6e; 07 00; 08 00;"
     "09 00; 0a 01 00 00 00 00 00 00 00 00; 0b 04 01 00 00 00 65;"
     "0c 01 00 00 00 00 00 00 00 00; 0d 00; 0e 01 00 00 00 00 00 00 f0 3f"},
    {"a private key, its text and passphrase kept out of the box",
     [] { return vesk::Value(std::make_shared<CertificateModel>("c", "k", 3, "PEM", "pp")); },
     "22 06; 00 04 01 00 00 00 63; 01 04 01 00 00 00 6b; 02 01 00 00 00 00 00 00 08 40;"
     "03 04 00 00 00 00; 04 00; 05 01 00 00 00 00 00 00 f0 3f"},
    {"a user from index 1, its token and pwd kept out of the box",
     [] {
         // Built from its index alone and then filled field by field; whatever is not set here is
         // encoded as the constructor left it.
         auto user = std::make_shared<UserModel>(1);
         user->id = "u1";
         // Both pwd and token get a value so that leaving them out can be seen.
         user->pwd = "p";
         user->token = "t";
         return vesk::Value(user);
     },
     "23 0b; 01 04 02 00 00 00 75 31; 02 00; 03 00; 04 00; 05 00; 06 00; 07 00; 08 00; 09 00;"
     "0a 00; 0b 01 00 00 00 00 00 00 f0 3f"},
    {"a command with one parameter map",
     [] {
         // The parameter map comes from the real parser, so this case also depends on it: for
         // "{[$x]}" it yields start 0, end 6, the content and the name x, and the bytes hold the
         // keys in the parser's order.
         return vesk::Value(std::make_shared<CommandModel>(
             "c", "n", "{[$x]}", CommandModel::parseCodeParams("{[$x]}"), "t"));
     },
     "24 09; 00 04 01 00 00 00 63; 01 04 01 00 00 00 6e; 02 04 06 00 00 00 7b 5b 24 78 5d 7d;"
     "03 0a 01 00 00 00 0b 03 00 00 00"
     "   04 05 00 00 00 69 6e 64 65 78 0b 02 00 00 00"
     "     04 05 00 00 00 73 74 61 72 74 01 00 00 00 00 00 00 00 00"
     "     04 03 00 00 00 65 6e 64 01 00 00 00 00 00 00 18 40"
     "   04 07 00 00 00 63 6f 6e 74 65 6e 74 04 06 00 00 00 7b 5b 24 78 5d 7d"
     "   04 09 00 00 00 70 61 72 61 6d 4e 61 6d 65 04 01 00 00 00 78;"
     "04 04 01 00 00 00 30; 05 04 01 00 00 00 74; 06 01 00 00 00 00 00 00 f0 3f;"
     "07 01 00 00 00 00 00 00 00 00; 08 01 00 00 00 00 00 00 00 00"},
    {"an option setting with its options nested as records",
     [] {
         // The value is the integer 2 here, a text in the sync password case and a bool in the
         // switch case; together they show that the value is encoded by the type it holds.
         return vesk::Value(std::make_shared<ConfigItem>(
             "o", "t", "option", 2, "g",
             ConfigOptions{std::make_shared<ConfigOption>(1, "a", "b")}));
     },
     "26 06; 00 04 01 00 00 00 6f; 01 04 01 00 00 00 74;"
     "02 04 06 00 00 00 6f 70 74 69 6f 6e; 03 01 00 00 00 00 00 00 00 40;"
     "04 0a 01 00 00 00 27 03 00 01 00 00 00 00 00 00 f0 3f 01 04 01 00 00 00 61"
     "   02 04 01 00 00 00 62;"
     "05 04 01 00 00 00 67"},
    {"the sync password setting, its value kept out of the box",
     [] {
         // The value is a non-empty text, so the empty one in the expected bytes can only come
         // from withholding it.
         return vesk::Value(std::make_shared<ConfigItem>("syn_pwd", "t", "text", "secret", "g"));
     },
     "26 06; 00 04 07 00 00 00 73 79 6e 5f 70 77 64; 01 04 01 00 00 00 74;"
     "02 04 04 00 00 00 74 65 78 74; 03 04 00 00 00 00; 04 00; 05 04 01 00 00 00 67"},
    {"a switch setting",
     [] { return vesk::Value(std::make_shared<ConfigItem>("s", "t", "switch", true, "g")); },
     "26 06; 00 04 01 00 00 00 73; 01 04 01 00 00 00 74; 02 04 06 00 00 00 73 77 69 74 63 68;"
     "03 03 01; 04 00; 05 04 01 00 00 00 67"},
    {"an option on its own",
     [] { return vesk::Value(std::make_shared<ConfigOption>(1, "a", "b")); },
     "27 03; 00 01 00 00 00 00 00 00 f0 3f; 01 04 01 00 00 00 61; 02 04 01 00 00 00 62"},
    {"a command group under indices 0, 1, 5, 6 and 7",
     [] { return vesk::Value(std::make_shared<CommandGroupModel>("g", "n", "t")); },
     "28 05; 00 04 01 00 00 00 67; 01 04 01 00 00 00 6e; 05 04 01 00 00 00 74;"
     "06 01 00 00 00 00 00 00 f0 3f; 07 01 00 00 00 00 00 00 00 00"},
    {"the activity record of a first start",
     [] { return vesk::Value(std::make_shared<ActiveStatusModel>("1", "", std::nullopt)); },
     "29 03; 00 04 01 00 00 00 31; 01 04 00 00 00 00; 02 00"},
    {"a highlight rule with a local creation time",
     [] {
         // The time is 1000 milliseconds marked as local, so the flag after the number is 0.
         return vesk::Value(
             std::make_shared<HighlightModel>("r", "n", "x", "#55A9D3", kLocalSecond));
     },
     "2a 05; 00 04 01 00 00 00 72; 01 04 01 00 00 00 6e; 02 04 01 00 00 00 78;"
     "03 04 07 00 00 00 23 35 35 41 39 44 33; 04 12 00 00 00 00 00 40 8f 40 00"},
    {"a Markdown note with a local and a UTC time",
     [] {
         // Both times have the same millisecond count and differ only in their zone, so the two
         // encodings differ in the last byte alone: 00 for local, 01 for UTC.
         return vesk::Value(std::make_shared<NoteModel>("n", "t", "c", kLocalSecond, kUtcSecond,
                                                        "g", "p", 0, 0, 1));
     },
     "2b 0a; 00 04 01 00 00 00 6e; 01 04 01 00 00 00 74; 02 04 01 00 00 00 63;"
     "03 12 00 00 00 00 00 40 8f 40 00; 04 12 00 00 00 00 00 40 8f 40 01;"
     "05 04 01 00 00 00 67; 06 04 01 00 00 00 70; 07 01 00 00 00 00 00 00 00 00;"
     "08 01 00 00 00 00 00 00 00 00; 09 01 00 00 00 00 00 00 f0 3f"},
    {"a note group",
     [] {
         // The call gives four values; the two numbers that follow in the bytes are what the model
         // starts with, so changing those starting values breaks this case.
         return vesk::Value(std::make_shared<NoteGroupModel>("g", "n", kLocalSecond, kLocalSecond));
     },
     "2c 06; 00 04 01 00 00 00 67; 01 04 01 00 00 00 6e; 02 12 00 00 00 00 00 40 8f 40 00;"
     "03 12 00 00 00 00 00 40 8f 40 00; 04 01 00 00 00 00 00 00 00 00;"
     "05 01 00 00 00 00 00 00 00 00"},
    {"a forward rule with an empty name and text ports",
     [] {
         // The ports are texts, unlike the host's port 22, which is passed and written as a
         // number.
         return vesk::Value(
             std::make_shared<ForwardModel>("f", "", "h", "0", "l", "22", "r", "80"));
     },
     "2d 09; 00 04 01 00 00 00 66; 01 04 00 00 00 00; 02 04 01 00 00 00 68;"
     "03 04 01 00 00 00 30; 04 04 01 00 00 00 6c; 05 04 02 00 00 00 32 32;"
     "06 04 01 00 00 00 72; 07 04 02 00 00 00 38 30; 08 03 00"},
};

// Reading is checked by encoding the decoded record again, so the models need no comparison of
// their own. This shows that what the box holds survives; fields kept out of the box are not
// covered by the second check, because they are absent from the bytes it starts from.
TEST(RecordBytes, EachAdapterWritesItsLayoutAndReadsItBack) {
    const RecordCodec codec;
    for (const ByteCase& example : kByteCases) {
        // Names the record in a failure message, since the bytes alone do not tell which case
        // failed.
        SCOPED_TRACE(example.name);
        const std::string expected = RecordCodec::normalized(example.bytes);
        EXPECT_EQ(codec.encode(example.record()), expected);
        // Decoding starts from the hand-written bytes and not from the encoder's output, so a
        // reader and a writer that share the same mistake cannot confirm each other.
        EXPECT_EQ(codec.encode(codec.decode(expected)), expected);
    }
}

}  // namespace
