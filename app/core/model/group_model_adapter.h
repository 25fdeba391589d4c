/*
 * Declares the binary storage of GroupModel records, with read and write as a pair that must agree
 * on each field's index and kind.
 */
#pragma once

#include "core/model/group_model.h"

#include "vesk/registry/type_adapter.h"

// Type id 1; fields 0 to 5 in table order.
class GroupModelAdapter : public vesk::TypedAdapter<GroupModel> {
public:
    static constexpr int kTypeId = 1;

    GroupModelAdapter() : TypedAdapter(kTypeId) {}

    std::shared_ptr<GroupModel> read(vesk::BinaryReader& reader) override;
    void write(vesk::BinaryWriter& writer, const GroupModel& group) override;
};
