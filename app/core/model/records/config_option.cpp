/*
 * Describes one choice of a setting by a field table and gives its JSON, which ConfigItem places
 * in its own options array.
 */
#include "core/model/records/config_option.h"

#include "core/model/fields/record_fields.h"

const RecordFields<ConfigOption>& ConfigOption::fields() {
    // No field is marked kKey, as a choice is saved inside its setting and not looked up alone.
    static const RecordFields<ConfigOption> table{"ConfigOption",
                                                  7,
                                                  {
                                                      field<&ConfigOption::id>("id", 0),
                                                      field<&ConfigOption::name>("name", 1),
                                                      field<&ConfigOption::tips>("tips", 2),
                                                  }};
    return table;
}

OrderedJson ConfigOption::toJson() const {
    return recordToJson(*this);
}
