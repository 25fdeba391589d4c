/*
 * Converts a user to and from JSON with the same eleven keys both ways. The status is the one
 * required field, and the others are optional texts.
 */
#include "core/model/user_model.h"

#include "core/model/json_fields.h"

std::shared_ptr<UserModel> UserModel::fromJson(const OrderedJson& json) {
    // The constructor needs the status, so it is read first; if that read throws, no user is
    // created.
    auto user = std::make_shared<UserModel>(reqInt(json, "status"));
    user->id = optString(json, "id");
    user->name = optString(json, "name");
    user->pwd = optString(json, "pwd");
    user->email = optString(json, "email");
    user->createAt = optString(json, "createAt");
    user->regIp = optString(json, "regIp");
    user->source = optString(json, "source");
    user->personId = optString(json, "personId");
    user->shareToken = optString(json, "shareToken");
    user->token = optString(json, "token");
    return user;
}

OrderedJson UserModel::toJson() const {
    OrderedJson json = OrderedJson::object();
    json["id"] = jsonOf(id);
    json["name"] = jsonOf(name);
    // Here pwd and token are written like the other fields, whereas UserModelAdapter::write stores
    // null for both.
    json["pwd"] = jsonOf(pwd);
    json["token"] = jsonOf(token);
    json["email"] = jsonOf(email);
    json["createAt"] = jsonOf(createAt);
    json["regIp"] = jsonOf(regIp);
    json["source"] = jsonOf(source);
    json["personId"] = jsonOf(personId);
    json["shareToken"] = jsonOf(shareToken);
    json["status"] = status;
    return json;
}
