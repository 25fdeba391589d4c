/*
 * Builds the change-of-e-mail form and sends it. The two address fields each get their own code
 * row, and the submit coroutine validates the form, then sends both addresses with their codes in
 * one request whose reply submit reports.
 */
#include "view/desktop/login/widget/update_email.h"

#include "common/async_task.h"

#include <QPushButton>

namespace {

const EmailCodeForm::SubmitToasts kUpdateEmailToasts{QStringLiteral("修改成功"),
                                                     QStringLiteral("邮箱修改成功，可进行登录"),
                                                     4000, QStringLiteral("修改失败")};

}  // namespace

UpdateEmail* UpdateEmail::createState() {
    return new UpdateEmail;
}

UpdateEmail::UpdateEmail() {
    _email = addFormField(QStringLiteral("邮箱"));
    const CodeRow codeRow = addCodeRow(QStringLiteral("邮箱验证码"), _email);
    _code = codeRow.field;
    _codeButton = codeRow.button;
    _newEmail = addFormField(QStringLiteral("更换新邮箱"));
    // Bound to _newEmail, so this button sends to the new address while the first keeps reading
    // _email. With the wrong field here, both codes would go to the old address.
    const CodeRow newCodeRow = addCodeRow(QStringLiteral("邮箱验证码"), _newEmail);
    _newCode = newCodeRow.field;
    _newCodeButton = newCodeRow.button;
    QPushButton* submit = addSubmitAndBack(QStringLiteral("绑定邮箱"));

    _form.add(_email, {requireText(_email, QStringLiteral("请输入邮箱"))});
    _form.add(_code, {requireText(_code, QStringLiteral("请输入邮箱验证码"))});
    _form.add(_newEmail, {requireText(_newEmail, QStringLiteral("请输入新邮箱"))});
    // Both code rows show the same hint, so the wording of this message is what tells the user
    // which code is missing.
    _form.add(_newCode, {requireText(_newCode, QStringLiteral("请输入新邮箱验证码"))});
    connect(submit, &QPushButton::clicked, this, [this] { runDetached(_updateEmail()); });
}

QCoro::Task<> UpdateEmail::_updateEmail() {
    if (!_form.validate()) {
        co_return;
    }
    OrderedJson body = OrderedJson::object();
    body["email"] = toJson(_email->text());
    body["code"] = toJson(_code->text());
    body["newEmail"] = toJson(_newEmail->text());
    body["newCode"] = toJson(_newCode->text());
    co_await submit(UserApi::updateEmail(std::move(body)), kUpdateEmailToasts);
}
