/*
 * Turns a note into JSON and back. The constructor resolves its optional arguments to plain
 * values, so a parsed note has no absent field and toJson writes all ten keys, even those the
 * source lacked.
 */
#include "core/model/note_model.h"

#include "core/model/json_fields.h"

// An absent plainText becomes the empty text and an absent number becomes 0, so the two cases
// can't be told apart later.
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

// Only the id and the two dates are read as required. The last three integers are matched by
// position and share one type, so a swap would still compile.
std::shared_ptr<NoteModel> NoteModel::fromJson(const OrderedJson& json) {
    return std::make_shared<NoteModel>(
        reqString(json, "id"), optString(json, "title").value_or(QString()),
        optString(json, "content").value_or(QString()), reqDateTime(json, "createdAt"),
        reqDateTime(json, "updatedAt"), optString(json, "groupId").value_or(QString()),
        optString(json, "plainText"), optInt(json, "syncStatus"), optInt(json, "version"),
        optInt(json, "type"));
}

OrderedJson NoteModel::toJson() const {
    OrderedJson json = OrderedJson::object();
    // The leading :: is needed: inside the class the bare name finds the member toJson, which
    // takes no argument.
    json["id"] = ::toJson(id);
    json["title"] = ::toJson(title);
    json["content"] = ::toJson(content);
    json["createdAt"] = jsonOf(createdAt);
    json["updatedAt"] = jsonOf(updatedAt);
    json["groupId"] = ::toJson(groupId);
    json["plainText"] = ::toJson(plainText);
    json["version"] = version;
    json["syncStatus"] = syncStatus;
    json["type"] = type;
    return json;
}
