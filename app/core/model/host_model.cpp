/*
 * Builds host entries from JSON and renders them as JSON or as a short text. The constructor takes
 * ten of the values. It has no parameters for lastConnection, order, syncStatus, certificateId,
 * version and connectStatus, so code that creates a host has to assign those six afterwards, as
 * fromJson does before it returns the object.
 */
#include "core/model/host_model.h"

#include "core/model/date_time_text.h"
#include "core/model/json_fields.h"

namespace {

// Used by fromJson when the JSON gives no port; the constructor itself applies no default.
constexpr int64_t kDefaultSshPort = 22;

}  // namespace

// password stands between username and name, and a plain QString converts to an optional one, so
// swapping such texts still compiles.
HostModel::HostModel(QString id, QString ipAddress, int64_t port, QString groupId, QString username,
                     std::optional<QString> password, QString name, std::optional<QString> remark,
                     int64_t connectionType, QString encoding)
    : id(std::move(id)),
      ipAddress(std::move(ipAddress)),
      port(port),
      groupId(std::move(groupId)),
      username(std::move(username)),
      password(std::move(password)),
      name(std::move(name)),
      remark(std::move(remark)),
      connectionType(connectionType),
      encoding(std::move(encoding)) {}

std::shared_ptr<HostModel> HostModel::fromJson(const OrderedJson& json) {
    auto host = std::make_shared<HostModel>(
        reqString(json, "id"), reqString(json, "ipAddress"),
        optInt(json, "port").value_or(kDefaultSshPort), reqString(json, "groupId"),
        reqString(json, "username"), optString(json, "password"), reqString(json, "name"),
        optString(json, "remark"), reqInt(json, "connectionType"), reqString(json, "encoding"));
    host->lastConnection = optDateTime(json, "lastConnection");
    host->order = optInt(json, "order");
    // syncStatus, version and connectStatus are fetched as required, unlike the optional values
    // around them.
    host->syncStatus = reqInt(json, "syncStatus");
    host->certificateId = optString(json, "certificateId");
    host->version = reqInt(json, "version");
    host->connectStatus = reqInt(json, "connectStatus");
    return host;
}

// All sixteen keys are written, those of empty optionals included. The :: reaches the free toJson
// past this member of the same name.
OrderedJson HostModel::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["id"] = ::toJson(id);
    json["ipAddress"] = ::toJson(ipAddress);
    json["port"] = port;
    json["groupId"] = ::toJson(groupId);
    json["username"] = ::toJson(username);
    json["password"] = jsonOf(password);
    json["name"] = ::toJson(name);
    json["remark"] = jsonOf(remark);
    json["lastConnection"] = jsonOf(lastConnection);
    json["order"] = jsonOf(order);
    json["connectionType"] = connectionType;
    json["encoding"] = ::toJson(encoding);
    json["syncStatus"] = syncStatus;
    json["certificateId"] = jsonOf(certificateId);
    json["version"] = version;
    json["connectStatus"] = connectStatus;
    return json;
}

// Gives only a selection of the members: password, groupId and certificateId are among those left
// out.
QString HostModel::toString() const {
    return QStringLiteral("HostModel{id: ") + id + QStringLiteral(", ipAddress: ") + ipAddress +
           QStringLiteral(", port: ") + QString::number(port) + QStringLiteral(", username: ") +
           username + QStringLiteral(", name: ") + name + QStringLiteral(", connectionType: ") +
           QString::number(connectionType) + QStringLiteral(", connectStatus: ") +
           QString::number(connectStatus) + u'}';
}
