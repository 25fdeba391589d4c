#pragma once
// UserState: the signed-in account; null while nobody is signed in.

#include "core/common/observable.h"
#include "core/model/records/user_model.h"

#include <memory>

class UserState {
public:
    Observable<std::shared_ptr<UserModel>> user;
};
