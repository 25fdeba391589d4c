/*
 * Describes a highlight rule by a field table and gives its JSON; the regex is kept as plain text
 * here and is not compiled or checked.
 */
#include "core/model/records/highlight_model.h"

#include "core/model/fields/record_fields.h"

const RecordFields<HighlightModel>& HighlightModel::fields() {
    static const RecordFields<HighlightModel> table{
        "HighlightModel",
        10,
        {
            field<&HighlightModel::id>("id", 0, kKey),
            field<&HighlightModel::name>("name", 1),
            field<&HighlightModel::regex>("regex", 2),
            field<&HighlightModel::color>("color", 3),
            field<&HighlightModel::createdAt>("createdAt", 4),
        }};
    return table;
}

OrderedJson HighlightModel::toJson() const {
    return recordToJson(*this);
}
