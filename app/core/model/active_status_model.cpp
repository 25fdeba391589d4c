/*
 * Writes the status as a JSON object, its keys in the order assigned below.
 */
#include "core/model/active_status_model.h"

#include "core/model/json_fields.h"

OrderedJson ActiveStatusModel::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["id"] = ::toJson(id);
    json["noticeRead"] = jsonOf(noticeRead);
    json["skipVersion"] = jsonOf(skipVersion);
    return json;
}
