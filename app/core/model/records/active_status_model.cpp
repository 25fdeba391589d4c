/*
 * Describes the active-status record in one field table, built on the first call and shared
 * afterwards, and produces its JSON through the common record function.
 */
#include "core/model/records/active_status_model.h"

#include "core/model/fields/record_fields.h"

const RecordFields<ActiveStatusModel>& ActiveStatusModel::fields() {
    static const RecordFields<ActiveStatusModel> table{
        "ActiveStatusModel",
        9,
        {
            field<&ActiveStatusModel::id>("id", 0, kKey),
            field<&ActiveStatusModel::noticeRead>("noticeRead", 1),
            field<&ActiveStatusModel::skipVersion>("skipVersion", 2),
        }};
    return table;
}

OrderedJson ActiveStatusModel::toJson() const {
    return recordToJson(*this);
}
