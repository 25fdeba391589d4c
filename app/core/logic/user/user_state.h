#pragma once

#include "core/common/observable.h"
#include "core/model/records/user_model.h"

#include <memory>

// The signed-in account; null while nobody is signed in.
class UserState {
public:
    Observable<std::shared_ptr<UserModel>> user;
};
