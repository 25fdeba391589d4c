#pragma once
// A note group (box "note_groups", key `id`).

#include "core/common/json.h"

#include "vesk/binary/date_time.h"
#include "vesk/object/vesk_object.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

template <class Record>
struct RecordFields;

class NoteGroupModel : public vesk::VeskObject {
public:
    NoteGroupModel() = default;
    // A null `syncStatus` or `version` becomes 0.
    NoteGroupModel(QString id, QString name, vesk::DateTime createdAt, vesk::DateTime updatedAt,
                   std::optional<int64_t> syncStatus = std::nullopt,
                   std::optional<int64_t> version = std::nullopt);

    static const RecordFields<NoteGroupModel>& fields();
    // "id" and both dates are required; "name" gives the empty text and the integers 0 when
    // missing or null.
    static std::shared_ptr<NoteGroupModel> fromJson(const OrderedJson& json);
    OrderedJson toJson() const;

    QString id;
    QString name;
    vesk::DateTime createdAt = vesk::DateTime::fromMillisecondsSinceEpoch(0);
    vesk::DateTime updatedAt = vesk::DateTime::fromMillisecondsSinceEpoch(0);
    int64_t syncStatus = 0;
    int64_t version = 0;
};
