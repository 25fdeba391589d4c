/*
 * Converts a group to and from JSON under matching keys. The constructor takes only the three
 * texts, so fromJson fills in the numbers on the finished object.
 */
#include "core/model/group_model.h"

#include "core/model/json_fields.h"

GroupModel::GroupModel(QString id, QString name, QString color)
    : id(std::move(id)), name(std::move(name)), color(std::move(color)) {}

std::shared_ptr<GroupModel> GroupModel::fromJson(const OrderedJson& json) {
    auto group = std::make_shared<GroupModel>(reqString(json, "id"), reqString(json, "name"),
                                              reqString(json, "color"));
    group->syncStatus = reqInt(json, "syncStatus");
    group->version = reqInt(json, "version");
    group->hostNum = optInt(json, "hostNum");
    return group;
}

OrderedJson GroupModel::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["id"] = ::toJson(id);
    json["name"] = ::toJson(name);
    json["color"] = ::toJson(color);
    json["syncStatus"] = syncStatus;
    json["version"] = version;
    // hostNum is optional, yet its key is written in either case.
    json["hostNum"] = jsonOf(hostNum);
    return json;
}
