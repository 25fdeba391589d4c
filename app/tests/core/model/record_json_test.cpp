// The records' JSON forms, compared as text (key order matters), their readers, and the
// text forms of log lines.

#include "core/model/fields/date_time_text.h"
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
#include "core/model/replies/friend.h"
#include "core/model/replies/qr_code_model.h"

#include "sample_times.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The dump is compared as UTF-8 bytes, which is what toStdString gives, so the Chinese texts in
// the expected literals are compared exactly too.
std::string text(const OrderedJson& json) {
    return dumpJson(json).toStdString();
}

// Builds a new host on each call, so a test may change its copy, as the unknown login kind and the
// log line tests do, without touching the others.
std::shared_ptr<HostModel> sampleHost() {
    auto host = std::make_shared<HostModel>("h", "10.0.0.1", 22, "default", "root", std::nullopt,
                                            "web", "备注", LoginKind::Password, "utf-8");
    host->lastConnection = kUtcSecond;
    host->order = 3;
    return host;
}

// The record is made by a function, so it is built while the test runs. Built in the static table
// itself, a constructor or reader that threw would end the program before any test had started.
// The name labels failures and is also the key by which the reader test finds a form, so it must
// be unique.
struct JsonCase {
    const char* name;
    std::function<OrderedJson()> json;
    const char* expected;
};

