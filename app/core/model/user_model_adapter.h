#pragma once

#include "core/model/user_model.h"

#include "vesk/registry/type_adapter.h"

// Type id 3; fields 1 to 11 (index 0 holds no field). "pwd" (index 3) and the token
// (index 10) are written as null: the secret store keeps them.
class UserModelAdapter : public vesk::TypedAdapter<UserModel> {
public:
    static constexpr int kTypeId = 3;

    UserModelAdapter() : TypedAdapter(kTypeId) {}

    std::shared_ptr<UserModel> read(vesk::BinaryReader& reader) override;
    void write(vesk::BinaryWriter& writer, const UserModel& user) override;
};
