/*
 * Maps an option to box fields and back: the id as an integer at index 0, texts at 1 and 2.
 * Indices and kinds in read must match those in write.
 */
#include "core/model/config_option_adapter.h"

#include "core/model/stored_fields.h"

std::shared_ptr<ConfigOption> ConfigOptionAdapter::read(vesk::BinaryReader& reader) {
    const StoredFields fields(reader, "ConfigOption");
    return std::make_shared<ConfigOption>(fields.integer(0), fields.text(1), fields.text(2));
}

void ConfigOptionAdapter::write(vesk::BinaryWriter& writer, const ConfigOption& option) {
    writeStoredFields(writer, {
                                  {0, option.id},
                                  {1, textValue(option.name)},
                                  {2, textValue(option.tips)},
                              });
}