// Expected forms are raw literals joined by the compiler, so they must hold no blank or line break
// that the dump does not write. Null fields are written out as null and not left off.
const JsonCase kForms[] = {
    {"host", [] { return sampleHost()->toJson(); },
     R"({"id":"h","ipAddress":"10.0.0.1","port":22,"groupId":"default","username":"root",)"
     R"("password":null,"name":"web","remark":"备注","lastConnection":"1970-01-01T00:00:01.000Z",)"
     R"("order":3,"connectionType":0,"encoding":"utf-8","syncStatus":0,"certificateId":null,)"
     R"("version":1,"connectStatus":0})"},
    {"host with a login kind of another number",
     [] {
         // The number is written as it stands, although it has no named login kind.
         auto host = sampleHost();
         host->connectionType = LoginKind(7);
         return host->toJson();
     },
     R"({"id":"h","ipAddress":"10.0.0.1","port":22,"groupId":"default","username":"root",)"
     R"("password":null,"name":"web","remark":"备注","lastConnection":"1970-01-01T00:00:01.000Z",)"
     R"("order":3,"connectionType":7,"encoding":"utf-8","syncStatus":0,"certificateId":null,)"
     R"("version":1,"connectStatus":0})"},
    {"group", [] { return GroupModel("g1", "A", "FF000000").toJson(); },
     R"({"id":"g1","name":"A","color":"FF000000","syncStatus":0,"version":1,"hostNum":0})"},
    {"private key", [] { return CertificateModel("c", "k", 3, "PEM", std::nullopt).toJson(); },
     R"({"id":"c","name":"k","length":3,"privateKey":"PEM","privateKeyPassword":null,"version":1})"},
    {"user, token fourth",
     [] {
         // The constructor takes the status; the other fields start as null. Setting the token
         // alone shows its place, between pwd and email.
         UserModel user(1);
         user.id = "u";
         user.token = "t";
         return user.toJson();
     },
     R"({"id":"u","name":null,"pwd":null,"token":"t","email":null,"createAt":null,"regIp":null,)"
     R"("source":null,"personId":null,"shareToken":null,"status":1})"},
    {"command",
     [] {
         // Offsets count characters and not UTF-8 bytes: "cat " takes 0 to 3, and the seven
         // characters of "{[$文件]}" run from 4 to the exclusive end 11. Counted in bytes the end
         // would be 15. No group is passed, so the form shows the constructor's default "0".
         return CommandModel("c", "n", "cat {[$文件]}",
                             CommandModel::parseCodeParams("cat {[$文件]}"), "2024-01-02 03:04:05")
             .toJson();
     },
     R"({"id":"c","name":"n","code":"cat {[$文件]}","codeParams":[{"index":{"start":4,"end":11},)"
     R"("content":"{[$文件]}","paramName":"文件"}],"groupId":"0","createTime":"2024-01-02 03:04:05",)"
     R"("version":1,"syncStatus":0,"share":0})"},
    {"command without parameters list",
     [] { return CommandModel("c", "n", "ls", std::nullopt, "t", std::nullopt).toJson(); },
     R"({"id":"c","name":"n","code":"ls","codeParams":null,"groupId":null,"createTime":"t",)"
     R"("version":1,"syncStatus":0,"share":0})"},
    {"command group", [] { return CommandGroupModel("g", "n", "t").toJson(); },
     R"({"id":"g","name":"n","createTime":"t","version":1,"syncStatus":0})"},
    {"option setting",
     [] {
         // The value keeps its own type in the JSON form: 2 is written as a number, while the next
         // case writes a text in the same field.
         return ConfigItem("o", "t", "option", 2, "g",
                           ConfigOptions{std::make_shared<ConfigOption>(1, "a", "b")})
             .toJson();
     },
     R"({"name":"o","tips":"t","type":"option","value":2,"options":[{"id":1,"name":"a","tips":"b"}],)"
     R"("group":"g"})"},
    {"sync password setting, with its value",
     [] { return ConfigItem("syn_pwd", "云同步密码", "text", "secret", "杂项").toJson(); },
     R"({"name":"syn_pwd","tips":"云同步密码","type":"text","value":"secret","options":null,)"
     R"("group":"杂项"})"},
    {"activity record", [] { return ActiveStatusModel("1", "", std::nullopt).toJson(); },
     R"({"id":"1","noticeRead":"","skipVersion":null})"},
    {"highlight rule",
     [] {
         // The backslashes are single in the pattern but doubled in the form, as JSON has to
         // escape them.
         return HighlightModel("r", "ip地址", R"((\d+\.){3}\d+(:\d+)?)", "#55A9D3", kUtcSecond)
             .toJson();
     },
     R"({"id":"r","name":"ip地址","regex":"(\\d+\\.){3}\\d+(:\\d+)?","color":"#55A9D3",)"
     R"("createdAt":"1970-01-01T00:00:01.000Z"})"},
    {"note, version before sync status",
     [] {
         // A time on a whole millisecond is written with three decimals, and one with microseconds
         // left over with six: 1,000,005 microseconds give 00:00:01.000005. The last three
         // arguments are version, sync status and type; the form's key order follows them, while a
         // note group has its sync status first.
         return NoteModel("n", "t", "c", kUtcSecond,
                          vesk::DateTime::fromMicrosecondsSinceEpoch(1'000'005, true), "g", "p", 0,
                          0, 1)
             .toJson();
     },
     R"({"id":"n","title":"t","content":"c","createdAt":"1970-01-01T00:00:01.000Z",)"
     R"("updatedAt":"1970-01-01T00:00:01.000005Z","groupId":"g","plainText":"p","version":0,)"
     R"("syncStatus":0,"type":1})"},
    {"note group", [] { return NoteGroupModel("g", "n", kUtcSecond, kUtcSecond, 0, 2).toJson(); },
     R"({"id":"g","name":"n","createdAt":"1970-01-01T00:00:01.000Z",)"
     R"("updatedAt":"1970-01-01T00:00:01.000Z","syncStatus":0,"version":2})"},
    {"forward rule", [] { return ForwardModel("f", "", "h", "0", "l", "22", "r", "80").toJson(); },
     R"({"uuid":"f","name":"","hostUUID":"h","type":"0","localIP":"l","localPort":"22",)"
     R"("remoteHost":"r","remotePort":"80","isRunning":false})"},
    {"partner",
     [] {
         // The input lists its keys in another order than the form, so the order checked is the
         // one toJson sets and not one carried over from the source.
         return Friend::fromJson(
                    parseJson(R"({"sort":5,"url":"u","state":1,"svgWhite":"w",)"
                              R"("svgBlack":"b","description":"d","name":"n","id":1})"))
             .toJson();
     },
     R"({"id":1,"name":"n","description":"d","svgBlack":"b","svgWhite":"w","url":"u","state":1,)"
     R"("sort":5})"},
    {"QR code",
     [] {
         // Shuffled input again, as for the partner above.
         return QRCodeModel::fromJson(
                    parseJson(R"({"state":1,"type":2,"url":"u","name":"n","id":7})"))
             .toJson();
     },
     R"({"id":7,"name":"n","url":"u","type":2,"state":1})"},
};

