#pragma once

#include "core/model/config_item.h"

#include "vesk/registry/type_adapter.h"

// Type id 6; fields 0 to 5 in table order. `value` (index 3) keeps whatever kind it holds;
// `options` (index 4) is a list of ConfigOption records, each with its own type byte. The
// sync password's value is written as the empty text: the secret store keeps it.
class ConfigItemAdapter : public vesk::TypedAdapter<ConfigItem> {
public:
    static constexpr int kTypeId = 6;

    ConfigItemAdapter() : TypedAdapter(kTypeId) {}

    std::shared_ptr<ConfigItem> read(vesk::BinaryReader& reader) override;
    void write(vesk::BinaryWriter& writer, const ConfigItem& item) override;
};
