#pragma once

#include "core/model/command_model.h"

#include "vesk/registry/type_adapter.h"

// Type id 4; fields 0 to 8 in table order. `codeParams` is a list of maps with text keys.
class CommandModelAdapter : public vesk::TypedAdapter<CommandModel> {
public:
    static constexpr int kTypeId = 4;

    CommandModelAdapter() : TypedAdapter(kTypeId) {}

    std::shared_ptr<CommandModel> read(vesk::BinaryReader& reader) override;
    void write(vesk::BinaryWriter& writer, const CommandModel& command) override;
};
