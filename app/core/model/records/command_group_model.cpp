/*
 * Describes a command group by a field table and converts it to and from JSON with the shared
 * record functions.
 */
#include "core/model/records/command_group_model.h"

#include "core/model/fields/record_fields.h"

// A group made here starts with version 1 and syncStatus 0, the initial values in the class.
CommandGroupModel::CommandGroupModel(QString id, QString name, QString createTime)
    : id(std::move(id)), name(std::move(name)), createTime(std::move(createTime)) {}

const RecordFields<CommandGroupModel>& CommandGroupModel::fields() {
    // Indices 2 to 4 hold nothing.
    static const RecordFields<CommandGroupModel> table{
        "CommandGroupModel",
        8,
        {
            field<&CommandGroupModel::id>("id", 0, kKey),
            field<&CommandGroupModel::name>("name", 1),
            field<&CommandGroupModel::createTime>("createTime", 5),
            field<&CommandGroupModel::version>("version", 6),
            field<&CommandGroupModel::syncStatus>("syncStatus", 7),
        }};
    return table;
}

// The result is a new record, so changing it does not alter the JSON it came from.
std::shared_ptr<CommandGroupModel> CommandGroupModel::fromJson(const OrderedJson& json) {
    return recordFromJson<CommandGroupModel>(json);
}

OrderedJson CommandGroupModel::toJson() const {
    return recordToJson(*this);
}
