/*
 * The whole file is read and parsed once, in open, and later lookups work on that copy in memory.
 * Every way through open yields a store, an empty one if need be, so callers need no null check.
 * The file is written in one case alone, when it does not exist yet.
 */
#include "core/import/old_key_value_store.h"

#include "common/async_task.h"
#include "common/console.h"
#include "core/storage/data_folder.h"
#include "core/storage/error_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void reportUnreadable(const QString& path, const QString& why) {
    const QString text = QStringLiteral("旧数据文件无法读取, 按空文件处理: %1: %2").arg(path, why);
    printLine(text);
    runDetached(logErrorToFile(text));
}

}  // namespace

QString OldKeyValueStore::defaultPath() {
    return QDir(documentsFolder()).filePath(kOldKeyValueFileName);
}

QCoro::Task<std::shared_ptr<OldKeyValueStore>> OldKeyValueStore::open(QString path) {
    QFile file(path);
    if (!file.exists()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (file.open(QIODevice::WriteOnly)) {
            // If the file cannot be created, the store is still returned empty and nothing is
            // reported.
            file.write("{}");
        }
        // The constructor is private, which rules out std::make_shared; hence the plain new.
        co_return std::shared_ptr<OldKeyValueStore>(new OldKeyValueStore(OrderedJson::object()));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        reportUnreadable(path, file.errorString());
        co_return std::shared_ptr<OldKeyValueStore>(new OldKeyValueStore(OrderedJson::object()));
    }
    // Stays the empty object until the text has both parsed and proved to be an object; a file
    // holding "[]" parses but is reported and dropped.
    OrderedJson values = OrderedJson::object();
    try {
        OrderedJson read = parseJson(file.readAll());
        if (read.is_object()) {
            values = std::move(read);
        } else {
            reportUnreadable(path, QStringLiteral("not a JSON object"));
        }
    } catch (const JsonTypeError& error) {
        reportUnreadable(path, QString::fromStdString(error.what()));
    }
    co_return std::shared_ptr<OldKeyValueStore>(new OldKeyValueStore(std::move(values)));
}

std::optional<QString> OldKeyValueStore::text(std::string_view key) const {
    return optString(_values, key);
}
