// Reading stored record bodies: what each field reads as, the defaults some readers give,
// and the bodies that must fail.

#include "record_codec.h"

#include "core/model/fields/stored_fields.h"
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

#include "vesk/vesk_error.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::vector<std::pair<int, vesk::Value>>;

// Each byte is the record's type id plus 32: NoteModel has id 11, so its bodies start with 43. A
// wrong number here would hand the body to another record's reader.
constexpr int kHost = 32, kGroup = 33, kUser = 35, kCommand = 36, kConfig = 38;
constexpr int kCommandGroup = 40, kHighlight = 42, kNote = 43, kNoteGroup = 44, kForward = 45;

// Five seconds after the epoch. The tests never compare it; the date fields only need a value of
// the date-time kind.
const vesk::DateTime kTime = vesk::DateTime::fromMillisecondsSinceEpoch(5000);

// A complete host body, indices 0 to 14 once each in ascending order. The nulls stand at 5, 7, 8,
// 9 and 13, the fields a host may hold as null. Other tests derive their bodies from this one, and
// BodiesThatFail cuts it after seven entries, so both the order and the number of entries matter.
Fields hostFields() {
    return {{0, "h"},     {1, "10.0.0.1"}, {2, 22},      {3, "default"}, {4, "root"},
            {5, nullptr}, {6, "web"},      {7, nullptr}, {8, nullptr},   {9, nullptr},
            {10, 0},      {11, "utf-8"},   {12, 0},      {13, nullptr},  {14, 1}};
}

// Works on its own copy, so the caller's list stays whole, and the remaining fields keep their
// order. The field count is not part of the list: a caller that states it separately has to lower
// it too, as from 15 to 14 for a host that loses one field.
Fields without(Fields fields, int index) {
    std::erase_if(fields, [&](const auto& field) { return field.first == index; });
    return fields;
}

// Appends and does not replace. If the index is already in the list, the body holds it twice with
// the new value last; to swap a value, take the old one out with without() first.
Fields with(Fields fields, int index, vesk::Value value) {
    fields.emplace_back(index, std::move(value));
    return fields;
}

class RecordReadTest : public ::testing::Test {
protected:
    // Writes the list's size as the field count, repeated indices included, so a body read here
    // always agrees with itself about its length. Bodies whose count disagrees with their fields
    // are built in BodiesThatFail instead.
    template <class Record>
    std::shared_ptr<Record> read(int typeByte, const Fields& fields) {
        auto record =
            codec.decodeBytes(codec.body(typeByte, int(fields.size()), fields)).record<Record>();
        EXPECT_NE(record, nullptr);
        return record;
    }

    // gtest makes a new fixture for each test, so a codec is shared by the reads of one test and
    // by no other test.
    RecordCodec codec;
};

TEST_F(RecordReadTest, HostFieldsAndTheirNulls) {
    auto host = read<HostModel>(kHost, hostFields());
    EXPECT_EQ(host->id, "h");
    EXPECT_EQ(host->ipAddress, "10.0.0.1");
    EXPECT_EQ(host->port, 22);
    // A stored null in an optional field comes back as no value, not as an empty text or a zero.
    EXPECT_EQ(host->password, std::nullopt);
    EXPECT_EQ(host->remark, std::nullopt);
    EXPECT_EQ(host->lastConnection, std::nullopt);
    EXPECT_EQ(host->order, std::nullopt);
    EXPECT_EQ(host->certificateId, std::nullopt);
    EXPECT_EQ(host->encoding, "utf-8");
    EXPECT_EQ(host->version, 1);
    // No index of the body carries connectStatus, so this 0 is what the model holds when the
    // reader supplies nothing.
    EXPECT_EQ(host->connectStatus, 0);
}

TEST_F(RecordReadTest, LaterValuesReplaceEarlierOnesAndUnknownIndicesAreDropped) {
    // The body has 17 entries: the fifteen of the host, index 20, and index 6 a second time. The
    // second name stands behind the unknown index, so reading "later" also shows that the unknown
    // value was consumed whole and the next index was found in its place.
    auto host = read<HostModel>(kHost, with(with(hostFields(), 20, "extra"), 6, "later"));
    EXPECT_EQ(host->name, "later");

    // Index 3 is one that command groups no longer use. Its value has to be read past, or the
    // fields at 5, 6 and 7 behind it would be lost.
    auto group = read<CommandGroupModel>(
        kCommandGroup, {{0, "g"}, {1, "n"}, {3, "stray"}, {5, "t"}, {6, 2}, {7, 0}});
    EXPECT_EQ(group->id, "g");
    EXPECT_EQ(group->createTime, "t");
    EXPECT_EQ(group->version, 2);
    // Six fields went in and five come out: 28 is the type byte 40 in hex, 05 the count, and the
    // entries follow as 00, 01, 05, 06 and 07. A dropped value is therefore not carried along when
    // the record is written again.
    EXPECT_EQ(codec.encode(vesk::Value(group)),
              RecordCodec::normalized("28 05; 00 04 01 00 00 00 67; 01 04 01 00 00 00 6e;"
                                      "05 04 01 00 00 00 74; 06 01 00 00 00 00 00 00 00 40;"
                                      "07 01 00 00 00 00 00 00 00 00"));
}

