/*
 * Describes a host group by a field table and passes it to the shared functions that read and
 * write its JSON.
 */
#include "core/model/records/group_model.h"

#include "core/model/fields/record_fields.h"

// A new group starts with syncStatus 0, version 1 and hostNum 0. The color is stored without a
// check of its form, so the caller must pass the eight digits.
GroupModel::GroupModel(QString id, QString name, QString color)
    : id(std::move(id)), name(std::move(name)), color(std::move(color)) {}

const RecordFields<GroupModel>& GroupModel::fields() {
    // The index ties a field to its stored value, so a new field should take an unused index and
    // leave these as they are.
    static const RecordFields<GroupModel> table{"GroupModel",
                                                1,
                                                {
                                                    field<&GroupModel::id>("id", 0, kKey),
                                                    field<&GroupModel::name>("name", 1),
                                                    field<&GroupModel::color>("color", 2),
                                                    field<&GroupModel::syncStatus>("syncStatus", 3),
                                                    field<&GroupModel::version>("version", 4),
                                                    field<&GroupModel::hostNum>("hostNum", 5),
                                                }};
    return table;
}

std::shared_ptr<GroupModel> GroupModel::fromJson(const OrderedJson& json) {
    return recordFromJson<GroupModel>(json);
}

OrderedJson GroupModel::toJson() const {
    return recordToJson(*this);
}
