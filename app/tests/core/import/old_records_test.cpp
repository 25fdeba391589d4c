// Old records of the earlier version's file turned into current records: the mapping of
// each kind, and objects that cannot be read.

#include "core/import/old_records.h"

#include "qt_printers.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Feeds small JSON objects straight to the five mapping functions and compares the records they
// return, with no file or store involved. Most inputs also carry old fields that must not reach
// the record, so the checks cover what is dropped as well as what is kept. The last test turns
// this round and expects a JsonTypeError for objects that lack a field or hold one of the wrong
// type.
OrderedJson json(const char* text) {
    return parseJson(QByteArray(text));
}

// The mappings of commands and folders take the time as an argument, so a fixed text lets
// createTime be compared exactly.
const QString kNow = QStringLiteral("2026-01-02 03:04:05");

// The colour is taken as an unsigned 32-bit value and written as eight upper-case hex digits,
// alpha first. For example -16777216 wraps to 4278190080, which is FF000000, and 255 is padded to
// 000000FF.
TEST(OldRecords, GroupsKeepTheirIdAndNameAndSpellTheirColourAsArgbHex) {
    struct Case {
        const char* old;
        const char* color;
    };
    for (const Case& c : {
             Case{R"({"name":"生产","color":4294198070,"hostCount":3,"uuid":"g1"})", "FFF44336"},
             // Signed 32-bit values as the earlier version wrote them.
             Case{R"({"name":"生产","color":-16777216,"hostCount":0,"uuid":"g1"})", "FF000000"},
             Case{R"({"name":"生产","color":255,"hostCount":0,"uuid":"g1"})", "000000FF"},
         }) {
        const auto group = groupFromOld(json(c.old));
        EXPECT_EQ(group->id, "g1");
        EXPECT_EQ(group->name, "生产");
        EXPECT_EQ(group->color, c.color) << c.old;
        EXPECT_EQ(group->syncStatus, 0);
        EXPECT_EQ(group->version, 1);
        // The old hostCount is not carried over: the first case has 3 and still gives 0.
        EXPECT_EQ(group->hostNum, 0);
    }
}

TEST(OldRecords, PrivateKeysAreTrimmedToUnixLineEndsAndCountTheStoredText) {
    const auto key = certificateFromOld(json(R"({"uuid":"k1","name":"deploy","type":"RSA",
        "length":2048,"privateKey":"  -----BEGIN-----\r\nAAAA\r\n-----END-----\r\n",
        "privateKeyPassword":"pass","version":7})"));
    EXPECT_EQ(key->id, "k1");
    EXPECT_EQ(key->name, "deploy");
    // Outer blanks and line ends go, and each inner CR LF becomes a single LF.
    EXPECT_EQ(key->privateKey, "-----BEGIN-----\nAAAA\n-----END-----");
    // The characters as stored, before the trimming: 2 + 15 + 2 + 4 + 2 + 13 + 2.
    EXPECT_EQ(key->length, 40);
    EXPECT_EQ(key->privateKeyPassword, std::optional<QString>("pass"));
    // A new record starts at version 1, whatever the old object says; here it says 7.
    EXPECT_EQ(key->version, 1);
}

// A keyPath that is missing or empty means a password login without a certificate; any other text
// becomes the certificate id. A missing or null group falls back to "default", and a missing name
// to the host's address.
TEST(OldRecords, HostsLogInByKeyOnlyWithAKeyPathAndFillTheirDefaults) {
    struct Case {
        const char* old;
        LoginKind connectionType;
        std::optional<QString> certificateId;
        QString groupId;
        QString password;
        QString name;
    };
    const std::optional<QString> none;
    for (const Case& c : {
             Case{R"({"host":"10.0.0.5","port":2222,"username":"root","uuid":"h1"})",
                  LoginKind::Password, none, "default", "", "10.0.0.5"},
             Case{R"({"host":"10.0.0.5","port":22,"username":"root","uuid":"h1","keyPath":"",
                      "password":"pw","name":"web","group":"g1"})",
                  LoginKind::Password, none, "g1", "pw", "web"},
             Case{R"({"host":"10.0.0.5","port":22,"username":"root","uuid":"h1","keyPath":"k1",
                      "group":null,"lastTime":"2023-04-05T06:07:08.000","keyBoard":true})",
                  LoginKind::PrivateKey, QString("k1"), "default", "", "10.0.0.5"},
         }) {
        const auto host = hostFromOld(json(c.old));
        EXPECT_EQ(host->id, "h1");
        EXPECT_EQ(host->ipAddress, "10.0.0.5");
        EXPECT_EQ(host->username, "root");
        EXPECT_EQ(host->connectionType, c.connectionType) << c.old;
        EXPECT_EQ(host->certificateId, c.certificateId) << c.old;
        EXPECT_EQ(host->groupId, c.groupId) << c.old;
        // A missing password becomes an empty text, not an absent value.
        EXPECT_EQ(host->password, std::optional<QString>(c.password)) << c.old;
        EXPECT_EQ(host->name, c.name) << c.old;
        EXPECT_EQ(host->encoding, "utf-8");
        // Holds for the third case too, whose lastTime is a readable date: the old time is
        // dropped.
        EXPECT_FALSE(host->lastConnection.has_value());
        EXPECT_FALSE(host->order.has_value());
        EXPECT_EQ(host->version, 1);
        EXPECT_EQ(host->connectStatus, 0);
    }
    // The loop does not compare ports, so the port is checked here, on an object that has no uuid
    // either.
    EXPECT_EQ(hostFromOld(json(R"({"host":"h","port":2222,"username":"u"})"))->port, 2222);
}

