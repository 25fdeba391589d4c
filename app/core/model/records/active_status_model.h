#pragma once
// The one record of small per-installation choices (box "activeStatus", key "1").

#include "core/common/json.h"

#include "vesk/object/vesk_object.h"

#include <QString>

#include <cstdint>
#include <optional>

inline const QString kActiveStatusKey = QStringLiteral("1");

template <class Record>
struct RecordFields;

class ActiveStatusModel : public vesk::VeskObject {
public:
    ActiveStatusModel() = default;
    ActiveStatusModel(QString id, std::optional<QString> noticeRead,
                      std::optional<int64_t> skipVersion)
        : id(std::move(id)), noticeRead(std::move(noticeRead)), skipVersion(skipVersion) {}

    static const RecordFields<ActiveStatusModel>& fields();
    OrderedJson toJson() const;

    QString id;  // always "1"
    // The id, as text, of the last service notice the user closed; empty before any.
    std::optional<QString> noticeRead;
    // The update version the user chose to skip; null before any.
    std::optional<int64_t> skipVersion;
};
