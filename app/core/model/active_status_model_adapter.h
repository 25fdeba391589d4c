/*
 * Declares the adapter through which a status record is read from and written to binary storage.
 */
#pragma once

#include "core/model/active_status_model.h"

#include "vesk/registry/type_adapter.h"

// Type id 9; fields 0 to 2 in table order.
class ActiveStatusModelAdapter : public vesk::TypedAdapter<ActiveStatusModel> {
public:
    // Must differ from other adapters' ids, such as the certificate's 2.
    static constexpr int kTypeId = 9;

    ActiveStatusModelAdapter() : TypedAdapter(kTypeId) {}

    std::shared_ptr<ActiveStatusModel> read(vesk::BinaryReader& reader) override;
    void write(vesk::BinaryWriter& writer, const ActiveStatusModel& status) override;
};
