#pragma once
// The signed-in account (box "user", keyed by the account id). At start the first stored
// account is signed in and refreshed from the service. The token lives in the secret store.

#include "core/common/json.h"
#include "core/logic/record_service.h"
#include "core/logic/user/user_state.h"
#include "core/storage/box_names.h"

#include <functional>
#include <optional>

class UserServiceLogic : public RecordService {
public:
    // Asks the service for the signed-in account's information (GET "/user") and gives
    // the reply's body, or nothing when the request failed. The service API installs it.
    using UserInfoRequest = std::function<QCoro::Task<std::optional<OrderedJson>>()>;
    static void setUserInfoRequest(UserInfoRequest request);

    UserServiceLogic();

    void onStart();

    // Refreshes the user from the service: a reply whose "success" is true is stored and
    // signed in; any other reply changes nothing; a failed request fails. Does nothing
    // while no request is installed.
    QCoro::Task<> fetchUser();
    // Stores the user under its id and signs it in (after a login).
    QCoro::Task<> addUser(std::shared_ptr<UserModel> user);
    // Deletes the user's id and signs out.
    QCoro::Task<> deleteUser(std::shared_ptr<UserModel> user);
    // Deletes every stored user but the one under `keptId`, with their tokens: a login
    // leaves no earlier account behind that a later start could sign in as.
    QCoro::Task<> deleteOtherUsers(QString keptId);
    bool isLogin() const { return _state->user.get() != nullptr; }

    UserState& state() const { return *_state; }

private:
    QCoro::Task<> _initBox();

    RecordBox<UserModel> _box{kUserBox};
    std::shared_ptr<UserState> _state;
};