TEST_F(RecordReadTest, DefaultsOfTheReadersThatGiveThem) {
    // This body stops at index 5, so the fields at 6 to 9 are absent and take the reader's
    // defaults.
    auto note =
        read<NoteModel>(kNote, {{0, "n"}, {1, "t"}, {2, "c"}, {3, kTime}, {4, kTime}, {5, "g"}});
    EXPECT_EQ(note->plainText, "");
    EXPECT_EQ(note->syncStatus, 0);
    EXPECT_EQ(note->version, 0);
    EXPECT_EQ(note->type, 0);

    // The same four fields, now present but null, must give the same defaults as absent ones.
    auto nulls = read<NoteModel>(kNote, {{0, "n"},
                                         {1, "t"},
                                         {2, "c"},
                                         {3, kTime},
                                         {4, kTime},
                                         {5, "g"},
                                         {6, nullptr},
                                         {7, nullptr},
                                         {8, nullptr},
                                         {9, nullptr}});
    EXPECT_EQ(nulls->plainText, "");
    EXPECT_EQ(nulls->version, 0);

    auto noteGroup = read<NoteGroupModel>(kNoteGroup, {{0, "g"}, {1, "n"}, {2, kTime}, {3, kTime}});
    EXPECT_EQ(noteGroup->syncStatus, 0);
    EXPECT_EQ(noteGroup->version, 0);

    // User bodies start at index 1. Only the id and the status are given; an absent optional field
    // such as pwd reads as no value, while a null status makes the body fail, as BodiesThatFail
    // shows.
    auto user = read<UserModel>(kUser, {{1, "u"}, {11, 1}});
    EXPECT_EQ(user->id, "u");
    EXPECT_EQ(user->pwd, std::nullopt);
    EXPECT_EQ(user->status, 1);

    auto group = read<GroupModel>(
        kGroup, {{0, "g"}, {1, "n"}, {2, "FF000000"}, {3, 0}, {4, 1}, {5, nullptr}});
    EXPECT_EQ(group->hostNum, std::nullopt);
    // The constructor's default is 0, yet the stored null above stays without a value: the reader
    // must not let the constructor's default replace what the box says.
    EXPECT_EQ(GroupModel("g", "n", "FF000000").hostNum, 0);

    auto command = read<CommandModel>(kCommand, {{0, "c"},
                                                 {1, "n"},
                                                 {2, "ls"},
                                                 {3, nullptr},
                                                 {4, nullptr},
                                                 {5, "t"},
                                                 {6, 1},
                                                 {7, 0},
                                                 {8, 0}});
    EXPECT_EQ(command->codeParams, std::nullopt);
    EXPECT_EQ(command->groupId, std::nullopt);
}

TEST_F(RecordReadTest, SettingsKeepTheKindOfTheirValue) {
    // The options are whole ConfigOption records nested in the list, and the reader turns them
    // into typed pointers. The setting's own value, 2, is the id of the second option.
    auto option = read<ConfigItem>(
        kConfig, {{0, "o"},
                  {1, "t"},
                  {2, "option"},
                  {3, 2},
                  {4, vesk::List{vesk::Value(std::make_shared<ConfigOption>(1, "粘贴", "贴")),
                                 vesk::Value(std::make_shared<ConfigOption>(2, "菜单", "单"))}},
                  {5, "终端"}});
    // Both checks stop the test here, before at(1) would look into an absent or shorter list.
    ASSERT_TRUE(option->options.has_value());
    ASSERT_EQ(option->options->size(), 2);
    EXPECT_EQ(option->options->at(1)->id, 2);
    EXPECT_EQ(option->options->at(1)->name, "菜单");
    EXPECT_EQ(option->options->at(1)->tips, "单");
    EXPECT_EQ(option->intValue(), 2);

    // Without index 4 the options have no value at all, which differs from an empty list.
    auto on = read<ConfigItem>(kConfig, {{0, "s"}, {1, "t"}, {2, "switch"}, {3, true}, {5, "g"}});
    EXPECT_EQ(on->boolValue(), true);
    EXPECT_EQ(on->options, std::nullopt);

    // A whole number answers both questions, as 16 and as 16.0.
    auto size = read<ConfigItem>(kConfig, {{0, "n"}, {1, "t"}, {2, "number"}, {3, 16}, {5, "g"}});
    EXPECT_EQ(size->intValue(), 16);
    EXPECT_EQ(size->numberValue(), 16.0);

    // A fraction is not rounded: 17.5 gives no intValue, neither 17 nor 18.
    auto scaled =
        read<ConfigItem>(kConfig, {{0, "n"}, {1, "t"}, {2, "number"}, {3, 17.5}, {5, "g"}});
    EXPECT_EQ(scaled->intValue(), std::nullopt);
    EXPECT_EQ(scaled->numberValue(), 17.5);
}

