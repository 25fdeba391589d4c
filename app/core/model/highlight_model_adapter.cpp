/*
 * Stores a highlight rule as five indexed fields and rebuilds it; the constructor's parameter
 * order is the same as the index order.
 */
#include "core/model/highlight_model_adapter.h"

#include "core/model/stored_fields.h"

std::shared_ptr<HighlightModel> HighlightModelAdapter::read(vesk::BinaryReader& reader) {
    const StoredFields fields(reader, "HighlightModel");
    // Each accessor throws on null or on a wrong kind, so a rule is built from a complete record
    // or not at all.
    return std::make_shared<HighlightModel>(fields.text(0), fields.text(1), fields.text(2),
                                            fields.text(3), fields.dateTime(4));
}

void HighlightModelAdapter::write(vesk::BinaryWriter& writer, const HighlightModel& rule) {
    writeStoredFields(writer, {
                                  {0, textValue(rule.id)},
                                  {1, textValue(rule.name)},
                                  {2, textValue(rule.regex)},
                                  {3, textValue(rule.color)},
                                  {4, rule.createdAt},
                              });
}
