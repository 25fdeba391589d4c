#pragma once

#include "core/model/forward_model.h"

#include "vesk/registry/type_adapter.h"

// Type id 13; fields 0 to 8 in table order, all required.
class ForwardModelAdapter : public vesk::TypedAdapter<ForwardModel> {
public:
    static constexpr int kTypeId = 13;

    ForwardModelAdapter() : TypedAdapter(kTypeId) {}

    std::shared_ptr<ForwardModel> read(vesk::BinaryReader& reader) override;
    void write(vesk::BinaryWriter& writer, const ForwardModel& forward) override;
};
