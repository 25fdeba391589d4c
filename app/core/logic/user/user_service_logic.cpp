/*
 * Keeps the signed-in account in step with its box. At start the first stored user is published
 * and then refreshed through the installed request; logins and refreshes write the box before they
 * publish.
 */
#include "core/logic/user/user_service_logic.h"

#include <stdexcept>

namespace {

UserServiceLogic::UserInfoRequest& userInfoRequest() {
    // Shared by every instance and built on first use, so a request can be installed before any
    // service exists.
    static UserServiceLogic::UserInfoRequest request;
    return request;
}

QString keyOf(const UserModel& user) {
    return user.id.value_or(QString());
}

}  // namespace

void UserServiceLogic::setUserInfoRequest(UserInfoRequest request) {
    userInfoRequest() = std::move(request);
}

UserServiceLogic::UserServiceLogic()
    : _state(InstanceRegistry::put(std::make_shared<UserState>())) {}

void UserServiceLogic::onStart() {
    runDetached(_initBox());
}

QCoro::Task<> UserServiceLogic::_initBox() {
    const auto alive = _keepAlive();
    co_await _box.open();
    const auto users = _box.values();
    if (!users.isEmpty()) {
        // Published before the refresh, so the account counts as signed in even when the request
        // fails.
        publish(_state->user, users.first());
        runDetached(fetchUser());
    }
}

QCoro::Task<> UserServiceLogic::fetchUser() {
    const auto alive = _keepAlive();
    if (!userInfoRequest()) {
        co_return;
    }
    const std::optional<OrderedJson> reply = co_await userInfoRequest()();
    if (!reply) {
        throw std::runtime_error("the request for the user's information failed");
    }
    // A reply without "success" yields null here, which is not true, so it ends like a refusal.
    if (!reply->is_object() || reply->value("success", OrderedJson()) != true) {
        co_return;
    }
    auto user = UserModel::fromJson(reqObject(*reply, "data"));
    // If the write throws, the publish below is not reached and the current user stays.
    co_await _box.put(keyOf(*user), user);
    publish(_state->user, user);
}

QCoro::Task<> UserServiceLogic::addUser(std::shared_ptr<UserModel> user) {
    const auto alive = _keepAlive();
    co_await _box.put(keyOf(*user), user);
    publish(_state->user, user);
}

QCoro::Task<> UserServiceLogic::deleteUser(std::shared_ptr<UserModel> user) {
    const auto alive = _keepAlive();
    co_await _box.remove(keyOf(*user));
    _state->user.set(nullptr);
}

QCoro::Task<> UserServiceLogic::deleteOtherUsers(QString keptId) {
    const auto alive = _keepAlive();
    co_await _box.open();
    // The loop walks the list that values() built, not the box, so removals do not disturb it.
    for (const auto& user : _box.values()) {
        if (keyOf(*user) != keptId) {
            co_await _box.remove(keyOf(*user));
        }
    }
}
