/*
 * Converts command groups to and from JSON, reading and writing the same keys.
 */
#include "core/model/command_group_model.h"

CommandGroupModel::CommandGroupModel(QString id, QString name, QString createTime)
    : id(std::move(id)), name(std::move(name)), createTime(std::move(createTime)) {}

std::shared_ptr<CommandGroupModel> CommandGroupModel::fromJson(const OrderedJson& json) {
    auto group = std::make_shared<CommandGroupModel>(reqString(json, "id"), reqString(json, "name"),
                                                     reqString(json, "createTime"));
    // Version and sync status are not constructor arguments, so they are set afterwards; otherwise
    // a group read from JSON would lose the values it was saved with.
    group->version = reqInt(json, "version");
    group->syncStatus = reqInt(json, "syncStatus");
    return group;
}

OrderedJson CommandGroupModel::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["id"] = ::toJson(id);
    json["name"] = ::toJson(name);
    json["createTime"] = ::toJson(createTime);
    json["version"] = version;
    json["syncStatus"] = syncStatus;
    return json;
}
