/*
 * Ties the members of a note group to named, numbered rows, and both JSON directions go through
 * that one table. A member without a row in fields() would not travel in fromJson or toJson.
 */
#include "core/model/records/note_group_model.h"

#include "core/model/fields/record_fields.h"

#include "core/model/fields/json_fields.h"

// Inside each pair of parentheses the name means the parameter, not the member it hides.
NoteGroupModel::NoteGroupModel(QString id, QString name, vesk::DateTime createdAt,
                               vesk::DateTime updatedAt, std::optional<int64_t> syncStatus,
                               std::optional<int64_t> version)
    : id(std::move(id)),
      name(std::move(name)),
      createdAt(createdAt),
      updatedAt(updatedAt),
      syncStatus(syncStatus.value_or(0)),
      version(version.value_or(0)) {}

const RecordFields<NoteGroupModel>& NoteGroupModel::fields() {
    // Built on the first call, then handed out by reference. The dates carry no flag that lets
    // them be absent, so JSON lacking one is refused.
    static const RecordFields<NoteGroupModel> table{
        "NoteGroupModel",
        12,
        {
            field<&NoteGroupModel::id>("id", 0, kKey),
            field<&NoteGroupModel::name>("name", 1, kJsonMayLack),
            field<&NoteGroupModel::createdAt>("createdAt", 2),
            field<&NoteGroupModel::updatedAt>("updatedAt", 3),
            field<&NoteGroupModel::syncStatus>("syncStatus", 4, kMayLack),
            field<&NoteGroupModel::version>("version", 5, kMayLack),
        }};
    return table;
}

std::shared_ptr<NoteGroupModel> NoteGroupModel::fromJson(const OrderedJson& json) {
    return recordFromJson<NoteGroupModel>(json);
}

OrderedJson NoteGroupModel::toJson() const {
    return recordToJson(*this);
}
