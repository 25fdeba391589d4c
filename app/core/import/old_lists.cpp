/*
 * The lookup, the parse and the array check all fail with the same exception type, so a single
 * catch reports the key and gives up on that kind of record.
 */
#include "core/import/old_lists.h"

#include "common/async_task.h"
#include "common/console.h"
#include "core/storage/error_log.h"

void reportSkippedOldEntry(std::string_view key, const QString& why) {
    const QString text = QStringLiteral("跳过无法读取的旧数据 %1 %2")
                             .arg(QString::fromUtf8(key.data(), qsizetype(key.size())), why);
    printLine(text);
    runDetached(logErrorToFile(text));
}

std::optional<OrderedJson> oldArray(const OldKeyValueStore& store, std::string_view key) {
    try {
        const std::optional<QString> text = store.text(key);
        if (!text) {
            // A missing key is normal and goes unreported, unlike a damaged value.
            return std::nullopt;
        }
        // This is a second parse: the file holds {"groups": "[...]"}, where the array is itself a
        // text.
        OrderedJson array = parseJson(text->toUtf8());
        if (!array.is_array()) {
            throw JsonTypeError("not a JSON array");
        }
        return array;
    } catch (const JsonTypeError& error) {
        reportSkippedOldEntry(key, QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}
