// The backup upload: openssl decrypts "content" with the key the test derives itself, and
// finds the compact document with its eight lists in the fixed order; the summary counts
// every list and gives the size of "content" in KiB.

#include "core/backup/backup_document.h"

#include "core/model/fields/date_time_text.h"
#include "openssl_cli.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::shared_ptr<HostModel> host(const QString& id) {
    return std::make_shared<HostModel>(id, "10.0.0." + id.right(1), 22, "default", "root",
                                       std::optional<QString>("pw-" + id), "主机" + id,
                                       std::nullopt, LoginKind::Password, "utf-8");
}

TEST(BackupDocument, UploadHoldsTheCompactDocumentEncryptedAndItsSummary) {
    BackupRecords records;
    records.hosts = {host("h1"), host("h2"), host("h3")};
    records.groups = {std::make_shared<GroupModel>("g1", "生产", "#ff0000")};
    const vesk::DateTime noon = parseIso8601("2024-05-01T12:00:00.000");
    records.notes = {std::make_shared<NoteModel>("n1", "标题", "# x", noon, noon, "default",
                                                 std::optional<QString>("x"))};
    records.forwards = {std::make_shared<ForwardModel>("f1", "web", "h1", "local", "127.0.0.1",
                                                       "8080", "10.0.0.1", "80")};

    const OrderedJson body = backupUploadBody(backupDocument(records), "pw");

    ASSERT_EQ(body.size(), 2u);
    // OrderedJson keeps the order of insertion, so this checks that "content" is written first.
    ASSERT_EQ(body.begin().key(), "content");
    const QByteArray content = QByteArray::fromStdString(body.at("content").get<std::string>());
    // The records' own toJson supplies the inner text, so this comparison is about the frame: the
    // names and order of the lists, the empty ones written as [], and no spaces between elements.
    const QByteArray expected =
        "{\"hosts\":[" + dumpJson(records.hosts[0]->toJson()) + ',' +
        dumpJson(records.hosts[1]->toJson()) + ',' + dumpJson(records.hosts[2]->toJson()) +
        "],\"commands\":[],\"certificates\":[],\"groups\":[" +
        dumpJson(records.groups[0]->toJson()) + "],\"commandGroups\":[],\"notes\":[" +
        dumpJson(records.notes[0]->toJson()) + "],\"noteGroups\":[],\"forwards\":[" +
        dumpJson(records.forwards[0]->toJson()) + "]}";
    // "pw" reversed with the separator U+001F between the characters.
    EXPECT_EQ(opensslDecrypt(deriveWithOpenssl("w\x1Fp"), content), expected);

    // Measured on the encrypted text as it is sent, not on the document inside it.
    const long size = std::lround(double(content.size()) / 1024.0);
    // The summary travels as a string that holds JSON, not as a nested object, so it is compared
    // character by character, including the order of its keys.
    EXPECT_EQ(body.at("numberContent").get<std::string>(),
              "{\"hosts\":3,\"commands\":0,\"certificates\":0,\"groups\":1,\"commandGroups\":0,"
              "\"notes\":1,\"noteGroups\":0,\"forwards\":1,\"size\":" +
                  std::to_string(size) + "}");
}

TEST(BackupDocument, EmptyStoresGiveEightEmptyLists) {
    // An empty store still has to give its list: a restore fails on a document that lacks "notes",
    // as the cloud sync tests show.
    EXPECT_EQ(dumpJson(backupDocument({})),
              "{\"hosts\":[],\"commands\":[],\"certificates\":[],\"groups\":[],"
              "\"commandGroups\":[],\"notes\":[],\"noteGroups\":[],\"forwards\":[]}");
}

TEST(BackupDocument, SizeRoundsHalvesAwayFromZero) {
    // 511 / 1024 is just under a half and gives 0, while 512 is exactly 0.5 and gives 1. Rounding
    // halves to the even number would give 0 for 512, so that case tells the two apart; 1536, or
    // 1.5, gives 2 either way.
    const QList<std::pair<int64_t, int64_t>> cases = {{0, 0},    {508, 0},  {511, 0},  {512, 1},
                                                      {1532, 1}, {1535, 1}, {1536, 2}, {10240, 10}};
    for (const auto& [bytes, kib] : cases) {
        EXPECT_EQ(roundedKiB(bytes), kib) << bytes;
    }
}

}  // namespace
