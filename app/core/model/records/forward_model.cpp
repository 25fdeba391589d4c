/*
 * Describes a port-forward rule by a field table, used for JSON in both directions, and builds a
 * one-line text of it for logs.
 */
#include "core/model/records/forward_model.h"

#include "core/model/fields/record_fields.h"

// The first eight parameters are all texts, so two arguments in the wrong order compile without
// complaint; check calls against the declaration.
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

const RecordFields<ForwardModel>& ForwardModel::fields() {
    // Only isRunning may be missing from the JSON, so rules sent without it can still be read.
    static const RecordFields<ForwardModel> table{
        "ForwardModel",
        13,
        {
            field<&ForwardModel::uuid>("uuid", 0, kKey),
            field<&ForwardModel::name>("name", 1),
            field<&ForwardModel::hostUUID>("hostUUID", 2),
            field<&ForwardModel::type>("type", 3),
            field<&ForwardModel::localIP>("localIP", 4),
            field<&ForwardModel::localPort>("localPort", 5),
            field<&ForwardModel::remoteHost>("remoteHost", 6),
            field<&ForwardModel::remotePort>("remotePort", 7),
            field<&ForwardModel::isRunning>("isRunning", 8, kJsonMayLack),
        }};
    return table;
}

std::shared_ptr<ForwardModel> ForwardModel::fromJson(const OrderedJson& json) {
    return recordFromJson<ForwardModel>(json);
}

OrderedJson ForwardModel::toJson() const {
    return recordToJson(*this);
}

// All nine fields appear, in table order, and the flag is written as a word, so the line ends in
// "isRunning: false}" for a rule that is not running. A field added to the table has to be added
// here by hand.
QString ForwardModel::toString() const {
    return QStringLiteral("Forward{uuid: ") + uuid + QStringLiteral(", name: ") + name +
           QStringLiteral(", hostUUID: ") + hostUUID + QStringLiteral(", type: ") + type +
           QStringLiteral(", localIP: ") + localIP + QStringLiteral(", localPort: ") + localPort +
           QStringLiteral(", remoteHost: ") + remoteHost + QStringLiteral(", remotePort: ") +
           remotePort + QStringLiteral(", isRunning: ") +
           (isRunning ? QStringLiteral("true") : QStringLiteral("false")) + u'}';
}
