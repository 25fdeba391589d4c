/*
 * Builds the password-reset form and sends it. The constructor adds the checks for the address and
 * the code, those for the passwords coming with addPasswordPair; a press on the submit button
 * validates before the body is built and handed to submit.
 */
#include "view/desktop/login/widget/update_pwd.h"

#include "common/async_task.h"

#include <QPushButton>

namespace {

const EmailCodeForm::SubmitToasts kUpdatePwdToasts{QStringLiteral("修改成功"),
                                                   QStringLiteral("密码修改成功，可进行登录"), 3000,
                                                   QStringLiteral("修改失败")};

}  // namespace

UpdatePwd* UpdatePwd::createState() {
    return new UpdatePwd;
}

UpdatePwd::UpdatePwd() {
    _email = addFormField(QStringLiteral("邮箱"));
    const CodeRow codeRow = addCodeRow(QStringLiteral("邮箱验证码"), _email);
    _code = codeRow.field;
    _codeButton = codeRow.button;
    // The pair registers its own checks, so adding them again below would duplicate them.
    const PasswordPair passwords = addPasswordPair();
    _password = passwords.password;
    _repeat = passwords.repeat;
    QPushButton* submit = addSubmitAndBack(QStringLiteral("修改密码"));

    _form.add(_email, {requireText(_email, QStringLiteral("请输入邮箱"))});
    _form.add(_code, {requireText(_code, QStringLiteral("请输入邮箱验证码"))});
    connect(submit, &QPushButton::clicked, this, [this] { runDetached(_updatePwd()); });
}

QCoro::Task<> UpdatePwd::_updatePwd() {
    if (!_form.validate()) {
        co_return;
    }
    // "password" here, where the registration says "pwd".
    OrderedJson body = OrderedJson::object();
    // Only the first of the two passwords goes out: validation has already required the repeat to
    // equal it.
    body["password"] = toJson(_password->text());
    body["email"] = toJson(_email->text());
    body["code"] = toJson(_code->text());
    co_await submit(UserApi::updatePwd(std::move(body)), kUpdatePwdToasts);
}
