#pragma once
// The password-reset form, pushed over the login page: the account's e-mail address, the
// code sent to it, and the new password twice. It changes nothing locally.

#include "view/desktop/login/widget/email_code_form.h"

class UpdatePwd : public EmailCodeForm {
    Q_OBJECT
public:
    // A fresh form with its fields empty, for a navigator to push: it needs nothing of the
    // page that opens it.
    static UpdatePwd* createState();

    FormField* emailField() const { return _email; }
    FormField* codeField() const { return _code; }
    FormField* passwordField() const { return _password; }
    FormField* repeatField() const { return _repeat; }
    EmailCodeButton* codeButton() const { return _codeButton; }

private:
    UpdatePwd();

    QCoro::Task<> _updatePwd();

    FormField* _email;
    FormField* _code;
    EmailCodeButton* _codeButton;
    FormField* _password;
    FormField* _repeat;
};
