/*
 * Turns the stored records into one JSON document, and that document into an upload body of two
 * strings: the encrypted text and a readable summary. The summary is computed from the finished
 * document and the finished ciphertext, so its counts and its size describe what is really sent.
 */
#include "core/backup/backup_document.h"

#include "platform/crypto/sync_cipher.h"

#include <array>

namespace {

// The document's keys, in the order of the document and of its summary.
constexpr std::array kListKeys = {"hosts",         "commands", "certificates", "groups",
                                  "commandGroups", "notes",    "noteGroups",   "forwards"};

template <class Record>
OrderedJson listOf(const QList<std::shared_ptr<Record>>& records) {
    // Starting from an explicit array makes a list without records come out as [] and not as null.
    OrderedJson list = OrderedJson::array();
    for (const auto& record : records) {
        list.push_back(record->toJson());
    }
    return list;
}

}  // namespace

OrderedJson backupDocument(const BackupRecords& records) {
    OrderedJson document = OrderedJson::object();
    // The keys written here must match kListKeys: backupUploadBody looks each of those up with
    // at(), which throws for a missing key.
    document["hosts"] = listOf(records.hosts);
    document["commands"] = listOf(records.commands);
    document["certificates"] = listOf(records.certificates);
    document["groups"] = listOf(records.groups);
    document["commandGroups"] = listOf(records.commandGroups);
    document["notes"] = listOf(records.notes);
    document["noteGroups"] = listOf(records.noteGroups);
    document["forwards"] = listOf(records.forwards);
    return document;
}

int64_t roundedKiB(int64_t bytes) {
    // Adding half a unit before the integer division rounds: 1535 gives 2047 / 1024 = 1, and 1536
    // gives 2048 / 1024 = 2.
    return (bytes + 512) / 1024;
}

OrderedJson backupUploadBody(const OrderedJson& document, const QString& password) {
    const QString content = encryption(password, QString::fromUtf8(dumpJson(document)));
    OrderedJson summary = OrderedJson::object();
    for (const char* key : kListKeys) {
        summary[key] = static_cast<int64_t>(document.at(key).size());
    }
    // Base64 is ASCII: its UTF-8 length is its length.
    summary["size"] = roundedKiB(content.size());
    OrderedJson body = OrderedJson::object();
    body["content"] = ::toJson(content);
    body["numberContent"] = ::toJson(QString::fromUtf8(dumpJson(summary)));
    return body;
}
