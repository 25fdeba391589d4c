#pragma once
// One kind of old record as the key-value file holds it: under its key, a JSON text that
// encodes an array of objects. The import reads each kind whole before it stores any of
// it. An object that cannot be read is skipped (printed and logged) and the rest are
// kept, and a value that is no such text skips its kind the same way, so one damaged
// entry never keeps the others from being imported.

#include "core/common/json.h"
#include "core/import/old_key_value_store.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <string_view>

// Prints and logs why an old entry was left out.
void reportSkippedOldEntry(std::string_view key, const QString& why);

// The array under `key`; nothing when the key is missing or its value is unreadable.
std::optional<OrderedJson> oldArray(const OldKeyValueStore& store, std::string_view key);

// The records that `read` builds from the array's objects, in array order; nothing when
// the key is missing.
template <class Read>
auto readOldList(const OldKeyValueStore& store, std::string_view key, Read read)
    -> std::optional<QList<decltype(read(OrderedJson()))>> {
    const std::optional<OrderedJson> array = oldArray(store, key);
    if (!array) {
        return std::nullopt;
    }
    QList<decltype(read(OrderedJson()))> records;
    for (std::size_t i = 0; i < array->size(); ++i) {
        try {
            records.append(read(array->at(i)));
        } catch (const JsonTypeError& error) {
            reportSkippedOldEntry(key, QStringLiteral("#%1: %2").arg(i).arg(error.what()));
        }
    }
    return records;
}
