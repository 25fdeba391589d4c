/*
 * Describes a note as a table of named, numbered rows and leaves the JSON work in both directions
 * to the shared record helpers. The constructor fills a note directly and turns absent optional
 * values into plain ones, so the members themselves are never null.
 */
#include "core/model/records/note_model.h"

#include "core/model/fields/record_fields.h"

#include "core/model/fields/json_fields.h"

// The texts are taken by value and moved into the members; the empty body reads no parameter after
// its move.
NoteModel::NoteModel(QString id, QString title, QString content, vesk::DateTime createdAt,
                     vesk::DateTime updatedAt, QString groupId, std::optional<QString> plainText,
                     std::optional<int64_t> syncStatus, std::optional<int64_t> version,
                     std::optional<int64_t> type)
    : id(std::move(id)),
      title(std::move(title)),
      content(std::move(content)),
      createdAt(createdAt),
      updatedAt(updatedAt),
      groupId(std::move(groupId)),
      plainText(plainText.value_or(QString())),
      syncStatus(syncStatus.value_or(0)),
      version(version.value_or(0)),
      type(type.value_or(0)) {}

const RecordFields<NoteModel>& NoteModel::fields() {
    // The row for version (8) stands before the one for syncStatus (7), so a row's place in the
    // list and its number are separate things; keep both when adding a member.
    static const RecordFields<NoteModel> table{
        "NoteModel",
        11,
        {
            field<&NoteModel::id>("id", 0, kKey),
            field<&NoteModel::title>("title", 1, kJsonMayLack),
            field<&NoteModel::content>("content", 2, kJsonMayLack),
            field<&NoteModel::createdAt>("createdAt", 3),
            field<&NoteModel::updatedAt>("updatedAt", 4),
            field<&NoteModel::groupId>("groupId", 5, kJsonMayLack),
            field<&NoteModel::plainText>("plainText", 6, kMayLack),
            field<&NoteModel::version>("version", 8, kMayLack),
            field<&NoteModel::syncStatus>("syncStatus", 7, kMayLack),
            field<&NoteModel::type>("type", 9, kMayLack),
        }};
    return table;
}

std::shared_ptr<NoteModel> NoteModel::fromJson(const OrderedJson& json) {
    return recordFromJson<NoteModel>(json);
}

OrderedJson NoteModel::toJson() const {
    return recordToJson(*this);
}
