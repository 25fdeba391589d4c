// The earlier version's key-value file as the import reads it: created when missing, a
// damaged file left untouched and read as empty, and each kind's list read whole with
// unreadable entries skipped.

#include "core/import/old_key_value_store.h"
#include "core/import/old_lists.h"
#include "core/import/old_records.h"

#include "qt_printers.h"
#include "task_runner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks how the old key-value file is opened and how its lists are read, each test on a file in
// its own temporary folder. A test puts bytes at the path, opens the store on them and then looks
// at the texts the store returns, the bytes left on disk or the records that readOldList builds.
// The folder above the file does not exist at first, so a test that writes has to create it before
// it calls write.
class OldFile : public ::testing::Test {
protected:
    QString write(const QByteArray& content) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QByteArray content() const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::shared_ptr<OldKeyValueStore> open() { return runTask(OldKeyValueStore::open(path)); }

    // Declared before the path because members are initialised in order of declaration and the
    // path is built from this folder.
    QTemporaryDir folder;
    const QString path = folder.filePath("sub/old.json");
};

TEST_F(OldFile, TheDefaultFileLiesInTheDocumentsFolder) {
    EXPECT_EQ(OldKeyValueStore::defaultPath(),
              QDir::home().filePath("Documents/korvane_old_data.json"));
}

TEST_F(OldFile, AMissingFileIsCreatedAsTheEmptyObject) {
    const auto store = open();
    EXPECT_EQ(store->text("hosts"), std::nullopt);
    EXPECT_EQ(content(), "{}");
}

TEST_F(OldFile, ADamagedFileReadsAsEmptyAndIsLeftAsItWas) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Text cut off inside an array, valid JSON that is not an object, bytes that are not UTF-8,
    // and a file of no bytes.
    for (const QByteArray& damaged : {QByteArray(R"({"hosts": "[)"), QByteArray("[1,2]"),
                                      QByteArray("\xff\xfe"), QByteArray()}) {
        write(damaged);
        const auto store = open();
        EXPECT_EQ(store->text("hosts"), std::nullopt) << damaged.toStdString();
        EXPECT_EQ(content(), damaged);
    }
}

TEST_F(OldFile, AListKeepsItsReadableEntriesInOrderAndSkipsTheOthers) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const OrderedJson hosts = OrderedJson::array({
        {{"host", "a"}, {"port", 22}, {"username", "u"}, {"uuid", "1"}},
        {{"host", "b"}, {"username", "u"}, {"uuid", "2"}},  // no port
        "not an object",
        {{"host", "c"}, {"port", 23}, {"username", "u"}, {"uuid", "3"}},
    });
    // Each kind is stored as a string that itself holds JSON, so the list is dumped to text before
    // it goes in.
    OrderedJson file = OrderedJson::object();
    file["hosts"] = hosts.dump();
    file["groups"] = "[]";
    file["secures"] = "{\"name\":\"not a list\"}";
    file["command"] = 42;
    file["commandFolder"] = "[{";
    write(dumpJson(file));
    const auto store = open();

    const auto read = readOldList(*store, "hosts", hostFromOld);
    ASSERT_TRUE(read.has_value());
    QStringList ids;
    for (const auto& host : *read) {
        ids.append(host->id);
    }
    EXPECT_EQ(ids, QStringList({"1", "3"}));

    const auto empty = readOldList(*store, "groups", groupFromOld);
    // An empty list still has a value, which keeps it apart from the kinds below that yield none.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());

    // Missing, or no JSON text of an array: the kind is skipped.
    EXPECT_FALSE(readOldList(*store, "secures", certificateFromOld).has_value());
    EXPECT_FALSE(readOldList(*store, "command", groupFromOld).has_value());
    EXPECT_FALSE(readOldList(*store, "commandFolder", groupFromOld).has_value());
    EXPECT_FALSE(readOldList(*store, "notes", groupFromOld).has_value());
}

}  // namespace