// A new field changes the text of its record's form, so it needs its place in the expected literal
// too.
TEST(RecordJson, FormsKeepTheirKeyOrder) {
    for (const JsonCase& form : kForms) {
        SCOPED_TRACE(form.name);
        EXPECT_EQ(text(form.json()), form.expected);
    }
}

// Reads each listed form and writes it again; the text must come out unchanged, so a field that
// the reader skips or alters shows up unless its value equals the default. The partner and QR code
// forms are not listed, as they already pass through fromJson in the table.
TEST(RecordJson, ReadersGiveBackTheFormsTheyRead) {
    // Each name must be spelled exactly as in kForms, because the form to read is looked up by it.
    const std::vector<std::pair<const char*, std::function<OrderedJson(const OrderedJson&)>>>
        readers = {
            {"host", [](const OrderedJson& j) { return HostModel::fromJson(j)->toJson(); }},
            {"host with a login kind of another number",
             [](const OrderedJson& j) { return HostModel::fromJson(j)->toJson(); }},
            {"group", [](const OrderedJson& j) { return GroupModel::fromJson(j)->toJson(); }},
            {"private key",
             [](const OrderedJson& j) { return CertificateModel::fromJson(j)->toJson(); }},
            {"user, token fourth",
             [](const OrderedJson& j) { return UserModel::fromJson(j)->toJson(); }},
            {"command", [](const OrderedJson& j) { return CommandModel::fromJson(j)->toJson(); }},
            {"command without parameters list",
             [](const OrderedJson& j) { return CommandModel::fromJson(j)->toJson(); }},
            {"command group",
             [](const OrderedJson& j) { return CommandGroupModel::fromJson(j)->toJson(); }},
            {"note, version before sync status",
             [](const OrderedJson& j) { return NoteModel::fromJson(j)->toJson(); }},
            {"note group",
             [](const OrderedJson& j) { return NoteGroupModel::fromJson(j)->toJson(); }},
            {"forward rule",
             [](const OrderedJson& j) { return ForwardModel::fromJson(j)->toJson(); }},
        };
    for (const auto& [name, reader] : readers) {
        SCOPED_TRACE(name);
        // Compared as string_view, since comparing two const char pointers would compare addresses
        // and not the letters.
        const auto form =
            std::find_if(std::begin(kForms), std::end(kForms),
                         [&](const JsonCase& c) { return std::string_view(c.name) == name; });
        // Ends the test on a name without a form, before the end pointer would be dereferenced.
        ASSERT_NE(form, std::end(kForms));
        EXPECT_EQ(text(reader(parseJson(form->expected))), form->expected);
    }
}