// Range stands for bytes that end too early, Type for a body that is complete as bytes but lacks a
// required field or holds a value of the wrong kind.
enum class Failure { Range, Type };

// The count is kept apart from the fields so that the two can disagree. A negative count asks for
// the type byte alone.
struct FailingBody {
    const char* name;
    int typeByte;
    int count;
    Fields fields;
    Failure failure;
};

TEST_F(RecordReadTest, BodiesThatFail) {
    const Fields host = hostFields();
    // Indices 0 to 6. The cut falls between two fields, so every field present is intact and only
    // the announced eighth one is missing.
    const Fields firstSevenOfHost(host.begin(), host.begin() + 7);
    // In each Type case the count equals the number of fields, for example 14 for the host without
    // its encoding. Otherwise the body could fail for its length before the missing or mistyped
    // field was noticed.
    const FailingBody cases[] = {
        {"a host whose count says 15 but whose bytes end after seven fields", kHost, 15,
         firstSevenOfHost, Failure::Range},
        {"a body without even its count", kGroup, -1, {}, Failure::Range},
        {"a host without its encoding", kHost, 14, without(host, 11), Failure::Type},
        {"a host whose port is a text", kHost, 15, with(without(host, 2), 2, "22"), Failure::Type},
        {"a host whose name is null", kHost, 15, with(without(host, 6), 6, nullptr), Failure::Type},
        {"a user whose status is null", kUser, 2, {{1, "u"}, {11, nullptr}}, Failure::Type},
        {"a note without its group",
         kNote,
         5,
         {{0, "n"}, {1, "t"}, {2, "c"}, {3, kTime}, {4, kTime}},
         Failure::Type},
        {"a note group without its update time",
         kNoteGroup,
         3,
         {{0, "g"}, {1, "n"}, {2, kTime}},
         Failure::Type},
        {"a highlight rule without its creation time",
         kHighlight,
         4,
         {{0, "r"}, {1, "n"}, {2, "x"}, {3, "#55A9D3"}},
         Failure::Type},
        {"a forward rule without isRunning",
         kForward,
         8,
         {{0, "f"}, {1, ""}, {2, "h"}, {3, "0"}, {4, "l"}, {5, "1"}, {6, "r"}, {7, "2"}},
         Failure::Type},
        {"a command group without its sync status",
         kCommandGroup,
         4,
         {{0, "g"}, {1, "n"}, {5, "t"}, {6, 1}},
         Failure::Type},
        {"a command whose parameters hold a text",
         kCommand,
         9,
         {{0, "c"},
          {1, "n"},
          {2, "ls"},
          {3, vesk::List{vesk::Value("x")}},
          {4, "0"},
          {5, "t"},
          {6, 1},
          {7, 0},
          {8, 0}},
         Failure::Type},
        {"a command whose parameter map has a number as key",
         kCommand,
         9,
         {{0, "c"},
          {1, "n"},
          {2, "ls"},
          {3, vesk::List{vesk::Map{{1, "x"}}}},
          {4, "0"},
          {5, "t"},
          {6, 1},
          {7, 0},
          {8, 0}},
         Failure::Type},
        {"a setting whose options hold a text",
         kConfig,
         6,
         {{0, "o"}, {1, "t"}, {2, "option"}, {3, 1}, {4, vesk::List{vesk::Value("x")}}, {5, "g"}},
         Failure::Type},
        {"a setting without its group",
         kConfig,
         4,
         {{0, "o"}, {1, "t"}, {2, "text"}, {3, ""}},
         Failure::Type},
    };
    for (const FailingBody& body : cases) {
        SCOPED_TRACE(body.name);
        std::vector<uint8_t> bytes;
        // Made by hand, because the body must end before its count.
        if (body.count < 0) {
            bytes = {uint8_t(body.typeByte)};
        } else {
            bytes = codec.body(body.typeByte, body.count, body.fields);
        }
        if (body.failure == Failure::Range) {
            try {
                codec.decodeBytes(bytes);
                // Reached only if decoding returned. It records a failure without leaving the
                // test, so the remaining cases still run.
                ADD_FAILURE() << "the body was read";
            } catch (const vesk::RangeError& error) {
                // Compares the characters, not the pointers: the message itself is part of what is
                // checked.
                EXPECT_STREQ(error.what(), "Not enough bytes available.");
            }
        } else {
            EXPECT_THROW(codec.decodeBytes(bytes), RecordTypeError);
        }
    }
}

}  // namespace
