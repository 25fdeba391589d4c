#pragma once
// The registration form, pushed over the login page: user name, e-mail address, the code
// sent to it, and the password twice. An accepted registration only says so; the user goes
// back with "登录" and signs in there.

#include "view/desktop/login/widget/email_code_form.h"

class Register : public EmailCodeForm {
    Q_OBJECT
public:
    // A fresh form with its fields empty, for a navigator to push: it needs nothing of the
    // page that opens it.
    static Register* createState();

    FormField* nameField() const { return _name; }
    FormField* emailField() const { return _email; }
    FormField* codeField() const { return _code; }
    FormField* passwordField() const { return _password; }
    FormField* repeatField() const { return _repeat; }
    EmailCodeButton* codeButton() const { return _codeButton; }

private:
    Register();

    QCoro::Task<> _register();

    FormField* _name;
    FormField* _email;
    FormField* _code;
    EmailCodeButton* _codeButton;
    FormField* _password;
    FormField* _repeat;
};
