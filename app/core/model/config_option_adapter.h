/*
 * Binds ConfigOption to the type id that marks it in a box, also where it is nested in a
 * ConfigItem's options.
 */
#pragma once

#include "core/model/config_option.h"

#include "vesk/registry/type_adapter.h"

// Type id 7; fields 0 to 2 in table order.
class ConfigOptionAdapter : public vesk::TypedAdapter<ConfigOption> {
public:
    static constexpr int kTypeId = 7;

    ConfigOptionAdapter() : TypedAdapter(kTypeId) {}

    std::shared_ptr<ConfigOption> read(vesk::BinaryReader& reader) override;
    void write(vesk::BinaryWriter& writer, const ConfigOption& option) override;
};
