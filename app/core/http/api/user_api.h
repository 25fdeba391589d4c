#pragma once
// The account endpoints of the service API. Each gives the reply body, or nothing when the
// request failed; none raises.

#include "core/common/json.h"
#include "core/http/http_client.h"

#include <QCoroTask>

#include <optional>

class UserApi {
public:
    using Reply = QCoro::Task<std::optional<OrderedJson>>;

    // GET "/user": "data" is the signed-in account.
    static Reply getUserInfo();
    // The form fields "name" and "pwd" as a multipart form to "/user/login".
    static Reply login(FormFields map);
    // JSON {"name", "pwd", "email", "emailCode"} to "/user/register/pro".
    static Reply registerUser(OrderedJson map);
    // The map {"email"} as the query of "/user/email-code", so the address travels encoded.
    static Reply sendEmailCode(QueryParameters map);
    // JSON {"email", "code", "newEmail", "newCode"} to "/user/update-email".
    static Reply updateEmail(OrderedJson map);
    // JSON {"password", "email", "code"} to "/user/update-pwd".
    static Reply updatePwd(OrderedJson map);
    // GET "/friends": "data" lists the partners.
    static Reply getFriendsLogo();
    // GET "/groups_qrcode": "data" lists the community codes.
    static Reply getGroupQrcode();
    // GET "/synV2": "data" lists the account's cloud backups.
    static Reply getClouds();
};
