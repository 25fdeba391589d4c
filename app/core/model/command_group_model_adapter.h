#pragma once

#include "core/model/command_group_model.h"

#include "vesk/registry/type_adapter.h"

// Type id 8; the five fields under indices 0, 1, 5, 6 and 7 (2 to 4 hold nothing).
class CommandGroupModelAdapter : public vesk::TypedAdapter<CommandGroupModel> {
public:
    static constexpr int kTypeId = 8;

    CommandGroupModelAdapter() : TypedAdapter(kTypeId) {}

    std::shared_ptr<CommandGroupModel> read(vesk::BinaryReader& reader) override;
    void write(vesk::BinaryWriter& writer, const CommandGroupModel& group) override;
};
