/*
 * Builds the registration form from the shared helpers and sends it. The constructor lays out the
 * fields and adds the checks that addPasswordPair has not already added; a press on the submit
 * button validates, builds the JSON body and leaves the reply to submit.
 */
#include "view/desktop/login/widget/register.h"

#include "common/async_task.h"

#include <QPushButton>

namespace {

const EmailCodeForm::SubmitToasts kRegisterToasts{QStringLiteral("注册成功"),
                                                  QStringLiteral("恭喜注册成功！可进行登录"), 4000,
                                                  QStringLiteral("注册失败")};

}  // namespace

Register* Register::createState() {
    return new Register;
}

Register::Register() {
    _name = addFormField(QStringLiteral("用户名"));
    _email = addFormField(QStringLiteral("邮箱"));
    // Needs _email already set, as the code button keeps that pointer.
    const CodeRow codeRow = addCodeRow(QStringLiteral("邮箱验证码"), _email);
    _code = codeRow.field;
    _codeButton = codeRow.button;
    const PasswordPair passwords = addPasswordPair();
    _password = passwords.password;
    _repeat = passwords.repeat;
    QPushButton* submit = addSubmitAndBack(QStringLiteral("注册"));

    _form.add(_name, {requireText(_name, QStringLiteral("请输入用户名"))});
    _form.add(_email, {requireText(_email, QStringLiteral("请输入邮箱"))});
    _form.add(_code, {requireText(_code, QStringLiteral("请输入邮箱验证码"))});
    connect(submit, &QPushButton::clicked, this, [this] { runDetached(_register()); });
}

QCoro::Task<> Register::_register() {
    if (!_form.validate()) {
        co_return;
    }
    // The repeated password serves only the form's checks and is not sent.
    OrderedJson body = OrderedJson::object();
    body["name"] = toJson(_name->text());
    body["pwd"] = toJson(_password->text());
    body["email"] = toJson(_email->text());
    body["emailCode"] = toJson(_code->text());
    // The fields are read before the first suspension, and submit is static, so a form closed
    // meanwhile is not touched.
    co_await submit(UserApi::registerUser(std::move(body)), kRegisterToasts);
}
