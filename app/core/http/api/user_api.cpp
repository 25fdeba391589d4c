/*
 * Maps the account calls and the service's lists to one request each on the shared HttpService and
 * returns its task without reading the reply.
 */
#include "core/http/api/user_api.h"

#include "core/http/http_service.h"

UserApi::Reply UserApi::getUserInfo() {
    return httpService().get(QStringLiteral("/user"));
}

UserApi::Reply UserApi::login(FormFields map) {
    // Names no path, unlike the other calls: the form's address is left to postForm.
    return httpService().postForm(std::move(map));
}

UserApi::Reply UserApi::registerUser(OrderedJson map) {
    return httpService().postJson(QStringLiteral("/user/register/pro"), std::move(map));
}

UserApi::Reply UserApi::sendEmailCode(QueryParameters map) {
    // These fields travel in the address as query parameters, not in a JSON body.
    return httpService().get(QStringLiteral("/user/email-code"), std::move(map));
}

UserApi::Reply UserApi::updateEmail(OrderedJson map) {
    return httpService().postJson(QStringLiteral("/user/update-email"), std::move(map));
}

UserApi::Reply UserApi::updatePwd(OrderedJson map) {
    return httpService().postJson(QStringLiteral("/user/update-pwd"), std::move(map));
}

UserApi::Reply UserApi::getFriendsLogo() {
    return httpService().get(QStringLiteral("/friends"));
}

UserApi::Reply UserApi::getGroupQrcode() {
    return httpService().get(QStringLiteral("/groups_qrcode"));
}

UserApi::Reply UserApi::getClouds() {
    return httpService().get(QStringLiteral("/synV2"));
}
