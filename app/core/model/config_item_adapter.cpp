/*
 * Maps a setting to the box fields 0 to 5 and back, with the options as a list of nested records.
 * The value is stored as it is except for one setting name, for which write puts an empty text in
 * its place and leaves the item itself unchanged. read has no such case, so a setting written that
 * way comes back with the empty text.
 */
#include "core/model/config_item_adapter.h"

#include "core/model/stored_fields.h"

namespace {

std::optional<ConfigOptions> readOptions(const StoredFields& fields) {
    constexpr int kIndex = 4;
    const vesk::List* stored = fields.optionalList(kIndex);
    if (stored == nullptr) {
        return std::nullopt;
    }
    ConfigOptions options;
    for (const vesk::Value& element : *stored) {
        auto option = element.record<ConfigOption>();
        // record gives null for an element that is no ConfigOption, and a null pointer in the list
        // would break ConfigItem::toJson, which dereferences each one.
        if (option == nullptr) {
            fields.wrongKind(kIndex, "a list of ConfigOption");
        }
        options.append(std::move(option));
    }
    return options;
}

vesk::Value optionsValue(const std::optional<ConfigOptions>& options) {
    if (!options) {
        return {};
    }
    vesk::List list;
    for (const auto& option : *options) {
        list.emplace_back(option);
    }
    return list;
}

}  // namespace

std::shared_ptr<ConfigItem> ConfigItemAdapter::read(vesk::BinaryReader& reader) {
    const StoredFields fields(reader, "ConfigItem");
    return std::make_shared<ConfigItem>(fields.text(0), fields.text(1), fields.text(2),
                                        fields.value(3), fields.text(5), readOptions(fields));
}

void ConfigItemAdapter::write(vesk::BinaryWriter& writer, const ConfigItem& item) {
    const bool secret = item.name == kSyncPasswordSetting;
    writeStoredFields(writer, {
                                  {0, textValue(item.name)},
                                  {1, textValue(item.tips)},
                                  {2, textValue(item.type)},
                                  {3, secret ? vesk::Value("") : item.value},
                                  {4, optionsValue(item.options)},
                                  {5, textValue(item.group)},
                              });
}
