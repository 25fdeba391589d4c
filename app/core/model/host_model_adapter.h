#pragma once

#include "core/model/host_model.h"

#include "vesk/registry/type_adapter.h"

// Type id 0; fields 0 to 14 in table order. The password is never written: index 5 holds
// null, the secret store keeps the text.
class HostModelAdapter : public vesk::TypedAdapter<HostModel> {
public:
    static constexpr int kTypeId = 0;

    HostModelAdapter() : TypedAdapter(kTypeId) {}

    std::shared_ptr<HostModel> read(vesk::BinaryReader& reader) override;
    void write(vesk::BinaryWriter& writer, const HostModel& host) override;
};
