/*
 * Builds forward entries from JSON and renders them as JSON or as one line of text. fromJson and
 * toJson use the same nine keys, so a key changed in one has to change in the other. Both ports
 * are handled as text, not as numbers.
 */
#include "core/model/forward_model.h"

// Eight texts stand in a row, so two swapped arguments still compile; callers must keep this
// order. In each initialiser the outer name is the member and the inner one the parameter.
ForwardModel::ForwardModel(QString uuid, QString name, QString hostUUID, QString type,
                           QString localIP, QString localPort, QString remoteHost,
                           QString remotePort, bool isRunning)
    : uuid(std::move(uuid)),
      name(std::move(name)),
      hostUUID(std::move(hostUUID)),
      type(std::move(type)),
      localIP(std::move(localIP)),
      localPort(std::move(localPort)),
      remoteHost(std::move(remoteHost)),
      remotePort(std::move(remotePort)),
      isRunning(isRunning) {}

// Only isRunning has a fallback, false; the other eight values are fetched as required texts.
std::shared_ptr<ForwardModel> ForwardModel::fromJson(const OrderedJson& json) {
    return std::make_shared<ForwardModel>(
        reqString(json, "uuid"), reqString(json, "name"), reqString(json, "hostUUID"),
        reqString(json, "type"), reqString(json, "localIP"), reqString(json, "localPort"),
        reqString(json, "remoteHost"), reqString(json, "remotePort"),
        optBool(json, "isRunning").value_or(false));
}

OrderedJson ForwardModel::toJson() const {
    OrderedJson json = OrderedJson::object();
    // The leading :: is needed because a plain toJson here would find this member function, which
    // takes no arguments.
    json["uuid"] = ::toJson(uuid);
    json["name"] = ::toJson(name);
    json["hostUUID"] = ::toJson(hostUUID);
    json["type"] = ::toJson(type);
    json["localIP"] = ::toJson(localIP);
    json["localPort"] = ::toJson(localPort);
    json["remoteHost"] = ::toJson(remoteHost);
    json["remotePort"] = ::toJson(remotePort);
    json["isRunning"] = isRunning;
    return json;
}

QString ForwardModel::toString() const {
    return QStringLiteral("Forward{uuid: ") + uuid + QStringLiteral(", name: ") + name +
           QStringLiteral(", hostUUID: ") + hostUUID + QStringLiteral(", type: ") + type +
           QStringLiteral(", localIP: ") + localIP + QStringLiteral(", localPort: ") + localPort +
           QStringLiteral(", remoteHost: ") + remoteHost + QStringLiteral(", remotePort: ") +
           remotePort + QStringLiteral(", isRunning: ") +
           (isRunning ? QStringLiteral("true") : QStringLiteral("false")) + u'}';
}