// Shows which fields a reader may find missing or null and what it puts in their place. Fields
// that must be there are covered by MalformedObjectsFail.
TEST(RecordJson, DefaultsOfTheReaders) {
    // Port, password, remark, last connection, order and certificate are left out here; the reader
    // accepts that.
    const OrderedJson host = parseJson(
        R"({"id":"h","ipAddress":"a","groupId":"default","username":"u","name":"n",)"
        R"("connectionType":2,"encoding":"gbk","syncStatus":0,"version":4,"connectStatus":0})");
    EXPECT_EQ(HostModel::fromJson(host)->port, 22);
    // An absent port and a null one are separate cases for a reader, and both have to give 22.
    OrderedJson nullPort = host;
    nullPort["port"] = nullptr;
    EXPECT_EQ(HostModel::fromJson(nullPort)->port, 22);
    EXPECT_EQ(HostModel::fromJson(nullPort)->lastConnection, std::nullopt);

    // Id and the two dates are all a note needs. The dates carry no zone mark, which the reader
    // accepts.
    const auto note = NoteModel::fromJson(parseJson(
        R"({"id":"n","createdAt":"2024-05-01T08:30:00.000","updatedAt":"2024-05-01T08:30:00.000"})"));
    // Missing texts become empty texts and not null, and missing numbers become 0.
    EXPECT_EQ(note->title, "");
    EXPECT_EQ(note->content, "");
    EXPECT_EQ(note->groupId, "");
    EXPECT_EQ(note->plainText, "");
    EXPECT_EQ(note->version, 0);
    EXPECT_EQ(note->syncStatus, 0);
    EXPECT_EQ(note->type, 0);

    // A null name reads like a missing one, and a date without a time of day is accepted.
    const auto noteGroup = NoteGroupModel::fromJson(
        parseJson(R"({"id":"g","name":null,"createdAt":"2024-05-01","updatedAt":"2024-05-01"})"));
    EXPECT_EQ(noteGroup->name, "");
    EXPECT_EQ(noteGroup->version, 0);

    const auto forward = ForwardModel::fromJson(
        parseJson(R"({"uuid":"f","name":"","hostUUID":"h","type":"1","localIP":"127.0.0.1",)"
                  R"("localPort":"22","remoteHost":"r","remotePort":"8080"})"));
    // The running flag is the one field this rule leaves out, and it reads as false.
    EXPECT_FALSE(forward->isRunning);
    EXPECT_EQ(forward->localPort, "22");

    const auto command = CommandModel::fromJson(parseJson(
        R"({"id":"c","name":"n","code":"ls","createTime":"t","version":1,"syncStatus":0,"share":0})"));
    // The reader leaves a missing group as null, while the constructor called without a group
    // gives "0". Code that builds commands and code that reads them therefore start from different
    // values, and passing std::nullopt explicitly keeps the null.
    EXPECT_EQ(command->groupId, std::nullopt);
    EXPECT_EQ(command->codeParams, std::nullopt);
    EXPECT_EQ(CommandModel("c", "n", "ls", std::nullopt, "t").groupId, "0");

    // The status alone makes a valid user; the id may be null.
    const auto user = UserModel::fromJson(parseJson(R"({"status":0})"));
    EXPECT_EQ(user->id, std::nullopt);

    // Sort is 0 whether the key is absent, as here, or null, as in the next check.
    EXPECT_EQ(Friend::fromJson(parseJson(R"({"id":1,"name":"n","description":"d","svgBlack":"b",)"
                                         R"("svgWhite":"w","url":"u","state":1})"))
                  .sort,
              0);
    EXPECT_EQ(Friend::fromJson(parseJson(R"({"id":1,"name":"n","description":"d","svgBlack":"b",)"
                                         R"("svgWhite":"w","url":"u","state":1,"sort":null})"))
                  .sort,
              0);
}

