/*
 * Copies a partner entry between JSON and a plain struct, key by key in the same order both ways.
 */
#include "core/model/replies/friend.h"

Friend Friend::fromJson(const OrderedJson& json) {
    Friend entry;
    entry.id = reqInt(json, "id");
    entry.name = reqString(json, "name");
    entry.description = reqString(json, "description");
    entry.svgBlack = reqString(json, "svgBlack");
    entry.svgWhite = reqString(json, "svgWhite");
    entry.url = reqString(json, "url");
    entry.state = reqInt(json, "state");
    // An absent sort becomes 0 here and toJson writes it out as 0, so a round trip adds the key.
    entry.sort = optInt(json, "sort").value_or(0);
    return entry;
}

OrderedJson Friend::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["id"] = id;
    json["name"] = ::toJson(name);
    json["description"] = ::toJson(description);
    json["svgBlack"] = ::toJson(svgBlack);
    json["svgWhite"] = ::toJson(svgWhite);
    json["url"] = ::toJson(url);
    json["state"] = state;
    json["sort"] = sort;
    return json;
}
