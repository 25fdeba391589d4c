/*
 * Reads a cloud backup from JSON, writes it back and renders it as text. The creation time is a
 * point in time in the struct and ISO 8601 text in both outputs.
 */
#include "core/model/replies/syn_v2.h"

#include "core/model/fields/date_time_text.h"

SynV2 SynV2::fromJson(const OrderedJson& json) {
    SynV2 backup;
    backup.id = reqString(json, "id");
    backup.userId = reqInt(json, "userId");
    backup.content = optString(json, "content").value_or(QString());
    // The key must first be a text, and only then is it parsed as a date.
    backup.createAt = parseIso8601(reqString(json, "createAt"));
    backup.numberContent = reqString(json, "numberContent");
    return backup;
}

OrderedJson SynV2::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["id"] = ::toJson(id);
    json["userId"] = userId;
    json["content"] = ::toJson(content);
    json["createAt"] = ::toJson(toIso8601(createAt));
    json["numberContent"] = ::toJson(numberContent);
    return json;
}

// The content goes in whole, so the result grows with the size of the backup.
QString SynV2::toString() const {
    return QStringLiteral("SynV2{id: ") + id + QStringLiteral(", userId: ") +
           QString::number(userId) + QStringLiteral(", content: ") + content +
           QStringLiteral(", createAt: ") + toIso8601(createAt) +
           QStringLiteral(", numberContent: ") + numberContent + QLatin1Char('}');
}
