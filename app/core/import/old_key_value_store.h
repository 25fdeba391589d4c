#pragma once
// The earlier version's key-value file: one JSON object in a file of its own in the
// Documents folder, each value a JSON text. It is only ever read; opening creates it as
// the empty object when it is missing. A file that holds no JSON object is left as it is
// and reads as empty, so a damaged file never stops the start.

#include "core/common/json.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <string_view>

inline const QString kOldKeyValueFileName = QStringLiteral("korvane_old_data.json");

class OldKeyValueStore {
public:
    // <Documents>/korvane_old_data.json.
    static QString defaultPath();

    static QCoro::Task<std::shared_ptr<OldKeyValueStore>> open(QString path);

    // The text stored under `key`; nothing when the key is missing or null. A value of
    // another kind fails with JsonTypeError.
    std::optional<QString> text(std::string_view key) const;

private:
    explicit OldKeyValueStore(OrderedJson values) : _values(std::move(values)) {}

    OrderedJson _values;
};