TEST(OldRecords, CommandsListTheirPlaceholdersAndLandInTheRootWithoutAFolder) {
    // The raw string holds the JSON escape for a line break, so the parsed statement has a real
    // one, once between the two commands and once inside the third placeholder.
    const auto command = commandFromOld(
        json(R"({"name":"重启","statement":"systemctl {[$动作]} {[$unit]}\necho {[$a\n]}",
                 "parameterCount":2,"uuid":"c1"})"),
        kNow);
    EXPECT_EQ(command->id, "c1");
    EXPECT_EQ(command->code, "systemctl {[$动作]} {[$unit]}\necho {[$a\n]}");
    EXPECT_EQ(command->groupId, std::optional<QString>("0"));
    EXPECT_EQ(command->createTime, kNow);
    EXPECT_EQ(command->share, 0);
    EXPECT_EQ(command->version, 1);
    // Offsets in UTF-16 code units; a placeholder never spans a line break.
    ASSERT_TRUE(command->codeParams.has_value());
    ASSERT_EQ(command->codeParams->size(), 2);
    // "systemctl " fills offsets 0 to 9, so the placeholder starts at 10; its 7 code units put the
    // exclusive end at 17. Counted in UTF-8 bytes the end would be 21, as each of the two Chinese
    // characters takes 3.
    EXPECT_EQ(command->codeParams->at(0),
              json(R"({"index":{"start":10,"end":17},"content":"{[$动作]}","paramName":"动作"})"));
    EXPECT_EQ(command->codeParams->at(1),
              json(R"({"index":{"start":18,"end":27},"content":"{[$unit]}","paramName":"unit"})"));

    const auto plain = commandFromOld(
        json(R"({"name":"ls","statement":"ls -la","parameterCount":0,"folderId":"f1"})"), kNow);
    EXPECT_EQ(plain->groupId, std::optional<QString>("f1"));
    // A statement without placeholders gives an empty list, not an absent one.
    EXPECT_EQ(plain->codeParams,
              std::optional<CommandModel::CodeParams>(CommandModel::CodeParams()));
}

TEST(OldRecords, CommandFoldersBecomeGroupsCreatedAtTheImport) {
    const auto group = commandGroupFromOld(json(R"({"name":"运维","uuid":"f1"})"), kNow);
    EXPECT_EQ(group->id, "f1");
    EXPECT_EQ(group->name, "运维");
    EXPECT_EQ(group->createTime, kNow);
    EXPECT_EQ(group->version, 1);
    EXPECT_EQ(group->syncStatus, 0);
}

// The same object read twice gives two ids, so a caller that needs a stable id must keep the first
// record instead of reading again.
TEST(OldRecords, ObjectsWithoutAnIdGetANewOneAtEveryReading) {
    const OrderedJson folder = json(R"({"name":"运维"})");
    const QString first = commandGroupFromOld(folder, kNow)->id;
    const QString second = commandGroupFromOld(folder, kNow)->id;
    EXPECT_NE(first, second);
    EXPECT_EQ(QUuid::fromString(first).version(), QUuid::Random);
}

TEST(OldRecords, AMissingOrMistypedFieldMakesTheObjectUnreadable) {
    struct Case {
        const char* what;
        // Holds the reading back until the loop calls it, so that the exception is thrown inside
        // EXPECT_THROW and not while the table is being built.
        std::function<void()> read;
    };
    const auto group = [](const char* text) { return [text] { groupFromOld(json(text)); }; };
    const auto key = [](const char* text) { return [text] { certificateFromOld(json(text)); }; };
    const auto host = [](const char* text) { return [text] { hostFromOld(json(text)); }; };
    const auto command = [](const char* text) {
        return [text] { commandFromOld(json(text), kNow); };
    };
    const auto folder = [](const char* text) {
        return [text] { commandGroupFromOld(json(text), kNow); };
    };
    // Some of these fields never reach the record but must still be well formed: a group needs its
    // hostCount, and its lastTime has to be a date. A port of 22.5 is refused, not rounded.
    for (const Case& c : {
             Case{"group without hostCount", group(R"({"name":"a","color":1})")},
             Case{"group colour as text", group(R"({"name":"a","color":"red","hostCount":1})")},
             Case{"group with a bad date",
                  group(R"({"name":"a","color":1,"hostCount":1,"lastTime":"yesterday"})")},
             Case{"key without passphrase",
                  key(R"({"name":"a","type":"RSA","length":1,"privateKey":"k"})")},
             Case{"key with a null type", key(R"({"name":"a","type":null,"length":1,
                      "privateKey":"k","privateKeyPassword":""})")},
             Case{"host with a fractional port",
                  host(R"({"host":"h","port":22.5,"username":"u"})")},
             Case{"host without a user", host(R"({"host":"h","port":22})")},
             Case{"host with a numeric name",
                  host(R"({"host":"h","port":22,"username":"u","name":5})")},
             Case{"command without its count", command(R"({"name":"a","statement":"ls"})")},
             Case{"command with isSyn as text", command(R"({"name":"a","statement":"ls",
                      "parameterCount":0,"isSyn":"yes"})")},
             Case{"folder without a name", folder(R"({"uuid":"f"})")},
             Case{"an array in place of an object", folder(R"(["name"])")},
         }) {
        EXPECT_THROW(c.read(), JsonTypeError) << c.what;
    }
}

}  // namespace