// Each input has one thing wrong and is otherwise complete, so the exception can be put down to
// that one field. When a reader gains a required field, these inputs need it too, or they would
// fail for the wrong reason and still pass the test.
TEST(RecordJson, MalformedObjectsFail) {
    const std::vector<std::pair<const char*, std::function<void()>>> failures = {
        {"host without connectStatus",
         [] {
             // Connect status is required even though the port, when missing, has a default.
             HostModel::fromJson(parseJson(
                 R"({"id":"h","ipAddress":"a","port":22,"groupId":"default","username":"u",)"
                 R"("name":"n","connectionType":0,"encoding":"utf-8","syncStatus":0,"version":1})"));
         }},
        {"host whose port has a fraction",
         [] {
             // A fraction is refused, neither cut down to 22 nor replaced by the default that a
             // null port gets.
             HostModel::fromJson(parseJson(
                 R"({"id":"h","ipAddress":"a","port":22.5,"groupId":"default","username":"u",)"
                 R"("name":"n","connectionType":0,"encoding":"utf-8","syncStatus":0,"version":1,)"
                 R"("connectStatus":0})"));
         }},
        {"user without status", [] { UserModel::fromJson(parseJson(R"({"id":"u"})")); }},
        {"user with a null status",
         [] { UserModel::fromJson(parseJson(R"({"id":"u","status":null})")); }},
        {"user whose status is a text",
         [] { UserModel::fromJson(parseJson(R"({"status":"1"})")); }},
        {"note without id",
         [] {
             // Both dates are valid forms, so the missing id is what fails.
             NoteModel::fromJson(
                 parseJson(R"({"createdAt":"2024-05-01T08:30:00","updatedAt":"2024-05-01"})"));
         }},
        {"note with a date that is no ISO-8601",
         [] {
             // A date in day.month.year order is refused and not guessed at.
             NoteModel::fromJson(
                 parseJson(R"({"id":"n","createdAt":"01.05.2024","updatedAt":"2024-05-01"})"));
         }},
        {"note group without updatedAt",
         [] { NoteGroupModel::fromJson(parseJson(R"({"id":"g","createdAt":"2024-05-01"})")); }},
        {"forward rule without its remote port",
         [] {
             // Unlike the running flag, the remote port has no default.
             ForwardModel::fromJson(
                 parseJson(R"({"uuid":"f","name":"","hostUUID":"h","type":"0",)"
                           R"("localIP":"l","localPort":"1","remoteHost":"r"})"));
         }},
        {"forward rule whose port is a number",
         [] {
             // A number is not turned into text: the local port must already be a string, as "22".
             ForwardModel::fromJson(
                 parseJson(R"({"uuid":"f","name":"","hostUUID":"h","type":"0","localIP":"l",)"
                           R"("localPort":22,"remoteHost":"r","remotePort":"2"})"));
         }},
        {"command whose parameters hold a text",
         [] {
             // The list may be absent or null, but each entry of a list that is there has to be an
             // object.
             CommandModel::fromJson(
                 parseJson(R"({"id":"c","name":"n","code":"ls","codeParams":["x"],)"
                           R"("createTime":"t","version":1,"syncStatus":0,"share":0})"));
         }},
        {"command without share",
         [] {
             // Share has no default, though group and parameter list may be missing.
             CommandModel::fromJson(parseJson(
                 R"({"id":"c","name":"n","code":"ls","createTime":"t","version":1,"syncStatus":0})"));
         }},
        {"command group without version",
         [] {
             // A note group without a version reads as 0, but a command group without one is
             // refused.
             CommandGroupModel::fromJson(
                 parseJson(R"({"id":"g","name":"n","createTime":"t","syncStatus":0})"));
         }},
        {"partner with a null name",
         [] {
             // Null counts as a failure for a partner's name, while a null sort reads as 0.
             Friend::fromJson(parseJson(R"({"id":1,"name":null,"description":"d","svgBlack":"b",)"
                                        R"("svgWhite":"w","url":"u","state":1})"));
         }},
        {"QR code whose type has a fraction",
         [] {
             // Whole numbers are required here just as for the host's port.
             QRCodeModel::fromJson(
                 parseJson(R"({"id":1,"name":"n","url":"u","type":1.5,"state":1})"));
         }},
        {"QR code without state",
         [] { QRCodeModel::fromJson(parseJson(R"({"id":1,"name":"n","url":"u","type":1})")); }},
        {"a list where an object belongs", [] { GroupModel::fromJson(parseJson("[]")); }},
    };
    for (const auto& [name, read] : failures) {
        SCOPED_TRACE(name);
        // The type matters as well as the throw: a missing key, a wrong type and an unreadable
        // date must all surface as JsonTypeError, so a caller can handle bad input with one catch.
        EXPECT_THROW(read(), JsonTypeError);
    }
}

// Log lines hold a chosen set of fields, not the whole record, so they are checked apart from the
// JSON forms.
TEST(RecordJson, TextFormsOfLogLines) {
    auto host = sampleHost();
    // The sample host has no password, so one is set here; otherwise its absence from the text
    // would prove nothing.
    host->password = "hunter2-secret";
    // The login kind and connect status are printed as numbers, as in the JSON form.
    EXPECT_EQ(host->toString(),
              "HostModel{id: h, ipAddress: 10.0.0.1, port: 22, username: root, name: web, "
              "connectionType: 0, connectStatus: 0}");
    // Kept as a check of its own, so that it still guards the password if the expected text above
    // is changed along with toString.
    EXPECT_FALSE(host->toString().contains("hunter2"));

    // All fields of a forward rule are printed, with the running flag as the word true.
    EXPECT_EQ(
        ForwardModel("f", "db", "h", "0", "127.0.0.1", "5432", "10.0.0.2", "5432", true).toString(),
        "Forward{uuid: f, name: db, hostUUID: h, type: 0, localIP: 127.0.0.1, "
        "localPort: 5432, remoteHost: 10.0.0.2, remotePort: 5432, isRunning: true}");
}

}  // namespace
