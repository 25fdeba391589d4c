/*
 * Renders a highlight rule as a JSON object whose keys match the member names, with createdAt
 * converted through jsonOf.
 */
#include "core/model/highlight_model.h"

#include "core/model/json_fields.h"

OrderedJson HighlightModel::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["id"] = ::toJson(id);
    json["name"] = ::toJson(name);
    json["regex"] = ::toJson(regex);
    json["color"] = ::toJson(color);
    json["createdAt"] = jsonOf(createdAt);
    return json;
}
