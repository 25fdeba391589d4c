/*
 * Builds note groups from JSON and renders them as JSON under the same six keys.
 */
#include "core/model/note_group_model.h"

#include "core/model/json_fields.h"

// A missing syncStatus or version becomes 0 here, in one place, which lets fromJson and the
// adapter pass on their optionals unchecked.
NoteGroupModel::NoteGroupModel(QString id, QString name, vesk::DateTime createdAt,
                               vesk::DateTime updatedAt, std::optional<int64_t> syncStatus,
                               std::optional<int64_t> version)
    : id(std::move(id)),
      name(std::move(name)),
      createdAt(createdAt),
      updatedAt(updatedAt),
      syncStatus(syncStatus.value_or(0)),
      version(version.value_or(0)) {}

std::shared_ptr<NoteGroupModel> NoteGroupModel::fromJson(const OrderedJson& json) {
    // A name that optString does not find becomes an empty text, whereas the binary form insists
    // on a text at its index.
    return std::make_shared<NoteGroupModel>(
        reqString(json, "id"), optString(json, "name").value_or(QString()),
        reqDateTime(json, "createdAt"), reqDateTime(json, "updatedAt"), optInt(json, "syncStatus"),
        optInt(json, "version"));
}

OrderedJson NoteGroupModel::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["id"] = ::toJson(id);
    json["name"] = ::toJson(name);
    json["createdAt"] = jsonOf(createdAt);
    json["updatedAt"] = jsonOf(updatedAt);
    json["syncStatus"] = syncStatus;
    json["version"] = version;
    return json;
}
