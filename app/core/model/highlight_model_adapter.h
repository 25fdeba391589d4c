#pragma once

#include "core/model/highlight_model.h"

#include "vesk/registry/type_adapter.h"

// Type id 10; fields 0 to 4 in table order, all required.
class HighlightModelAdapter : public vesk::TypedAdapter<HighlightModel> {
public:
    static constexpr int kTypeId = 10;

    HighlightModelAdapter() : TypedAdapter(kTypeId) {}

    std::shared_ptr<HighlightModel> read(vesk::BinaryReader& reader) override;
    void write(vesk::BinaryWriter& writer, const HighlightModel& rule) override;
};
