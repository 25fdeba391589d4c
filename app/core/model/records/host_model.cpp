/*
 * Describes a saved host by a field table that covers both its stored form and its JSON, which
 * differ in one field. It also builds a short text of the host that leaves the password out.
 */
#include "core/model/records/host_model.h"

#include "core/model/fields/record_fields.h"

// Fields that are not parameters, such as certificateId, order and version, keep their initial
// values from the class until they are set on the finished object.
HostModel::HostModel(QString id, QString ipAddress, int64_t port, QString groupId, QString username,
                     std::optional<QString> password, QString name, std::optional<QString> remark,
                     LoginKind connectionType, QString encoding)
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

const RecordFields<HostModel>& HostModel::fields() {
    // The connectStatus entry has no index, so it appears in the JSON but not among the stored
    // fields. The port may be missing from the JSON, and the password is marked secret.
    static const RecordFields<HostModel> table{
        "HostModel",
        0,
        {
            field<&HostModel::id>("id", 0, kKey),
            field<&HostModel::ipAddress>("ipAddress", 1),
            field<&HostModel::port>("port", 2, kJsonMayLack),
            field<&HostModel::groupId>("groupId", 3),
            field<&HostModel::username>("username", 4),
            field<&HostModel::password>("password", 5, kSecret),
            field<&HostModel::name>("name", 6),
            field<&HostModel::remark>("remark", 7),
            field<&HostModel::lastConnection>("lastConnection", 8),
            field<&HostModel::order>("order", 9),
            field<&HostModel::connectionType>("connectionType", 10),
            field<&HostModel::encoding>("encoding", 11),
            field<&HostModel::syncStatus>("syncStatus", 12),
            field<&HostModel::certificateId>("certificateId", 13),
            field<&HostModel::version>("version", 14),
            jsonOnly<&HostModel::connectStatus>("connectStatus"),
        }};
    return table;
}

// Goes through the same table as toJson, so a field added there is covered in both directions.
std::shared_ptr<HostModel> HostModel::fromJson(const OrderedJson& json) {
    return recordFromJson<HostModel>(json);
}

OrderedJson HostModel::toJson() const {
    return recordToJson(*this);
}

// Lists only some of the fields. Keep the password out when adding more, since this text is meant
// to be readable. The login kind is cast to an integer and so shows as a number, not a name.
QString HostModel::toString() const {
    return QStringLiteral("HostModel{id: ") + id + QStringLiteral(", ipAddress: ") + ipAddress +
           QStringLiteral(", port: ") + QString::number(port) + QStringLiteral(", username: ") +
           username + QStringLiteral(", name: ") + name + QStringLiteral(", connectionType: ") +
           QString::number(int64_t(connectionType)) + QStringLiteral(", connectStatus: ") +
           QString::number(connectStatus) + u'}';
}
